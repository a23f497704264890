// Sequential cards per second of a whole print run: a dossier of 100
// patients with 10 lines each (one of them outside the organizer, one every
// other day), 28-day cards, PDF copies on, printed through the recording
// backend by the sequential print window's run.
//   bench_monthly_print_chrono [patients [days]]
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "print/sequential/printchrono.h"

#include "fixtures/dossiers.h"
#include "fixtures/impression.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

// Seeds the dossier, times only the print run, then prints the rates and exits 0 when exactly one
// card per patient was printed, otherwise 1.
int main(int argc, char **argv)
{
    // Set before the QApplication is built, so the application starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // atoi gives 0 for a non-number, so "abc" or "0" becomes 1 patient. Without an argument the
    // count is 100.
    const int patients = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    // Clamped to the length of a card: "40" gives 28 and "0" gives 1.
    const int jours = argc > 2 ? std::clamp(atoi(argv[2]), 1, 28) : 28;

    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    // Stops with status 1 before any row is written.
    if (!dm) {
        std::fprintf(stderr, "cannot open the dossier\n");
        return 1;
    }
    auto &cx = dm->ADOConnection1;
    // Writes straight through the connection. Per the header comment, the first column turns PDF
    // copies on.
    cx.exec(QStringLiteral("update T_MISC set EXPORTPDFACTIF = -1, NEPASTESTERFINORDO = -1"));
    // Re-reads the options dataset so it sees the values that the raw update wrote behind its
    // back.
    dm->ADOmisc.Refresh();
    // The lines start on January 1, well before the March window that is printed, so every line is
    // already running there.
    const rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1);
    for (int p = 1; p <= patients; ++p) {
        cx.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, NUMEROCHAMBRE, RES11, RES21, RES31, RES41, RES51, "
                               "RES61, RES71) values (?, ?, ?, -1, -1, -1, -1, -1, -1, -1)"),
                {QStringLiteral("PATIENT%1").arg(p, 3, 10, QLatin1Char('0')), QStringLiteral("Jean"),
                 QString::number(p)});
        // Taken right after the patient insert and before any other exec, so the ten lines below
        // attach to this patient.
        const int no = int(cx.lastInsertId());
        for (int l = 1; l <= 10; ++l)
            cx.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP, ORDRE, DATEDEBUT, "
                                   "CODAGEPRESCRIPTION, QTE1, QTE3, QTE4, APILER, HORSPILULIER) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {no, QStringLiteral("MEDICAMENT %1").arg(l), QStringLiteral("34009300%1").arg(l, 5, 10, QLatin1Char('0')),
                     l, debut, l == 4 ? 2 : 1, 1, l % 3 == 0 ? 0.5 : 0, l % 4 == 0 ? 1 : 0, l == 5 ? -1 : 0,
                     l == 10 ? -1 : 0});
    }
    // Re-reads the patient dataset so the list below sees the patients just inserted.
    dm->ADOpatient.Refresh();

    report::RecordingPrintBackend backend;
    // Jobs go to the recording backend, which is read afterwards to count pages. It is reset at
    // the end so the global does not outlive this stack object.
    report::setPrintBackend(&backend);
    TemporisationImprimante = 0;

    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(app.fenetres);
    ImpressionChrono w(*dm, nullptr);
    w.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
    // Loads the list from the base query, which takes every patient. Checking all of them puts
    // every patient in the run.
    w.liste.Charger();
    w.liste.toutCocher(true);
    w.JvDate1 = rtl::encodeDate(2024, 3, 1);
    // The range is inclusive, so 28 days gives March 1 to March 28.
    w.JvDate2 = w.JvDate1 + (jours - 1);
    // Each step's wait is replaced by a lambda that does nothing, so the measured time contains no
    // pauses.
    w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };

    QElapsedTimer t;
    t.start();
    w.Imprime();
    const double secondes = double(t.nsecsElapsed()) / 1e9;

    rusage ru{};
    // ru_maxrss is the peak resident size, reported in kilobytes on Linux, so dividing by 1024
    // gives MB.
    getrusage(RUSAGE_SELF, &ru);
    int pages = 0;
    // The page count is summed over every job the backend recorded.
    for (const auto &job : backend.jobs)
        pages += job.document.pageCount();
    std::printf("sequential cards, patients %d, days %d: %d cards (%d pages), %lld PDF copies in %.2f s: "
                "%.1f cards/s; peak memory %ld MB\n",
                patients, jours, w.CartesImprimees, pages, static_cast<long long>(w.FichiersPdf.size()), secondes,
                w.CartesImprimees / secondes, ru.ru_maxrss / 1024);
    report::setPrintBackend(nullptr);
    return w.CartesImprimees == patients ? 0 : 1;
}
