// The window "Prescription" on a line of a real dossier, with the small drug
// base: dates, rhythm panels and day boxes, flags, the drug chosen, scanned or
// swapped for an equivalent, and what "&Ok" writes.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/routines.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wequivalent.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "patients/editionprescription.h"
#include "patients/wdetprescription.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"
#include "platform/ui/boitesdates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Takes day, month, year in the order the window shows dates and passes them to rtl::encodeDate,
// which wants year, month, day: D(1, 3, 2019) is 1 March 2019. The data columns below hold these
// values as doubles, and 0.0 stands for an empty date.
rtl::TDateTime D(int j, int m, int a)
{
    return rtl::encodeDate(a, m, j);
}

// Builds the path of a screenshot file: the directory named by VELMA_PNG_DIR, or the system temp
// directory when that variable is unset, then "velma-" and the given name. Only fenetre uses it.
QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}

// The DataMatrix of a drug box.
QString Datamatrix(const fixtures::MedicamentEssai &m, const QString &yymmdd, const QString &lot)
{
    // Joins the fields with no separator. The CIP13 gets a leading "0", then comes the expiry as
    // yymmdd, and the lot comes last. The lot can have any length, so it is the only field that
    // can run to the end of the text. scanRefuse builds its refused codes in the same layout.
    return "010" + m.cip13 + "17" + yymmdd + "10" + lot;
}

// A new line as the treatment window appends it, for patient 1.
void AjouteLigne(TDatamodule1 &dm)
{
    // The line is left in Append state and is never posted here, so the window works on an unsaved
    // record. A test that needs Relue must Post after the window closes.
    db::Dataset &p = dm.ADOprescription;
    if (!p.Active())
        p.Open();
    p.Append();
    auto set = [&](const QString &n, const QVariant &v) { p.FieldByName(n).setValue(v); };
    set("NOPATIENT", 1);
    set("DATEDEBUT", rtl::Date());
    set("DATEVERIFICATION", rtl::Date());
    // These five flags start false, so a test that finds one of them set knows the window set it.
    for (const char *n : {"HORSPILULIER", "NONRENOUVELABLE", "AUBESOIN", "APILER", "MANUEL"})
        set(n, false);
    set("NUMEROORDO", "");
    set("ORDRE", 1);
    set("CODAGEPRESCRIPTION", 1);
    // The 31 day fields are named D01 to D31, padded to two digits (i = 5 gives "D05"). All of
    // them start checked, as for a daily line.
    for (int i = 1; i <= 31; ++i)
        set(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), true);
}

// A posted line of Doliprane, put back in Edit.
void LigneDoliprane(TDatamodule1 &dm)
{
    // Posting and then going back into Edit puts a copy of the line in T_PRESCRIPTION. After a
    // Cancel, Relue still finds that posted version, with QTE1 = 1 and no batch.
    AjouteLigne(dm);
    dm.ADOprescription.FieldByName("NOMMED").setValue(fixtures::kDoliprane.libelle);
    dm.ADOprescription.FieldByName("CODECIP").setValue(fixtures::kDoliprane.cip);
    dm.ADOprescription.FieldByName("QTE1").setValue(1.0);
    dm.ADOprescription.Post();
    dm.ADOprescription.Edit();
}

PatientTraitement Patient()
{
    // The first entry of Medecins is the list's "all doctors" entry. creation shows that the
    // window's doctor box puts an empty item in its place.
    PatientTraitement p;
    p.NoPatient = 1;
    p.Nom = "DURAND";
    p.Medecins = QStringList{"<Tous les médecins>", "DR MARTIN", "DR PETIT"};
    return p;
}

// What "&Ok" posted, read back from the dossier.
LignePrescription Relue(TDatamodule1 &dm)
{
    // A fresh query on the dossier's own connection. Sorting by NOPRESCRIP descending puts the
    // line with the highest number first, and LignePrescription::Lit reads from that query.
    db::Dataset q(&dm.ADOConnection1);
    q.setSql("select * from T_PRESCRIPTION order by NOPRESCRIP desc");
    q.Open();
    return LignePrescription::Lit(q);
}

// The messages and questions shown, input and scan boxes and beeps left out.
QStringList Messages(const ui::ScriptedPrompts &p)
{
    // A test can compare its messages without caring how many input boxes or beeps came with them.
    // Tests that do care about those kinds count them through prompts.count.
    QStringList l;
    for (const auto &m : p.shown)
        if (m.kind != "input" && m.kind != "scan" && m.kind != "beep")
            l << m.text;
    return l;
}

void QuitteLaCase(QWidget *w)
{
    // Sends the focus-out straight to the box, so its exit handling runs even though the window is
    // not shown and the box never had the focus.
    QFocusEvent ev(QEvent::FocusOut);
    QApplication::sendEvent(w, &ev);
}

} // namespace

// Each test slot gets its own application, dossier and drug base from init, so no line or prompt
// carries over from one test to the next. The _data slots feed rows to the slot of the same name.
class TestDetPrescription : public QObject {
    Q_OBJECT
    std::unique_ptr<Application> app;
    // The open patient dossier. Tests read its ADOprescription dataset and query it through
    // ADOConnection1.
    std::unique_ptr<TDatamodule1> dm;
    // The drug base. Some tests pass nullptr in its place to check the window without a base.
    std::unique_ptr<TDataModuleDib> dib;

private slots:
    void init()
    {
        // The application is created before the two data modules because both are opened through
        // it.
        app = std::make_unique<Application>();
        dm = app->ouvreDossier();
        dib = app->ouvreBaseDib();
        QVERIFY(dm && dib);
        // Clears anything shown while the dossier and the base were opening, so each test sees
        // only its own prompts.
        app->prompts.clear();
    }
    void cleanup()
    {
        // The two data modules come from app, so they are released before it, in reverse order of
        // creation.
        dib.reset();
        dm.reset();
        app.reset();
    }

    void regleDateFin_data();
    void regleDateFin();
    void casesJours_data();
    void casesJours();
    void dateFinALaSortieDeLaCase();
    void datesEtHorairesTapes();
    void renouvellement_data();
    void renouvellement();
    void rythme();
    void limitesPanneaux_data();
    void limitesPanneaux();
    void validation_data();
    void validation();
    void quantiteTapee_data();
    void quantiteTapee();
    void drapeaux();
    void ouvertureSiBesoin();
    void creation();
    void medecinGardeSaGraphie_data();
    void medecinGardeSaGraphie();
    void scanLots_data();
    void scanLots();
    void scanAutreMedicament();
    void scanRefuse_data();
    void scanRefuse();
    void nouvelleLigneOuvreLeChoix();
    void choixDuMedicament();
    void equivalent();
    void fenetre();
};

void TestDetPrescription::regleDateFin_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("debut");
    QTest::addColumn<double>("fin");
    QTest::addColumn<double>("finAttendue");
    QTest::addColumn<QString>("avertissement");
    // Only code 0, the sequence rhythm, limits the end date. Code 1 accepts an end date nine
    // months later.
    const QString loin = "Date de fin trop éloignée";
    const QString avant = "Date de fin antérieure à la date de début";
    // From 1 March, a sequence may last at most 29 days, start day included, so an end on 31 March
    // is pulled back to 29 March with a warning. The next row asks for exactly 29 March and gets
    // no change and no warning.
    QTest::newRow("séquence sur un mois court") << 0 << D(1, 3, 2019) << D(31, 3, 2019) << D(29, 3, 2019) << loin;
    QTest::newRow("séquence de 29 jours") << 0 << D(1, 3, 2019) << D(29, 3, 2019) << D(29, 3, 2019) << "";
    QTest::newRow("autre rythme, longue") << 1 << D(1, 3, 2019) << D(31, 12, 2019) << D(31, 12, 2019) << "";
    // An end date before the start date is emptied to 0.0 rather than moved to the start date, and
    // the test expects this warning.
    QTest::newRow("fin avant le début") << 1 << D(10, 3, 2019) << D(9, 3, 2019) << 0.0 << avant;
    QTest::newRow("fin le jour du début") << 0 << D(10, 3, 2019) << D(10, 3, 2019) << D(10, 3, 2019) << "";
    QTest::newRow("fin vide") << 0 << D(1, 3, 2019) << 0.0 << 0.0 << "";
    // Without a start date there is nothing to measure a sequence from.
    QTest::newRow("séquence sans début") << 0 << 0.0 << D(31, 3, 2019) << D(31, 3, 2019) << "";
}

