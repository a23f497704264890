/*
 * Checks what ui::execute does with a command. It runs the command and returns true when it
 * finishes, or false when it throws. It shows exactly one error prompt per failure, with the text
 * taken from the exception, and sets a wait cursor while the command runs. The file also checks
 * two other things: that the Application's dispatch catches a failure escaping a click handler,
 * and that ScriptedFenetres finds a window's script by its object name or class name. Before each
 * test init installs the recording prompts, and cleanup removes them.
 */
#include "platform/db/dberror.h"
#include "platform/ui/application.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QtTest>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

using namespace ui;

namespace {

class FenetreEssai : public QDialog {
    Q_OBJECT
public:
    explicit FenetreEssai(QWidget *parent = nullptr) : QDialog(parent), nom(new QLineEdit(this)) {}
    QLineEdit *nom;
};

} // namespace

class TestCommande : public QObject {
    Q_OBJECT
private:
    // Records every prompt by kind and text instead of showing a box. init clears it before each
    // test, so counts such as count("error") only cover the current test.
    ScriptedPrompts p;

private slots:
    void init()
    {
        p.clear();
        setPrompts(&p);
    }
    void cleanup() { setPrompts(nullptr); }

    void succesSansMessage()
    {
        bool fait = false;
        QVERIFY(execute([&] { fait = true; }));
        QVERIFY(fait);
        QVERIFY(p.shown.empty());
    }

    void echecMontreUneFois_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("attendu");
        // The expected text is the DbError message, so the test proves the user sees that message
        // and not the SQL statement passed as the third argument.
        QTest::newRow("base") << 0 << QStringLiteral("Erreur de la base de données « d.vlq » : database is locked");
        QTest::newRow("std") << 1 << QStringLiteral("Le fichier « x » est illisible.");
        QTest::newRow("inconnue") << 2 << messageErreurInconnue();
        // A std::runtime_error with an empty what() falls back to the same generic text as the
        // thrown int in the "inconnue" row.
        QTest::newRow("vide") << 3 << messageErreurInconnue();
    }
    void echecMontreUneFois()
    {
        QFETCH(int, genre);
        QFETCH(QString, attendu);
        bool apres = false;
        const bool ok = execute([&] {
            switch (genre) {
            case 0:
                // The user sees the French message, not the statement kept for diagnosis.
                throw db::DbError(db::DbError::Kind::Other, attendu, QStringLiteral("INSERT INTO T_PATIENT ..."));
            case 1: throw std::runtime_error(attendu.toStdString());
            case 2: throw 42;
            default: throw std::runtime_error("");
            }
            // This line is only reached if the throw did not leave the command; apres staying
            // false proves the switch really threw.
            apres = true;
        });
        QVERIFY(!ok);
        QVERIFY(!apres);
        // Exactly one error prompt per failure: execute must not show the message a second time
        // after its handler has shown it.
        QCOMPARE(p.count(QStringLiteral("error")), 1);
        QCOMPARE(p.last(), attendu);
    }

    void curseurDAttentePendantLaCommande()
    {
        QVERIFY(!QGuiApplication::overrideCursor());
        Qt::CursorShape pendant = Qt::ArrowCursor;
        QVERIFY(!execute([&] {
            // The cursor is read from inside the command. A null override counts as the plain
            // arrow, so the test fails unless execute set the wait cursor before running the
            // command.
            pendant = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                        : Qt::ArrowCursor;
            throw std::runtime_error("non");
        }));
        QCOMPARE(pendant, Qt::WaitCursor);
        // Restored before the message, and after it.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void dernierFiletDeLApplication()
    {
        // A handler that lets a failure escape: the dispatch tells the user
        // and the program carries on with its event loop.
        QPushButton b;
        int clics = 0;
        // The handler throws on every click. Two clicks and two error prompts show that the event
        // loop still delivers events after the first failure escaped the slot.
        connect(&b, &QPushButton::clicked, this, [&] {
            ++clics;
            throw db::DbError(db::DbError::Kind::Other, QStringLiteral("Le dossier est occupé."));
        });
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(clics, 2);
        QCOMPARE(p.count(QStringLiteral("error")), 2);
        QCOMPARE(p.last(), QStringLiteral("Le dossier est occupé."));
    }

    void fenetresScripteesParNom()
    {
        ScriptedFenetres f;
        setFenetres(&f);
        // The script is keyed by the object name. It fills the dialog's line edit and returns the
        // code that ouvre() then hands back, with no real window shown.
        f.script(QStringLiteral("saisieNom"), [](QDialog &d) {
            d.findChild<QLineEdit *>()->setText(QStringLiteral("DUPONT"));
            return int(QDialog::Accepted);
        });
        FenetreEssai nommee;
        nommee.setObjectName(QStringLiteral("saisieNom"));
        QCOMPARE(ouvre(nommee), int(QDialog::Accepted));
        QCOMPARE(nommee.nom->text(), QStringLiteral("DUPONT"));
        // Without an object name a window is known by its class; without a
        // script it is cancelled.
        FenetreEssai anonyme;
        QCOMPARE(ouvre(anonyme), int(QDialog::Rejected));
        // ouvertes lists every window opened, in order, under the name it was looked up by: the
        // object name first, then the class name.
        QCOMPARE(f.ouvertes, (QStringList{QStringLiteral("saisieNom"), QStringLiteral("FenetreEssai")}));
        setFenetres(nullptr);
        // Uninstalling the scripted windows makes fenetres() return a different implementation.
        QVERIFY(&fenetres() != &f);
    }
};

int main(int argc, char **argv)
{
    // The program's own Application is built instead of using QTEST_MAIN, so that the dispatch
    // test goes through its event handling.
    Application app(argc, argv);
    TestCommande t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_commande.moc"
