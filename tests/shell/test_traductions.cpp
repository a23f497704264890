// The texts Qt draws itself read in French once the program has loaded
// Qt's French translations, as it does at start.
#include "shell/traductions.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

class TestTraductions : public QObject {
    Q_OBJECT
private slots:
    void textesDeQtEnFrancais();
};

void TestTraductions::textesDeQtEnFrancais()
{
    QVERIFY(InstalleTraductionsQt(*qApp));
    QCOMPARE(QLocale().language(), QLocale::French);

    // The context menu of a text box.
    QLineEdit champ;
    champ.setText("DUPONT");
    std::unique_ptr<QMenu> menu(champ.createStandardContextMenu());
    QStringList textes;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            textes << a->text().section('\t', 0, 0);   // without its shortcut
    QVERIFY2(textes.contains("&Annuler") && textes.contains("Cop&ier") && textes.contains("Tout sélectionner"),
             qPrintable(textes.join(" / ")));

    // The labels of a file dialog drawn by Qt.
    QFileDialog dialogue;
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel *regarder = dialogue.findChild<QLabel *>("lookInLabel");
    const QLabel *nom = dialogue.findChild<QLabel *>("fileNameLabel");
    QVERIFY(regarder && nom);
    QVERIFY2(regarder->text().startsWith("Voir dans"), qPrintable(regarder->text()));
    QVERIFY2(nom->text().contains("Nom de fichier"), qPrintable(nom->text()));
    dialogue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
    dialogue.grab().save(QDir::temp().filePath("velma-dialogue-fichier.png"));
}

QTEST_MAIN(TestTraductions)
#include "test_traductions.moc"
