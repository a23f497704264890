// A care home's cycle as the pharmacy runs it: a TITAN file of 60 residents
// with 10 lines each imported into a new dossier, four weeks of by-number
// filling plans with their PDF copies, the residents' identification labels
// and their weekly reports, printed through a backend that only records.
// Each step's time and the total, then the figures of bench_report_render
// (found beside this program) measured in the same run.
//   bench_care_home [residents [weeks]]
#include "data/datamodule1.h"
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "exchange/importation.h"
#include "exchange/lecteurs.h"
#include "patients/wprteticbac.h"
#include "platform/report/printbackend.h"
#include "platform/rtl/cp1252.h"
#include "print/weekly/impressionsemainier.h"
#include "reports/imprimerapports.h"

#include "fixtures/dossiers.h"
#include "fixtures/impression.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

// Lines written per resident, and also the number of drugs put in the base: resident line l
// carries code13(l + 1), so the codes in the file run from 1 to 10, and the base filled in main
// holds exactly those ten.
constexpr int kLignesParResident = 10;

// The code is a fixed seven-character prefix followed by i padded to six digits, so code13(7)
// gives "3400930000007"; a value above 999999 gives a longer string, because the field width only
// pads.
QString code13(int i) { return QStringLiteral("3400930%1").arg(i, 6, 10, QLatin1Char('0')); }

/// The file a TITAN dispensing software exports: one tab-separated record a
/// line, Windows-1252, CR LF.
void ecritFichierTitan(const QString &chemin, int residents)
{
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    for (int p = 0; p < residents; ++p)
        for (int l = 0; l < kLignesParResident; ++l) {
            // The record has 61 fields; the ones not set below stay empty, so the joined record
            // still has 60 tabs and each value stays in its column.
            QStringList c(61);
            c[0] = QStringLiteral("750000001");
            c[1] = QStringLiteral("EHPAD Les Glycines");
            // "P0007" for p = 7 is the same form main stores in Identifiant, which is what ties a
            // record to an existing resident.
            c[4] = QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0'));
            c[5] = QStringLiteral("RÉSIDENT %1").arg(p);
            c[7] = QStringLiteral("Dr Lefèvre");
            c[8] = QStringLiteral("20240301");
            c[10] = code13(l + 1);
            c[11] = QStringLiteral("MÉDICAMENT %1 COMPRIMÉ PELLICULÉ").arg(l + 1);
            c[12] = QStringLiteral("N");
            c[18] = QStringLiteral("1");
            // A fractional quantity on one line in three (l = 0, 3, 6, 9) and a second quantity on
            // odd lines, so the lines do not all carry the same doses.
            c[19] = l % 3 == 0 ? QStringLiteral("0,5") : QString();
            c[20] = l % 2 ? QStringLiteral("1") : QString();
            c[25] = QStringLiteral("N");
            // Columns 26 to 56 hold 31 consecutive fields, all set to "O".
            for (int j = 26; j < 57; ++j)
                c[j] = QStringLiteral("O");
            // 100 + p matches the NUMEROCHAMBRE that main inserts for the same resident.
            c[57] = QString::number(100 + p);
            c[58] = QStringLiteral("Hélène");
            c[59] = QStringLiteral("MARTIN");
            // Each record is encoded and appended as soon as it is built, so the whole file is
            // never held in memory.
            f.write(rtl::toCp1252Lines({c.join(QLatin1Char('\t'))}));
        }
}

