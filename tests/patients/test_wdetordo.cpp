// The window "Ordonnance" driven as a pharmacist would: a new patient, three
// lines entered through the line editor and the drug chooser, one archived,
// and weekly plans of the selected lines and of the whole treatment, read
// back from their PDF copies.
#include "data/datamodule1.h"
#include "data/preferences.h"
#include "drugs/wchoixbcb.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "patients/wdetordo.h"
#include "patients/wdetpatient.h"
#include "patients/wdetprescription.h"
#include "patients/wmodifdates.h"
#include "patients/wprtordtraitbinorm.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/weekly/printsemainier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QRegularExpression>
#include <QtTest>

using fixtures::Application;
using rtl::TDateTime;

namespace {

// A line as the pharmacist enters it: the drug searched in the chooser, then
// the rhythm and the quantities.
struct Saisie {
    // Text typed into the drug chooser's search box; Ligne later finds the saved line by the same
    // text used as a name prefix.
    QString recherche;
    // Rhythm code passed to ChoisitRythme; with 15 the script also sets the weekday boxes from
    // jours.
    int code = 1;
    // Copied as a whole into the edited line's quantities; the third value is read back as QTE3.
    std::array<double, 8> qte{};
    // Copied into FrequenceJour and read back as FREQUENCEJOUR.
    int n = 0;
    // Numbered from 1: day 1 ticks D[0].
    std::vector<int> jours;   // boxes ticked for the weekdays
};

// Appends a row flagged active with RES11 to RES71 set, fills the record window and clicks OK. A
// refused dialog returns 0, which the caller checks. Otherwise the row is posted, and the highest
// NOPATIENT in the fresh dossier is taken as the new patient's number.
qint64 CreePatient(TDatamodule1 &dm)
{
    dm.ADOpatient.Open();
    dm.ADOpatient.Append();
    dm.ADOpatient.FieldByName("ACTIF").setValue(true);
    for (int i = 1; i <= 7; ++i)
        dm.ADOpatient.FieldByName(QString("RES%1").arg(i * 10 + 1)).setValue(true);
    TFdetpatient fiche(dm, true);
    fiche.ENom->setText("LEBLANC");
    fiche.EPrenom->setText("Odette");
    fiche.EMedecin->setText("DR HOUSE");
    fiche.EChambre->setText("7");
    fiche.BtnOk->click();
    if (fiche.result() != QDialog::Accepted)
        return 0;
    dm.ADOpatient.Post();
    return dm.ADOConnection1.scalar("select max(NOPATIENT) from T_PATIENT").toLongLong();
}

// Number of a line whose drug name starts with the given text; a missing line gives a null scalar,
// which converts to 0.
qint64 Ligne(db::Connection &c, const QString &debutNom)
{
    return c.scalar("select NOPRESCRIP from T_PRESCRIPTION where NOMMED like :n", {debutNom + "%"}).toLongLong();
}

} // namespace

// backend records print jobs instead of sending them. init installs it before every test and
// resets the globals that printing reads, so no test depends on another's settings. cleanup
// uninstalls it.
class TestDetordo : public QObject {
    Q_OBJECT
    report::RecordingPrintBackend backend;

private slots:
    void init()
    {
        report::setPrintBackend(&backend);
        backend.jobs.clear();
        TemporisationImprimante = 0;
        ImpressionFeuilleSupplement = false;
        TypeSemainier = 0;
        FenetreSemainierPatient = &OuvreSemainierPatient;
    }
    void cleanup() { report::setPrintBackend(nullptr); }
    void parcoursComplet();
    void datesCoinEtListe();
};

