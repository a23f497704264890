// The weekly follow-up sheet: the week's rows as plain data (which lines
// print, the doses and "-" cells, "Autre:" under a day, the irregular mark,
// the totals without as-needed lines), the sheet read back from its PDF,
// the three refusals of its print and the delivery mode kept at once.
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"
#include "ficheetudeessai.h"
#include "platform/report/painter.h"
#include "studies/feuillesuivi.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using essai::Jour;
using essai::Lundi;
using rtl::encodeDate;

namespace {

// Reads the patient's report lines from the database and computes the sheet for the week starting
// at Lundi, with the patient present on all seven days; comptage defaults to a value-initialized
// ComptageCachets unless a test passes its own.
FeuilleSuivi Calcule(TDatamodule1 &dm, int noPatient, ComptageCachets comptage = {})
{
    return CalculeFeuilleSuivi(LitLignesRapport(dm, noPatient), PresenceSemaine::tousLesJours(), Lundi, comptage);
}

// Writes the document to a PDF inside a temporary directory and returns the extracted text, or an
// empty string if writing fails. The text is read before returning because QTemporaryDir deletes
// the directory when it goes out of scope.
QString Lu(const report::Document &doc, const QString &nom)
{
    essai::Images(doc, nom);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(nom + ".pdf");
    return report::writePdf(doc, pdf) ? fixtures::TextePdf(pdf) : QString();
}

/// A study row of the patient, first test confirmed (or not), phase 3 from Monday 18 March.
int Etude(essai::Banc &b, const QVariant &score = 7.0, const QString &idel = "Cabinet des Oliviers")
{
    // Returns what AjouteEtude gives back, which fenetre later compares with NOETUDEPATIENT. The
    // study starts on 11 March for 12 weeks, so week 2 begins on 18 March; a null score stands for
    // a test that was never confirmed.
    return essai::AjouteEtude(*b.dm, {{"NOPATIENT", b.patient}, {"NOMPATIENT", "DURAND Jean"},
                                      {"P2DATEDEBUT", encodeDate(2024, 3, 11)}, {"P2DUREE", 12},
                                      {"MOR1SCORE", score}, {"NOMIDEL", idel}});
}

} // namespace

class TestFeuilleSuivi : public QObject {
    Q_OBJECT
private slots:
    void lignesImprimees_data();
    void lignesImprimees();
    void cellulesEtAutres();
    void distribution();
    void totaux();
    void feuille();
    void refus_data();
    void refus();
    void fenetre();
};

// Each row sets a line's start, its end and its archive number (a date string in numeroOrdo), then
// says whether the line prints and on how many days its first dose cell reads "1". Rows with an
// end of 0 keep running through the week. Archived on Wednesday 20/03 gives 3 days (Monday to
// Wednesday), so the archive day itself still counts; archived on Sunday 17/03 drops the line.
void TestFeuilleSuivi::lignesImprimees_data()
{
    QTest::addColumn<rtl::TDateTime>("debut");
    QTest::addColumn<rtl::TDateTime>("fin");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("imprimee");
    QTest::addColumn<int>("joursDonnes");
    QTest::newRow("finie la veille") << encodeDate(2024, 1, 1) << Lundi - 1 << QString() << false << 0;
    QTest::newRow("finie le lundi") << encodeDate(2024, 1, 1) << Lundi << QString() << true << 1;
    QTest::newRow("commence le dimanche") << Jour(7) << rtl::TDateTime(0) << QString() << true << 1;
    QTest::newRow("commence la semaine suivante") << Jour(7) + 1 << rtl::TDateTime(0) << QString() << false << 0;
    QTest::newRow("archivée la veille") << encodeDate(2024, 1, 1) << rtl::TDateTime(0) << "17/03/2024" << false << 0;
    QTest::newRow("archivée le mercredi") << encodeDate(2024, 1, 1) << rtl::TDateTime(0) << "20/03/2024" << true << 3;
}