// Returns the seconds since the timer's last start or restart, then restarts it, so each call
// measures the span between it and the previous one.
double secondes(QElapsedTimer &t)
{
    const double s = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, because the platform plugin is chosen there;
    // offscreen lets the windows and painting run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // atoi gives 0 for an argument that is not a number, so max keeps at least one resident.
    const int residents = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    // The week count is clamped to 1..4: "9" gives 4 and "0" gives 1.
    const int semaines = argc > 2 ? std::clamp(atoi(argv[2]), 1, 4) : 4;

    fixtures::Application app;
    // A null result means the dossier could not be opened, and the bench stops with exit code 1
    // before timing anything.
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    if (!dm) {
        std::fprintf(stderr, "cannot open the dossier\n");
        return 1;
    }
    auto &cx = dm->ADOConnection1;
    // First, Edit, set and Post write EXPORTPDFACTIF to -1 in the first ADOmisc row before any
    // printing starts.
    dm->ADOmisc.First();
    dm->ADOmisc.Edit();
    dm->ADOmisc.FieldByName(QStringLiteral("EXPORTPDFACTIF")).setValue(-1);
    dm->ADOmisc.Post();
    // The residents as the pharmacy created them, known by their TITAN identifier.
    for (int p = 0; p < residents; ++p)
        cx.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, Identifiant, ACTIF, NUMEROCHAMBRE, RES11, RES21, "
                               "RES31, RES41, RES51, RES61, RES71) values (?, 'Hélène', ?, -1, ?, -1, -1, -1, -1, -1, "
                               "-1, -1)"),
                {QStringLiteral("RÉSIDENT %1").arg(p), QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0')),
                 QString::number(100 + p)});
    // Both files sit in the fixture's folder; the TITAN file is written only after the residents
    // and the drug base exist.
    const QString titan = app.fichier(QStringLiteral("titan.txt"));
    // The drug base the import looks the codes up in.
    const QString base = app.fichier(QStringLiteral("bench.dib"));
    // The callback fills T_BCB with each drug in both code forms and its name, all passed through
    // EncodeBcb, and the import looks the file's codes up there.
    EcritBaseDib(base, [](db::Connection &c) {
        for (int i = 1; i <= kLignesParResident; ++i)
            c.exec(QStringLiteral("INSERT INTO T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC, HORSPILULIER) VALUES (?, ?, ?, 0)"),
                   {EncodeBcb(QStringLiteral("3%1").arg(i, 6, 10, QLatin1Char('0'))), EncodeBcb(code13(i)),
                    EncodeBcb(QStringLiteral("MÉDICAMENT %1").arg(i))});
    });
    ecritFichierTitan(titan, residents);

    // From here on, every print job lands in backend.jobs instead of on a printer; the label page
    // count is read from that list, and the backend is unset before it goes out of scope.
    report::RecordingPrintBackend backend;
    report::setPrintBackend(&backend);
    TemporisationImprimante = 0;
    ImpressionFeuilleSupplement = false;
    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(app.fenetres);

    // total runs across the four steps. t is restarted by every call to secondes, so each step is
    // timed from the end of the previous one.
    QElapsedTimer total;
    total.start();
    QElapsedTimer t;
    t.start();

    // 1. The import.
    TDataModuleDib dib;
    dib.ADOMyConnection.open(base);
    Importation import(*dm, dib);
    OptionsImport o;
    o.format = 0;
    o.remplacer = false;
    // One file is passed, so bilan.fichiers has at most one entry, and the summary reads it at
    // index 0.
    const BilanImportation bilan = import.Execute(LecteurTitan(), {titan}, o);
    const double sImport = secondes(t);
    // Counted after sImport was taken, so the count and the refresh do not enter any step's time:
    // t is restarted before the plans.
    const int lignes = cx.scalar(QStringLiteral("select count(*) from T_PRESCRIPTION")).toInt();
    // The shared resident cursor is read again so that it reflects the rows the import just wrote.
    dm->ADOpatient.Refresh();

    // 2. The filling plans by number, with their PDF copies.
    ImpressionSemainier w(*dm, nullptr);
    w.RequeteDeBase = {QStringLiteral("select * from T_patient")};
    // Every plan command gets a wait that returns at once, so sPlans measures the work and not any
    // pause.
    w.prepareCommande = [](CommandeSemainier &c) { c.attente = [](int) {}; };
    w.ChargerPatient();
    // All loaded residents are checked; the same checked list supplies the patients of the weekly
    // reports.
    w.toutCocher(true);
    w.JvDate = rtl::encodeDate(2024, 3, 18);
    w.NombreSemaines = semaines;
    // Restarted here so that the counting, refreshing and setup since the import are left out of
    // sPlans.
    t.restart();
    w.Imprime(0);
    const double sPlans = secondes(t);

    // 3. The identification labels of every resident.
    const size_t avantEtiquettes = backend.jobs.size();
    // Labels are printed for every resident, ordered by NOM, through the recording backend.
    ImprimeEtiquettes(cx, {QStringLiteral("select * from T_patient order by NOM")}, {});
    const double sEtiquettes = secondes(t);
    // The page count of the last job is read only if the labels added at least one job; otherwise
    // 0, so an earlier job's pages are never reported as labels.
    const int pagesEtiquettes = backend.jobs.size() > avantEtiquettes ? backend.jobs.back().document.pageCount() : 0;

    // 4. The weekly reports of the same weeks.
    DemandeRapports d;
    d.type = TypeRapportSemaine::Hebdo;
    // The first member of each checked pair is what the report request takes as a patient.
    for (const PatientCoche &p : w.liste.patientsCoches())
        d.patients.push_back(p.first);
    d.debut = w.JvDate;
    d.semaines = semaines;
    // Together with the same start date and week count as the plans, so the reports cover the
    // weeks just printed.
    d.attenteMs = 0;
    const BilanRapports rapports = ImprimeRapports(*dm, nullptr, d);
    const double sRapports = secondes(t);
    // Taken from the timer started just before the import, so it includes the four steps and the
    // work between them, but not the setup.
    const double sTotal = double(total.nsecsElapsed()) / 1e9;

    std::printf("care home of %d residents, %d weeks\n", residents, semaines);
    // A warning is printed only when a file entry exists and its state is not Importe; the state
    // is shown as its integer value.
    if (!bilan.fichiers.empty() && bilan.fichiers.at(0).etat != ResultatFichier::Etat::Importe)
        std::printf("  import: the file was not imported (state %d)\n", int(bilan.fichiers.at(0).etat));
    std::printf("  import: %d lines written (%d in the dossier) in %.2f s\n",
                bilan.fichiers.empty() ? 0 : bilan.fichiers.at(0).lignes, lignes, sImport);
    std::printf("  plans by number: %d plans, %lld PDF copies in %.2f s (%.1f plans/s)\n", w.FeuillesImprimees,
                static_cast<long long>(w.FichiersPdf.size()), sPlans, w.FeuillesImprimees / sPlans);
    std::printf("  identification labels: %d pages in %.2f s\n", pagesEtiquettes, sEtiquettes);
    std::printf("  weekly reports: %d in %.2f s (%.1f reports/s)\n", rapports.imprimes, sRapports,
                rapports.imprimes / sRapports);
    std::printf("  total: %.2f s\n", sTotal);
    // Unset before backend is destroyed at the end of main.
    report::setPrintBackend(nullptr);
    // Flushed so that these lines come out before the child's output, which goes to the same
    // terminal.
    std::fflush(stdout);

    // The page rates of the report engine on this machine, now.
    const QString rendu = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../report_render/bench_report_render"));
    if (QFile::exists(rendu)) {
        QProcess p;
        // ForwardedChannels sends the child's output straight to this program's stdout and stderr.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(rendu, {});
        // -1 waits with no time limit.
        p.waitForFinished(-1);
    } else {
        std::printf("bench_report_render not found beside this program\n");
    }
    // Succeeds when there are at least residents × weeks plans and exactly that many reports: 60
    // residents over 4 weeks need 240 of each. Otherwise 1.
    return w.FeuillesImprimees >= residents * semaines && rapports.imprimes == residents * semaines ? 0 : 1;
}
