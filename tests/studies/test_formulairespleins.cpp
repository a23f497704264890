// The study's follow-up sheet and its five letters and questionnaires
// printed with the fullest realistic residents (« DE LA
// ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine », « SAINT-EXUPÉRY DE VILLENEUVE
// Anne-Sophie Bénédicte », « ABDELKADER BEN SAÏD Fatima-Zohra », the longest
// drug labels) and a random sweep: through the print call with nothing
// refused, no text past its box, the name and every drug read back from the PDF.
#include "data/datamodule1.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/common/impression.h"
#include "studies/courriers.h"
#include "studies/feuillesuivi.h"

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

/// The fullest residents, or random ones from a fixed seed, every one active.
std::vector<essai::Resident> Residents(TDatamodule1 &dm, bool pleins)
{
    const auto medicaments = essai::MedicamentsLivres();
    std::vector<essai::Resident> r;
    if (pleins) {
        for (const auto &[nom, prenom] : essai::NomsPleins)
            r.push_back(essai::ResidentPlein(dm, medicaments, nom, prenom));
        r.push_back(essai::ResidentPlein(dm, medicaments));
    } else {
        r = essai::DossierAleatoire(dm, medicaments, 40, 55);
    }
    dm.ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
    return r;
}

} // namespace

Q_DECLARE_METATYPE(etude::DocumentEtude)

