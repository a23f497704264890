// Speed of the distribution statistics on a large care-home group: 2,000
// patients of 10 prescribed lines each over 31 days. Times the list of
// drugs with their counts (one computation for the report and the file),
// the file written from it, and the counts at a date of the statistics
// window, on the same dossier.

#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "print/organizer/semainier.h"
#include "reports/statdistri.h"
#include "reports/statistiques.h"

#include "fixtures/dossiers.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

namespace {

double secondesDepuis(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    constexpr int kPatients = 2000;
    constexpr int kLignes = 10;
    const rtl::TDateTime premier = rtl::encodeDate(2024, 3, 1), dernier = rtl::encodeDate(2024, 3, 31);

    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    {
        db::Transaction t(c);
        for (int p = 0; p < kPatients; ++p) {
            c.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, ACTIF, RES11, RES21, RES31, RES41, RES51, RES61, "
                                  "RES71) values (?, ?, -1, -1, -1, -1, -1, -1, ?, ?)"),
                   {QStringLiteral("NOM%1").arg(p), QStringLiteral("Prénom"), p % 5 ? -1 : 0, p % 5 ? -1 : 0});
            const qint64 no = c.lastInsertId();
            for (int k = 0; k < kLignes; ++k)
                // Every day, morning and evening; some every other day, some
                // ended mid-month, some started after the first day.
                c.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP, ORDRE, DATEDEBUT, DATEFIN, "
                                      "NUMEROORDO, CODAGEPRESCRIPTION, FREQUENCEJOUR, QTE1, QTE3) "
                                      "values (?, ?, ?, ?, ?, ?, '', ?, 2, 1, 0.5)"),
                       {no, QStringLiteral("MEDICAMENT %1").arg((p * kLignes + k) % 600),
                        QStringLiteral("%1").arg(3000000 + (p * kLignes + k) % 600), k,
                        k == 7 ? premier + 10 : premier - 60, k == 8 ? premier + 15 : 0.0, k == 9 ? 2 : 1});
        }
        t.commit();
    }
    const RequeteListe liste{{QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")}, {}};

    auto t0 = std::chrono::steady_clock::now();
    const Distribution d = CalculeDistribution(*dm, nullptr, liste, premier, dernier);
    const double secondesListe = secondesDepuis(t0);
    double total = 0;
    for (const LigneDistribution &l : d.lignes)
        total += l.total;
    std::printf("List and counts (%d patients x %d lines, 31 days): %d drugs, %.0f pieces: %.3f s\n", kPatients,
                kLignes, int(d.lignes.size()), total, secondesListe);

    // The share of reading every listed patient's lines.
    t0 = std::chrono::steady_clock::now();
    JourSemainier lecteur(*dm, nullptr);
    size_t lues = 0;
    for (int p = 1; p <= kPatients; ++p)
        lues += lecteur.litLignes(p).size();
    std::printf("Of which reading the %d lines patient by patient: %.3f s\n", int(lues), secondesDepuis(t0));

    t0 = std::chrono::steady_clock::now();
    EcritListeMedoc(*dm, d);
    EcritFichierDistribution(app.fichier(QStringLiteral("distribution.xls")),
                             LignesFichierDistribution(d, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    std::printf("Work table and file: %.3f s\n", secondesDepuis(t0));

    t0 = std::chrono::steady_clock::now();
    const StatistiquesJour s = CalculeStatistiques(c, premier + 14);
    std::printf("Counts at a date (%d lines, %d patients, %d drugs): %.3f s\n", s.lignes, int(s.patients.size()),
                int(s.medicaments.size()), secondesDepuis(t0));
    return 0;
}
