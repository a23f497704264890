// The time box, typed into key by key: a time typed is the box's time once
// the box is left or Enter pressed, Enter never reaches the window's default
// button, a text that is not a time is told and the box keeps its time.
#include "platform/ui/champheure.h"
#include "platform/ui/prompts.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

struct FenetreHeure {
    QDialog d;
    ChampHeure *champ = new ChampHeure(&d);
    QLineEdit *autre = new QLineEdit(&d);
    QPushButton *ok = new QPushButton(QStringLiteral("&Ok"), &d);
    int clics = 0;

    FenetreHeure()
    {
        auto *l = new QVBoxLayout(&d);
        l->addWidget(champ);
        l->addWidget(autre);
        l->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &d, [this] { ++clics; });
        champ->setTime(QTime(8, 0));
        d.show();
        QApplication::setActiveWindow(&d);
        champ->setFocus();
    }
};

} // namespace

class TestChampHeure : public QObject {
    Q_OBJECT
    ScriptedPrompts prompts;

private slots:
    void init()
    {
        prompts.clear();
        setPrompts(&prompts);
    }
    void cleanup() { setPrompts(nullptr); }

    void saisie_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QTime>("heure");        // 08:00 kept when the text is told
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("entree");        // left by Enter, else by Tab
        const QTime garde(8, 0);
        for (const bool entree : {false, true}) {
            const char *par = entree ? " (Enter)" : " (Tab)";
            QTest::addRow("hours and minutes%s", par) << QStringLiteral("14:30") << QTime(14, 30) << QString() << entree;
            QTest::addRow("one-digit hour%s", par) << QStringLiteral("8:05") << QTime(8, 5) << QString() << entree;
            QTest::addRow("midnight%s", par) << QStringLiteral("00:00") << QTime(0, 0) << QString() << entree;
            QTest::addRow("hour of no day%s", par)
                << QStringLiteral("25:00") << garde << QStringLiteral("L'horaire \"25:00\" est incorrect (hh:mm).") << entree;
            QTest::addRow("no colon%s", par)
                << QStringLiteral("1430") << garde << QStringLiteral("L'horaire \"1430\" est incorrect (hh:mm).") << entree;
            QTest::addRow("emptied%s", par) << QString() << garde << QStringLiteral("Indiquez un horaire (hh:mm).") << entree;
        }
    }
    void saisie()
    {
        QFETCH(QString, tape);
        QFETCH(QTime, heure);
        QFETCH(QString, message);
        QFETCH(bool, entree);
        FenetreHeure f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        QCOMPARE(f.champ->text(), QStringLiteral("08:00"));
        f.champ->selectAll();
        QTest::keyClick(f.champ, Qt::Key_Delete);
        QTest::keyClicks(f.champ, tape);
        QCOMPARE(f.champ->text(), tape);
        QTest::keyClick(f.champ, entree ? Qt::Key_Return : Qt::Key_Tab);
        QCOMPARE(f.champ->time(), heure);
        QCOMPARE(f.champ->text(), heure.toString(QStringLiteral("HH:mm")));
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.clics, 0);
        QVERIFY(f.d.isVisible());
    }

    // A command reads the time typed; a wrong one stops it with its reason.
    void heureSaisie()
    {
        FenetreHeure f;
        QVERIFY(QTest::qWaitForWindowActive(&f.d));
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("11:45"));
        QCOMPARE(f.champ->heureSaisie(), QTime(11, 45));
        f.champ->selectAll();
        QTest::keyClicks(f.champ, QStringLiteral("11:75"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.champ->heureSaisie());
        QCOMPARE(f.champ->time(), QTime(11, 45));
        QCOMPARE(f.champ->text(), QStringLiteral("11:45"));
    }
};

QTEST_MAIN(TestChampHeure)
#include "test_champheure.moc"
