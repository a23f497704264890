// Monthly sheets per second of a whole monthly print: a dossier of 100
// patients with 10 organizer lines each, every one of the 8 dose times
// given (the extra ones at their hours), PDF copies on, printed through the
// recording backend: 8 sheets a patient, each staged, laid out, printed,
// recorded in the history and copied.
//   bench_monthly_print [patients]
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "print/monthly/printmensuel.h"

#include "fixtures/dossiers.h"
#include "fixtures/impression.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

/// A printer that accepts every job and keeps none of it, so that the
/// memory measured is the print run's own.
class Imprimante : public report::PrintBackend {
public:
    // The only printer listed is also the default, so any choice of printer lands here.
    QStringList printers() const override { return {QStringLiteral("Imprimante A")}; }
    QString defaultPrinter() const override { return QStringLiteral("Imprimante A"); }
    // Counts the job and reports success without copying the document or touching the error text.
    bool print(const report::Document &, const report::PrintSettings &, QString &) override
    {
        ++travaux;
        return true;
    }
    int travaux = 0;
};

} // namespace

// Seeds the dossier, times only Imprime, and exits 0 only when 8 sheets per patient were printed.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int patients = argc > 1 ? std::max(1, atoi(argv[1])) : 100;

    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    if (!dm) {
        std::fprintf(stderr, "cannot open the dossier\n");
        return 1;
    }
    // The options row is changed through the dataset (First, Edit, set the fields, Post), so the
    // dataset holds the new values without a refresh. Post is what writes them.
    dm->ADOmisc.First();
    dm->ADOmisc.Edit();
    dm->ADOmisc.FieldByName(QStringLiteral("EXPORTPDFACTIF")).setValue(-1);
    dm->ADOmisc.FieldByName(QStringLiteral("NEPASTESTERFINORDO")).setValue(-1);
    dm->ADOmisc.Post();

    auto &cx = dm->ADOConnection1;
    const rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1);
    {
        // Every insert runs inside one transaction, committed once at the end of the block.
        db::Transaction tr(cx);
        for (int p = 1; p <= patients; ++p) {
            cx.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, NUMEROCHAMBRE, RES11, RES21, RES31, RES41, "
                                   "RES51, RES61, RES71) values (?, ?, ?, -1, -1, -1, -1, -1, -1, -1)"),
                    {QStringLiteral("PATIENT%1").arg(p, 3, 10, QLatin1Char('0')), QStringLiteral("Jean"),
                     QString::number(p)});
            const int no = int(cx.lastInsertId());
            for (int l = 1; l <= 10; ++l)
                cx.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, DATEDEBUT, "
                                       "CODAGEPRESCRIPTION, QTE1, QTE2, QTE3, QTE4, QTE5, QTE6, QTE7, QTE8, "
                                       "HEUREDIV1, HEUREDIV2, HEUREDIV3, HEUREDIV4, APILER) "
                                       "values (?, ?, ?, ?, ?, 1, 1, ?, 1, 1, 1, 1, 1, ?, ?, ?, ?, ?)"),
                        {no, QStringLiteral("MEDICAMENT %1").arg(l), l, debut, l == 4 ? 2 : 1, l % 3 == 0 ? 0.5 : 1,
                         rtl::encodeTime(10, 0), rtl::encodeTime(15, 0), rtl::encodeTime(17, 0),
                         rtl::encodeTime(22, 0), l == 5 ? -1 : 0});
        }
        tr.commit();
    }
    // Re-reads the patient dataset so that the list loaded below includes the new patients.
    dm->ADOpatient.Refresh();

    Imprimante backend;
    report::setPrintBackend(&backend);
    // Set to zero before the print window is built and run.
    TemporisationImprimante = 0;

    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(app.fenetres);
    ImpressionMensuelle w(*dm, nullptr);
    w.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
    // Every step's wait becomes a lambda that does nothing, so the timing holds no pauses.
    w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
    w.liste.Charger();
    w.liste.toutCocher(true);
    // Sets the date of the monthly print: March 18, 2024.
    w.JvDate = rtl::encodeDate(2024, 3, 18);

    QElapsedTimer t;
    t.start();
    w.Imprime();
    const double secondes = double(t.nsecsElapsed()) / 1e9;

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Jobs are counted by the backend, sheets by the window. The two are reported side by side.
    std::printf("patients %d, 10 lines, 8 dose times: %d jobs, %d sheets, %lld PDF copies in %.2f s: %.1f sheets/s, "
                "%.1f patients/s; peak memory %ld MB\n",
                patients, backend.travaux, w.FeuillesImprimees, static_cast<long long>(w.FichiersPdf.size()), secondes,
                w.FeuillesImprimees / secondes, patients / secondes, ru.ru_maxrss / 1024);
    report::setPrintBackend(nullptr);
    // With the default 100 patients, the expected count is 800 sheets.
    return w.FeuillesImprimees == patients * 8 ? 0 : 1;
}
