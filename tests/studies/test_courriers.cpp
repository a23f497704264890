// The five documents of the study read back from their PDF: the pharmacy
// and the study row they print, the organisers named by what they are, the
// questionnaires' questions and answer boxes drawn; the print dialog first,
// nothing printed when it is cancelled.
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"
#include "ficheetudeessai.h"
#include "platform/report/painter.h"
#include "studies/courriers.h"

#include <QtTest>

using etude::DocumentEtude;

Q_DECLARE_METATYPE(etude::DocumentEtude)

namespace {

// Long, accented values and a three-line address, so every layout is checked against full-length
// data.
DonneesCourrier Pleines()
{
    DonneesCourrier d;
    d.pharmacie = "Pharmacie de la Grande Place et des Quatre Chemins";
    d.idPharmacie = "0612345678";
    d.adressePharmacie = "12 rue des Lilas\nBâtiment B\n06100 NICE";
    d.nomPatient = "DE LA FONTAINE-MARTIN Marie-Christine";
    d.nomIdel = "Cabinet infirmier Hélène Martin-Lefèvre 123456789";
    return d;
}

/// The document laid out, written as a PDF and read back as text without blanks.
QString Lu(report::Report &etat, const QString &nom, report::Document *sortie = nullptr)
{
    // run lays the report out; the PDF is written to a temporary directory removed on return. A
    // failed write returns an empty string, which callers treat as failure, and leaves sortie
    // untouched.
    const report::Document doc = etat.run();
    essai::Images(doc, nom);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(nom + ".pdf");
    if (!report::writePdf(doc, pdf))
        return QString();
    if (sortie)
        *sortie = doc;
    // Blanks are removed here and from every expected text, so matches do not depend on how PDF
    // text extraction spaces words.
    return essai::SansBlancs(fixtures::TextePdf(pdf));
}

/// Number of drawn squares of a box's size (mm) on the first page.
int Cases(const report::Document &doc, double cote)
{
    // Rectangles named QRCase..., leaving out the parts ending in Droite or Bas, so that only the
    // squares themselves count; the width must match cote within 0.01 mm.
    int n = 0;
    for (const report::PageItem &i : doc.pages[0].items)
        if (i.kind == report::ItemKind::Rectangle && i.name.startsWith("QRCase") && !i.name.endsWith("Droite")
            && !i.name.endsWith("Bas") && qAbs(i.rect.width() - cote) < 0.01)
            ++n;
    return n;
}

} // namespace

class TestCourriers : public QObject {
    Q_OBJECT
private slots:
    void documents_data();
    void documents();
    void questionnaires();
    void courrierMedecinSansInfirmiere();
    void impression();
};

// Each row names a document and texts that its PDF must contain.
void TestCourriers::documents_data()
{
    QTest::addColumn<DocumentEtude>("document");
    QTest::addColumn<QStringList>("textes");
    QTest::newRow("questionnaire début") << DocumentEtude::QuestionnaireDebut
        << QStringList{"Pharmacie de la Grande Place", "Analyse étude PDA URPS", "0612345678",
                       "Patient :DE LA FONTAINE-MARTIN Marie-Christine", "Eligibilité",
                       "Patient vivant à son domicile et mobile ou non", "Suivi par une infirmière en phase 1 ::",
                       "Oui / Non / Ne sait pas", "Nom de l'infirmière (ou du cabinet) ;", "Test Morisky",
                       "Jamais rarement", "Tout le temps"};
    QTest::newRow("questionnaire fin") << DocumentEtude::QuestionnaireFin
        << QStringList{"Questionnaire fin phase 3", "Test Evaluation", "Satisfaction générale :",
                       "(Entourez la réponse)", "Régulièrement", "DE LA FONTAINE-MARTIN Marie-Christine"};
    QTest::newRow("consentement") << DocumentEtude::Consentement
        << QStringList{"Formulaire de Consentement libre et éclairé.", "Nom du volontaire :DE LA FONTAINE-MARTIN",
                       "L'Agence Régionale de Santé", "Pharmaciens d'officine", "Infirmiers",
                       "Nom du pharmacien expérimentateur :", "Signature du volontaire", "Date :"};
    QTest::newRow("courrier médecin") << DocumentEtude::CourrierMedecin
        << QStringList{"0612345678", "12 rue des Lilas", "06100 NICE", "Médecin Destinataire",
                       "Cher Confrère, chère Consœur,", "- votre patient :DE LA FONTAINE-MARTIN Marie-Christine",
                       "demeurant :", "le cabinet infirmier libéral qui suit votre patient est :Cabinet infirmier Hélène",
                       "Le ................. à"};
    QTest::newRow("courrier infirmière") << DocumentEtude::CourrierInfirmiere
        << QStringList{"Courrier infirmière", "Pharmacie de la Grande Place", "Patient :DE LA FONTAINE-MARTIN",
                       "0612345678"};
}

