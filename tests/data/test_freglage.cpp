/*
 * Checks the TFreglage dialog against the four globals MargeGauche, Margehaut, EtiquetteLargeur
 * and Etiquettehauteur. Before each test, init installs scripted prompts and sets the globals to
 * 2.5, 10, 60 and 1234.5. This lets each test check the text the dialog opens with and what Ok or
 * Cancel writes back. The tests also cover the "Défaut" button, a zero height saved through the
 * preferences, and the rule that bad input copies nothing.
 */
#include "data/freglage.h"
#include "data/preferences.h"
#include "platform/settings/keystore.h"
#include "platform/ui/prompts.h"

#include <QtTest>
#include <QLineEdit>
#include <QPushButton>

class TestFreglage : public QObject {
    Q_OBJECT
private:
    // Records the dialog's warnings in place of real message boxes, so a test can count them and
    // read the last one.
    ui::ScriptedPrompts m_prompts;
    // Matches the button text exactly, including the '&' mnemonic. Returns the first match in
    // findChildren order, or nullptr when no button has that text.
    static QPushButton *bouton(QWidget *w, const QString &text)
    {
        for (auto *b : w->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Arguments are in order: left margin, top margin, label width, label height.
    static void valeurs(float g, float h, float l, float e)
    {
        MargeGauche = g; Margehaut = h; EtiquetteLargeur = l; Etiquettehauteur = e;
    }

private slots:
    // Runs before every test function, so each one starts with the same globals and an empty
    // prompt record.
    void init() { ui::setPrompts(&m_prompts); m_prompts.clear(); valeurs(2.5f, 10, 60, 1234.5f); }
    void cleanup() { ui::setPrompts(nullptr); }

    void showsTheSettings()
    {
        TFreglage f;
        QCOMPARE(f.editMargeGauche()->text(), QStringLiteral("2,5"));
        QCOMPARE(f.editMargeHaut()->text(), QStringLiteral("10"));
        QCOMPARE(f.editLargeur()->text(), QStringLiteral("60"));
        // The expected text uses a comma as the decimal mark and a space to group thousands.
        QCOMPARE(f.editHauteur()->text(), QStringLiteral("1 234,5"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The screenshot is only for looking at by hand; the test checks just that the save
        // succeeds.
        const QString png = QDir::temp().filePath(QStringLiteral("velma-freglage.png"));
        QVERIFY(f.grab().save(png));
    }

    void defaultThenCancelChangesNothing()
    {
        TFreglage f;
        bouton(&f, QStringLiteral("Défaut"))->click();
        // "Défaut" changes only the fields, giving 51.1 wide and 28.4 high; the globals stay as
        // they are until Ok.
        QCOMPARE(f.editLargeur()->text(), QStringLiteral("51,1"));
        QCOMPARE(f.editHauteur()->text(), QStringLiteral("28,4"));
        bouton(&f, QStringLiteral("&Annuler"))->click();
        // Cancel rejects the dialog and leaves every global at its init value, even after the
        // fields were changed.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(MargeGauche, 2.5f);
        QCOMPARE(Etiquettehauteur, 1234.5f);
    }

    void okStoresTheFields()
    {
        TFreglage f;
        bouton(&f, QStringLiteral("Défaut"))->click();
        // A dot is accepted as the decimal mark as well as the comma shown in the fields.
        f.editMargeGauche()->setText(QStringLiteral("4.75"));
        bouton(&f, QStringLiteral("&Ok"))->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(MargeGauche, 4.75f);
        // 8 comes from "Défaut", since init had set 10.
        QCOMPARE(Margehaut, 8.0f);
        QCOMPARE(EtiquetteLargeur, 51.1f);
        QCOMPARE(Etiquettehauteur, 28.4f);
    }

    void aZeroHeightIsStoredThenReadAsDefault()
    {
        TFreglage f;
        f.editHauteur()->setText(QStringLiteral("0"));
        bouton(&f, QStringLiteral("&Ok"))->click();
        QCOMPARE(Etiquettehauteur, 0.0f);
        QTemporaryDir dir;
        settings::KeyStore store(dir.filePath(QStringLiteral("s.ini")));
        EcritPreferences(&store);
        // The zero is written to the store as is.
        QCOMPARE(store.readString(QStringLiteral("EtiquetteHauteur")), QStringLiteral("0"));
        LitPreferences(&store);
        // Reading it back turns the zero into 28.4, the same height "Défaut" gives.
        QCOMPARE(Etiquettehauteur, 28.4f);
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("negative") << "-3";
        QTest::newRow("two separators") << "3,5,1";
    }
    void badInputIsRefused()
    {
        QFETCH(QString, text);
        TFreglage f;
        f.editMargeHaut()->setText(QStringLiteral("9"));
        f.editMargeGauche()->setText(text);
        // open() shows the dialog without blocking, so isVisible() after the Ok click tells
        // whether the dialog closed.
        f.open();
        bouton(&f, QStringLiteral("&Ok"))->click();
        QVERIFY(f.isVisible());
        // Exactly one warning is expected, and it names the left margin field.
        QCOMPARE(m_prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(m_prompts.last().contains(QStringLiteral("marge gauche")));
        // Nothing was copied, not even the valid fields.
        QCOMPARE(Margehaut, 10.0f);
        QCOMPARE(MargeGauche, 2.5f);
    }
};

QTEST_MAIN(TestFreglage)
#include "test_freglage.moc"
