/*
 * Qt tests for a table that maps a drug code to replace (CIPORIGINE) to the code replacing it
 * (CIPDESTINATION). They cover the missing-code message of Correspondances::CodeManquant, creation
 * through the TFcorrespondance list and its FdetCorresp detail dialog, the country check on the
 * pick buttons, and deletion with confirmation. Each test builds its own Application fixture and
 * opens a dossier. Dialogs are answered by scripts registered on app.fenetres, and prompts are
 * answered and recorded through app.prompts.
 */
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/globals.h"
#include "drugs/correspondances.h"
#include "drugs/wchoixbcb.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using fixtures::Application;

namespace {

// Returns each row as "origine>destination", sorted by the code to replace, with a null origin
// shown as "NULL", so a comparison checks order and nulls as well as the values.
QStringList Lignes(db::Connection &c)
{
    QStringList l;
    QSqlQuery q = c.run(db::parseSql("select CIPORIGINE, CIPDESTINATION from T_correspondance order by 1"), {});
    while (q.next())
        l << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString()) + QLatin1Char('>')
                 + q.value(1).toString();
    return l;
}

// The drug chooser answers with the drug found by a search.
void ChoisitDansLaBase(Application &app, QStringList &recherches)
{
    // Each opening of the chooser consumes the next search text, runs the search and returns 1;
    // once the list is empty it returns 2 instead.
    app.fenetres.script("TFchoixBCB", [&recherches](QDialog &fenetre) {
        auto &c = static_cast<TFchoixBCB &>(fenetre);
        if (recherches.isEmpty())
            return 2;
        // takeFirst removes the text, so a later opening of the chooser never reuses it.
        c.Erecherche->setText(recherches.takeFirst());
        c.BtnChercheClick();
        return 1;
    });
}

} // namespace

class TestCorrespondances : public QObject {
    Q_OBJECT
private slots:
    void codeManquant_data();
    void codeManquant();
    void creation_data();
    void creation();
    void belgique();
    void suppression();
};

void TestCorrespondances::codeManquant_data()
{
    QTest::addColumn<QString>("origine");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    QTest::newRow("les deux") << "3148716" << "3327291" << "";
    QTest::newRow("sans remplaçant") << "3148716" << "" << "Choisissez le code qui le remplace.";
    QTest::newRow("sans code à remplacer") << "" << "3327291" << "Choisissez le code à remplacer.";
    QTest::newRow("aucun") << "" << "" << "Choisissez le code à remplacer et le code qui le remplace.";
    // Spaces alone count as a missing code.
    QTest::newRow("blancs") << "  " << "3327291" << "Choisissez le code à remplacer.";
}

void TestCorrespondances::codeManquant()
{
    QFETCH(QString, origine);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QCOMPARE(Correspondances::CodeManquant(origine, destination), message);
}

void TestCorrespondances::creation_data()
{
    QTest::addColumn<QString>("origine");       // typed in the chooser of "Le code" ("": not picked)
    QTest::addColumn<QString>("destination");   // of "est remplacé par le code"
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QString>("message");
    // The search texts are not the stored codes: the row holds the codes of the drugs the searches
    // found, "3148716>3327291".
    QTest::newRow("les deux codes") << fixtures::kDoliprane.cip13 << "KARD" << QStringList{"3148716>3327291"}
                                    << "";
    QTest::newRow("remplaçant seul") << "" << "KARD" << QStringList{} << "Choisissez le code à remplacer.";
    QTest::newRow("code à remplacer seul") << "DOLI" << "" << QStringList{} << "Choisissez le code qui le remplace.";
}