void TestFeuilleSuivi::lignesImprimees()
{
    QFETCH(rtl::TDateTime, debut);
    QFETCH(rtl::TDateTime, fin);
    QFETCH(QString, archive);
    QFETCH(bool, imprimee);
    QFETCH(int, joursDonnes);
    essai::Banc b;
    essai::Ligne l;
    l.debut = debut;
    l.fin = fin;
    l.numeroOrdo = archive;
    essai::AjouteLigne(*b.dm, b.patient, l);
    const FeuilleSuivi f = Calcule(*b.dm, b.patient);
    // size() is cast to int so that both sides of QCOMPARE have the same type.
    QCOMPARE(int(f.lignes.size()), imprimee ? 1 : 0);
    if (!imprimee)
        return;
    int jours = 0;
    // Counts the days whose first dose cell reads "1". Days outside the line's span print
    // something else, so they are not counted.
    for (int k = 0; k < 7; ++k)
        jours += f.lignes[0].cellules[size_t(k)][0] == "1" ? 1 : 0;
    QCOMPARE(jours, joursDonnes);
}

void TestFeuilleSuivi::cellulesEtAutres()
{
    essai::Banc b;
    essai::Ligne l;
    // The first four quantities fill the four dose cells. The sixth, 0.5, shows up on Monday as
    // "Autre:1/2", and 0.25 prints as the fraction "1/4".
    l.qte = {1, 0, 0.25, 0, 0, 0.5, 0, 0};
    essai::AjouteLigne(*b.dm, b.patient, l);
    // A line that starts at the evening on Wednesday.
    essai::Ligne soir;
    soir.nom = "SOIR";
    soir.ordre = 2;
    soir.debut = Jour(3);
    soir.indexDebut = 3;
    soir.qte = {1, 1, 1, 0, 0, 0, 0, 0};
    essai::AjouteLigne(*b.dm, b.patient, soir);
    const FeuilleSuivi f = Calcule(*b.dm, b.patient);
    QCOMPARE(int(f.lignes.size()), 2);
    const LigneFeuilleSuivi &r = f.lignes[0];
    // A zero dose prints as such, a due day prints its extra doses.
    QCOMPARE(r.cellules[0], (std::array<QString, 4>{"1", "0", "1/4", "0"}));
    QCOMPARE(r.autres[0], QString("Autre:1/2"));
    const LigneFeuilleSuivi &s = f.lignes[1];
    // Tuesday comes before the evening line starts, so every cell and the "Autre" cell print "-".
    // On Wednesday the two slots before the evening print "-", the evening slot prints its dose,
    // and the "Autre" cell is empty.
    QCOMPARE(s.cellules[1], (std::array<QString, 4>{"-", "-", "-", "-"}));
    QCOMPARE(s.autres[1], QString("-"));
    QCOMPARE(s.cellules[2], (std::array<QString, 4>{"-", "-", "1", "0"}));
    QCOMPARE(s.autres[2], QString());
    QCOMPARE(s.cellules[3], (std::array<QString, 4>{"1", "1", "1", "0"}));
}

void TestFeuilleSuivi::distribution()
{
    essai::Banc b;
    essai::Ligne tous;
    essai::AjouteLigne(*b.dm, b.patient, tous);
    essai::Ligne unSurDeux;
    unSurDeux.ordre = 2;
    // Codage 5 marks the line as irregular; the default line added just above is not marked.
    unSurDeux.codage = 5;
    essai::AjouteLigne(*b.dm, b.patient, unSurDeux);
    const FeuilleSuivi f = Calcule(*b.dm, b.patient);
    QCOMPARE(int(f.lignes.size()), 2);
    QVERIFY(!f.lignes[0].irreguliere);
    QVERIFY(f.lignes[1].irreguliere);
}

