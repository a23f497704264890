// The printed treatment and the attestation of the right to be forgotten
// printed for the residents whose every stored text is at its column's full
// length, for a sweep of residents whose services, rooms and beds are named
// as care homes name them, and for the widest name the record can hold:
// nothing refused, no text past its box, off the paper or over anything
// else; the surname read back whole from the PDF (the first names come
// before it: it is never what is cut), the service whole or cut after a word
// with its mark, the room and the bed whole, and every text cut named by the
// message.
#include "data/datamodule1.h"
#include "patients/rgpd.h"
#include "patients/wprtordtraitbinorm.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/common/impression.h"

#include "fixtures/bancimpression.h"
#include "fixtures/controlepages.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QtTest>

namespace {

enum class Population { PleineLongueur, LieuxReels, PlusLarge };

/// The widest name the record holds: surname and first names at their 50
/// characters, in the widest capitals, words a line may break between.
const QString NomLarge = QStringLiteral("WWWWWWWWW MMMMMMMMM WWWWWWWWW-MMMMMMMMM WWWWWWWWWW");
const QString PrenomLarge = QStringLiteral("MMMMMMMMM WWWWWWWWW MMMMMMMMM-WWWWWWWWW MMMMMMMMMM");

} // namespace

class TestFormulairesPleinsPatients : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;

    std::vector<essai::Resident> residents(Population p)
    {
        const auto medicaments = essai::MedicamentsLivres();
        std::vector<essai::Resident> r;
        if (p == Population::LieuxReels)
            return essai::DossierAleatoire(*dm, medicaments, 40, 55, true);
        for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
            r.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
        if (p == Population::PlusLarge) {
            r.resize(1);
            dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set NOM = ?, PRENOM = ? where NOPATIENT = ?"),
                                    {NomLarge, PrenomLarge, r.front().no});
            r.front().nom = NomLarge;
            r.front().prenom = PrenomLarge;
        }
        return r;
    }

    /// Printed through the one print call; the faults of its pages, and of
    /// its texts cut that the message does not name.
    report::Document imprime(report::Report &etat, const QString &image)
    {
        app->prompts.clear();
        OptionsImpression o;
        o.dialogue = false;
        const SortieImpression s = ImprimeEtat(etat, o);
        if (!image.isEmpty())
            essai::Images(s.document, image);
        [&] {
            QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
            QCOMPARE(s.resultat, ResultatImpression::Imprime);
            const QStringList d = fixtures::Debordements(s.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const QStringList p = fixtures::DefautsPages(s.document);
            QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
            const QString messages = app->prompts.texts().join(QLatin1Char('\n'));
            for (const QString &coupe : TextesCoupes(s.document))
                QVERIFY2(messages.contains(coupe), qPrintable(coupe + QStringLiteral("\n---\n") + messages));
        }();
        return s.document;
    }
    /// The pages as a PDF reader reads them, in drawing order.
    QString lu(const report::Document &doc)
    {
        const QString chemin = QDir(app->dossier()).filePath(QStringLiteral("lu.pdf"));
        return report::writePdf(doc, chemin) ? fixtures::TextePdfBrut(chemin) : QString();
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        essai::Reglage(*dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls de la Vallée de la Loire"));
    }
    void cleanup()
    {
        banc.ferme();
    }

    void ordonnance_data()
    {
        QTest::addColumn<int>("population");
        QTest::newRow("pleine longueur") << int(Population::PleineLongueur);
        QTest::newRow("lieux réels") << int(Population::LieuxReels);
        QTest::newRow("nom le plus large") << int(Population::PlusLarge);
    }
    void ordonnance()
    {
        QFETCH(int, population);
        const bool pleineLongueur = population == int(Population::PleineLongueur);
        const auto tous = residents(Population(population));
        QVERIFY(!tous.empty());
        for (const essai::Resident &r : tous) {
            // The treatment as the treatment window lists it: the current lines, in their order.
            db::Dataset q(&dm->ADOConnection1);
            q.setSql(QStringLiteral("Select * From T_prescription\nwhere NoPatient = :noPat\norder by ORDRE"));
            q.setParam(QStringLiteral("noPat"), r.no);
            q.Open();
            TQRordtraitbinorm etat(*dm, q, r.no);
            const report::Document doc =
                imprime(etat, pleineLongueur && r.no == tous.front().no ? QStringLiteral("ordonnance-pleine-longueur")
                                                                         : QString());
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(r.nomPrenom()));
            const report::PageItem *nom = doc.pages.front().item(QStringLiteral("QRNom"));
            QVERIFY(nom);
            QVERIFY(nom->cutFrom.isEmpty());
            QCOMPARE(essai::SansBlancs(nom->text), essai::SansBlancs(r.prenom + r.nom));
            const QString texte = lu(doc);
            // The surname whole, after the first names.
            QVERIFY2(fixtures::RelitTexte(texte, r.prenom + QLatin1Char(' ') + r.nom).etat == fixtures::Relecture::Entier
                         || fixtures::RelitTexte(texte, r.nom).etat == fixtures::Relecture::Entier,
                     qPrintable(r.nomPrenom()));
            if (!r.service.isEmpty())
                QVERIFY2(fixtures::RelitTexte(texte, r.service).etat != fixtures::Relecture::Illisible, qPrintable(r.service));
            for (const QString &t : {r.chambre, r.lit})
                if (!t.isEmpty())
                    QVERIFY2(fixtures::RelitTexte(texte, t).etat == fixtures::Relecture::Entier, qPrintable(t));
            // Every drug of the treatment whole.
            for (const QStringList *l : {&r.organiseur, &r.horsPilulier, &r.auBesoin})
                for (const QString &m : *l)
                    QVERIFY2(fixtures::RelitTexte(texte, m).etat == fixtures::Relecture::Entier, qPrintable(m));
        }
    }

    void attestation_data()
    {
        QTest::addColumn<int>("population");
        QTest::newRow("pleine longueur") << int(Population::PleineLongueur);
        QTest::newRow("nom le plus large") << int(Population::PlusLarge);
    }
    void attestation()
    {
        QFETCH(int, population);
        dm->ADOConnection1.exec(QStringLiteral("update T_MISC set RESADRESSE = ?, RESFINESS = '370001234'"),
                                {QStringLiteral("Résidence Les Tilleuls, 12 bis avenue du Maréchal de Lattre de "
                                                "Tassigny\n45000 SAINT-JEAN-DE-LA-RUELLE")});
        bool premier = true;
        for (const essai::Resident &r : residents(Population(population))) {
            // As the erasure names him: first names, then surname.
            TQRdroitaloubli etat(dm->ADOConnection1);
            etat.NomResident = r.prenom + QLatin1Char(' ') + r.nom;
            const report::Document doc = imprime(etat, population == int(Population::PleineLongueur) && premier
                                                           ? QStringLiteral("attestation-pleine-longueur")
                                                           : QString());
            premier = false;
            QCOMPARE(doc.pageCount(), 1);
            QVERIFY2(fixtures::RelitTexte(lu(doc), etat.NomResident).etat == fixtures::Relecture::Entier,
                     qPrintable(etat.NomResident));
        }
    }
};

QTEST_MAIN(TestFormulairesPleinsPatients)
#include "test_formulairespleins.moc"
