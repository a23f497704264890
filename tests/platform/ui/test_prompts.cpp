/*
 * Checks the prompts layer. ScriptedPrompts answers yes/no questions from the answers queue and
 * input boxes from the inputs queue, and records each call by kind and text. When a queue is empty
 * it gives the negative answer. QtPrompts shows real message boxes whose title and buttons are in
 * French. setPrompts installs an implementation, and nullptr brings back another one.
 */
#include "platform/ui/prompts.h"

#include <QtTest>
#include <QMessageBox>
#include <QPushButton>

using namespace ui;

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswersAndRecords()
    {
        ScriptedPrompts p;
        setPrompts(&p);
        // Answers are used in order, one per question: the first yesNo gets Yes and the second
        // gets No.
        p.answers = {Answer::Yes, Answer::No};
        p.inputs = {QStringLiteral("Dupont")};
        QVERIFY(prompts().yesNo(QStringLiteral("Créer le dossier ?")));
        QVERIFY(!prompts().yesNo(QStringLiteral("Encore ?")));
        // An empty queue answers "Non" / "Annuler" and cancels input boxes.
        QVERIFY(!prompts().okCancel(QStringLiteral("Continuer ?")));
        QCOMPARE(prompts().yesNoCancel(QStringLiteral("Enregistrer ?")), Answer::Cancel);
        QCOMPARE(prompts().inputBox(QStringLiteral("Nom"), QStringLiteral("Nom :")), std::optional<QString>(QStringLiteral("Dupont")));
        QCOMPARE(prompts().inputBox(QStringLiteral("Nom"), QStringLiteral("Nom :")), std::nullopt);
        prompts().warning(QStringLiteral("Attention !"));
        prompts().beep();
        // yesNo was asked twice. The okCancel and yesNoCancel calls are counted under their own
        // kinds, not under yesNo.
        QCOMPARE(p.count(QStringLiteral("yesNo")), 2);
        QCOMPARE(p.count(QStringLiteral("beep")), 1);
        QCOMPARE(p.last(), QStringLiteral("Attention !"));
        QCOMPARE(p.texts().first(), QStringLiteral("Créer le dossier ?"));
        setPrompts(nullptr);
        QVERIFY(&prompts() != &p);
    }

    void realBoxesSpeakFrench()
    {
        // Answer the real message box from a timer and check its French buttons.
        QStringList seen;
        // yesNo blocks inside the box's own event loop. The zero-delay timer fires only once that
        // loop is running, so at that point the active modal widget is the message box.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen << box->windowTitle();
            for (auto *b : box->buttons())
                seen << b->text();
            // Clicking Oui closes the box and makes real.yesNo return true, which ends the
            // blocking call above.
            box->button(QMessageBox::Yes)->click();
        });
        QtPrompts real;
        QVERIFY(real.yesNo(QStringLiteral("Supprimer le patient ?")));
        QVERIFY(seen.contains(QStringLiteral("Oui")));
        QVERIFY(seen.contains(QStringLiteral("Non")));
        QVERIFY(seen.contains(QStringLiteral("Confirmation")));
    }
};

QTEST_MAIN(TestPrompts)
#include "test_prompts.moc"
