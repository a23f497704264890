// Filling plans per second of a whole weekly print: a dossier of 100
// patients with 10 lines each (one of them outside the organizer), 4 weeks,
// PDF copies on, printed through the recording backend, with a model of
// TypeSemainier: 0 by number (default), 1 list (a sheet per page of nine
// lines: these weeks take two), 2 mixed, 3 table, 4 customizable (its drug
// table on two pages), 5 lab (as the list, two sheets a week).
//   bench_weekly_print [patients [weeks [model]]]
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "print/weekly/impressionsemainier.h"

#include "fixtures/dossiers.h"
#include "fixtures/impression.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int patients = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int semaines = argc > 2 ? std::clamp(atoi(argv[2]), 1, 4) : 4;
    const int modele = argc > 3 ? atoi(argv[3]) : 0;
    if (!ImpressionSemainier::ModeleDisponible(modele)) {
        std::fprintf(stderr, "model %d: 0 by number, 1 list, 2 mixed, 3 table, 4 customizable, 5 lab\n", modele);
        return 2;
    }

    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    if (!dm) {
        std::fprintf(stderr, "cannot open the dossier\n");
        return 1;
    }
    dm->ADOmisc.First();
    dm->ADOmisc.Edit();
    dm->ADOmisc.FieldByName(QStringLiteral("EXPORTPDFACTIF")).setValue(-1);
    dm->ADOmisc.Post();

    auto &cx = dm->ADOConnection1;
    const rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1);
    for (int p = 1; p <= patients; ++p) {
        cx.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, NUMEROCHAMBRE, RES11, RES21, RES31, RES41, RES51, "
                               "RES61, RES71) values (?, ?, ?, -1, -1, -1, -1, -1, -1, -1)"),
                {QStringLiteral("PATIENT%1").arg(p, 3, 10, QLatin1Char('0')), QStringLiteral("Jean"),
                 QString::number(p)});
        const int no = int(cx.lastInsertId());
        for (int l = 1; l <= 10; ++l)
            cx.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, DATEDEBUT, CODAGEPRESCRIPTION, "
                                   "QTE1, QTE3, APILER, HORSPILULIER) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {no, QStringLiteral("MEDICAMENT %1").arg(l), l, debut, l == 4 ? 2 : 1, 1, l % 3 == 0 ? 0.5 : 0,
                     l == 5 ? -1 : 0, l == 10 ? -1 : 0});
    }
    dm->ADOpatient.Refresh();

    report::RecordingPrintBackend backend;
    report::setPrintBackend(&backend);
    TemporisationImprimante = 0;
    ImpressionFeuilleSupplement = false;

    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(app.fenetres);
    ImpressionSemainier w(*dm, nullptr);
    w.RequeteDeBase = {QStringLiteral("select * from T_patient")};
    w.prepareCommande = [](CommandeSemainier &c) { c.attente = [](int) {}; };
    w.ChargerPatient();
    w.toutCocher(true);
    w.JvDate = rtl::encodeDate(2024, 3, 18);
    w.NombreSemaines = semaines;

    QElapsedTimer t;
    t.start();
    w.Imprime(modele);
    const double secondes = double(t.nsecsElapsed()) / 1e9;

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("model %d (%s), patients %d, weeks %d: %d plans, %lld PDF copies in %.2f s: %.1f plans/s, "
                "%.1f patient-weeks/s; peak memory %ld MB\n",
                modele, qPrintable(CaptionsModeles[size_t(modele)]), patients, semaines, w.FeuillesImprimees,
                static_cast<long long>(w.FichiersPdf.size()), secondes, w.FeuillesImprimees / secondes,
                patients * semaines / secondes, ru.ru_maxrss / 1024);
    report::setPrintBackend(nullptr);
    // Every week printed: one sheet each, or more for the list model.
    return w.FeuillesImprimees >= patients * semaines ? 0 : 1;
}