void TestCourriers::documents()
{
    QFETCH(DocumentEtude, document);
    QFETCH(QStringList, textes);
    const std::unique_ptr<EtatCourrier> etat = CreeCourrier(document, Pleines());
    report::Document doc;
    // The enum's integer value is in the name, so each row writes files of its own.
    const QString lu = Lu(*etat, "courrier-" + QString::number(int(document)), &doc);
    QVERIFY(!lu.isEmpty());
    for (const QString &t : textes)
        QVERIFY2(lu.contains(essai::SansBlancs(t)), qPrintable(t + "\n" + lu));
    // Every document fits on a single page.
    QCOMPARE(doc.pageCount(), 1);
    // Texts of the page model, whole, where the PDF lays boxes side by side line by line.
    const QString modele = essai::SansBlancs(doc.pages[0].texts().join(' '));
    // The organisers and the full signature phrase are checked in the page model only, where each
    // text stays whole.
    if (document == DocumentEtude::Consentement) {
        for (const QString &o : OrganisateursEtude())
            QVERIFY2(modele.contains(essai::SansBlancs(o)), qPrintable(o));
        QVERIFY(modele.contains(essai::SansBlancs("Signature du volontaire (précédée de la mention \"lu et approuvé\") :")));
    }
    // Debordements gives one message per text that does not fit its box; the list must be empty
    // and the page must report no overflowing item.
    const QStringList d = fixtures::Debordements(doc);
    QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
    QVERIFY(doc.pages[0].overflowing().empty());
}

void TestCourriers::questionnaires()
{
    for (DocumentEtude document : {DocumentEtude::QuestionnaireDebut, DocumentEtude::QuestionnaireFin}) {
        const std::unique_ptr<EtatCourrier> etat = CreeCourrier(document, Pleines());
        report::Document doc;
        const QString lu = Lu(*etat, "questionnaire", &doc);
        // The eight questions in the test window's words, in its order.
        int position = 0;
        for (const QString &q : etude::QuestionsTest()) {
            // Only the first 30 characters (blanks removed) are searched, starting at the previous
            // match, so the questions must come in order; -1 for a missing question fails too,
            // since position is never below 0.
            const int i = lu.indexOf(essai::SansBlancs(q).left(30), position);
            QVERIFY2(i >= position, qPrintable(q));
            position = i;
        }
        // The boxes are drawn (a square and its shadow), none printed as a letter "q".
        QCOMPARE(Cases(doc, 4), 5);   // the five answers of question 8
        // 5 mm boxes: seven in both questionnaires, and five more in the opening one.
        QCOMPARE(Cases(doc, 5), document == DocumentEtude::QuestionnaireDebut ? 7 + 5 : 7);
        // Two letters "q" in a row would mean box glyphs printed as text.
        QVERIFY(!lu.contains("qq"));
    }
}

void TestCourriers::courrierMedecinSansInfirmiere()
{
    // With an empty nurse name the letter goes straight from "est :" to the end-of-study sentence.
    DonneesCourrier d = Pleines();
    d.nomIdel.clear();
    TQRcourrier2 etat(d);
    const QString lu = Lu(etat, "courrier-medecin-sans-idel");
    QVERIFY(lu.contains(essai::SansBlancs("qui suit votre patient est :A la fin de l'étude")));
}

void TestCourriers::impression()
{
    essai::Banc b;
    fixtures::DialogueImpression dialogue;
    essai::Reglage(*b.dm, "PHARMACIE", "Pharmacie du Port");
    essai::Reglage(*b.dm, "IDPHARMACIE", "0698765432");
    // The stored row names "Cabinet des Oliviers"; the edit below changes it only in the open
    // dataset.
    const int cle = essai::AjouteEtude(*b.dm, {{"NOPATIENT", b.patient}, {"NOMPATIENT", "DURAND Jean"},
                                               {"NOMIDEL", "Cabinet des Oliviers"}});
    essai::OuvreEtude(*b.dm, cle);
    db::Dataset &etude = b.dm->Adolocetudepatient;
    // The row as the record window shows it, changed but not stored yet.
    etude.Edit();
    etude.FieldByName("NOMIDEL").setValue("Cabinet du Phare");

    // A cancelled print dialog sends nothing to the backend.
    fixtures::ScriptImpressionAnnulee(b.app->fenetres);
    ImprimeCourrier(*b.dm, nullptr, etude, DocumentEtude::CourrierMedecin);
    QVERIFY(b.backend.jobs.empty());

    fixtures::ScriptImpression(b.app->fenetres);
    ImprimeCourrier(*b.dm, nullptr, etude, DocumentEtude::CourrierMedecin);
    QCOMPARE(b.backend.jobs.size(), size_t(1));
    QTemporaryDir dir;
    QVERIFY(report::writePdf(b.backend.jobs[0].document, dir.filePath("c.pdf")));
    const QString lu = essai::SansBlancs(fixtures::TextePdf(dir.filePath("c.pdf")));
    // "CabinetduPhare" shows that the letter reads the edited, unposted field of the dataset
    // passed in, and the settings rows supply the pharmacy.
    QVERIFY2(lu.contains("PharmacieduPort") && lu.contains("0698765432") && lu.contains("CabinetduPhare"), qPrintable(lu));
    // Drops the pending edit so the dataset leaves the test in browse state.
    etude.Cancel();
}

QTEST_MAIN(TestCourriers)
#include "test_courriers.moc"
