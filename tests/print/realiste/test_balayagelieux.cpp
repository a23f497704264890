// The random sweep's residents with services, rooms and beds as care homes
// name them (services of up to 50 characters, « E-214 bis », « Près porte »),
// printed on every weekly model with its supplement: no resident left out,
// nothing over anything or off the paper, and every surname and service read
// back from the PDF, where it prints, whole or cut after a word with "…".
#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/report/printbackend.h"

#include "fixtures/bancimpression.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"
#include "tirages.h"

#include <QtTest>

namespace {

constexpr int Residents = 60;
constexpr quint32 Graine = 55;

} // namespace

class TestBalayageLieux : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    std::vector<essai::Resident> residents;

private slots:
    void initTestCase()
    {
        QVERIFY(banc.ouvre());
        realiste::PrepareTirages(*dm, backend);
        banc.nomsLongs();
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PATIENT"));
        residents = essai::DossierAleatoire(*dm, medicaments, Residents, Graine, true);
        int longs = 0;
        for (const essai::Resident &r : residents)
            longs += r.service.size() >= 42;
        QVERIFY2(longs >= 10, qPrintable(QString::number(longs)));
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        dm->ADOpatient.Refresh();
    }
    void cleanupTestCase()
    {
        banc.ferme();
    }

    void semainiers_data()
    {
        QTest::addColumn<int>("modele");
        for (int m = 0; m <= 5; ++m)
            QTest::newRow(qPrintable(QStringLiteral("semainier modèle %1").arg(m))) << m;
    }
    void semainiers()
    {
        QFETCH(int, modele);
        app->prompts.clear();
        const realiste::Tirage t = realiste::Hebdomadaire(*dm, backend, modele, true);
        QVERIFY(!t.documents.empty());
        qInfo("%s : %d feuilles, %d pages pour %d résidents", QTest::currentDataTag(), int(t.documents.size()),
              t.pages(), Residents);
        QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        const QStringList d = realiste::DefautsEtRelectures(t.documents, residents, app->dossier());
        for (const QString &l : d.mid(0, 200))
            qInfo("%s", qPrintable(l));
        QVERIFY2(d.isEmpty(), qPrintable(d.mid(0, 40).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestBalayageLieux)
#include "test_balayagelieux.moc"
