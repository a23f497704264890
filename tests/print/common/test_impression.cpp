// The one way a form is printed: the print dialog, one layout, then a
// preview or a print, and what the caller learns of it.
#include "data/globals.h"
#include "platform/report/preview.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"

#include "fixtures/impression.h"

#include <QtTest>

namespace {

/// A one-page form; its box text can be made too long for any size.
class Etiquette : public report::Report {
public:
    // A single detail band 20 mm high holds the label "boite", 30 by 6 mm. Its text wraps and can
    // shrink to 6 pt, and keepWhole forbids cutting it, so a text that still does not fit makes
    // the print fail.
    Etiquette()
    {
        page.units = report::Units::Millimetres;
        setDetailCount(1);
        detail().height = 20;
        auto &t = detail().addLabel(QStringLiteral("boite"), 0, 0, QString(), report::FontSpec{QStringLiteral("Arial"), 9});
        t.autoSize = false;
        t.wordWrap = true;
        t.minSizePt = 6;
        t.keepWhole = true;   // the numbers of a compartment
        t.setGeometry(0, 0, 30, 6);
        // The text is read when the label prints, so a test can change texte after the form is
        // built.
        t.onPrint = [this](QString &s) { s = texte; };
        // Counts how many times the form is laid out. issues expects one layout for every case
        // except a cancel.
        onStart = [this] { ++demarrages; };
    }
    QString texte = QStringLiteral("Pr : 1-2-3");
    int demarrages = 0;
};

} // namespace

class TestImpression : public QObject {
    Q_OBJECT
    ui::ScriptedPrompts prompts;
    ui::ScriptedFenetres fenetres;
    // Records each job instead of printing. When refusal is set it refuses instead, and that text
    // reaches the user as an error.
    report::RecordingPrintBackend backend;
    std::unique_ptr<fixtures::DialogueImpression> dialogue;

private slots:
    void init()
    {
        prompts.clear();
        // Assigning fresh objects clears the previous row's scripts, window counts, jobs and
        // refusal.
        fenetres = ui::ScriptedFenetres{};
        backend = report::RecordingPrintBackend{};
        ui::setPrompts(&prompts);
        ui::setFenetres(&fenetres);
        report::setPrintBackend(&backend);
        // The dialog fixture is built after the prompts, windows and backend are installed.
        dialogue = std::make_unique<fixtures::DialogueImpression>();
    }
    void cleanup()
    {
        dialogue.reset();
        report::setPrintBackend(nullptr);
        ui::setFenetres(nullptr);
        ui::setPrompts(nullptr);
    }

    void issues_data()
    {
        QTest::addColumn<int>("cas");   // 0 print, 1 preview closed, 2 print from preview, 3 cancelled, 4 refused
        QTest::addColumn<int>("resultat");
        QTest::addColumn<int>("travaux");
        QTest::addColumn<int>("erreurs");
        QTest::newRow("imprimer") << 0 << int(ResultatImpression::Imprime) << 1 << 0;
        QTest::newRow("aperçu fermé") << 1 << int(ResultatImpression::Apercu) << 0 << 0;
        QTest::newRow("imprimé depuis l'aperçu") << 2 << int(ResultatImpression::Imprime) << 1 << 0;
        QTest::newRow("annulé") << 3 << int(ResultatImpression::Annule) << 0 << 0;
        QTest::newRow("refusé par l'imprimante") << 4 << int(ResultatImpression::Echec) << 0 << 1;
    }
    void issues()
    {
        QFETCH(int, cas);
        QFETCH(int, resultat);
        QFETCH(int, travaux);
        QFETCH(int, erreurs);
        if (cas == 3)
            fixtures::ScriptImpressionAnnulee(fenetres);
        else
            fixtures::ScriptImpression(fenetres, cas == 1 || cas == 2, cas == 2);
        if (cas == 4)
            backend.refusal = QStringLiteral("L'imprimante « A » est hors ligne.");
        Etiquette e;
        OptionsImpression o;
        o.imprimante = QStringLiteral("Imprimante B");
        const SortieImpression s = ImprimeEtat(e, o);
        QCOMPARE(int(s.resultat), resultat);
        QCOMPARE(int(backend.jobs.size()), travaux);
        QCOMPARE(prompts.count(QStringLiteral("error")), erreurs);
        // The global ImpressionFaite must match the result the caller got back.
        QCOMPARE(ImpressionFaite, s.imprime());
        // The printer named in the options is passed on to the print dialog as its target.
        QCOMPARE(FprintDialog->ImprimanteCible, QStringLiteral("Imprimante B"));
        // Laid out once, whatever happens next; nothing when cancelled.
        QCOMPARE(e.demarrages, cas == 3 ? 0 : 1);
        if (travaux == 1)
            QCOMPARE(backend.jobs[0].document, s.document);
        if (cas == 4)
            QCOMPARE(prompts.last(), QStringLiteral("L'imprimante « A » est hors ligne."));
    }