class TestFormulairesPleinsEtude : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;

    /// Printed through the one print call: nothing refused, every text in its box.
    report::Document imprime(report::Report &etat, const QString &image)
    {
        OptionsImpression o;
        o.dialogue = false;
        const SortieImpression s = ImprimeEtat(etat, o);
        [&] {
            QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
            QCOMPARE(s.resultat, ResultatImpression::Imprime);
            const QStringList d = fixtures::Debordements(s.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const QStringList p = fixtures::DefautsPages(s.document);
            QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
            QVERIFY(s.document.pageCount() > 0);
        }();
        if (!image.isEmpty())
            essai::Images(s.document, image);
        return s.document;
    }
    /// Read back in drawing order, without blanks.
    QString lu(const report::Document &doc)
    {
        const QString chemin = QDir(app->dossier()).filePath(QStringLiteral("lu.pdf"));
        return report::writePdf(doc, chemin) ? essai::SansBlancs(fixtures::TextePdfBrut(chemin)) : QString();
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        essai::Reglage(*dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls de la Vallée de la Loire"));
        for (const char *option : {"IMPRIMERCHAMBRESERVICE", "IMPRIMERNAISSANCESEXE"})
            essai::Option(*dm, QLatin1String(option), true);
    }
    void cleanup()
    {
        banc.ferme();
    }

    void feuilleSuivi_data()
    {
        QTest::addColumn<bool>("pleins");
        QTest::newRow("les plus pleins") << true;
        QTest::newRow("balayage") << false;
    }
    void feuilleSuivi()
    {
        QFETCH(bool, pleins);
        for (const essai::Resident &r : Residents(*dm, pleins)) {
            TQRrapSuivi etat(*dm, nullptr, r.no);
            etat.DateRapport = essai::Lundi;
            etat.IDE = QStringLiteral("Cabinet infirmier Hélène Martin-Lefèvre et Jean-Baptiste Dupont-Moretti");
            const report::Document doc = imprime(etat, pleins ? QStringLiteral("suivi-%1").arg(r.no) : QString());
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(r.nomPrenom()));
            const QString texte = lu(doc);
            QVERIFY2(!texte.contains(QStringLiteral("…")), qPrintable(r.nomPrenom()));
            QVERIFY2(texte.contains(essai::SansBlancs(r.nomPrenom())), qPrintable(r.nomPrenom()));
            for (const QStringList *l : {&r.organiseur, &r.horsPilulier, &r.auBesoin})
                for (const QString &m : *l)
                    QVERIFY2(texte.contains(essai::SansBlancs(m)), qPrintable(r.nomPrenom() + QStringLiteral(" : ") + m));
        }
    }

    // The three residents whose every text is at its full length, and a sweep
    // of residents whose services, rooms and beds are named as care homes name
    // them: each sheet printed, nothing past its box, off the paper or over
    // anything else; the surname and the service read back whole or cut after
    // a word with its mark, the room, the bed and the short comment whole,
    // and every text cut named by the message.
    void feuilleSuiviPleineLongueur_data()
    {
        QTest::addColumn<bool>("pleineLongueur");
        QTest::newRow("pleine longueur") << true;
        QTest::newRow("lieux réels") << false;
    }
    void feuilleSuiviPleineLongueur()
    {
        QFETCH(bool, pleineLongueur);
        const auto medicaments = essai::MedicamentsLivres();
        std::vector<essai::Resident> residents;
        if (pleineLongueur)
            for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
                residents.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
        else
            residents = essai::DossierAleatoire(*dm, medicaments, 40, 55, true);
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        for (const essai::Resident &r : residents) {
            app->prompts.clear();
            TQRrapSuivi etat(*dm, nullptr, r.no);
            etat.DateRapport = essai::Lundi;
            etat.IDE = QStringLiteral("Cabinet infirmier Hélène Martin-Lefèvre et Jean-Baptiste Dupont-Moretti");
            OptionsImpression o;
            o.dialogue = false;
            const SortieImpression s = ImprimeEtat(etat, o);
            if (pleineLongueur)
                essai::Images(s.document, QStringLiteral("suivi-pleine-longueur-%1").arg(r.no));
            QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
            QCOMPARE(s.resultat, ResultatImpression::Imprime);
            const QStringList d = fixtures::Debordements(s.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const QStringList p = fixtures::DefautsPages(s.document);
            QVERIFY2(p.isEmpty(), qPrintable(r.nomPrenom() + QLatin1Char('\n') + p.join(QLatin1Char('\n'))));
            const QString messages = app->prompts.texts().join(QLatin1Char('\n'));
            for (const QString &coupe : TextesCoupes(s.document))
                QVERIFY2(messages.contains(coupe), qPrintable(coupe + QStringLiteral("\n---\n") + messages));
            const QString chemin = QDir(app->dossier()).filePath(QStringLiteral("suivi.pdf"));
            QVERIFY(report::writePdf(s.document, chemin));
            const QString texte = fixtures::TextePdfBrut(chemin);
            for (const QString &t : {r.nom, r.service})
                if (!t.isEmpty())
                    QVERIFY2(fixtures::RelitTexte(texte, t).etat != fixtures::Relecture::Illisible, qPrintable(t));
            // The room and the bed, and the short comment of 255 characters on
            // the lines it needs, whole.
            for (const QString &t : {r.chambre, r.lit, r.commentaire})
                if (!t.isEmpty())
                    QVERIFY2(fixtures::RelitTexte(texte, t).etat == fixtures::Relecture::Entier, qPrintable(t));
        }
    }

    void courriers_data()
    {
        QTest::addColumn<etude::DocumentEtude>("document");
        QTest::addColumn<QString>("nom");
        const std::pair<etude::DocumentEtude, const char *> documents[] = {
            {etude::DocumentEtude::QuestionnaireDebut, "questionnaire début"},
            {etude::DocumentEtude::Consentement, "consentement"},
            {etude::DocumentEtude::CourrierMedecin, "courrier médecin"},
            {etude::DocumentEtude::CourrierInfirmiere, "courrier infirmière"},
            {etude::DocumentEtude::QuestionnaireFin, "questionnaire fin"}};
        const QStringList noms{QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine"),
                               QStringLiteral("SAINT-EXUPÉRY DE VILLENEUVE Anne-Sophie Bénédicte"),
                               QStringLiteral("ABDELKADER BEN SAÏD Fatima-Zohra"),
                               essai::NomLong + QLatin1Char(' ') + essai::PrenomLong,
                               // Surname and first names at the 50 characters of their columns.
                               essai::IdentitesPleines[0].nom + QLatin1Char(' ') + essai::IdentitesPleines[0].prenom};
        for (const auto &[document, titre] : documents)
            for (const QString &nom : noms)
                QTest::newRow(qPrintable(QString::fromUtf8(titre) + QStringLiteral(", ") + nom)) << document << nom;
    }
    void courriers()
    {
        QFETCH(etude::DocumentEtude, document);
        QFETCH(QString, nom);
        DonneesCourrier d;
        d.pharmacie = QStringLiteral("Pharmacie de la Grande Place et des Quatre Chemins de la Vallée");
        d.idPharmacie = QStringLiteral("0612345678");
        d.adressePharmacie = QStringLiteral("12 rue des Lilas\nBâtiment B\n06100 NICE");
        d.nomPatient = nom;
        d.nomIdel = QStringLiteral("Cabinet infirmier Hélène Martin-Lefèvre et Jean-Baptiste Dupont-Moretti");
        const std::unique_ptr<EtatCourrier> etat = CreeCourrier(document, d);
        const report::Document doc =
            imprime(*etat, nom.startsWith(QStringLiteral("DE LA")) ? QStringLiteral("courrier-%1").arg(int(document))
                                                                     : QString());
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(!lu(doc).contains(QStringLiteral("…")));
        // The page model's texts, whole, where the PDF lays boxes side by side line by line.
        const QString modele = essai::SansBlancs(doc.pages[0].texts().join(QLatin1Char(' ')));
        QVERIFY2(modele.contains(essai::SansBlancs(nom)), qPrintable(modele));
        QVERIFY(lu(doc).contains(essai::SansBlancs(nom)));
    }
};

QTEST_MAIN(TestFormulairesPleinsEtude)
#include "test_formulairespleins.moc"
