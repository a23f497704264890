// The date box, typed into with real key events as the pharmacist does: a
// full date typed is the box's date once the box is left or Enter pressed,
// Enter only reads it and never reaches the window's default button, a text
// that is not a date is told and never given to the window, a box that must
// hold a date is never left empty, the calendar opens on today.
#include "platform/ui/champdate.h"
#include "platform/ui/prompts.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

// A window with the box, another box to leave it for, and a default button
// that reads the box's date.
struct Fenetre {
    QDialog d;
    ChampDate *champ = new ChampDate(&d);
    QLineEdit *autre = new QLineEdit(&d);
    QPushButton *ok = new QPushButton(QStringLiteral("&Ok"), &d);
    QList<QDate> lues;   // what the default button read

    Fenetre()
    {
        auto *l = new QVBoxLayout(&d);
        l->addWidget(champ);
        l->addWidget(autre);
        l->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &d, [this] { lues << champ->date(); });
        d.show();
        QApplication::setActiveWindow(&d);
        champ->setFocus();
    }
};

} // namespace

class TestChampDate : public QObject {
    Q_OBJECT
    ScriptedPrompts prompts;

private slots:
    void init()
    {
        prompts.clear();
        setPrompts(&prompts);
    }
    void cleanup() { setPrompts(nullptr); }