// RegleDateFin must report true exactly when it changed DateFin, which is why its result is
// compared with fin != finAttendue. The warning list must be empty when no warning is expected.
void TestDetPrescription::regleDateFin()
{
    QFETCH(int, code);
    QFETCH(double, debut);
    QFETCH(double, fin);
    QFETCH(double, finAttendue);
    QFETCH(QString, avertissement);
    EditionPrescription e;
    e.Ligne.Codage = code;
    e.Ligne.DateDebut = debut;
    e.Ligne.DateFin = fin;
    QCOMPARE(e.RegleDateFin(), fin != finAttendue);
    QCOMPARE(e.Ligne.DateFin, finAttendue);
    QCOMPARE(app->prompts.texts(), avertissement.isEmpty() ? QStringList() : QStringList{avertissement});
}

void TestDetPrescription::casesJours_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("debut");
    QTest::addColumn<double>("fin");
    QTest::addColumn<int>("visibles");
    QTest::addColumn<QStringList>("libelles");   // of the first boxes
    // With a start date, code 0 labels each box with the short weekday and the day of the month
    // counted from the start. 1 March 2019 is a Friday, so the boxes read "ven. 01", "sam. 02" and
    // so on. One box is shown per day from start to end: 29 here.
    QTest::newRow("séquence de mars") << 0 << D(1, 3, 2019) << D(29, 3, 2019) << 29
                                      << QStringList{"ven. 01", "sam. 02", "dim. 03"};
    // Without an end date, all 31 boxes stay shown, still dated from the start.
    QTest::newRow("séquence sans fin") << 0 << D(1, 3, 2019) << 0.0 << 31 << QStringList{"ven. 01"};
    // Without a start date, the boxes fall back to the plain numbers 1 to 31.
    QTest::newRow("séquence sans début") << 0 << 0.0 << D(29, 3, 2019) << 31 << QStringList{"1", "2"};
    // Code 15 shows only seven boxes, Monday to Sunday, whatever the dates. Code 16 shows all 31
    // days of the month even though the dates span only ten days.
    QTest::newRow("jours de la semaine") << 15 << D(1, 3, 2019) << D(29, 3, 2019) << 7
                                         << QStringList{"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi",
                                                        "Samedi", "Dimanche"};
    QTest::newRow("jours du mois") << 16 << D(1, 3, 2019) << D(10, 3, 2019) << 31 << QStringList{"1", "2", "3"};
}

void TestDetPrescription::casesJours()
{
    QFETCH(int, code);
    QFETCH(double, debut);
    QFETCH(double, fin);
    QFETCH(int, visibles);
    QFETCH(QStringList, libelles);
    AjouteLigne(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    f.Edition.Ligne.Codage = code;
    f.Edition.Ligne.DateDebut = debut;
    f.Edition.Ligne.DateFin = fin;
    // Affiche is called by hand because the line fields were set after the window read the
    // dataset. Without it the boxes would still show the values read at construction.
    f.Affiche();
    QVERIFY(!f.PanneauJours->isHidden());
    // Box i must be shown exactly when i < visibles, so any hidden box past the count and any
    // shown box before it both fail.
    for (int i = 0; i < 31; ++i)
        QCOMPARE(!f.CBJour[size_t(i)]->isHidden(), i < visibles);
    for (int i = 0; i < libelles.size(); ++i)
        QCOMPARE(f.CBJour[size_t(i)]->text(), libelles[i]);
    if (code == 16)
        QCOMPARE(f.CBJour[30]->text(), "31");
}

void TestDetPrescription::dateFinALaSortieDeLaCase()
{
    AjouteLigne(*dm);
    // Code 0 is set in the dataset before the window is built, so the window opens on the sequence
    // rhythm, the only one that limits the end date.
    dm->ADOprescription.FieldByName("CODAGEPRESCRIPTION").setValue(0);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    f.EDateDebut->setText("01/03/2019");
    // The start date must be read first. Otherwise the end date has nothing to be measured from
    // and would be accepted as typed.
    QuitteLaCase(f.EDateDebut);
    f.EDateFin->setText("31/03/2019");
    QuitteLaCase(f.EDateFin);
    QCOMPARE(app->prompts.texts(), QStringList{"Date de fin trop éloignée"});
    // The box and the line must agree after the clip. From 1 March the 29th day is the 29th, so
    // boxes 30 and 31 (indexes 29 and 30) are hidden, and box 29 reads "ven. 29", a Friday.
    QCOMPARE(f.EDateFin->text(), "29/03/2019");
    QCOMPARE(f.Edition.Ligne.DateFin, D(29, 3, 2019));
    QVERIFY(f.CBJour[29]->isHidden() && f.CBJour[30]->isHidden() && !f.CBJour[28]->isHidden());
    QCOMPARE(f.CBJour[28]->text(), "ven. 29");

    // Before the start: emptied; empty: accepted; a wrong text goes back.
    app->prompts.clear();
    // 28 February is before the 1 March start, so the end date is emptied, both in the box and in
    // the line as 0.0.
    f.EDateFin->setText("28/02/2019");
    QuitteLaCase(f.EDateFin);
    QCOMPARE(app->prompts.texts(), QStringList{"Date de fin antérieure à la date de début"});
    QCOMPARE(f.EDateFin->text(), "");
    QCOMPARE(f.Edition.Ligne.DateFin, 0.0);
    app->prompts.clear();
    // The end date is typed and then cleared before the box is left. Only the empty text is read,
    // and it must be taken without a prompt.
    f.EDateFin->setText("15/03/2019");
    f.EDateFin->clear();
    QuitteLaCase(f.EDateFin);
    QVERIFY(app->prompts.texts().isEmpty());
    QCOMPARE(f.Edition.Ligne.DateFin, 0.0);
    // 31 February does not exist. The start box must give one warning naming the text, and then go
    // back to the date it held. Unlike the end box, it is never emptied.
    f.EDateDebut->setText("31/02/2019");
    QuitteLaCase(f.EDateDebut);
    QCOMPARE(app->prompts.count("warning"), 1);
    QVERIFY(app->prompts.last().contains("31/02/2019"));
    QCOMPARE(f.EDateDebut->text(), "01/03/2019");
    QCOMPARE(f.Edition.Ligne.DateDebut, D(1, 3, 2019));
}

// The dates and times typed key by key in the shown window: Enter reads the
// box and never saves the line ("&Ok" is the default button); a text that is
// not a date is told and the box and the line keep their date; "&Ok" with a
// wrong text still in a box tells it and saves nothing.
void TestDetPrescription::datesEtHorairesTapes()
{
    LigneDoliprane(*dm);
    dm->ADOprescription.FieldByName("DATEDEBUT").setValue(D(1, 3, 2019));
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // The window is shown and made active so that typed keys reach its boxes and Enter can reach
    // its default button.
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.EDateDebut->text(), "01/03/2019");
    // Control+A selects the text already in the box, so the typed text replaces it rather than
    // adding to it.
    auto tape = [](QLineEdit *b, const QString &texte, Qt::Key fin) {
        b->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b, texte);
        QTest::keyClick(b, fin);
    };
    // A three-digit year is refused. result() staying 0 shows that Enter did not accept the
    // dialog, even though "&Ok" is the default button.
    tape(f.EDateDebut, "15/12/202", Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), 0);
    QCOMPARE(app->prompts.texts(), QStringList{"La date \"15/12/202\" est incorrecte (jj/mm/aaaa)."});
    QCOMPARE(f.EDateDebut->text(), "01/03/2019");
    QCOMPARE(f.Edition.Ligne.DateDebut, D(1, 3, 2019));
    app->prompts.clear();
    // Once a valid date is accepted, the line value and the box's date() must both hold 15
    // December 2026.
    tape(f.EDateDebut, "15/12/2026", Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(f.Edition.Ligne.DateDebut, D(15, 12, 2026));
    QCOMPARE(f.EDateDebut->date(), QDate(2026, 12, 15));
    // An hour typed without its leading zero is padded on leaving the box: "8:05" becomes "08:05".
    tape(f.EHeure[0], "8:05", Qt::Key_Tab);
    QCOMPARE(f.EHeure[0]->text(), "08:05");
    QCOMPARE(TexteHeureBoite(f.Edition.Ligne.HeureDiv[0]), "08:05");
    // An impossible hour is refused differently from a date: the box is emptied and HeureDiv[1]
    // becomes 0.0, rather than the box going back to an earlier value.
    tape(f.EHeure[1], "25:00", Qt::Key_Return);
    QCOMPARE(app->prompts.texts(), QStringList{"L'horaire \"25:00\" est incorrect (hh:mm)."});
    QCOMPARE(f.EHeure[1]->text(), "");
    QCOMPARE(f.Edition.Ligne.HeureDiv[1], 0.0);
    QVERIFY(f.isVisible());
    // "&Ok" by its shortcut leaves the focus in the box being typed into.
    app->prompts.clear();
    // The wrong date is typed into the first batch date and the box is not left. Only "&Ok" can
    // read it, and it must refuse to close.
    f.EDlu[0]->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(f.EDlu[0], "31/02/2027");
    f.BtnOk->click();
    QCOMPARE(app->prompts.texts(), QStringList{"La date \"31/02/2027\" est incorrecte (jj/mm/aaaa)."});
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), 0);
    // The refused date is cleared from the box, so a second "&Ok" meets an empty date and accepts
    // the dialog.
    QCOMPARE(f.EDlu[0]->text(), "");
    f.BtnOk->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    dm->ADOprescription.Post();
    const LignePrescription lue = Relue(*dm);
    // The dialog itself does not post. The test posts and reads back to prove that the start date
    // and the first hour typed earlier reached the record, and that the refused batch date stayed
    // empty.
    QCOMPARE(lue.DateDebut, D(15, 12, 2026));
    QCOMPARE(TexteHeureBoite(lue.HeureDiv[0]), "08:05");
    QCOMPARE(lue.Dlu[0], 0.0);
}

