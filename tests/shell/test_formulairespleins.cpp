// The audit list printed with the events of the fullest realistic residents
// (« DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine », « SAINT-EXUPÉRY DE
// VILLENEUVE Anne-Sophie Bénédicte », « ABDELKADER BEN SAÏD Fatima-Zohra », the
// longest drug labels) and of a random sweep, from the window's "Imprimer la
// liste": nothing refused, no text past its box, every event whole in the PDF.
#include "data/datamodule1.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "shell/listeevenement.h"

#include "fixtures/controlepages.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QtTest>

class TestFormulairesPleinsShell : public QObject {
    Q_OBJECT
private slots:
    // Four rows. When pleineLongueur is set it takes precedence over pleins in the branch below;
    // lieuxReels is passed only to the random sweep.
    void listeEvenements_data()
    {
        QTest::addColumn<bool>("pleins");
        QTest::addColumn<bool>("pleineLongueur");
        QTest::addColumn<bool>("lieuxReels");
        QTest::newRow("les plus pleins") << true << false << false;
        QTest::newRow("balayage") << false << false << false;
        QTest::newRow("balayage, lieux réels") << false << false << true;
        QTest::newRow("pleine longueur") << true << true << false;
    }
    void listeEvenements()
    {
        QFETCH(bool, pleins);
        QFETCH(bool, pleineLongueur);
        QFETCH(bool, lieuxReels);
        fixtures::Application app;
        auto dm = app.ouvreDossier();
        QVERIFY(dm);
        // The fixture print dialog and the recording backend capture the job instead of sending it
        // to a printer, and ScriptImpression answers the print windows.
        fixtures::DialogueImpression dialogue;
        report::RecordingPrintBackend backend;
        report::setPrintBackend(&backend);
        fixtures::ScriptImpression(app.fenetres);

        const auto medicaments = essai::MedicamentsLivres();
        std::vector<essai::Resident> residents;
        // One resident per entry of IdentitesPleines. Otherwise, either four full residents, the
        // last with the default identity of ResidentPlein, or a random dossier.
        if (pleineLongueur) {
            for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
                residents.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
        } else if (pleins) {
            residents.push_back(essai::ResidentPlein(*dm, medicaments, QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY"),
                                                     QStringLiteral("Marie-Clémentine")));
            residents.push_back(essai::ResidentPlein(*dm, medicaments, QStringLiteral("SAINT-EXUPÉRY DE VILLENEUVE"),
                                                     QStringLiteral("Anne-Sophie Bénédicte")));
            residents.push_back(essai::ResidentPlein(*dm, medicaments, QStringLiteral("ABDELKADER BEN SAÏD"),
                                                     QStringLiteral("Fatima-Zohra")));
            residents.push_back(essai::ResidentPlein(*dm, medicaments));
        } else {
            residents = essai::DossierAleatoire(*dm, medicaments, 30, 55, lieuxReels);
        }
        // The events the program writes of a resident's drugs, by the longest user names.
        QStringList evenements;
        const QStringList utilisateurs{QStringLiteral("Marie-Clémentine DE LA ROCHEFOUCAULD-MONTMORENCY"),
                                       QStringLiteral("ADMIN")};
        const QDateTime quand(QDate(2024, 3, 15), QTime(9, 0));
        // n counts events across all residents. Even n gives a Suppression event by the long user
        // name and odd n an Archivage event by ADMIN, each one second after the previous: n=0 is
        // at 9:00:00, n=1 at 9:00:01.
        int n = 0;
        for (const essai::Resident &r : residents) {
            QStringList l = r.organiseur + r.horsPilulier + r.auBesoin;
            for (const QString &m : l) {
                const QString e = (n % 2 ? QStringLiteral("Archivage médicament ") : QStringLiteral("Suppression Medicament "))
                    + r.nomPrenom() + QLatin1Char('-') + m;
                dm->ADOConnection1.exec(QStringLiteral("insert into T_trace (DATEEVEN, LIBELLE, NOMUTIL) values (?, ?, ?)"),
                                        {rtl::fromDateTime(quand.addSecs(n)), e, utilisateurs.at(n % 2)});
                evenements << e;
                ++n;
            }
        }
        // The longest event the trail holds.
        QString long255 = QStringLiteral("Modification date fin ordo. Medicament ");
        // Repeats the first resident's name until the label reaches at least 255 characters, then
        // cuts it to 255 and trims a trailing space. It is dated one second before every other
        // event.
        while (long255.size() < 255)
            long255 += residents.front().nomPrenom() + QLatin1Char(' ');
        long255 = long255.left(255).trimmed();
        dm->ADOConnection1.exec(QStringLiteral("insert into T_trace (DATEEVEN, LIBELLE, NOMUTIL) values (?, ?, ?)"),
                                {rtl::fromDateTime(quand.addSecs(-1)), long255, utilisateurs.front()});
        evenements << long255;

        TFlistEvenement w(*dm);
        // The period covers the whole month that holds every inserted timestamp.
        w.Jvdate1->setDate(QDate(2024, 3, 1));
        w.Jvdate2->setDate(QDate(2024, 3, 31));
        w.Afficher();
        const SortieImpression s = w.Imprimer();
        // Three separate checks: the overflow the print itself reports, the fixture's box-overflow
        // scan, and its page-defect scan.
        QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
        QCOMPARE(s.resultat, ResultatImpression::Imprime);
        QCOMPARE(app.prompts.count(QStringLiteral("error")), 0);
        const QStringList d = fixtures::Debordements(s.document);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const QStringList p = fixtures::DefautsPages(s.document);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        if (pleins)
            essai::Images(s.document, pleineLongueur ? QStringLiteral("liste-evenements-pleine-longueur")
                                                      : QStringLiteral("liste-evenements"));
        const QString chemin = QDir(app.dossier()).filePath(QStringLiteral("evenements.pdf"));
        QVERIFY(report::writePdf(s.document, chemin));
        // Whitespace is stripped from both the PDF text and the events, since line wrapping in the
        // extracted text splits words. The missing ellipsis shows that no text was cut.
        const QString texte = essai::SansBlancs(fixtures::TextePdfBrut(chemin));
        QVERIFY(!texte.contains(QStringLiteral("…")));
        for (const QString &e : evenements)
            QVERIFY2(texte.contains(essai::SansBlancs(e)), qPrintable(e));
        QVERIFY(texte.contains(essai::SansBlancs(utilisateurs.front())));
        report::setPrintBackend(nullptr);
    }
};

QTEST_MAIN(TestFormulairesPleinsShell)
#include "test_formulairespleins.moc"