void TestCorrespondances::creation()
{
    QFETCH(QString, origine);
    QFETCH(QString, destination);
    QFETCH(QStringList, lignes);
    QFETCH(QString, message);
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    TFcorrespondance w(dm->ADOConnection1, dib.get());
    app.fenetres.script("FdetCorresp", [&](QDialog &d) {
        auto &c = static_cast<TFdetCorresp &>(d);
        // The list is captured by reference by the chooser script, which runs inside the clicks
        // below while it is still alive; reassigning it feeds the destination search to the same
        // script.
        QStringList recherches{origine};
        ChoisitDansLaBase(app, recherches);
        // An empty entry leaves that button unclicked, so its field stays unpicked.
        if (!origine.isEmpty())
            c.BtnOrigine->click();
        recherches = QStringList{destination};
        if (!destination.isEmpty())
            c.BtnDestination->click();
        c.BtnOk->click();
        // A missing code keeps the dialog open; the user then gives up.
        return c.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // Opens FdetCorresp, which runs the script above.
    w.BtnCreer->click();
    QCOMPARE(Lignes(dm->ADOConnection1), lignes);
    // On success nothing is prompted, and the grid is reloaded with the new row.
    if (message.isEmpty()) {
        QCOMPARE(app.prompts.texts(), QStringList());
        QCOMPARE(w.Grille->model()->rowCount(), 1);
        QCOMPARE(w.Grille->model()->index(0, 0).data().toString(), "3148716");
        QCOMPARE(w.Grille->model()->index(0, 1).data().toString(), "3327291");
    } else {
        QCOMPARE(app.prompts.texts(), QStringList{message});
    }
}

void TestCorrespondances::belgique()
{
    Application app;
    auto dm = app.ouvreDossier();
    // CodePays is global; it is set back to FRA before any check, so a failing check cannot leave
    // BEL for later tests.
    CodePays = QStringLiteral("BEL");
    Correspondances c(dm->ADOConnection1);
    int choix = 0;
    // Counts calls; a count of 0 proves the chooser was never opened.
    c.Choix = [&] { ++choix; return std::optional<MedicamentChoisi>(MedicamentChoisi{"1234567", "X"}); };
    TFdetCorresp d(c);
    d.BtnOrigine->click();
    d.BtnDestination->click();
    CodePays = QStringLiteral("FRA");
    QCOMPARE(choix, 0);
    QCOMPARE(app.prompts.texts(), (QStringList{"Cette fonction n'est pas disponible pour votre pays",
                                               "Cette fonction n'est pas disponible pour votre pays"}));
    QVERIFY(d.ECipOrigine->text().isEmpty() && d.ECipDestination->text().isEmpty());
    // With both fields still empty, OK does not accept the dialog.
    d.BtnOk->click();
    QVERIFY(d.result() != QDialog::Accepted);
}

void TestCorrespondances::suppression()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    // Inserted against sort order, so the first grid row shows the grid sorts by the code to
    // replace.
    c.exec("insert into T_correspondance (CIPORIGINE, CIPDESTINATION) values ('3327291', '3000011')");
    c.exec("insert into T_correspondance (CIPORIGINE, CIPDESTINATION) values ('3148716', '3098145')");
    TFcorrespondance w(c, nullptr);
    QCOMPARE(w.Grille->model()->index(0, 0).data().toString(), "3148716");   // by code to replace
    // Selects 3327291>3000011, the second row after sorting.
    w.Grille->selectRow(1);
    // Answering No keeps both rows.
    app.prompts.answers = {ui::Answer::No};
    w.BtnSupprimer->click();
    QCOMPARE(Lignes(c).size(), 2);
    app.prompts.answers = {ui::Answer::Yes};
    w.BtnSupprimer->click();
    QCOMPARE(app.prompts.texts().last(), "Supprimer cette correspondance ?");
    QCOMPARE(Lignes(c), QStringList{"3148716>3098145"});
    // The window must be shown and exposed before grab renders it into the temporary directory.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QDir::temp().filePath("velma-correspondances.png"));
    // Nothing left: nothing asked.
    app.prompts.answers = {ui::Answer::Yes};
    // Deletes the last row; the next click, on an empty table, must ask nothing.
    w.BtnSupprimer->click();
    app.prompts.clear();
    w.BtnSupprimer->click();
    QCOMPARE(app.prompts.texts(), QStringList());
    QCOMPARE(Lignes(c), QStringList());
}

QTEST_MAIN(TestCorrespondances)
#include "test_correspondances.moc"
