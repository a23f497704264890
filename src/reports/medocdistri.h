#pragma once
// "Médicaments distribués": every drug of the current lines of the patients
// the main window lists, active on a date, once per drug code, with the
// names of the patients who take it; the work table T_LISTEMEDOC refilled
// with them, then printed as "Liste des médicaments distribués" with each
// drug's aspect, class and photo from the drug base.
//
//   ListeMedocsDistribues l = RemplitListeMedoc(dm, contexte.RequeteDeBase, contexte.ParametresRequete, jour, hp);
//   TQRlisteaspect etat(dm, DataModuleDib);  etat.DateListe = jour;  etat.DetailPatient = true;
//   ImprimeEtat(etat);

#include "platform/ui/champdate.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "reports/listesaspect.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class QCheckBox;
class QProgressBar;
class QPushButton;
class TDatamodule1;
class TDataModuleDib;

/// One row of T_LISTEMEDOC as the list writes it.
struct MedocDistribue {
    QString codeCip;         // the first line's code met
    QString libelle;         // its NOMMED
    QString detailPatient;   // "NOM PRENOM-" for every line met with the code
};

/// Walks the main list's patients (the query as its command hands it, order
/// included, on a cursor of its own) and their current lines active on the
/// date: not starting after it, not ended before it (an end date of 0 never
/// ends), outside-organizer lines only when asked, as-needed lines always.
/// Codes are matched without regard to case. T_LISTEMEDOC is emptied and
/// refilled in one transaction; on a failure it keeps its former rows.
/// avance is told each patient (its rank from 1, the count of the list).
std::vector<MedocDistribue> RemplitListeMedoc(TDatamodule1 &dm, const QStringList &requete,
                                              const QVariantMap &parametres, rtl::TDateTime date, bool horsPilulier,
                                              const std::function<void(int, int)> &avance = {});

/// "Liste des médicaments distribués": T_LISTEMEDOC by label, A4 portrait.
class TQRlisteaspect : public report::Report {
public:
    TQRlisteaspect(TDatamodule1 &dm, TDataModuleDib *dib);

    rtl::TDateTime DateListe = 0;   // "Date : " on the title
    bool DetailPatient = true;      // the names under each drug

    /// A drug as the last run printed it.
    struct Ligne {
        MedocDistribue medoc;
        FicheAspect fiche;
    };
    const std::vector<Ligne> &lignes() const { return m_lignes; }

private:
    void prepare();
    const Ligne &ligne() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    QString m_resnom;
    std::vector<Ligne> m_lignes;
    QImage m_imageHP;
};

class TFmedocDistri : public QDialog {
    Q_OBJECT
public:
    TFmedocDistri(TDatamodule1 &dm, TDataModuleDib *dib, QStringList requete, QVariantMap parametres,
                  QWidget *parent = nullptr);

    ui::ChampDate *Jvdate1 = nullptr;          // "Prescriptions actives au :"
    QCheckBox *CBhp = nullptr;             // "Lister aussi les hors piluliers"
    QCheckBox *CBdetailpatient = nullptr;  // "Lister les noms de chaque patient"
    QProgressBar *pb1 = nullptr;
    QPushButton *BtnImprimer = nullptr;    // "&Imprimer"
    QPushButton *BtnFermer = nullptr;      // "Fermer"

    /// "&Imprimer": the list refilled, the print dialog, the list printed or
    /// previewed; the window closes at the end, printed or not.
    void Imprimer();

protected:
    /// The date is today's when the window opens (not at each activation: the
    /// calendar's popup gives the activation back and would undo the choice).
    void showEvent(QShowEvent *e) override;

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    QStringList m_requete;
    QVariantMap m_parametres;
};
