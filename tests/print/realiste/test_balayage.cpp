// A dossier of random realistic residents (names up to 80 characters, up to
// twenty lines of drugs of the sample base, every rhythm, fractions, extra
// dose times, lines outside the organizer and as needed), drawn from a fixed
// seed, printed on every weekly model with its supplement, on the monthly
// and on the sequential cards: no resident is left out, no text leaves its
// box nor lies over anything else, the weekly sheets have every surname and
// service readable where it prints, and the sheets laid out are logged.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"

#include "fixtures/bancimpression.h"
#include "fixtures/controlepages.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"
#include "tirages.h"

#include <QtTest>

namespace {

/// Residents of the dossier: a hundred, as a large care home has (three
/// hundred take some twenty minutes over the eight runs in the checked build).
constexpr int Residents = 100;
constexpr quint32 Graine = 33;

} // namespace

class TestBalayage : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    std::vector<essai::Resident> residents;
    std::unique_ptr<TDataModuleDib> dib;

private slots:
    void initTestCase()
    {
        QVERIFY(banc.ouvre());
        realiste::PrepareTirages(*dm, backend);
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PATIENT"));
        residents = essai::DossierAleatoire(*dm, medicaments, Residents, Graine);
        int plusLong = 0;
        for (const essai::Resident &r : residents)
            plusLong = std::max(plusLong, int(r.nomPrenom().size()));
        QVERIFY2(plusLong >= 75 && plusLong <= 80, qPrintable(QString::number(plusLong)));
        // Residents of the home, on the drugs of the shipped base, which flags
        // the anticoagulants and contraceptives.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        dm->ADOpatient.Refresh();
        app->installeBaseLivree();
        dib = app->moduleDib();
        QVERIFY(dib->Ouvre_Mybase());
        // The shipped base asks for the pharmacy's details at its first opening:
        // that is not the forms' business.
        app->prompts.clear();
    }
    void cleanupTestCase()
    {
        dib.reset();
        banc.ferme();
    }

    void toutesLesFeuilles_data()
    {
        QTest::addColumn<int>("modele");   // 0..5 weekly, 6 monthly, 7 sequential
        for (int m = 0; m <= 5; ++m)
            QTest::newRow(qPrintable(QStringLiteral("semainier modèle %1").arg(m))) << m;
        QTest::newRow("mensuel") << 6;
        QTest::newRow("chronologique") << 7;
    }
    void toutesLesFeuilles()
    {
        QFETCH(int, modele);
        app->prompts.clear();
        const realiste::Tirage t = modele <= 5 ? realiste::Hebdomadaire(*dm, backend, modele, true)
                                   : modele == 6 ? realiste::Mensuel(*dm, backend)
                                                 : realiste::Chronologique(*dm, backend);
        const QStringList d = realiste::Debordements(t.documents);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const QStringList p = fixtures::DefautsPages(t.documents);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        QVERIFY(!t.documents.empty());
        qInfo("%s : %d feuilles, %d pages pour %d résidents", QTest::currentDataTag(), int(t.documents.size()),
              t.pages(), Residents);
        // No realistic resident is left out.
        QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        // The weekly sheets: no picture over a bar code, every surname and
        // service readable where it prints.
        if (modele <= 5) {
            const QStringList defauts = realiste::DefautsEtRelectures(t.documents, residents, app->dossier());
            QVERIFY2(defauts.isEmpty(), qPrintable(defauts.mid(0, 40).join(QLatin1Char('\n'))));
        }
    }

    void etiquettesEtListes_data()
    {
        QTest::addColumn<QString>("quoi");
        for (const char *q : {"étiquettes blanches", "étiquettes HP", "étiquettes HP avec la posologie",
                              "étiquettes anticoagulants", "étiquettes contraceptifs", "liste hors pilulier",
                              "traitements", "distribués", "identification"})
            QTest::newRow(q) << QString::fromUtf8(q);
    }
    void etiquettesEtListes()
    {
        QFETCH(QString, quoi);
        app->prompts.clear();
        realiste::Tirage t;
        if (quoi.startsWith(QStringLiteral("étiquettes HP")) || quoi == QStringLiteral("étiquettes blanches"))
            t = realiste::EtiquettesHP(*dm, dib.get(), backend,
                                       quoi.endsWith(QLatin1String("posologie")) ? 2 : quoi.endsWith(QLatin1String("HP")) ? 1 : 0);
        else if (quoi.startsWith(QStringLiteral("étiquettes")))
            t = realiste::TirageAvk(*dm, dib.get(), backend, quoi.endsWith(QLatin1String("contraceptifs")) ? 1 : 0);
        else if (quoi == QLatin1String("liste hors pilulier"))
            t = realiste::ListeHP(*dm, dib.get(), backend);
        else
            t = realiste::Liste(*dm, dib.get(), backend, quoi);
        // Every page out, nothing past its box, nothing refused or cut, no message.
        QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        QVERIFY2(app->prompts.texts().isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        const QStringList d = realiste::Debordements(t.documents);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        // Nothing over anything else.
        const QStringList p = fixtures::DefautsPages(t.documents);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        QVERIFY2(t.coupes.isEmpty(), qPrintable(t.coupes.join(QLatin1Char('\n'))));
        QVERIFY(!t.documents.empty());
        if (quoi.startsWith(QStringLiteral("étiquettes HP")) || quoi == QStringLiteral("étiquettes blanches"))
            QCOMPARE(int(t.documents.size()), Residents);
        qInfo("%s : %d documents, %d pages pour %d résidents", QTest::currentDataTag(), int(t.documents.size()),
              t.pages(), Residents);
        // Every resident's name read back where the form names residents.
        if (quoi.startsWith(QStringLiteral("étiquettes anti")) || quoi.startsWith(QStringLiteral("étiquettes contra"))
            || quoi == QStringLiteral("distribués"))
            return;
        const QString texte = realiste::TexteSansBlancs(t.documents, app->dossier());
        for (const essai::Resident &r : residents) {
            if (quoi == QLatin1String("liste hors pilulier") && r.horsPilulier.isEmpty() && r.auBesoin.isEmpty())
                continue;
            const bool lu = quoi == QLatin1String("traitements")
                ? texte.contains(essai::SansBlancs(r.nom)) && texte.contains(essai::SansBlancs(r.prenom))
                : texte.contains(essai::SansBlancs(r.nomPrenom()));
            QVERIFY2(lu, qPrintable(r.nomPrenom()));
        }
    }
};

QTEST_MAIN(TestBalayage)
#include "test_balayage.moc"
