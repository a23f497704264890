// The scan box typed into as a keyboard-wedge scanner does: the group
// separator that a plain line edit drops is kept in the value and shown as
// "¦"; the scanner's final Enter is OK.
#include "fixtures/scanner.h"
#include "platform/ui/boitescan.h"
#include "platform/ui/prompts.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

const QChar GS = SeparateurGroupe;

// A box code: GTIN, serial ended by GS, expiry, batch.
QString Scan()
{
    return QStringLiteral("0103400930000120") + "21" + "GN3LHJGZTR5J" + GS + "17281215" + "10JX0HKT5VJ7S";
}

QString Affiche(QString s)
{
    return s.replace(GS, QStringLiteral("¦"));
}

} // namespace

class TestBoiteScan : public QObject {
    Q_OBJECT
private slots:
    void separateurGardeEtMontre();
    void effacementEtCollage();
    void raccourciDeLaFenetre();
    void entreeValideLaBoite();
    void annulerNeRendRien();
    void promptsScriptees();
    void apparence();
};

void TestBoiteScan::separateurGardeEtMontre()
{
    // A plain line edit given the same key events loses the separator: that is
    // what this box is for.
    QLineEdit simple;
    fixtures::TapeCommeUnScanner(&simple, Scan(), false);
    QCOMPARE(simple.text(), QString(Scan()).remove(GS));

    ChampScan champ;
    fixtures::TapeCommeUnScanner(&champ, Scan(), false);
    QCOMPARE(champ.valeur(), Scan());
    QCOMPARE(champ.text(), Affiche(Scan()));
    QVERIFY(!champ.text().contains(GS));
    QCOMPARE(champ.cursorPosition(), int(Scan().size()));

    // Two separators in a row, one at the start: each one kept where it was typed.
    champ.clear();
    const QString deux = QString(GS) + "0103400930000120" + "10AB" + GS + GS + "21X";
    fixtures::TapeCommeUnScanner(&champ, deux, false);
    QCOMPARE(champ.valeur(), deux);

    // Ctrl+] without the character (a keyboard that does not send it) adds nothing.
    champ.clear();
    QTest::keyClick(&champ, Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(champ.valeur(), QString());

    // The box's other keys still work: select all, then type over it.
    fixtures::TapeCommeUnScanner(&champ, "10AB" + QString(GS) + "21X", false);
    QTest::keyClick(&champ, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(champ.selectedText(), QStringLiteral("10AB¦21X"));
    fixtures::TapeCommeUnScanner(&champ, QStringLiteral("9"), false);
    QCOMPARE(champ.valeur(), QStringLiteral("9"));
}

void TestBoiteScan::effacementEtCollage()
{
    ChampScan champ;
    fixtures::TapeCommeUnScanner(&champ, "10AB" + QString(GS), false);
    QTest::keyClick(&champ, Qt::Key_Backspace);
    QCOMPARE(champ.valeur(), QStringLiteral("10AB"));

    // A text given whole, or pasted, shows its separators the same way.
    champ.setValeur("10AB" + QString(GS) + "21X");
    QCOMPARE(champ.text(), QStringLiteral("10AB¦21X"));
    QCOMPARE(champ.valeur(), "10AB" + QString(GS) + "21X");

    champ.clear();
    fixtures::TapeCommeUnScanner(&champ, QStringLiteral("01"), false);
    QGuiApplication::clipboard()->setText("10CD" + QString(GS) + "21Y");
    champ.paste();
    fixtures::TapeCommeUnScanner(&champ, QStringLiteral("Z"), false);
    QCOMPARE(champ.text(), QStringLiteral("0110CD¦21YZ"));
    QCOMPARE(champ.valeur(), "0110CD" + QString(GS) + "21YZ");
}

void TestBoiteScan::raccourciDeLaFenetre()
{
    // A window behind the box that has Ctrl+] as a shortcut does not take the
    // separator from the scan.
    QWidget fenetre;
    auto *couche = new QVBoxLayout(&fenetre);
    auto *champ = new ChampScan(&fenetre);
    couche->addWidget(champ);
    int raccourcis = 0;
    auto *raccourci = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), &fenetre);
    connect(raccourci, &QShortcut::activated, this, [&] { ++raccourcis; });
    fenetre.show();
    fenetre.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
    champ->setFocus();

    fixtures::TapeCommeUnScanner(champ, Scan(), false);
    QCOMPARE(champ->valeur(), Scan());
    QCOMPARE(raccourcis, 0);
    // Without the character, Ctrl+] is the window's shortcut as before.
    QTest::keyClick(champ, Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(raccourcis, 1);
    QCOMPARE(champ->valeur(), Scan());
}

void TestBoiteScan::entreeValideLaBoite()
{
    QtPrompts reel;
    const auto vue = fixtures::ScanneDansLaBoite(Scan());
    const std::optional<QString> lu = reel.scanBox(QStringLiteral("Scan d'un code datamatrix"), QStringLiteral("Code :"));
    QVERIFY(vue->ouverte);
    QCOMPARE(vue->titre, QStringLiteral("Scan d'un code datamatrix"));
    QCOMPARE(vue->invite, QStringLiteral("Code :"));
    QCOMPARE(vue->affiche, Affiche(Scan()));
    QVERIFY(lu);
    QCOMPARE(*lu, Scan());
}

void TestBoiteScan::annulerNeRendRien()
{
    QtPrompts reel;
    bool vue = false;
    QTimer::singleShot(0, this, [&] {
        auto *boite = qobject_cast<BoiteScan *>(QApplication::activeModalWidget());
        QVERIFY(boite);
        vue = true;
        QCOMPARE(boite->BtnOk->text(), QStringLiteral("OK"));
        QCOMPARE(boite->BtnAnnuler->text(), QStringLiteral("Annuler"));
        fixtures::TapeCommeUnScanner(boite->Champ, Scan(), false);
        QTest::keyClick(boite->Champ, Qt::Key_Escape);
    });
    QCOMPARE(reel.scanBox(QStringLiteral("Scan d'un code datamatrix"), QStringLiteral("Scan")), std::nullopt);
    QVERIFY(vue);
}

void TestBoiteScan::promptsScriptees()
{
    // Tests script the scan box from the same queue as the input boxes.
    ScriptedPrompts p;
    p.inputs = {Scan(), std::nullopt};
    QCOMPARE(p.scanBox(QStringLiteral("Scan d'un code datamatrix"), QStringLiteral("Scan")),
             std::optional<QString>(Scan()));
    QCOMPARE(p.scanBox(QStringLiteral("Scan d'un code datamatrix"), QStringLiteral("Scan")), std::nullopt);
    QCOMPARE(p.count(QStringLiteral("scan")), 2);
    QCOMPARE(p.count(QStringLiteral("input")), 0);
    QCOMPARE(p.shown.front().text, QStringLiteral("Scan d'un code datamatrix|Scan"));
}

void TestBoiteScan::apparence()
{
    BoiteScan boite(QStringLiteral("Scan d'un code datamatrix"), QStringLiteral("Code :"));
    boite.show();
    fixtures::TapeCommeUnScanner(boite.Champ, Scan(), false);
    QVERIFY(boite.BtnOk->isDefault());
    QVERIFY(boite.Champ->width() >= boite.Champ->fontMetrics().horizontalAdvance(Affiche(Scan())));
    const QString dossier = qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath());
    QVERIFY(boite.grab().save(QDir(dossier).filePath(QStringLiteral("velma-boitescan.png"))));
}

QTEST_MAIN(TestBoiteScan)
#include "test_boitescan.moc"