void TestDetordo::parcoursComplet()
{
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dm->ADOConnection1;
    // Turning on EXPORTPDFACTIF makes the weekly plans leave PDF copies, which this test reads
    // back. ADOmisc is refreshed so the data module sees the new value.
    c.exec("update T_MISC set EXPORTPDFACTIF = -1");
    dm->ADOmisc.Refresh();

    const qint64 no = CreePatient(*dm);
    QVERIFY(no != 0);
    PatientTraitement patient;
    QVERIFY(patient.Lit(c, no));
    // The window takes its doctor list and base patient query from this struct. DR HOUSE matches
    // the doctor typed on the record, and it is the MEDECIN later saved on the lines.
    patient.Medecins = {"<Tous les médecins>", "DR HOUSE"};
    patient.RequeteDeBase = {"select * from T_patient"};

    TFdetordo w(*dm, dib.get(), patient);
    // Building the window registers it in the global Fdetordo.
    QCOMPARE(Fdetordo, &w);
    std::deque<Saisie> saisies;
    // Each opening of the prescription editor takes the next Saisie from the front; with none left
    // it returns Rejected, so a surplus click adds nothing. The nested script answers the drug
    // chooser opened by ChoisirMedicament: it runs the search and returns 1 only when the query
    // found something.
    app.fenetres.script("FdetPrescription", [&](QDialog &d) {
        auto &e = static_cast<TFdetPrescription &>(d);
        if (saisies.empty())
            return int(QDialog::Rejected);
        const Saisie s = saisies.front();
        saisies.pop_front();
        app.fenetres.script("TFchoixBCB", [&](QDialog &fenetre) {
            auto &choix = static_cast<TFchoixBCB &>(fenetre);
            choix.Erecherche->setText(s.recherche);
            choix.BtnChercheClick();
            return choix.Qmed.IsEmpty() ? 0 : 1;
        });
        e.ChoisirMedicament();
        // The rhythm is chosen before the boxes are set. For code 15 every box is cleared, then
        // the listed days are ticked, with D indexed from 0.
        e.Edition.ChoisitRythme(s.code);
        if (s.code == 15) {
            e.Edition.CocheTout(false);
            for (int j : s.jours)
                e.Edition.Ligne.D[size_t(j - 1)] = true;
        }
        e.Edition.Ligne.FrequenceJour = s.n;
        e.Edition.Ligne.Qte = s.qte;
        e.Affiche();
        e.BtnOkClick();
        return e.result();
    });
    // The window is shown and events are processed so that it is live before the clicks.
    w.show();
    QCoreApplication::processEvents();

    // Three lines, three rhythms.
    saisies = {{"DOLIPRANE", 1, {1, 0, 1, 0, 0, 0, 0, 0}, 0, {}},
               {"KARD", 15, {1, 0, 0, 0, 0, 0, 0, 0}, 0, {1, 3, 5}},
               {"PREVISCAN", 17, {0, 0, 0.5, 0, 0, 0, 0, 0}, 2, {}}};
    // Three clicks for three entries: since each opening takes at most one entry, an empty queue
    // afterwards proves that each opening took exactly one.
    w.AjouterClick();
    w.AjouterClick();
    w.AjouterClick();
    QVERIFY(saisies.empty());
    QCOMPARE(w.Modele->rowCount(), 3);
    const qint64 dol = Ligne(c, "DOLIPRANE"), kar = Ligne(c, "KARD"), prev = Ligne(c, "PREVISCAN");
    // On failure the message lists every saved line as name/CIP, to show which search went wrong.
    QVERIFY2(dol && kar && prev, qPrintable(c.scalar("select group_concat(NOMMED || '/' || CODECIP, ' ; ') from T_PRESCRIPTION").toString()));
    // Lines are numbered in entry order with their rhythm code and CIP, for example "1:1:"
    // followed by the Doliprane CIP.
    QCOMPARE(c.scalar("select group_concat(ORDRE || ':' || CODAGEPRESCRIPTION || ':' || CODECIP, ' ') from "
                      "(select * from T_PRESCRIPTION order by ORDRE)").toString(),
             "1:1:" + fixtures::kDoliprane.cip + " 2:15:" + fixtures::kKardegic.cip + " 3:17:"
                 + fixtures::kPreviscan.cip);
    // Booleans are stored as -1 or 0. Ticking days 1, 3 and 5 gives D01 -1, D02 0, D03 -1, D05 -1
    // and D31 0, which concatenate to "-10-1-10".
    QCOMPARE(c.scalar("select D01 || D02 || D03 || D05 || D31 from T_PRESCRIPTION where NOPRESCRIP = :n", {kar})
                 .toString(), QStringLiteral("-10-1-10"));
    // Frequency 2, third quantity 0.5, and the doctor taken from the record.
    QCOMPARE(c.scalar("select FREQUENCEJOUR || '/' || QTE3 || '/' || MEDECIN from T_PRESCRIPTION where NOPRESCRIP = :n",
                      {prev}).toString(), QStringLiteral("2/0.5/DR HOUSE"));

    // The Kardégic is stopped: archived, no longer listed.
    w.SelectionneLignes({kar});
    // Two yes answers are queued for the archiving questions. The archived line's NUMEROORDO then
    // holds a date text, and the line leaves the list until CBArchives shows the history.
    // BtnMonter is disabled while the history is shown.
    app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    w.ArchiverClick();
    QCOMPARE(c.scalar("select NUMEROORDO from T_PRESCRIPTION where NOPRESCRIP = :n", {kar}).toString(),
             QStringLiteral("15/03/2024"));
    QCOMPARE(w.Modele->rowCount(), 2);
    w.CBArchives->setChecked(true);
    QCOMPARE(w.Modele->rowCount(), 3);
    QVERIFY(!w.BtnMonter->isEnabled());
    w.CBArchives->setChecked(false);
    QVERIFY(w.BtnMonter->isEnabled());
    const QString dir = qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath());
    QVERIFY(w.grab().save(QDir(dir).filePath("velma-fdetordo.png")));

    // A weekly plan of the selected line only, then of the whole treatment.
    QStringList pdfs;
    fixtures::DialogueImpression dialogue;
    // The weekly window's script checks that the patient filter is this patient. QCOMPARE is
    // wrapped in a lambda called at once because on failure it returns without a value, which this
    // int-returning script may not do. The script replaces waiting with a no-op, sets the week to
    // 18 March 2024 and collects every PDF path produced.
    app.fenetres.script("TFprintSemainier", [&](QDialog &fenetre) {
        auto &s = static_cast<TFprintSemainier &>(fenetre);
        [&] { QCOMPARE(s.travail.FiltrePatient, int(no)); }();
        fixtures::ScriptImpression(app.fenetres);
        s.travail.prepareCommande = [](SemainierNumero &cmd) { cmd.attente = [](int) {}; };
        s.JvDate->setDate(QDate(2024, 3, 18));
        TypeSemainier = 0;
        s.show();
        s.Button4->click();
        s.JvBoutonPrint->click();
        pdfs << s.travail.FichiersPdf;
        return 0;
    });
    // With Doliprane selected and "Non" answered, the plan keeps only the selection: the filter is
    // on, and tabcoche holds the line's number followed by 0, which ends the list.
    w.SelectionneLignes({dol});
    app.prompts.answers = {ui::Answer::No};
    w.ImprimerSemainierClick();
    QVERIFY(w.travail.FiltrageMedocActif);
    QCOMPARE(w.travail.tabcoche[0], int(dol));
    QCOMPARE(w.travail.tabcoche[1], 0);
    QCOMPARE(pdfs.size(), 1);
    const QString partiel = fixtures::TextePdf(pdfs[0]);
    QVERIFY2(partiel.contains("DOLIPRANE"), qPrintable(partiel));
    QVERIFY(partiel.contains("LEBLANC"));
    QVERIFY(!partiel.contains("PREVISCAN"));
    QVERIFY(!partiel.contains("KARD"));

    // "Oui" drops the filter, and the plan covers every current line.
    app.prompts.answers = {ui::Answer::Yes};
    w.ImprimerSemainierClick();
    QVERIFY(!w.travail.FiltrageMedocActif);
    QCOMPARE(pdfs.size(), 2);
    const QString complet = fixtures::TextePdf(pdfs[1]);
    QVERIFY2(complet.contains("DOLIPRANE") && complet.contains("PREVISCAN"), qPrintable(complet));
    QVERIFY(!complet.contains("KARD"));   // archived before the week

    // OK closes the window as Accepted.
    w.BtnOk->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