    void sansDialogueLaReponseDeLaCommande()
    {
        // A loop over patients asked once: no dialog, the delay before each direct print.
        std::vector<int> attentes;
        Etiquette e;
        OptionsImpression o;
        // With no dialog, the options alone decide between a direct print and a preview. attente
        // stands in for the pause, recording each delay instead of sleeping.
        o.dialogue = false;
        o.attenteMs = 300;
        o.attente = [&](int ms) { attentes.push_back(ms); };
        QVERIFY(ImprimeEtat(e, o).imprime());
        o.apercu = true;
        QCOMPARE(int(ImprimeEtat(e, o).resultat), int(ResultatImpression::Apercu));
        // A single 300 ms wait, from the first direct print. The second call, a preview, adds no
        // wait.
        QCOMPARE(attentes, std::vector<int>{300});   // never before a preview
        QCOMPARE(fenetres.count(QStringLiteral("TFprintDialog")), 0);
        QCOMPARE(fenetres.count(QStringLiteral("Apercu")), 1);
    }

    void texteQuiNeTientPasRefuse()
    {
        fixtures::ScriptImpression(fenetres);
        Etiquette e;
        // Five characters plus 120 digits cannot fit in 30 by 6 mm even at 6 pt. Since the box
        // must stay whole, the layout refuses the page.
        e.texte = QStringLiteral("Pr : ") + QStringLiteral("1234567890").repeated(12);
        OptionsImpression o;
        o.sujet = QStringLiteral("DURAND Jean (12)");
        const SortieImpression s = ImprimeEtat(e, o);
        QCOMPARE(int(s.resultat), int(ResultatImpression::Echec));
        QVERIFY(backend.jobs.empty());
        QVERIFY(!ImpressionFaite);
        QCOMPARE(prompts.count(QStringLiteral("error")), 1);
        // The error names the subject from the options and, as the next check shows, quotes the
        // start of the refused text.
        QVERIFY2(prompts.last().startsWith(QStringLiteral("La feuille de DURAND Jean (12) n'est pas imprimée")),
                 qPrintable(prompts.last()));
        QVERIFY(prompts.last().contains(QStringLiteral("Pr : 1234567890")));

        // Refused in the preview too: nothing to print from there.
        fixtures::ScriptImpression(fenetres, true, true);
        QCOMPARE(int(ImprimeEtat(e, o).resultat), int(ResultatImpression::Echec));
        // The refusal comes before any preview window opens, so the scripted preview is never
        // reached.
        QCOMPARE(fenetres.count(QStringLiteral("Apercu")), 0);
        QVERIFY(backend.jobs.empty());
    }

    // A text that may be cut prints cut, and the message at the end names it
    // whole with whom it is for, under the form's name (its title when the
    // caller gives none).
    void texteCoupeNomme_data()
    {
        QTest::addColumn<QString>("formulaire");
        QTest::addColumn<QString>("nom");
        QTest::newRow("nom donné") << QStringLiteral("Etiquettes") << QStringLiteral("Etiquettes");
        QTest::newRow("son titre") << QString() << QStringLiteral("Etiquette d'essai");
    }
    void texteCoupeNomme()
    {
        QFETCH(QString, formulaire);
        QFETCH(QString, nom);
        fixtures::ScriptImpression(fenetres);
        Etiquette e;
        e.title = QStringLiteral("Etiquette d'essai");
        // The label is found by name and allowed to be cut, so the long text prints cut instead of
        // failing.
        auto *boite = dynamic_cast<report::TextElement *>(e.detail().find(QStringLiteral("boite")));
        boite->keepWhole = false;
        e.texte = QStringLiteral("Unité de soins de longue durée (USLD) - Aile 3 - Bâtiment B, rez-de-chaussée "
                                 "côté jardin");
        OptionsImpression o;
        o.sujet = QStringLiteral("DURAND Jean (12)");
        o.formulaire = formulaire;
        const SortieImpression s = ImprimeEtat(e, o);
        QVERIFY(s.imprime());
        QCOMPARE(int(backend.jobs.size()), 1);
        // TextesCoupes gives the full original text of each cut element in the document: here
        // exactly one.
        QCOMPARE(TextesCoupes(s.document), QStringList{e.texte});
        QCOMPARE(prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(prompts.count(QStringLiteral("warning")), 1);
        // The warning is titled with the form name from the options. When that is empty, the
        // form's own title is used.
        QVERIFY2(prompts.last().startsWith(QStringLiteral("« %1 » est imprimé").arg(nom)), qPrintable(prompts.last()));
        QVERIFY2(prompts.last().contains(QStringLiteral("- DURAND Jean (12) : « %1 »").arg(e.texte)),
                 qPrintable(prompts.last()));
    }
};

QTEST_MAIN(TestImpression)
#include "test_impression.moc"
