// The date and time boxes typed into with the keys of a real keyboard: the
// events come from an X server (Xvfb), sent one key at a time by its test
// extension to the window that has the focus, as the pharmacist's keyboard
// sends them. The box is clicked, its text selected with Ctrl+A, the new
// value typed, then Tab or Enter.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/fpref.h"
#include "data/globals.h"
#include "platform/ui/champdate.h"
#include "print/weekly/printsemainier.h"
#include "reports/controleordonnances.h"

#include "fixtures/clavierx.h"
#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QRadioButton>
#include <QtTest>

class TestTouchesX : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    std::unique_ptr<TDataModuleDib> dib;

    TDatamodule1 &dm() { return *banc->dm; }
    static bool montre(QWidget &w)
    {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    static void remplace(QWidget *boite, const QString &texte, const QString &touche)
    {
        fixtures::CliqueX(boite);
        fixtures::ToucheX(QStringLiteral("ctrl+a"));
        fixtures::TapeX(texte);
        fixtures::ToucheX(touche);
    }

private slots:
    void init()
    {
        if (!fixtures::SousX())
            return;
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
    }
    void cleanup()
    {
        dib.reset();
        banc.reset();
        DateDebutImpression = 0;
    }

    // "Impression semainier": the start date typed over the last one, then Tab.
    void dateDeDebutHebdo()
    {
        if (!fixtures::SousX()) {
            const QString sortie = fixtures::RejoueSousX();
            QVERIFY2(sortie.isEmpty(), qPrintable(sortie));
            return;
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        DateDebutImpression = rtl::encodeDate(2026, 12, 14);
        TFprintSemainier w(dm(), dib.get());
        w.travail.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        QVERIFY(montre(w));
        QCOMPARE(banc->app->prompts.texts(), QStringList());
        QWidget *boite = w.JvDate;
        QCOMPARE(boite->property("date").toDate(), QDate(2026, 12, 14));
        remplace(boite, QStringLiteral("15/12/2026"), QStringLiteral("Tab"));
        QCOMPARE(boite->property("date").toDate(), QDate(2026, 12, 15));
        QVERIFY(QApplication::focusWidget() != boite);
        // A date of no calendar: told, the box keeps its date.
        remplace(boite, QStringLiteral("31/02/2027"), QStringLiteral("Tab"));
        QCOMPARE(boite->property("date").toDate(), QDate(2026, 12, 15));
        QCOMPARE(banc->app->prompts.texts(),
                 QStringList{QStringLiteral("La date \"31/02/2027\" est incorrecte (jj/mm/aaaa).")});
        QVERIFY(w.isVisible());
    }

    // "Gestion des ordonnances": a date typed, then Enter in the box; the
    // window stays open with the date read ("Fermer" is its default button).
    void entreeGestionOrdonnances_data()
    {
        QTest::addColumn<QString>("touche");
        QTest::newRow("Entrée") << QStringLiteral("Return");
        QTest::newRow("Entrée du pavé") << QStringLiteral("KP_Enter");
    }
    void entreeGestionOrdonnances()
    {
        if (!fixtures::SousX()) {
            const QString sortie = fixtures::RejoueSousX();
            QVERIFY2(sortie.isEmpty(), qPrintable(sortie));
            return;
        }
        QFETCH(QString, touche);
        TFprintRenouvelle w(dm(), QString());
        QVERIFY(montre(w));
        remplace(w.DateDebut, QStringLiteral("15/12/2026"), touche);
        QVERIFY(w.isVisible());
        QCOMPARE(w.DateDebut->date(), QDate(2026, 12, 15));
        remplace(w.DateFin, QStringLiteral("24/12/2026"), touche);
        QVERIFY(w.isVisible());
        QCOMPARE(w.DateFin->date(), QDate(2026, 12, 24));
        QCOMPARE(int(banc->backend.jobs.size()), 0);
        QCOMPARE(banc->app->prompts.texts(), QStringList());
    }

    // "Préférences du poste": a time of the import's time slots typed.
    void horairePreferences()
    {
        if (!fixtures::SousX()) {
            const QString sortie = fixtures::RejoueSousX();
            QVERIFY2(sortie.isEmpty(), qPrintable(sortie));
            return;
        }
        TFpref f(nullptr, &dm(), dib.get(), banc->app->reglages.get());
        f.montrePage(TFpref::Page::General);
        QVERIFY(montre(f));
        auto *boite = f.findChild<QWidget *>(QStringLiteral("DebutMidi"));
        QVERIFY(boite);
        remplace(boite, QStringLiteral("12:40"), QStringLiteral("Tab"));
        QCOMPARE(boite->property("time").toTime(), QTime(12, 40));
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(TestTouchesX)
#include "test_touchesx.moc"
