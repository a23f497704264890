#pragma once
// The dossier of the export tests: two patients with lines of every kind a
// robot file meets (a first dose time of 3 with the first and last days in
// the period, 0.75, 2.25, 1.66, 0.4, 999, as-needed and outside-organizer
// lines without quantity, codes of 7, 8, 13 and 10 characters and one the
// drug base lacks, an archived line and its successor), a comment with a
// comma and a line break, separators in the dossier's texts, and the small
// drug base (one CIS code shared by two drugs).

#include "exchange/exportpresc.h"
#include "fixtures/semaineessai.h"

#include <QTemporaryDir>

#include <memory>

namespace exportessai {

/// Monday 18/03/2024 to Wednesday 20/03/2024.
inline const rtl::TDateTime Premier = rtl::encodeDate(2024, 3, 18);
inline const rtl::TDateTime Dernier = rtl::encodeDate(2024, 3, 20);

/// The CIS code of PREVISCAN (and of the drug without class, whose label comes after it).
inline const QString kCis = QStringLiteral("60234100");

struct BancExport {
    BancExport();
    /// Checks the records of every file left in the output folder, in the
    /// format the dossier names, as LitExport does.
    ~BancExport();

    essai::Banc banc;
    std::unique_ptr<TDataModuleDib> dib;
    QTemporaryDir sortie;
    int patientA = 0;   // DURAND Jean (12): every kind of line
    int patientB = 0;   // MARTIN Zoé (3): one line of 2

    TDatamodule1 &dm() { return *banc.dm; }
    /// The three ticked patients: A, B, and one no longer in the dossier.
    std::vector<PatientCoche> coches() const;
    /// The dossier's settings (format 0 robot, 1 own) and the period.
    ParametresExport parametres(int type);
    /// The expected file kept in donnees/.
    static QByteArray Attendu(const QString &nom);
};

/// What is wrong with the records of an export file of that format (0 robot,
/// 1 own): each written line split at its separator must give exactly 30
/// fields (robot) or 17 (own); "" when every record is whole.
QString RecordsEnDefaut(const QByteArray &fichier, int type);
/// The file's bytes; its records checked as above, a fault failing the test
/// that reads it.
QByteArray LitExport(const QString &chemin, int type);

/// The history rows, one readable line each in key order:
/// "NOMPATIENT|NOPATIENT|DATESEMAINIER|MENSUEL|EXPORT|PSEUDO|NBJOUR".
QStringList Historique(db::Connection &c);

} // namespace exportessai