void TestFeuilleSuivi::totaux()
{
    essai::Banc b;
    essai::Ligne pilulier;   // a half counts as one piece
    // Under the default count, each 0.5 in the first slot totals as one piece. The fifth quantity
    // feeds totaux[4].
    pilulier.qte = {0.5, 0, 2, 0, 1, 0, 0, 0};
    essai::AjouteLigne(*b.dm, b.patient, pilulier);
    essai::Ligne hp;
    hp.horsPilulier = true;
    hp.qte = {1, 0, 0, 0, 0, 0, 0, 0};
    essai::AjouteLigne(*b.dm, b.patient, hp);
    essai::Ligne besoin;
    besoin.aubesoin = true;
    besoin.qte = {3, 3, 3, 3, 0, 0, 0, 0};
    essai::AjouteLigne(*b.dm, b.patient, besoin);
    essai::Ligne besoinHp = besoin;
    besoinHp.horsPilulier = true;
    essai::AjouteLigne(*b.dm, b.patient, besoinHp);
    const FeuilleSuivi f = Calcule(*b.dm, b.patient);
    QCOMPARE(int(f.lignes.size()), 4);
    // Organizer lines first, as-needed ones last: they print their doses and "B", and count nowhere.
    QCOMPARE(f.lignes[0].auBesoin, QString(" "));
    QCOMPARE(f.lignes[2].auBesoin, QString("B"));
    QCOMPARE(f.lignes[2].cellules[0][0], QString("3"));
    for (int k = 0; k < 7; ++k) {
        QCOMPARE(f.totaux[0][size_t(k)], 1.0f);
        QCOMPARE(f.totaux[1][size_t(k)], 0.0f);
        QCOMPARE(f.totaux[2][size_t(k)], 2.0f);
        QCOMPARE(f.totaux[4][size_t(k)], 1.0f);
        QCOMPARE(f.totauxHorsPilulier[0][size_t(k)], 1.0f);
        QCOMPARE(f.totauxHorsPilulier[1][size_t(k)], 0.0f);
    }
    // With the first ComptageCachets flag set, the half is counted as it stands: 0.5, not 1.
    const FeuilleSuivi litteral = Calcule(*b.dm, b.patient, {true, false});
    QCOMPARE(litteral.totaux[0][0], 0.5f);
}

void TestFeuilleSuivi::feuille()
{
    essai::Banc b;
    essai::EntetePleine(*b.dm, b.patient);
    for (int i = 0; i < 14; ++i) {
        essai::Ligne l;
        l.nom = QString("MEDICAMENT AU NOM ASSEZ LONG NUMERO %1 500MG CPR SEC").arg(i + 1);
        l.ordre = i + 1;
        l.qte = {1, 0.5, 0.25, 2, 0, i == 0 ? 0.5 : 0, 0, 0};
        l.remarque = i == 1 ? "Avant le repas" : QString();
        l.aubesoin = i == 2;
        l.horsPilulier = i == 3;
        l.codage = i == 4 ? 5 : 1;
        essai::AjouteLigne(*b.dm, b.patient, l);
    }
    TQRrapSuivi etat(*b.dm, nullptr, b.patient);
    etat.DateRapport = Lundi;
    etat.IDE = "Cabinet des Oliviers";
    const report::Document doc = etat.run();
    QVERIFY(doc.pageCount() >= 2);
    const QStringList d = fixtures::Debordements(doc);
    // Debordements returns one description per overflow found, so any overflow fails the test and
    // prints the list.
    QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
    // Whitespace is stripped from both the extracted text and each expected string, so line breaks
    // in the PDF text do not matter.
    const QString lu = essai::SansBlancs(Lu(doc, "feuille-suivi"));
    for (const char *t : {"EHPAD Les Tilleuls de la Vallée", "IDE : Cabinet des Oliviers", "Médicament/posologie",
                          "Hors piluliers et \"Au besoin\" non comptés", "Total des hors piluliers (Au besoin non comptés)",
                          "Autre:1/2", "lun. 18 mars", "dim. 24 mars", "Hospitalisation", "Recours médecin",
                          "Effet indésirable relevé par patient", "Validez avec une coche si le médicament a été pris",
                          "Page 2"})
        QVERIFY2(lu.contains(essai::SansBlancs(QString::fromUtf8(t))), t);

    // Without a nurse: no "IDE :".
    etat.IDE.clear();
    // The same report object is run again after clearing IDE, so this check differs from the first
    // run only in the nurse.
    QVERIFY(!essai::SansBlancs(Lu(etat.run(), "feuille-suivi-sans-ide")).contains("IDE:"));
}

void TestFeuilleSuivi::refus_data()
{
    QTest::addColumn<QVariant>("score");
    QTest::addColumn<int>("semaine");
    QTest::addColumn<int>("livraison");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("imprime");
    // Each refusal row leaves out exactly one input: a null score, week 0, or delivery mode 0. A
    // score of 0.0 counts as confirmed and prints.
    QTest::newRow("test jamais confirmé") << QVariant() << 2 << 1 << MessageTestNonRenseigne << false;
    QTest::newRow("sans semaine") << QVariant(7.0) << 0 << 1 << MessageSelectionSemaine << false;
    QTest::newRow("sans livraison") << QVariant(7.0) << 2 << 0 << MessageSelectionLivraison << false;
    QTest::newRow("score 0 confirmé") << QVariant(0.0) << 2 << 3 << QString() << true;
}

