// Speed of an export to the dispensing robot as a pharmacy runs it for a
// whole care home: 200 residents, 10 lines each (one in two with a drug
// code of 7 characters to look up in a drug base of 300 drugs, doses with
// fractions, extra dose times), 28 days. Reported: the takes written per
// second for the whole run (reading the lines, the day tests, the codes, the
// file through its temporary file, the history rows) and the peak memory.

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "data/dossierschema.h"
#include "exchange/exportpresc.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

// 200 residents × 10 lines, exported over 28 days, with codes drawn from 300 drugs.
constexpr int kPatients = 200;
constexpr int kLignes = 10;
constexpr int kJours = 28;
constexpr int kMedicaments = 300;

// ru_maxrss of the whole process: the highest resident size so far, not the current one.
long picMemoireKo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// cip7(i) and cip13(i) are built from the same i, so each drug's short and long codes pair up as
// prepareBase stores them.
QString cip7(int i) { return QStringLiteral("3%1").arg(i, 6, 10, QLatin1Char('0')); }
QString cip13(int i) { return QStringLiteral("3400930%1").arg(i, 6, 10, QLatin1Char('0')); }

void prepareDossier(const QString &chemin)
{
    EcritBaseVide(chemin);
    db::Connection c;
    c.open(chemin);
    db::Transaction t(c);
    // Applied to the existing T_MISC row before the residents are added.
    c.exec(QStringLiteral("update T_MISC set RESNOM = 'EHPAD Les Glycines', IDDOSSIER = 'GLY', ACCREDITATION = 'A12'"));
    const double debut = rtl::encodeDate(2024, 1, 1);
    for (int p = 0; p < kPatients; ++p) {
        // The comment holds a CR LF inside the text, so the export meets a value that spans lines.
        c.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, NumeroChambre, SERVICE, MEDECIN, Commentaires, "
                              "RES11, RES21, RES31, RES41, RES51, RES61, RES71) values (?, 'Hélène', ?, 'Aile A', "
                              "'Dr Lefèvre', 'Diabétique,\r\nallergique', -1, -1, -1, -1, -1, -1, -1)"),
               {QStringLiteral("RÉSIDENT %1").arg(p), QString::number(100 + p)});
        // The new resident's row id becomes NOPATIENT for its ten lines.
        const qint64 no = c.lastInsertId();
        for (int l = 0; l < kLignes; ++l) {
            // The drug number cycles over all 300: p = 29, l = 9 gives 299, then p = 30, l = 0
            // gives 0.
            const int m = (p * kLignes + l) % kMedicaments;
            // QTE1 is 1.5, 0.25 or 2 depending on l % 3.
            const double q1 = l % 3 == 0 ? 1.5 : l % 3 == 1 ? 0.25 : 2;
            c.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMPATIENT, NOMMED, CODECIP, DATEDEBUT, "
                                  "CODAGEPRESCRIPTION, QTE1, QTE2, QTE3, QTE4, QTE5, HEUREDIV1, REMARQUE, DIRECTIVE) "
                                  "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 'Au repas, avec eau', 'Matin')"),
                   {no, QStringLiteral("RÉSIDENT %1 Hélène").arg(p), QStringLiteral("MÉDICAMENT %1 CPR").arg(m),
                    l % 2 ? cip7(m) : cip13(m), debut, q1, l % 2 ? 0.5 : 0.0, 1.0, l % 4 ? 0.0 : 1.0,
                    l % 5 ? 0.0 : 0.75, rtl::encodeTime(15, 0)});
        }
    }
    t.commit();
}

void prepareBase(const QString &chemin)
{
    // All 300 drugs are stored in both code forms, so the short codes on odd lines can be found.
    EcritBaseDib(chemin, [](db::Connection &c) {
        for (int i = 0; i < kMedicaments; ++i)
            c.exec(QStringLiteral("insert into T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC) values (?, ?, ?)"),
                   {EncodeBcb(cip7(i)), EncodeBcb(cip13(i)), EncodeBcb(QStringLiteral("MÉDICAMENT %1").arg(i))});
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString modele = dir.filePath(QStringLiteral("modele.vlq"));
    const QString dib = dir.filePath(QStringLiteral("bench.dib"));
    prepareDossier(modele);
    prepareBase(dib);
    std::printf("Dossier of %d residents x %d lines, %d days; drug base of %d drugs\n", kPatients, kLignes, kJours,
                kMedicaments);
    // Each run works on a fresh copy of the model, so every run starts from the same dossier
    // whatever the previous run wrote.
    for (int essai = 1; essai <= 3; ++essai) {
        const QString chemin = dir.filePath(QStringLiteral("essai%1.vlq").arg(essai));
        QFile::copy(modele, chemin);
        TDatamodule1 dm;
        TDataModuleDib base;
        dm.ADOConnection1.open(chemin);
        base.ADOMyConnection.open(dib);
        ExportPresc e(dm, &base);
        // The period runs from the start date to start + 27, 28 days including both ends.
        ParametresExport p = e.Parametres(rtl::encodeDate(2024, 3, 4), rtl::encodeDate(2024, 3, 4) + kJours - 1);
        // The file goes to the temporary folder under a name that differs per run.
        p.dossier = dir.path();
        p.nom = QStringLiteral("robot%1.txt").arg(essai);
        std::vector<PatientCoche> patients;
        // Numbers 1 to 200 are paired with the names inserted for p = i − 1.
        for (int i = 1; i <= kPatients; ++i)
            patients.emplace_back(i, QStringLiteral("RÉSIDENT %1").arg(i - 1));
        // Only Ecrit is timed; opening and the parameters are left out.
        const auto t0 = std::chrono::steady_clock::now();
        const ResultatExport r = e.Ecrit(p, patients);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The file size is read from the path the result gives, and the rate is takes divided by
        // the run's time.
        std::printf("run %d: %d takes, %d lines, %.1f MB in %.3f s: %.0f takes/s\n", essai, r.prises, r.lignes,
                    double(QFile(r.chemin).size()) / 1e6, s, r.prises / s);
    }
    // Measured once after all three runs, so it is the highest of setup and runs.
    std::printf("peak memory: %ld KB\n", picMemoireKo());
    return 0;
}