void TestDetPrescription::renouvellement_data()
{
    QTest::addColumn<int>("entree");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("attendue");
    // The renewal date is start + 28 × (renewals + 1) − 1 days. From 1 January 2019: 0 renewals
    // give 28 January, 1 gives 25 February (+55 days), 3 give 22 April (+111 days), and 12 give 30
    // December (+363 days).
    QTest::newRow("pas de renouvellement") << 0 << "28 jours pas de renouvellement" << "28/01/2019";
    QTest::newRow("un") << 1 << "28 jours, 1 renouvellement" << "25/02/2019";
    QTest::newRow("trois") << 3 << "28 jours, 3 renouvellements" << "22/04/2019";
    QTest::newRow("douze") << 12 << "28 jours, 12 renouvellements" << "30/12/2019";
}

void TestDetPrescription::renouvellement()
{
    QFETCH(int, entree);
    QFETCH(QString, libelle);
    QFETCH(QString, attendue);
    AjouteLigne(*dm);
    dm->ADOprescription.FieldByName("DATEDEBUT").setValue(D(1, 1, 2019));
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    const auto actions = f.MenuRenouvellement->actions();
    // The menu has 13 entries: no renewal, then 1 to 12 renewals, so the index of an entry is its
    // number of renewals.
    QCOMPARE(actions.size(), 13);
    QCOMPARE(actions[entree]->text(), libelle);
    actions[entree]->trigger();
    QCOMPARE(f.EDateRenouvelle->text(), attendue);
    // The renewal date must agree in the box and in the line, compared through the same date
    // format.
    QCOMPARE(rtl::DateToStr(f.Edition.Ligne.DateRenouvelle), attendue);

    // Without a start date the renewal date is left as it was.
    f.Edition.Ligne.DateDebut = 0;
    // Affiche shows the cleared start date, so that the action sees a line without one. It must
    // then leave the renewal date as it was and only prompt.
    f.Affiche();
    actions[entree]->trigger();
    QCOMPARE(f.EDateRenouvelle->text(), attendue);
    QVERIFY(app->prompts.last().startsWith("Indiquez d'abord une date de début ordonnance"));
}

