// The printed supply order with the longest drug labels of the shipped base
// and a random sweep of them, a full pharmacy's details and a long remark:
// through the print call with nothing refused, no text past its box, every
// label read back whole from the PDF.
#include "drugs/commandes.h"
#include "drugs/wprtbdc.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/common/impression.h"

#include "fixtures/controlepages.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class TestFormulairesPleinsPatients : public QObject {
    Q_OBJECT
private slots:
    // "pleins" takes the first 60 entries of the shipped list; otherwise 60 random entries with
    // the fixed seed 55, the same sweep on every run. "pleineLongueur" lengthens the remark.
    void bonDeCommande_data()
    {
        QTest::addColumn<bool>("pleins");
        QTest::addColumn<bool>("pleineLongueur");
        QTest::newRow("les plus longs") << true << false;
        QTest::newRow("balayage") << false << false;
        QTest::newRow("remarque pleine longueur") << true << true;
    }
    void bonDeCommande()
    {
        QFETCH(bool, pleins);
        QFETCH(bool, pleineLongueur);
        fixtures::Application app;
        fixtures::DialogueImpression dialogue;
        report::RecordingPrintBackend backend;
        // Output goes to a recording backend rather than a printer; the backend is cleared at the
        // end of the test.
        report::setPrintBackend(&backend);
        fixtures::ScriptImpression(app.fenetres);

        const auto medicaments = essai::MedicamentsLivres();
        // More than 100 entries keeps indices 0 to 59 in range for the "pleins" rows.
        QVERIFY(medicaments.size() > 100);
        CommandeBdc c;
        c.noCommande = 123456;
        c.dateCommande = essai::Lundi;
        c.remarque = QStringLiteral("Livraison avant midi à l'EHPAD Les Tilleuls de la Vallée de la Loire, "
                                    "bâtiment B, accès par la rue des Lilas ; prévenir Marie-Clémentine DE LA "
                                    "ROCHEFOUCAULD-MONTMORENCY à l'accueil, merci.");
        if (pleineLongueur) {
            // The remark at the 255 characters its column holds.
            c.remarque += QStringLiteral(" Merci de joindre la facture et le bon de livraison au colis, et de rappeler "
                                         "la pharmacie au 04 93 00 00 00 en cas de rupture.");
            // The check for 255 holds only while the two joined texts are at least 255 characters
            // long.
            c.remarque = c.remarque.left(255);
            QCOMPARE(c.remarque.size(), 255);
        }
        QRandomGenerator g(55);
        for (int i = 0; i < 60; ++i) {
            const essai::MedicamentLivre &m =
                pleins ? medicaments[size_t(i)] : medicaments[g.bounded(quint32(medicaments.size()))];
            // Line numbers run 1 to 60 and quantities cycle 1 to 12 (1 + i % 12).
            c.lignes.push_back({i + 1, m.cip, m.libelle, qint64(1 + i % 12)});
        }
        CoordonneesBdc coord;
        coord.codeClient = QStringLiteral("CLI-0612345678-0001");
        coord.nomClient = QStringLiteral("Pharmacie de la Grande Place et des Quatre Chemins de la Vallée de la Loire");
        coord.adresse = QStringLiteral("12 bis avenue du Maréchal de Lattre de Tassigny, résidence Les Glycines");
        coord.cp = QStringLiteral("06100");
        coord.ville = QStringLiteral("SAINT-MARTIN-DE-BELLEVILLE-SUR-LOIRE");
        coord.emailClient = QStringLiteral("pharmacie.grande-place.quatre-chemins@exemple-officine.fr");
        coord.tel = QStringLiteral("04 93 00 00 00");
        TQRbdc etat(c, coord);
        OptionsImpression o;
        // No print dialog, so ImprimeEtat runs without a user.
        o.dialogue = false;
        const SortieImpression s = ImprimeEtat(etat, o);
        // Overflow is checked three ways: reported by the print call, found by scanning the
        // document's boxes, and as page faults.
        QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
        QCOMPARE(s.resultat, ResultatImpression::Imprime);
        const QStringList d = fixtures::Debordements(s.document);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const QStringList p = fixtures::DefautsPages(s.document);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        if (pleins)
            essai::Images(s.document, QStringLiteral("bon-de-commande"));
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("commande.pdf"));
        QVERIFY(report::writePdf(s.document, chemin));
        // Whitespace is stripped from both sides, so a label wrapped over two lines in the PDF
        // still matches.
        const QString texte = essai::SansBlancs(fixtures::TextePdfBrut(chemin));
        for (const LigneBdc &l : c.lignes)
            QVERIFY2(texte.contains(essai::SansBlancs(l.libelle)), qPrintable(l.libelle));
        for (const QString &t : {coord.nomClient, coord.adresse, coord.emailClient, c.remarque})
            QVERIFY2(texte.contains(essai::SansBlancs(t)), qPrintable(t));
        report::setPrintBackend(nullptr);
    }
};

QTEST_MAIN(TestFormulairesPleinsPatients)
#include "test_formulairespleins.moc"