// One patient with three current lines, numbered 0 and with no archive date, BETA marked
// HORSPILULIER. A fourth, archived line is numbered 9 and its NUMEROORDO holds a date.
void TestDetordo::datesCoinEtListe()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    c.exec("insert into T_PATIENT (NOM, PRENOM, ACTIF, RES11, RES21, RES31, RES41, RES51, RES61, RES71) "
           "values ('MARTIN', 'Paul', -1, -1, -1, -1, -1, -1, 0, 0)");
    const qint64 no = c.scalar("select max(NOPATIENT) from T_PATIENT").toLongLong();
    for (const char *nom : {"ALPHA", "BETA", "GAMMA"})
        c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, NUMEROORDO, CODAGEPRESCRIPTION, QTE1, "
               "HORSPILULIER) values (:p, :n, 0, '', 1, 1, :h)",
               {no, QString::fromLatin1(nom), QString::fromLatin1(nom) == "BETA" ? -1 : 0});
    c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, NUMEROORDO) values (:p, 'ARCHIVE', 9, '01/01/2020')",
           {no});
    PatientTraitement patient;
    QVERIFY(patient.Lit(c, no));
    TFdetordo w(*dm, nullptr, patient);
    // Sorted by name the rows are ALPHA, ARCHIVE, BETA and GAMMA. So "1 9 2 3" after showing means
    // the three current lines got 1 to 3 and the archived one kept 9.
    w.show();
    QCoreApplication::processEvents();
    // Imported lines without a number are numbered in the listed order.
    QCOMPARE(c.scalar("select group_concat(ORDRE, ' ') from (select * from T_PRESCRIPTION order by NOMMED)")
                 .toString(), QStringLiteral("1 9 2 3"));
    const qint64 alpha = Ligne(c, "ALPHA"), gamma = Ligne(c, "GAMMA");

    // Batch dates: the end date of two selected lines, then of every line.
    auto fin = [](const QString &texte) {
        // Script for the dates dialog: tick the end-date box, type the text and confirm; an empty
        // text leaves no end date.
        return [texte](QDialog &fenetre) {
            auto &d = static_cast<TFmodifDates &>(fenetre);
            d.CBFin->setChecked(true);
            d.JVdateFin->setText(texte);
            d.BtnOk->click();
            return d.result();
        };
    };
    app.fenetres.script("FmodifDates", fin("30/04/2024"));
    w.SelectionneLignes({alpha, gamma});
    w.BtnDates->click();
    // End dates are stored as rtl day numbers, hence the comparison with fromDate.
    QCOMPARE(c.scalar("select group_concat(NOMMED, ' ') from (select * from T_PRESCRIPTION where DATEFIN = :d "
                      "order by NOMMED)", {rtl::fromDate(QDate(2024, 4, 30))}).toString(),
             QStringLiteral("ALPHA GAMMA"));
    // The second pass, with only GAMMA selected, leaves all four rows without an end date, ARCHIVE
    // included, which never had one. The two passes write five trace lines in all.
    app.fenetres.script("FmodifDates", fin(QString()));
    w.SelectionneLignes({gamma});
    w.BtnDates->click();
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where coalesce(DATEFIN, 0) = 0").toInt(), 4);
    QCOMPARE(c.scalar("select count(*) from T_trace where LIBELLE like 'Modification date de fin du traitement MARTIN-%'")
                 .toInt(), 5);

    // With the archives shown the corner button does nothing, "Renuméroter" numbers every listed line.
    w.CBArchives->setChecked(true);
    // With the history shown, BtnCoin leaves the archived line at 9. BtnRenumeroter numbers it
    // too, as 4, after the three current lines, while BtnDates refuses with a message.
    w.BtnCoin->click();
    QCOMPARE(c.scalar("select ORDRE from T_PRESCRIPTION where NOMMED = 'ARCHIVE'").toInt(), 9);
    w.BtnRenumeroter->click();
    QCOMPARE(c.scalar("select group_concat(ORDRE, ' ') from (select * from T_PRESCRIPTION order by NOMMED)")
                 .toString(), QStringLiteral("1 4 2 3"));
    app.prompts.clear();
    w.BtnDates->click();
    QCOMPARE(app.prompts.last(), QStringLiteral("Tout l'historique est affiché, Modification impossible"));
    w.CBArchives->setChecked(false);

    // The printed list: the current lines, the outside-organizer one in red; the line stays selected.
    w.SelectionneLignes({gamma});
    // The preview is scripted to keep its document and write it to a PDF. QVERIFY2 sits in a
    // lambda called at once, for the same return reason as the weekly plan's check.
    const QString pdf = app.fichier("ordonnance.pdf");
    report::Document page;
    fixtures::DialogueImpression dialogueListe;
    fixtures::ScriptImpression(app.fenetres, true);
    app.fenetres.script("Apercu", [&](QDialog &d) {
        page = static_cast<report::PreviewWindow &>(d).document();
        QString erreur;
        [&] { QVERIFY2(report::writePdf(page, pdf, &erreur), qPrintable(erreur)); }();
        return 0;
    });
    w.BtnImprimerListe->click();
    const QString texte = fixtures::TextePdf(pdf);
    // The regular expression accepts any run of spaces between "Absent" and "Sam Dim"; "3
    // médicaments" counts only the current lines.
    QVERIFY2(texte.contains("Paul MARTIN") && texte.contains("3 médicaments") && texte.contains(QRegularExpression("Absent +Sam Dim")),
             qPrintable(texte));
    QVERIFY(!texte.contains("ARCHIVE"));
    // The loop keeps the colour of the last item whose text is BETA, and that colour must be pure
    // red.
    bool betaRouge = false;
    for (const report::PageItem &i : page.pages.at(0).items)
        if (i.text == "BETA")
            betaRouge = i.color == QColor(255, 0, 0);
    QVERIFY(betaRouge);
    // Printing leaves the selection alone: GAMMA stays current, in the grid's third row.
    QCOMPARE(w.travail.LigneCourante(), gamma);
    QCOMPARE(w.Grille->currentIndex().row(), 2);
}

QTEST_MAIN(TestDetordo)
#include "test_wdetordo.moc"