void TestDetPrescription::rythme()
{
    AjouteLigne(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // The rhythm box has 19 entries. Their codes skip 2 and 3, so an entry's index is not its
    // code, and limitesPanneaux goes through IndexRythme for that reason.
    QCOMPARE(f.CBRythme->count(), 19);
    QCOMPARE(f.CBRythme->currentText(), "Tous les jours");
    QCOMPARE(f.CBRythme->itemText(18), "Le xième lundi, mardi...  de chaque mois");
    // The default daily rhythm shows neither the day boxes nor the panel of code 17.
    QVERIFY(f.PanneauJours->isHidden() && f.Panneau17->isHidden());
    QList<int> codes;
    for (int i = 0; i < f.CBRythme->count(); ++i)
        codes << f.CBRythme->itemData(i).toInt();
    QCOMPARE(codes, (QList<int>{0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));

    f.CBRythme->setCurrentIndex(f.CBRythme->findText("Choix des jours de la semaine"));
    // Choosing an entry by its text must set the line's Codage at once, before any "&Ok".
    QCOMPARE(f.Edition.Ligne.Codage, 15);
    QVERIFY(!f.PanneauJours->isHidden());
    QCOMPARE(f.CBJour[6]->text(), "Dimanche");
    QVERIFY(f.CBJour[7]->isHidden());
    // "Tout décocher" clears every day. Clicking box 2 then leaves exactly one true value among
    // the 31 in D, and that value is at the same index.
    f.BtnToutDecocher->click();
    QVERIFY(!f.CBJour[0]->isChecked());
    f.CBJour[2]->click();
    QCOMPARE(f.Edition.Ligne.D[2], true);
    QCOMPARE(std::count(f.Edition.Ligne.D.begin(), f.Edition.Ligne.D.end(), true), 1);
    // "Tout cocher" sets all 31 days, including the 24 boxes hidden for the weekly rhythm.
    f.BtnToutCocher->click();
    QCOMPARE(std::count(f.Edition.Ligne.D.begin(), f.Edition.Ligne.D.end(), true), 31);

    f.CBRythme->setCurrentIndex(f.CBRythme->findText("Donner X jours, ne pas donner Y jours"));
    // Code 18 shows its own panel and none of the others. Each rhythm with extra values has a
    // panel of its own.
    QVERIFY(f.PanneauJours->isHidden() && !f.Panneau18->isHidden() && f.Panneau19->isHidden());
    f.EN18->setText("2");
    f.EE18->setText("1");
    f.CBRythme->setCurrentIndex(f.CBRythme->findText("Le xième lundi, mardi...  de chaque mois"));
    // Switching to code 20 hides panel 18, but the 2 typed there is still saved as FrequenceJour.
    // The weekday chosen is saved in QteDiv1, Wednesday as 3, in place of the 1 typed in panel 18.
    QVERIFY(f.Panneau18->isHidden() && !f.Panneau20->isHidden());
    f.CBJourSemaine20->setCurrentIndex(f.CBJourSemaine20->findText("Mercredi"));
    // BtnOkClick is called directly, so the line is written without the window being shown.
    f.BtnOkClick();
    dm->ADOprescription.Post();
    const LignePrescription l = Relue(*dm);
    QCOMPARE(l.Codage, 20);
    QCOMPARE(l.FrequenceJour, 2);
    QCOMPARE(l.QteDiv1, 3.0);
}

void TestDetPrescription::limitesPanneaux_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caseNom");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("attendu");
    // A day number past 31 and a code 19 value past 12, "12,5" included, are put back to 1 when
    // the box is left. Code 18 has no upper limit on its second value, so 13 stays.
    QTest::newRow("N de 19 au-delà de 31") << 19 << "N19" << "32" << "1";
    QTest::newRow("N de 19 à 31") << 19 << "N19" << "31" << "31";
    QTest::newRow("N de 20 au-delà de 31") << 20 << "N20" << "40" << "1";
    QTest::newRow("E de 19 au-delà de 12") << 19 << "E19" << "12,5" << "1";
    QTest::newRow("E de 19 à 12") << 19 << "E19" << "12" << "12";
    QTest::newRow("E de 18 sans limite") << 18 << "E18" << "13" << "13";
}

void TestDetPrescription::limitesPanneaux()
{
    QFETCH(int, code);
    QFETCH(QString, caseNom);
    QFETCH(QString, saisie);
    QFETCH(QString, attendu);
    AjouteLigne(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // IndexRythme turns the code into the index of its entry in the box, since codes 2 and 3 have
    // no entry.
    f.CBRythme->setCurrentIndex(EditionPrescription::IndexRythme(code));
    const std::map<QString, QLineEdit *> cases{{"N19", f.EN19}, {"N20", f.EN20}, {"E19", f.EE19}, {"E18", f.EE18}};
    QLineEdit *e = cases.at(caseNom);
    e->setText(saisie);
    QuitteLaCase(e);
    QCOMPARE(e->text(), attendu);
    // N boxes are checked against FrequenceJour as an integer. E boxes are checked against QteDiv1
    // parsed with ChaineVersReel, which takes the comma decimal that "12,5" uses.
    if (caseNom.startsWith('N'))
        QCOMPARE(f.Edition.Ligne.FrequenceJour, int(attendu.toDouble()));
    else
        QCOMPARE(f.Edition.Ligne.QteDiv1, ChaineVersReel(attendu));
}

void TestDetPrescription::validation_data()
{
    QTest::addColumn<QList<double>>("quantites");
    QTest::addColumn<QList<double>>("heures");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("e");
    QTest::addColumn<bool>("nonRenouvelable");
    QTest::addColumn<double>("fin");
    QTest::addColumn<QStringList>("avertissements");
    QTest::addColumn<int>("nAttendu");
    QTest::addColumn<double>("eAttendu");
    QTest::addColumn<bool>("nonRenouvelableAttendu");

    const QString sansPosologie = "Attention, la prescription n'a pas de posologie décrite";
    const QString sansHoraire =
        "Attention, mauvaise saisie des suppléments de posologie (il manque des horaires supplémentaires)";
    const QString renouvelable = "Attention, si la prescription n'est pas renouvelable, il faut indiquer une date de "
                                 "fin de traitement. Passage en mode renouvelable par défaut";
    // Quantities are in the eight dose boxes in order, and hours are the four extra hours as
    // fractions of a day, so midi = 0.5 is noon and 0.25 is 06:00. "matin" gives the line one
    // morning dose so that the rhythm rows do not also trip the missing-dose warning.
    const QList<double> matin{1, 0, 0, 0, 0, 0, 0, 0};
    const QList<double> sansHeure{0, 0, 0, 0};
    const double midi = 0.5;

    QTest::newRow("sans posologie") << QList<double>(8, 0.0) << sansHeure << 1 << 0 << 0.0 << false << 0.0
                                    << QStringList{sansPosologie} << 0 << 0.0 << false;
    // A dose in the sixth box needs the second extra hour. Giving only the first (0.25) still
    // warns.
    QTest::newRow("QTE6 sans HEUREDIV2") << QList<double>{0, 0, 0, 0, 0, 1, 0, 0} << QList<double>{0.25, 0, 0, 0}
                                         << 1 << 0 << 0.0 << false << 0.0 << QStringList{sansHoraire} << 0 << 0.0
                                         << false;
    QTest::newRow("QTE5 et QTE6 sans heure") << QList<double>{0, 0, 0, 0, 1, 2, 0, 0} << sansHeure << 1 << 0 << 0.0
                                             << false << 0.0 << QStringList{sansHoraire} << 0 << 0.0 << false;
    // With its own hour at index 1, the same dose passes with no warning.
    QTest::newRow("QTE6 avec son heure") << QList<double>{0, 0, 0, 0, 0, 1, 0, 0} << QList<double>{0, midi, 0, 0}
                                         << 1 << 0 << 0.0 << false << 0.0 << QStringList{} << 0 << 0.0 << false;
    // For code 20, N above 5 is brought back to 1 while E is kept. N = 5 is kept as it is.
    QTest::newRow("code 20, N = 6") << matin << sansHeure << 20 << 6 << 2.0 << false << 0.0 << QStringList{} << 1
                                    << 2.0 << false;
    QTest::newRow("code 20, N = 5") << matin << sansHeure << 20 << 5 << 7.0 << false << 0.0 << QStringList{} << 5
                                    << 7.0 << false;
    // For code 19, N = 0 and E = 0 both become 1, and an E of 0.5 also becomes 1. Code 18 keeps N
    // = 0.
    QTest::newRow("code 19, N = 0 et E = 0") << matin << sansHeure << 19 << 0 << 0.0 << false << 0.0 << QStringList{}
                                             << 1 << 1.0 << false;
    QTest::newRow("code 19, E = 0,5") << matin << sansHeure << 19 << 31 << 0.5 << false << 0.0 << QStringList{} << 31
                                      << 1.0 << false;
    QTest::newRow("code 18, N = 0 gardé") << matin << sansHeure << 18 << 0 << 0.0 << false << 0.0 << QStringList{}
                                          << 0 << 0.0 << false;
    // A line marked not renewable with no end date gets the warning and is saved as renewable.
    // With an end date the flag is kept.
    QTest::newRow("non renouvelable sans fin") << matin << sansHeure << 1 << 0 << 0.0 << true << 0.0
                                               << QStringList{renouvelable} << 0 << 0.0 << false;
    QTest::newRow("non renouvelable avec fin") << matin << sansHeure << 1 << 0 << 0.0 << true << D(31, 3, 2024)
                                               << QStringList{} << 0 << 0.0 << true;
}

void TestDetPrescription::validation()
{
    QFETCH(QList<double>, quantites);
    QFETCH(QList<double>, heures);
    QFETCH(int, code);
    QFETCH(int, n);
    QFETCH(double, e);
    QFETCH(bool, nonRenouvelable);
    QFETCH(double, fin);
    QFETCH(QStringList, avertissements);
    QFETCH(int, nAttendu);
    QFETCH(double, eAttendu);
    QFETCH(bool, nonRenouvelableAttendu);

    LigneDoliprane(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    LignePrescription &l = f.Edition.Ligne;
    // The line is filled directly and Affiche is called to show it, so the rows test the checks
    // run by "&Ok", not the checks run when a box is left.
    for (int i = 0; i < 8; ++i)
        l.Qte[size_t(i)] = quantites[i];
    for (int i = 0; i < 4; ++i)
        l.HeureDiv[size_t(i)] = heures[i];
    l.Codage = code;
    l.FrequenceJour = n;
    l.QteDiv1 = e;
    l.NonRenouvelable = nonRenouvelable;
    l.DateFin = fin;
    f.Affiche();
    f.BtnOkClick();
    QCOMPARE(f.result(), int(QDialog::Accepted));   // the warnings never keep the window open
    QCOMPARE(app->prompts.texts(), avertissements);
    // Each warning beeps once, except the warning about a non-renewable line with no end date,
    // which comes without a beep. Hence one fewer beep than warnings in that row.
    QCOMPARE(app->prompts.count("beep"), avertissements.size() - (nonRenouvelable && fin == 0 ? 1 : 0));
    dm->ADOprescription.Post();
    const LignePrescription lue = Relue(*dm);
    QCOMPARE(lue.FrequenceJour, nAttendu);
    QCOMPARE(lue.QteDiv1, eAttendu);
    QCOMPARE(lue.NonRenouvelable, nonRenouvelableAttendu);
    QCOMPARE(lue.Codage, code);
    // Only the sixth dose and the second hour are checked after reading back, because those are
    // the values the hour rule looks at.
    QCOMPARE(lue.Qte[5], quantites[5]);
    QCOMPARE(lue.HeureDiv[1], heures[1]);
    QCOMPARE(lue.IndexDebut, 1);   // the first point is the one shown for 0
    QCOMPARE(lue.NomMed, fixtures::kDoliprane.libelle);
}

// A dose typed key by key in a box of the real window, then "&Ok": what a
// pharmacist writes on a prescription is stored as its value, anything else
// is refused with a message naming the box and nothing is written.
void TestDetPrescription::quantiteTapee_data()
{
    QTest::addColumn<int>("caseQte");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<double>("attendu");   // -1: refused

    // Box indexes: 0 morning, 1 noon, 2 evening, 3 bedtime, 4 the first "Autres", up to 7. Halves,
    // quarters and thirds are taken, alone or after a whole number ("1 1/2" is 1.5). Fifths,
    // improper fractions such as "1 3/2", signs and words are refused.
    QTest::newRow("1/2 soir") << 2 << "1/2" << 0.5;
    QTest::newRow("1/4 matin") << 0 << "1/4" << 0.25;
    QTest::newRow("3/4 midi") << 1 << "3/4" << 0.75;
    QTest::newRow("1/3 coucher") << 3 << "1/3" << 1.0 / 3.0;
    QTest::newRow("2/3 soir") << 2 << "2/3" << 2.0 / 3.0;
    QTest::newRow("1 1/2 soir") << 2 << "1 1/2" << 1.5;
    QTest::newRow("2 3/4 autres 1") << 4 << "2 3/4" << 2.75;
    QTest::newRow("virgule") << 2 << "0,5" << 0.5;
    QTest::newRow("point") << 2 << "1.5" << 1.5;
    QTest::newRow("entier") << 2 << "2" << 2.0;
    QTest::newRow("espaces") << 2 << " 1/2 " << 0.5;
    // An emptied box is read as 0, not refused.
    QTest::newRow("vide") << 0 << "" << 0.0;
    QTest::newRow("double barre") << 2 << "1//2" << -1.0;
    QTest::newRow("sur zero") << 2 << "1/0" << -1.0;
    QTest::newRow("cinquieme") << 2 << "1/5" << -1.0;
    QTest::newRow("entier et 3/2") << 2 << "1 3/2" << -1.0;
    QTest::newRow("deux virgules") << 2 << "0,5,5" << -1.0;
    QTest::newRow("negatif") << 2 << "-1" << -1.0;
    QTest::newRow("texte") << 2 << "un demi" << -1.0;
    QTest::newRow("barre seule") << 7 << "1/" << -1.0;
}

void TestDetPrescription::quantiteTapee()
{
    QFETCH(int, caseQte);
    QFETCH(QString, tape);
    QFETCH(double, attendu);

    // The morning dose of 1 is the value the refused rows must find unchanged after the Cancel.
    LigneDoliprane(*dm);   // 1 in the morning
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // 16/24 of a day is 16:00. Giving the first extra hour a time lets a dose in box 4 pass the
    // missing-hour check, so only the typed text can cause a refusal.
    f.Edition.Ligne.HeureDiv[0] = 16.0 / 24;   // "Autres 1" has its time
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QLineEdit *e = f.EQte[size_t(caseQte)];
    e->setFocus();
    e->selectAll();
    if (tape.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, tape);
    // The button is pressed with the keyboard, so focus leaves the dose box as it would for a
    // user, and the check runs in the shown window.
    QTest::keyClick(f.BtnOk, Qt::Key_Space);   // "&Ok" as the keyboard presses it

    // A refused text must keep the window open, give exactly one message naming the box, and leave
    // the text in the box. After a reject and a Cancel, the posted line still has 1 in the morning
    // and nothing else.
    if (attendu < 0) {
        QVERIFY(f.isVisible());
        // result() still being Rejected (0) here only shows the dialog was not accepted, since the
        // test calls reject itself afterwards.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(app->prompts.texts(),
                 QStringList{EditionPrescription::MessageQuantiteIllisible(caseQte, tape)});
        QVERIFY(app->prompts.texts().first().contains(EditionPrescription::NomCaseQuantite(caseQte)));
        QCOMPARE(e->text(), tape);   // left for the pharmacist to mend
        f.reject();
        dm->ADOprescription.Cancel();
        const LignePrescription lue = Relue(*dm);
        QCOMPARE(lue.Qte[0], 1.0);
        for (int i = 1; i < 8; ++i)
            QCOMPARE(lue.Qte[size_t(i)], 0.0);
        return;
    }
    QCOMPARE(f.result(), int(QDialog::Accepted));
    dm->ADOprescription.Post();
    const LignePrescription lue = Relue(*dm);
    QCOMPARE(lue.Qte[size_t(caseQte)], attendu);
    // The loop starts at box 1 because box 0 keeps its morning 1 unless it was the box typed into.
    // In that case the check just above covers it.
    for (int i = 1; i < 8; ++i)
        if (i != caseQte)
            QCOMPARE(lue.Qte[size_t(i)], 0.0);
    // A fraction typed is still shown as typed.
    if (!tape.trimmed().isEmpty())
        QCOMPARE(e->text(), tape);
}

void TestDetPrescription::drapeaux()
{
    LigneDoliprane(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // A new line opens on fixed hours, and the box count is only editable for a line outside the
    // pill organizer.
    QVERIFY(f.RBHeureFixe->isChecked());
    QVERIFY(!f.ENbBoite->isEnabled());

    // "As needed" also puts the line outside the organizer, enables the box count, and beeps once.
    f.RBSiBesoin->click();
    QVERIFY(f.Edition.Ligne.HorsPilulier && f.CBHorsPilulier->isChecked() && f.ENbBoite->isEnabled());
    QCOMPARE(app->prompts.count("beep"), 1);
    f.ENbBoite->setText("3");

    // Back to fixed times: kept outside the organizer on "yes", not on "no".
    app->prompts.answers = {ui::Answer::Yes};
    f.RBHeureFixe->click();
    QCOMPARE(app->prompts.last(), "Voulez vous le laisser Hors pilulier ?");
    QVERIFY(f.Edition.Ligne.HorsPilulier);
    f.RBSiBesoin->click();
    app->prompts.clear();
    // With No, the flag, its check box and the box count are all cleared, with one beep.
    app->prompts.answers = {ui::Answer::No};
    f.RBHeureFixe->click();
    QVERIFY(!f.Edition.Ligne.HorsPilulier && !f.CBHorsPilulier->isChecked() && !f.ENbBoite->isEnabled());
    QCOMPARE(app->prompts.count("beep"), 1);

    f.CBHorsPilulier->click();
    QVERIFY(f.Edition.Ligne.HorsPilulier && f.ENbBoite->isEnabled());
    f.CBHorsPilulier->click();
    QVERIFY(!f.ENbBoite->isEnabled());
    app->prompts.clear();
    // Marking the line manual also puts it outside the organizer, with a beep, and enables the box
    // count.
    f.CBManuel->click();
    QVERIFY(f.Edition.Ligne.Manuel && f.Edition.Ligne.HorsPilulier && f.ENbBoite->isEnabled());
    QCOMPARE(app->prompts.count("beep"), 1);
    f.CBAPiler->click();
    // Start radio index 2 is saved as IndexDebut 3: the saved point is the radio index plus one.
    f.RBDebut[2]->click();
    f.RBSiBesoin->click();
    f.BtnOkClick();
    dm->ADOprescription.Post();
    const LignePrescription l = Relue(*dm);
    // Every flag set on the way through, and the box count of 3 typed earlier, must survive the
    // final "&Ok".
    QVERIFY(l.AuBesoin && l.HorsPilulier && l.Manuel && l.APiler);
    QCOMPARE(l.NbBoite, 3);
    QCOMPARE(l.IndexDebut, 3);
}

void TestDetPrescription::ouvertureSiBesoin()
{
    LigneDoliprane(*dm);
    dm->ADOprescription.FieldByName("AUBESOIN").setValue(true);
    // 7 is a start point with no radio button.
    dm->ADOprescription.FieldByName("INDEXDEBUT").setValue(7);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    f.show();
    // Opening a line already marked "as needed" puts it outside the organizer and enables the box
    // count, with one beep, just as clicking the button does.
    QVERIFY(f.Edition.Ligne.HorsPilulier);
    QVERIFY(f.RBSiBesoin->isChecked() && f.CBHorsPilulier->isChecked() && f.ENbBoite->isEnabled());
    QCOMPARE(app->prompts.count("beep"), 1);
    for (QRadioButton *r : f.RBDebut)
        QVERIFY(!r->isChecked());   // an unknown start point selects none, and stays as it is
    f.BtnOkClick();
    dm->ADOprescription.Post();
    // Since no radio was chosen, "&Ok" writes back the unknown start point 7 as it was.
    QCOMPARE(Relue(*dm).IndexDebut, 7);
    QVERIFY(Relue(*dm).AuBesoin);
}

void TestDetPrescription::creation()
{
    LigneDoliprane(*dm);
    dm->ADOprescription.FieldByName("MEDECIN").setValue("DR PETIT");
    PatientTraitement p = Patient();
    // The patient's extra hours fill the hour boxes. The first one is read-only, and its 10:00 is
    // what the line saves as HeureDiv[0].
    p.HDiv = {rtl::encodeTime(10, 0), rtl::encodeTime(15, 30), 0, 0};
    TFdetPrescription f(dm->ADOprescription, p, dib.get());
    QCOMPARE(f.windowTitle(), "Prescription");
    QCOMPARE(f.CBMedecin->count(), 3);
    // The "all doctors" entry of the patient's list is shown as an empty item, and the stored "DR
    // PETIT" is selected.
    QCOMPARE(f.CBMedecin->itemText(0), "");
    QCOMPARE(f.CBMedecin->currentText(), "DR PETIT");
    QCOMPARE(f.EHeure[1]->text(), "15:30");
    QVERIFY(f.EHeure[0]->isReadOnly());
    QCOMPARE(f.EMedicament->text(), fixtures::kDoliprane.libelle);
    QCOMPARE(f.EQte[0]->text(), "1");
    // A doctor missing from the list is saved as typed. Comma and point decimals in the dose boxes
    // are both read: "0,5" and "0.25".
    f.CBMedecin->setEditText("DR NOUVEAU");
    f.EQte[1]->setText("0,5");
    f.EQte[2]->setText("0.25");
    f.ERemarque->setText("au cours du repas");
    f.BtnOkClick();
    dm->ADOprescription.Post();
    const LignePrescription l = Relue(*dm);
    QCOMPARE(l.Medecin, "DR NOUVEAU");
    QCOMPARE(l.HeureDiv[0], rtl::encodeTime(10, 0));
    QCOMPARE(l.Qte[1], 0.5);
    QCOMPARE(l.Qte[2], 0.25);
    QCOMPARE(l.Remarque, "au cours du repas");

    // The help pictures show their texts.
    f.show();
    QTest::mouseClick(f.AideQuantites, Qt::LeftButton);
    QVERIFY(app->prompts.last().contains("Saisissez vos quantités."));
    QTest::mouseClick(f.AideBoite, Qt::LeftButton);
    QVERIFY(app->prompts.last().contains("Ce nombre de boites est à renseigner"));
}

// A line opened and confirmed without touching its doctor keeps the doctor as
// stored, although the list of the patients' doctors holds him in capitals
// and the focus starts in that box; what the user types is saved.
void TestDetPrescription::medecinGardeSaGraphie_data()
{
    // Each row leaves the stored mixed-case name, types over it, or retypes a listed name in lower
    // case. A name typed in lower case is saved with the spelling of the list entry ("dr petit"
    // becomes "DR PETIT"), while a name outside the list is saved as typed.
    QTest::addColumn<QString>("tape");        // typed over the box ("" = nothing typed)
    QTest::addColumn<bool>("entree");         // confirmed with Enter in the box, else a click on "&Ok"
    QTest::addColumn<QString>("enregistre");
    const QString stocke = "Dr N'GUYEN-MARCHETTI Sophie";
    QTest::newRow("Enter") << QString() << true << stocke;
    QTest::newRow("click on Ok") << QString() << false << stocke;
    QTest::newRow("typed, Enter") << "DR PETIT" << true << "DR PETIT";
    QTest::newRow("typed in lower case, click") << "dr petit" << false << "DR PETIT";
    QTest::newRow("typed anew") << "Dr Laurent" << true << "Dr Laurent";
}

void TestDetPrescription::medecinGardeSaGraphie()
{
    QFETCH(QString, tape);
    QFETCH(bool, entree);
    QFETCH(QString, enregistre);
    LigneDoliprane(*dm);
    dm->ADOprescription.FieldByName("MEDECIN").setValue("Dr N'GUYEN-MARCHETTI Sophie");
    PatientTraitement p = Patient();
    // The list holds the stored doctor in capitals only, so matching the stored name against the
    // list must not overwrite its own spelling.
    p.Medecins = QStringList{"<Tous les médecins>", "DR MARTIN", "DR N'GUYEN-MARCHETTI SOPHIE", "DR PETIT"};
    TFdetPrescription f(dm->ADOprescription, p, dib.get());
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The editable box holds the focus for its line edit.
    QTRY_VERIFY(f.CBMedecin->hasFocus() || f.CBMedecin->lineEdit()->hasFocus());
    QCOMPARE(f.CBMedecin->currentText(), "Dr N'GUYEN-MARCHETTI Sophie");
    if (!tape.isEmpty()) {
        f.CBMedecin->lineEdit()->selectAll();
        QTest::keyClicks(f.CBMedecin->lineEdit(), tape);
    }
    if (entree)
        QTest::keyClick(f.CBMedecin->lineEdit(), Qt::Key_Return);
    else
        QTest::mouseClick(f.BtnOk, Qt::LeftButton);
    // 1 is QDialog::Accepted, whether by Enter in the doctor box or by a click on "&Ok".
    QCOMPARE(f.result(), 1);
    dm->ADOprescription.Post();
    QCOMPARE(Relue(*dm).Medecin, enregistre);
}

void TestDetPrescription::scanLots_data()
{
    QTest::addColumn<QStringList>("lots");          // NOLOT1..4 before
    QTest::addColumn<QString>("lot");
    QTest::addColumn<QString>("peremption");        // yymmdd scanned
    QTest::addColumn<QStringList>("lotsAttendus");
    QTest::addColumn<QString>("dlu1");              // "" = none
    QTest::addColumn<QString>("dlu4");
    QTest::addColumn<bool>("avertissement");
    QTest::newRow("lot de la deuxième ligne") << QStringList{"A1", "B2", "C3", "D4"} << "B2" << "261231"
                                              << QStringList{"A1", "B2", "C3", "D4"} << "01/01/2026" << "04/01/2026"
                                              << false;
    QTest::newRow("quatrième lot") << QStringList{"A1", "B2", "C3", "D4"} << "E5" << "261231"
                                   << QStringList{"E5", "A1", "B2", "C3"} << "31/12/2026" << "03/01/2026" << false;
    QTest::newRow("même lot, nouvelle date") << QStringList{"A1", "B2", "", ""} << "A1" << "270615"
                                             << QStringList{"A1", "B2", "", ""} << "15/06/2027" << "" << false;
    QTest::newRow("première ligne vide") << QStringList{"", "", "", ""} << "X9" << "261231"
                                         << QStringList{"X9", "", "", ""} << "31/12/2026" << "" << false;
    // An expiry already past gives the warning and is still stored. A month of 13 also warns, and
    // leaves DLU1 null in the dossier.
    QTest::newRow("péremption proche") << QStringList{"", "", "", ""} << "X9" << "240331"
                                       << QStringList{"X9", "", "", ""} << "31/03/2024" << "" << true;
    QTest::newRow("péremption illisible") << QStringList{"", "", "", ""} << "X9" << "261331"
                                          << QStringList{"X9", "", "", ""} << "" << "" << true;
}

void TestDetPrescription::scanLots()
{
    QFETCH(QStringList, lots);
    QFETCH(QString, lot);
    QFETCH(QString, peremption);
    QFETCH(QStringList, lotsAttendus);
    QFETCH(QString, dlu1);
    QFETCH(QString, dlu4);
    QFETCH(bool, avertissement);
    LigneDoliprane(*dm);
    for (int i = 0; i < 4; ++i) {
        dm->ADOprescription.FieldByName(QString("NOLOT%1").arg(i + 1)).setValue(lots[i]);
        if (!lots[i].isEmpty())
            dm->ADOprescription.FieldByName(QString("DLU%1").arg(i + 1)).setValue(D(i + 1, 1, 2026));
    }
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // The scripted input is what the scan box returns. The code carries the line's own drug, so no
    // question about a different drug may be asked.
    app->prompts.inputs = {Datamatrix(fixtures::kDoliprane, peremption, lot)};
    f.BtnScan->click();
    QCOMPARE(app->prompts.count("yesNo"), 0);   // the line's own drug
    QCOMPARE(app->prompts.count("warning"), avertissement ? 1 : 0);
    if (avertissement)
        QCOMPARE(app->prompts.last(), "Attention, date de péremption proche ou dépassée");
    QCOMPARE(f.ELot[0]->text(), lotsAttendus[0]);
    QCOMPARE(f.EDlu[0]->text(), dlu1);
    f.BtnOkClick();
    dm->ADOprescription.Post();
    const LignePrescription l = Relue(*dm);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(l.NoLot[size_t(i)], lotsAttendus[i]);
    QCOMPARE(l.Dlu[0] != 0 ? rtl::DateToStr(l.Dlu[0]) : QString(), dlu1);
    QCOMPARE(l.Dlu[3] != 0 ? rtl::DateToStr(l.Dlu[3]) : QString(), dlu4);
    QCOMPARE(l.CodeCIP, fixtures::kDoliprane.cip);
    // An unreadable expiry must reach the dossier as SQL null, not as a zero date.
    QVERIFY(dm->ADOConnection1.scalar("select DLU1 is null from T_PRESCRIPTION").toBool() == dlu1.isEmpty());
}

void TestDetPrescription::scanAutreMedicament()
{
    LigneDoliprane(*dm);
    dm->ADOprescription.FieldByName("NOLOT1").setValue("A1");
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    // A copy of the line before the scan, to prove that a refused swap leaves name, code and lots
    // untouched.
    const LignePrescription avant = f.Edition.Ligne;
    const QString scan = Datamatrix(fixtures::kKardegic, "281231", "K7");

    app->prompts.inputs = {scan};
    app->prompts.answers = {ui::Answer::No};
    // The drug in the scanned code is not the line's drug, so the window asks for confirmation,
    // and No gives up the whole scan.
    f.ScanDatamatrix();
    QCOMPARE(Messages(app->prompts), QStringList{"Le médicament scanné n'est pas celui déja saisi. Confirmez vous ?"});
    QCOMPARE(f.Edition.Ligne.NomMed, avant.NomMed);
    QCOMPARE(f.Edition.Ligne.CodeCIP, avant.CodeCIP);
    QCOMPARE(f.Edition.Ligne.NoLot, avant.NoLot);
    QCOMPARE(f.Edition.Ligne.HorsPilulier, false);

    app->prompts.inputs = {scan};
    app->prompts.answers = {ui::Answer::Yes};
    f.ScanDatamatrix();
    QCOMPARE(f.Edition.Ligne.NomMed, fixtures::kKardegic.libelle);
    QCOMPARE(f.Edition.Ligne.CodeCIP, fixtures::kKardegic.cip);
    QVERIFY(f.Edition.Ligne.HorsPilulier && f.ENbBoite->isEnabled());
    QCOMPARE(f.Edition.Ligne.NoLot[0], "K7");
    QCOMPARE(f.Edition.Ligne.NoLot[1], "A1");
    QCOMPARE(f.EMedicament->text(), fixtures::kKardegic.libelle);
    // A scan marks no favourite.
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB where FAVORIS <> 0").toInt(), 0);

    // A second scan of the same box asks nothing more.
    app->prompts.clear();
    // The line now holds the scanned drug, so scanning the same box again matches it and asks
    // nothing.
    app->prompts.inputs = {scan};
    f.ScanDatamatrix();
    QCOMPARE(app->prompts.count("yesNo"), 0);

    // Cancelled: nothing at all.
    app->prompts.clear();
    // No scripted input is left, so the scan box returns nothing. Only the scan box is shown, with
    // no message after it.
    f.ScanDatamatrix();
    QCOMPARE(app->prompts.count("scan"), 1);
    QCOMPARE(app->prompts.shown.front().text, "Scan d'un code datamatrix|Code :");
    QCOMPARE(Messages(app->prompts), QStringList{});
}

void TestDetPrescription::scanRefuse_data()
{
    QTest::addColumn<QString>("scan");
    // Each row is a code the window cannot use. The split literals join into one text, so "1"
    // "0LOT" reads as the lot field "10" followed by "LOT".
    QTest::newRow("code trop court") << "010340093148716" ;
    QTest::newRow("code avec une lettre") << "0103400931A87166172612311" "0LOT";
    QTest::newRow("texte vide") << "";
    QTest::newRow("code inconnu") << "0103400999999999172612311" "0LOT";
}

void TestDetPrescription::scanRefuse()
{
    QFETCH(QString, scan);
    LigneDoliprane(*dm);
    dm->ADOprescription.FieldByName("NOLOT1").setValue("A1");
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    const LignePrescription avant = f.Edition.Ligne;
    app->prompts.inputs = {scan};
    f.ScanDatamatrix();
    // Every refused code gives the same single error, with one beep, and leaves name, code, lots
    // and dates as they were.
    QCOMPARE(Messages(app->prompts), QStringList{"Ce produit n'est pas reconnu"});
    QCOMPARE(app->prompts.count("error"), 1);
    QCOMPARE(app->prompts.count("beep"), 1);
    QCOMPARE(f.Edition.Ligne.NomMed, avant.NomMed);
    QCOMPARE(f.Edition.Ligne.CodeCIP, avant.CodeCIP);
    QCOMPARE(f.Edition.Ligne.NoLot, avant.NoLot);
    QCOMPARE(f.Edition.Ligne.Dlu, avant.Dlu);
}

void TestDetPrescription::nouvelleLigneOuvreLeChoix()
{
    AjouteLigne(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    int appels = 0;
    // The scripted chooser returns 2, not 1, so the line gets no drug. While the chooser runs, the
    // global FchoixBCB must point to it, and it must be null again afterwards.
    app->fenetres.script("TFchoixBCB", [&](QDialog &c) {
        ++appels;
        // QCOMPARE returns from the function it is in, so it is wrapped in an inner lambda to keep
        // the outer one returning the chooser's result.
        [&] { QCOMPARE(static_cast<QDialog *>(FchoixBCB), &c); }();
        return 2;
    });
    f.show();
    // The chooser for a line with no drug opens only once events are processed after show, not
    // inside show itself.
    QCoreApplication::processEvents();
    QCOMPARE(appels, 1);
    QCOMPARE(FchoixBCB, nullptr);
    QVERIFY(f.Edition.Ligne.CodeCIP.isEmpty() && f.Edition.Ligne.NomMed.isEmpty());
    QVERIFY(f.isVisible());
    // A line with no drug can still be accepted, and it is saved with an empty CIP.
    f.BtnOk->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    dm->ADOprescription.Post();
    QCOMPARE(Relue(*dm).CodeCIP, "");

    // Without a drug base the window asks nothing.
    app->prompts.clear();
    AjouteLigne(*dm);
    // A window built without a drug base must open no chooser and prompt nothing. The chooser,
    // equivalent and scan buttons all stay silent, and the counter stays at 1.
    TFdetPrescription g(dm->ADOprescription, Patient(), nullptr);
    app->fenetres.script("TFchoixBCB", [&](QDialog &) { return ++appels; });
    g.show();
    QCoreApplication::processEvents();
    g.BtnEquivalent->click();
    g.BtnScan->click();
    QCOMPARE(appels, 1);
    QVERIFY2(app->prompts.shown.empty(), qPrintable(app->prompts.texts().join('|')));
    // The second line is cancelled so that it is never posted.
    g.reject();
    dm->ADOprescription.Cancel();
}

void TestDetPrescription::choixDuMedicament()
{
    // The pharmacy's label of a drug replaces the reference one.
    dib->ADOMyConnection.exec("update T_BCB set COMMENTAIRE = 'DOLIPRANE 1G (LABO)' where CODECIP = :c",
                              {EncodeBcb(fixtures::kDoliprane.cip)});
    AjouteLigne(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    QString recherche = "KARD";
    // The lambda captures recherche by reference, so changing it before the next click makes the
    // next chooser search for the new text.
    app->fenetres.script("TFchoixBCB", [&](QDialog &fenetre) {
        auto &c = static_cast<TFchoixBCB &>(fenetre);
        c.Erecherche->setText(recherche);
        c.BtnChercheClick();
        return 1;
    });
    f.show();
    QCoreApplication::processEvents();
    // Choosing Kardegic by a search puts the line outside the organizer, shows its CIP, and marks
    // it as a favourite in the base (FAVORIS = -1).
    QCOMPARE(f.Edition.Ligne.NomMed, fixtures::kKardegic.libelle);
    QCOMPARE(f.Edition.Ligne.CodeCIP, fixtures::kKardegic.cip);
    QVERIFY(f.Edition.Ligne.HorsPilulier && f.CBHorsPilulier->isChecked() && f.ENbBoite->isEnabled());
    QCOMPARE(f.ECodeCIP->text(), fixtures::kKardegic.cip);
    QCOMPARE(dib->ADOMyConnection.scalar("select FAVORIS from T_BCB where CODECIP = :c",
                                         {EncodeBcb(fixtures::kKardegic.cip)}).toInt(), -1);

    recherche = fixtures::kDoliprane.cip;
    // The second choice gets the COMMENTAIRE label rather than the reference name, and takes the
    // line back into the organizer.
    f.BtnChoisir->click();
    QCOMPARE(f.Edition.Ligne.NomMed, "DOLIPRANE 1G (LABO)");
    QCOMPARE(f.Edition.Ligne.CodeCIP, fixtures::kDoliprane.cip);
    QVERIFY(!f.Edition.Ligne.HorsPilulier && !f.ENbBoite->isEnabled());

    // Closing the chooser changes nothing.
    app->fenetres.script("TFchoixBCB", [](QDialog &) { return 2; });
    f.BtnChoisir->click();
    QCOMPARE(f.Edition.Ligne.CodeCIP, fixtures::kDoliprane.cip);
    f.BtnOkClick();
    dm->ADOprescription.Post();
    QCOMPARE(Relue(*dm).NomMed, "DOLIPRANE 1G (LABO)");
}

void TestDetPrescription::equivalent()
{
    LigneDoliprane(*dm);
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    QString recu;
    // The equivalents window receives the line's CIP in CodeCIPIN. Its answer is the code in
    // CodeCIPOUT, and the name is looked up in tab: "3000028" gives "AUTRE GENERIQUE".
    app->fenetres.script("TFequivalent", [&](QDialog &fenetre) {
        auto &e = static_cast<TFequivalent &>(fenetre);
        recu = e.CodeCIPIN;
        e.tab = {{"3000011", "PRODUIT SANS CLASSE GEL"}, {"3000028", "AUTRE GENERIQUE"}};
        e.CodeCIPOUT = "3000028";
        return 1;
    });
    f.BtnEquivalent->click();
    QCOMPARE(recu, fixtures::kDoliprane.cip);
    QCOMPARE(f.Edition.Ligne.CodeCIP, "3000028");
    QCOMPARE(f.Edition.Ligne.NomMed, "AUTRE GENERIQUE");
    QCOMPARE(f.EMedicament->text(), "AUTRE GENERIQUE");

    // A window closed with 2 is ignored, even though it set a code.
    app->fenetres.script("TFequivalent", [](QDialog &fenetre) {
        static_cast<TFequivalent &>(fenetre).CodeCIPOUT = "9999999";
        return 2;
    });
    f.BtnEquivalent->click();
    QCOMPARE(f.Edition.Ligne.CodeCIP, "3000028");
}

void TestDetPrescription::fenetre()
{
    LigneDoliprane(*dm);
    auto set = [&](const char *n, const QVariant &v) { dm->ADOprescription.FieldByName(n).setValue(v); };
    set("CODAGEPRESCRIPTION", 0);
    set("DATEDEBUT", D(1, 3, 2019));
    set("DATEFIN", D(29, 3, 2019));
    set("QTE3", 0.5);
    set("NOLOT1", "L2301");
    set("DLU1", D(31, 12, 2026));
    set("REMARQUE", "Écraser dans la compote");
    TFdetPrescription f(dm->ADOprescription, Patient(), dib.get());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The sequence from 1 to 29 March shows the day boxes up to box 29 and hides box 30, index 29.
    QVERIFY(!f.PanneauJours->isHidden());
    QVERIFY(f.CBJour[29]->isHidden());
    // A picture of the shown window is saved to the png path, for checking by eye.
    QVERIFY(f.grab().save(png("fdetprescription.png")));
    // The drug base's row of the line's code gives its picture (none here).
    QVERIFY(f.Photo.isNull());
    f.BtnDescendLot->click();
    QCOMPARE(f.ELot[0]->text(), "");
    QCOMPARE(f.ELot[1]->text(), "L2301");
    QCOMPARE(f.EDlu[1]->text(), "31/12/2026");
    // Cancelling rejects the dialog, and the test's Cancel drops the edit, so the posted line,
    // which never had a batch, is what Relue finds.
    f.BtnAnnuler->click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
    dm->ADOprescription.Cancel();
    QCOMPARE(Relue(*dm).NoLot[0], "");   // the posted line had no batch, and nothing was written
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this file.
QTEST_MAIN(TestDetPrescription)
#include "test_wdetprescription.moc"
