#pragma once
// "Statistiques de distribution": the drugs given to the main list's
// patients over a period, with each drug's codes, its number of prescribed
// lines and the pieces distributed. One computation feeds both outputs: the
// report "Produits distribués" and the tab-separated file.
//
//   const Distribution d = CalculeDistribution(dm, dib, liste, premier, dernier);
//   TQRstatDistri etat(d, "01/03/2024", "31/03/2024");   // or
//   EcritFichierDistribution(chemin, LignesFichierDistribution(d, "01/03/2024", "31/03/2024"));

#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/datetime.h"
#include "print/common/listecoches.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// One drug of the period.
struct LigneDistribution {
    QString codeCip;          // the code as the lines hold it
    QString libelle;          // NOMMED of the first line met with that code
    QString cip13;            // the drug base's 13-character code, "" when the base lacks the drug
    int lignes = 0;           // prescribed lines of the list's patients overlapping the period
    double total = 0;         // pieces given over the period
    bool quantiteInconnue = false;   // a dose of 999 (unreadable) met on a day given: it adds nothing
    /// The total as printed: whole, no grouping, " (??)" after it when a
    /// dose could not be read.
    QString texteTotal() const;
};

struct Distribution {
    rtl::TDateTime premier = 0, dernier = 0;
    /// One per drug code, by label.
    std::vector<LigneDistribution> lignes;
};

/// Which lines count, one rule for the list and for the counts: the lines,
/// current or archived, of the patients of the main list (its filter and
/// order) that overlap the period: started on or before its last day, not
/// ended before its first (DATEFIN 0 or NULL: no end), not archived before
/// its first (an archive mark that is not a date: never). Every day from the
/// first to the last inclusive on which the line is given
/// (EstJourDeDistribution, the patient's weekdays) adds its doses.
/// progres (optional) is told after each patient: (done, total).
Distribution CalculeDistribution(TDatamodule1 &dm, TDataModuleDib *dib, const RequeteListe &liste,
                                 rtl::TDateTime premier, rtl::TDateTime dernier,
                                 const std::function<void(int, int)> &progres = {});

/// Refills the work table T_LISTEMEDOC with the drugs of a distribution
/// (CODECIP, LIBELLE, ASPECT = the 13-character code, DETAILPATIENT = the
/// code), in one transaction.
void EcritListeMedoc(TDatamodule1 &dm, const Distribution &d);

/// The file's lines: "Période du <first> au <last>", the five headers
/// separated by TABs, then one line per drug, each field followed by a TAB.
/// A TAB, CR or LF inside a text becomes a blank, so no text adds a field or
/// a line.
QStringList LignesFichierDistribution(const Distribution &d, const QString &premierAffiche,
                                      const QString &dernierAffiche);

/// The message of a file that cannot be written.
inline const QString MessageEcritureImpossible =
    QStringLiteral("Ecriture impossible, fichier occupé ou emplacement indisponible");

/// Writes the lines in Windows-1252 with CR LF into a temporary file beside
/// the target, renamed over it once whole. Throws (MessageEcritureImpossible)
/// when it cannot, leaving what was there untouched.
void EcritFichierDistribution(const QString &chemin, const QStringList &lignes);

/// "Produits distribués", A4 portrait: the period, then one line per drug.
class TQRstatDistri : public report::Report {
public:
    TQRstatDistri(const Distribution &d, const QString &premierAffiche, const QString &dernierAffiche);
    ~TQRstatDistri() override;

private:
    report::ListRows m_rows;
};
