// The date box that may be empty, typed into with real key events as the
// pharmacist does: a full date typed in an empty box is the box's date,
// Enter gives it to the window's default button, a text that is not a date
// is told and never given to the window, the calendar opens on today.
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

    // Enter: a date typed goes to the default button with the date; a text
    // that is not a date is told and the default button does not run.
    void entree_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QList<QDate>>("lues");
        QTest::addColumn<int>("messages");
        QTest::newRow("date") << QStringLiteral("15/06/2026") << QList<QDate>{QDate(2026, 6, 15)} << 0;
        QTest::newRow("year of no date") << QStringLiteral("15/06/202") << QList<QDate>{} << 1;
        QTest::newRow("unfinished") << QStringLiteral("15/0") << QList<QDate>{} << 1;
        QTest::newRow("nothing typed") << QString() << QList<QDate>{ChampDate::DateVide()} << 0;
    }
    void entree()
    {
        QFETCH(QString, tape);
        QFETCH(QList<QDate>, lues);
        QFETCH(int, messages);
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QTest::keyClicks(f.champ, tape);
        QTest::keyClick(f.champ, Qt::Key_Return);
        QCOMPARE(f.lues, lues);
        QCOMPARE(int(prompts.shown.size()), messages);
        QCOMPARE(QApplication::focusWidget(), f.champ);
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