    void saisieDansUneBoiteVide_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QDate>("date");      // invalid: the text is not a date
        QTest::newRow("full date") << QStringLiteral("15/06/2026") << QDate(2026, 6, 15);
        QTest::newRow("short day and month") << QStringLiteral("1/2/2027") << QDate(2027, 2, 1);
        QTest::newRow("two-digit year") << QStringLiteral("31/12/26") << QDate(2026, 12, 31);
        QTest::newRow("day of no month") << QStringLiteral("31/06/2026") << QDate();
        QTest::newRow("digits only") << QStringLiteral("15062026") << QDate();
        QTest::newRow("day and month only, unfinished") << QStringLiteral("15/06/") << QDate();
    }
    // Typed, then the box is left for another one.
    void saisieDansUneBoiteVide()
    {
        QFETCH(QString, tape);
        QFETCH(QDate, date);
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QVERIFY(f.champ->vide());
        QCOMPARE(f.champ->text(), QString());
        QTest::keyClicks(f.champ, tape);
        QCOMPARE(f.champ->text(), tape);   // shown as typed while it is typed
        QTest::keyClick(f.champ, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.autre);
        if (date.isValid()) {
            QCOMPARE(f.champ->date(), date);
            QCOMPARE(f.champ->text(), date.toString(QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(int(prompts.shown.size()), 0);
        } else {
            // Told, and the box is empty as before: no date the user did not type.
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("La date \"%1\" est incorrecte (jj/mm/aaaa).").arg(tape)});
            QVERIFY(f.champ->vide());
            QCOMPARE(f.champ->text(), QString());
        }
    }

    // Enter reads what was typed and stops there: the default button never
    // runs, whatever the text; a text that is not a date is told.
    void entree_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("messages");
        QTest::newRow("date") << QStringLiteral("15/06/2026") << QDate(2026, 6, 15) << 0;
        QTest::newRow("year of no date") << QStringLiteral("15/06/202") << ChampDate::DateVide() << 1;
        QTest::newRow("unfinished") << QStringLiteral("15/0") << ChampDate::DateVide() << 1;
        QTest::newRow("nothing typed") << QString() << ChampDate::DateVide() << 0;
    }
    void entree()
    {
        QFETCH(QString, tape);
        QFETCH(QDate, date);
        QFETCH(int, messages);
        int fini = 0;   // outlives the window, which may say it once more as it goes
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QObject::connect(f.champ, &QLineEdit::editingFinished, &f.d, [&] { ++fini; });
        QTest::keyClicks(f.champ, tape);
        QTest::keyClick(f.champ, Qt::Key_Return);
        QCOMPARE(f.lues, QList<QDate>{});
        QCOMPARE(f.champ->date(), date);
        QCOMPARE(int(prompts.shown.size()), messages);
        QCOMPARE(fini, messages == 0 ? 1 : 0);
        QCOMPARE(QApplication::focusWidget(), f.champ);
        QVERIFY(f.d.isVisible());
        // The keypad's Enter too.
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("01/07/2026"));
        QTest::keyClick(f.champ, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.champ->date(), QDate(2026, 7, 1));
        QCOMPARE(f.lues, QList<QDate>{});
    }

    // A box that must hold a date: emptied, it is told and gets its date back.
    void obligatoire()
    {
        Fenetre f;
        auto *boite = new ChampDate(&f.d, ChampDate::Obligatoire);
        f.d.layout()->addWidget(boite);
        boite->setDate(QDate(2026, 12, 14));
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        boite->setFocus();
        boite->selectAll();
        QTest::keyClick(boite, Qt::Key_Delete);
        QTest::keyClick(boite, Qt::Key_Tab);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Indiquez une date (jj/mm/aaaa).")});
        QCOMPARE(boite->date(), QDate(2026, 12, 14));
        QCOMPARE(boite->text(), QStringLiteral("14/12/2026"));
    }

    // A command that uses the date (a print from a tool button or a menu,
    // which leave the focus in the box) reads what is typed; a text that is
    // not a date stops it with the reason, and the box shows its date again.
    void dateSaisie()
    {
        QList<QDate> changees;
        Fenetre f;
        f.champ->setDate(QDate(2026, 12, 14));
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QObject::connect(f.champ, &ChampDate::dateChanged, &f.d, [&](const QDate &d) { changees << d; });
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("15/12/2026"));
        QCOMPARE(f.champ->date(), QDate(2026, 12, 14));   // not read yet
        QCOMPARE(f.champ->dateSaisie(), QDate(2026, 12, 15));
        QCOMPARE(changees, QList<QDate>{QDate(2026, 12, 15)});
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("32/12/2026"));
        QString raison;
        try {
            f.champ->dateSaisie();
        } catch (const std::exception &e) {
            raison = QString::fromUtf8(e.what());
        }
        QCOMPARE(raison, QStringLiteral("La date \"32/12/2026\" est incorrecte (jj/mm/aaaa)."));
        QCOMPARE(f.champ->date(), QDate(2026, 12, 15));
        QCOMPARE(f.champ->text(), QStringLiteral("15/12/2026"));
        QCOMPARE(int(prompts.shown.size()), 0);   // the command's runner tells it
    }

    // Those who listen to the end of the editing read the date typed, not
    // the one before it.
    void finDeSaisieApresLecture()
    {
        QList<QDate> vues;
        Fenetre f;
        f.champ->setDate(QDate(2026, 12, 14));
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QObject::connect(f.champ, &QLineEdit::editingFinished, &f.d, [&] { vues << f.champ->date(); });
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("15/12/2026"));
        QTest::keyClick(f.champ, Qt::Key_Tab);
        QCOMPARE(vues, QList<QDate>{QDate(2026, 12, 15)});
    }

    // A date shown is typed over; emptied, the box holds no date.
    void remplaceEtEfface()
    {
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        f.champ->setDate(QDate(2024, 3, 18));
        QCOMPARE(f.champ->text(), QStringLiteral("18/03/2024"));
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("02/04/2024"));
        QTest::keyClick(f.champ, Qt::Key_Tab);
        QCOMPARE(f.champ->date(), QDate(2024, 4, 2));
        f.champ->setFocus();
        f.champ->selectAll();
        QTest::keyClick(f.champ, Qt::Key_Delete);
        QTest::keyClick(f.champ, Qt::Key_Tab);
        QVERIFY(f.champ->vide());
        QCOMPARE(f.champ->date(), ChampDate::DateVide());
        QCOMPARE(int(prompts.shown.size()), 0);
    }

    // The calendar of an empty box opens on today, not on the empty date; a
    // day clicked is the box's date.
    void calendrier()
    {
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QTest::keyClick(f.champ, Qt::Key_F4);
        QCalendarWidget *c = f.champ->calendrier();
        QVERIFY(c && c->isVisible());
        const QDate aujourdhui = QDate::currentDate();
        QCOMPARE(c->yearShown(), aujourdhui.year());
        QCOMPARE(c->monthShown(), aujourdhui.month());
        QVERIFY(f.champ->vide());   // opening chooses nothing
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath());
        QVERIFY(c->grab().save(QDir(dir).filePath(QStringLiteral("velma-champdate-calendrier.png"))));
        emit c->clicked(QDate(2026, 6, 15));
        QVERIFY(!c->isVisible());
        QCOMPARE(f.champ->date(), QDate(2026, 6, 15));
        // Opened on a box with a date, it shows that date's month.
        f.champ->ouvreCalendrier();
        QCOMPARE(c->monthShown(), 6);
        QCOMPARE(c->selectedDate(), QDate(2026, 6, 15));
        c->hide();
    }
};

QTEST_MAIN(TestChampDate)
#include "test_champdate.moc"