void TestFeuilleSuivi::refus()
{
    QFETCH(QVariant, score);
    QFETCH(int, semaine);
    QFETCH(int, livraison);
    QFETCH(QString, message);
    QFETCH(bool, imprime);
    essai::Banc b;
    fixtures::DialogueImpression dialogue;
    fixtures::ScriptImpression(b.app->fenetres);
    essai::AjouteLigne(*b.dm, b.patient, essai::Ligne{});
    essai::OuvreEtude(*b.dm, Etude(b, score));
    // Prompts raised while the fixtures were set up are cleared, so only the prompts from
    // ImprimeFeuilleSuivi are compared.
    b.app->prompts.clear();
    QCOMPARE(ImprimeFeuilleSuivi(*b.dm, nullptr, b.dm->Adolocetudepatient, semaine, livraison), imprime);
    QCOMPARE(b.app->prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // A refusal produces no print job and opens no print dialog window; a successful print
    // produces exactly one of each.
    QCOMPARE(int(b.backend.jobs.size()), imprime ? 1 : 0);
    QCOMPARE(b.app->fenetres.count("TFprintDialog"), imprime ? 1 : 0);
    if (message == MessageTestNonRenseigne)
        QCOMPARE(b.app->prompts.shown[0].kind, QString("error"));
    if (imprime) {
        // Week 2 starts on 18 March.
        const QString lu = essai::SansBlancs(Lu(b.backend.jobs[0].document, "feuille-refus"));
        // Week 2 of a study that starts on 11 March begins on 18 March. The nurse comes from the
        // study row added by Etude.
        QVERIFY2(lu.contains("lun.18mars") && lu.contains("IDE:CabinetdesOliviers"), qPrintable(lu));
    }
}

void TestFeuilleSuivi::fenetre()
{
    essai::Banc b;
    fixtures::DialogueImpression dialogue;
    // Today (15/03/2024) is in week 1: the week after is preselected.
    const int cle = Etude(b);
    // A second study starting today, for 4 weeks, with no score, so that the grid holds two rows.
    essai::AjouteEtude(*b.dm, {{"NOMPATIENT", "ZOLA Emile"}, {"P2DATEDEBUT", encodeDate(2024, 3, 15)}, {"P2DUREE", 4}});
    TFimpressionSuivi w(*b.dm, nullptr);
    QCOMPARE(w.windowTitle(), QString("Impression du suivi de l'étude"));
    QCOMPARE(w.GrillePatients->model()->rowCount(), 2);
    QCOMPARE(w.ListeSemaines->count(), 12);
    QCOMPARE(w.ListeSemaines->item(0)->text(), QString("11/03/2024"));
    QCOMPARE(w.ListeSemaines->currentRow(), 1);
    QCOMPARE(w.ComboLivraison->currentIndex(), 0);

    // The mode chosen is kept at once for that week.
    w.ComboLivraison->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // signal is emitted by hand to trigger the save.
    emit w.ComboLivraison->activated(2);
    // The chosen mode is written to the database straight away, without printing. Switching to
    // week 0 and back shows that the mode is stored per week.
    QCOMPARE(b.dm->ADOConnection1.scalar("select S02LIVR from T_ETUDEPATIENT where NOETUDEPATIENT = ?", {cle}).toInt(), 2);
    w.ListeSemaines->setCurrentRow(0);
    QCOMPARE(w.ComboLivraison->currentIndex(), 0);
    w.ListeSemaines->setCurrentRow(1);
    QCOMPARE(w.ComboLivraison->currentIndex(), 2);

    // The other patient: four weeks, the second preselected (today is its first day).
    w.GrillePatients->selectRow(1);
    QCOMPARE(w.ListeSemaines->count(), 4);
    QCOMPARE(w.ListeSemaines->currentRow(), 1);

    // The window is shown and the test waits until it is exposed, so that grab captures the
    // painted widget. The screenshot is saved to the temporary directory.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(QDir::temp().filePath("velma-impressionsuivi.png")));

    // The print button refuses a row without a confirmed test.
    b.app->prompts.clear();
    // The selected row is the second study, which has no score, so printing is refused with the
    // unconfirmed-test message.
    w.BtnImprimer->click();
    QCOMPARE(b.app->prompts.texts(), QStringList{MessageTestNonRenseigne});
}

// The class is declared in this .cpp file with Q_OBJECT, so the generated moc file has to be
// included here.
QTEST_MAIN(TestFeuilleSuivi)
#include "test_feuillesuivi.moc"
