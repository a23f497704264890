/*
 * Checks the handling of a patient's prescription lines in T_PRESCRIPTION. It covers cell colours
 * and texts, sort and archive views, order numbers, adding, editing, deleting, archiving, moving
 * lines, assigning the doctor, changing dates over a selection, choosing lines for the week box,
 * and Datamatrix scans matched against a drug base. Each test opens a dossier through the
 * Application fixture and seeds it with AjoutePatient and AjouteLigne. It then builds a
 * TraitementPatient around the PatientTraitement returned by Patient and calls its methods. The
 * editor is replaced by an ExecEditeur lambda, and prompts are answered from the queues in
 * app.prompts. Results are read back with SQL scalars, Noms over Qpresc and Traces, and the
 * expectations treat today as 15/03/2024.
 */
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "patients/traitement.h"
#include "platform/rtl/format.h"

#include <QtTest>

using fixtures::Application;
using rtl::TDateTime;

namespace {

// Converts a calendar date to TDateTime. The tests then use it as a day count, subtracting days or
// comparing it with stored DATEFIN values.
TDateTime jour(int a, int m, int j) { return rtl::fromDate(QDate(a, m, j)); }

qint64 AjoutePatient(db::Connection &c, const QString &nom = QStringLiteral("DURAND"))
{
    // The patient is created with doctor 'DR HOUSE', which affecterMedecin and ajouter expect to
    // see copied onto lines. max(NOPATIENT) is returned as the new patient's number.
    c.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM, MEDECIN, ACTIF) values (:n, 'Marie', 'DR HOUSE', -1)"),
           {nom});
    return c.scalar(QStringLiteral("select max(NOPATIENT) from T_PATIENT")).toLongLong();
}

// Test line description. An empty numeroOrdo makes a current line, and a date string makes an
// archived one (see triParDateArret). Dates of 0 mean none, and an empty cip means the line has no
// product code.
struct Ligne {
    Ligne(const char *n, int o = 0, const char *a = "", TDateTime d = 0, TDateTime f = 0, const QString &c = {})
        : nom(QString::fromUtf8(n)), ordre(o), numeroOrdo(QString::fromUtf8(a)), debut(d), fin(f), cip(c) {}
    QString nom;
    int ordre;
    QString numeroOrdo;
    TDateTime debut;
    TDateTime fin;
    QString cip;
};

qint64 AjouteLigne(db::Connection &c, qint64 patient, const Ligne &l)
{
    // Every line gets CODAGEPRESCRIPTION 1 and QTE1 1. The number returned is max(NOPRESCRIP),
    // which the tests use as the new line's id.
    c.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, NUMEROORDO, DATEDEBUT, DATEFIN, "
                          "CODECIP, CODAGEPRESCRIPTION, QTE1) values (:p, :n, :o, :a, :d, :f, :c, 1, 1)"),
           {patient, l.nom, l.ordre, l.numeroOrdo, l.debut, l.fin, l.cip});
    return c.scalar(QStringLiteral("select max(NOPRESCRIP) from T_PRESCRIPTION")).toLongLong();
}

QStringList Noms(db::Dataset &q)
{
    QStringList l;
    // Walks from First to the end, leaving the cursor past the last row. Tests therefore call
    // VaSurLigne again before acting on a given line.
    for (q.First(); !q.Eof(); q.Next())
        l << q.FieldByName(QStringLiteral("NOMMED")).asString();
    return l;
}

QStringList Traces(db::Connection &c)
{
    QStringList l;
    db::Dataset q(&c);
    q.setSql(QStringLiteral("select * from T_trace order by 1"));
    q.Open();
    // Collects the third column of T_trace in order of its first column. The tests compare these
    // texts with the actions logged.
    for (; !q.Eof(); q.Next())
        l << q.field(2).asString();
    return l;
}

// Reads patient no from the connection into the PatientTraitement that TraitementPatient is built
// with.
PatientTraitement Patient(db::Connection &c, qint64 no)
{
    PatientTraitement p;
    p.Lit(c, no);
    return p;
}

QString DataMatrix(const QString &cip13, const QString &yymmdd, const QString &lot)
{
    // Builds the scanned text from GS1 application identifiers: 01 with a 0 before the 13-digit
    // code, 17 with the expiry date, then 10 with the batch. The batch comes last because it has
    // no fixed length, so no separator is needed.
    return QStringLiteral("010") + cip13 + QStringLiteral("17") + yymmdd + QStringLiteral("10") + lot;
}

} // namespace

class TestTraitement : public QObject {
    Q_OBJECT
private slots:
    void cellules_data();
    void cellules();
    void triParDateArret();
    void numerotation();
    void ajouter();
    void modifierEcritLesDatesChangees();
    void supprimer();
    void archiver_data();
    void archiver();
    void desarchiver();
    void deplacer();
    void renumeroterEtArchives();
    void affecterMedecin();
    void modifierDates();
    void selectionSemainier();
    void scanLigneConnue();
    void scanNouvelleLigne();
    void scanProduitInconnu();
    void scanCodeIllisible();
};

// The rows show the OrdVerif background for an unverified line by age: started today is red, one
// day ago orange, two days ago yellow, and three days or a check gives white. The OrdMedicament
// ink follows a priority: archived grey, then manual green, then as-needed blue, then
// out-of-pillbox red, otherwise black.
void TestTraitement::cellules_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<int>("debut");     // days before today
    QTest::addColumn<bool>("verifiee");
    QTest::addColumn<QString>("drapeaux");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QColor>("couleur");

    const QColor blanc(Qt::white), noir(Qt::black);
    QTest::newRow("commencée aujourd'hui, non vérifiée") << int(OrdVerif) << 0 << false << "" << "" << QColor(255, 0, 0);
    QTest::newRow("hier") << int(OrdVerif) << 1 << false << "" << "" << QColor(255, 128, 0);
    QTest::newRow("avant-hier") << int(OrdVerif) << 2 << false << "" << "" << QColor(255, 255, 0);
    QTest::newRow("il y a trois jours") << int(OrdVerif) << 3 << false << "" << "" << blanc;
    QTest::newRow("vérifiée") << int(OrdVerif) << 0 << true << "" << "" << blanc;
    QTest::newRow("nom ordinaire") << int(OrdMedicament) << 5 << true << "" << "DOLIPRANE" << noir;
    QTest::newRow("hors pilulier") << int(OrdMedicament) << 5 << true << "H" << "DOLIPRANE" << QColor(255, 0, 0);
    QTest::newRow("si besoin l'emporte") << int(OrdMedicament) << 5 << true << "HB" << "DOLIPRANE" << QColor(0, 0, 255);
    QTest::newRow("manuel") << int(OrdMedicament) << 5 << true << "HBM" << "DOLIPRANE" << QColor(0, 128, 0);
    QTest::newRow("archivée en gris") << int(OrdMedicament) << 5 << true << "HBMA" << "DOLIPRANE" << QColor(192, 192, 192);
    // OrdAutre shows "Si besoin" when a fifth-slot quantity is as-needed, and ">>>" when it is
    // not. OrdHP shows HP for an out-of-pillbox line, the R coding shows "*", and OrdMatin prints
    // 0.5 as "0,5".
    QTest::newRow("si besoin") << int(OrdAutre) << 5 << true << "B5" << "Si besoin" << noir;
    QTest::newRow("autre horaire") << int(OrdAutre) << 5 << true << "5" << ">>>" << noir;
    QTest::newRow("HP") << int(OrdHP) << 5 << true << "H" << "HP" << noir;
    QTest::newRow("rythme") << int(OrdRythme) << 5 << true << "R" << "*" << noir;
    QTest::newRow("quantité") << int(OrdMatin) << 5 << true << "" << "0,5" << noir;
}

void TestTraitement::cellules()
{
    QFETCH(int, colonne);
    QFETCH(int, debut);
    QFETCH(bool, verifiee);
    QFETCH(QString, drapeaux);
    QFETCH(QString, texte);
    QFETCH(QColor, couleur);
    const TDateTime aujourdhui = jour(2024, 3, 15);
    LignePrescription l;
    l.NomMed = QStringLiteral("DOLIPRANE");
    l.DateDebut = aujourdhui - debut + 0.4;   // a time of day does not change the day
    l.DateVerification = verifiee ? aujourdhui : 0;
    // Each letter of drapeaux sets one field: H out of pillbox, B as needed, M manual, A an
    // archive number, 5 a quantity in slot 4, R a different coding.
    l.HorsPilulier = drapeaux.contains('H');
    l.AuBesoin = drapeaux.contains('B');
    l.Manuel = drapeaux.contains('M');
    l.NumeroOrdo = drapeaux.contains('A') ? QStringLiteral("01/03/2024") : QString();
    l.Qte[4] = drapeaux.contains('5') ? 1 : 0;
    l.Qte[0] = 0.5;
    l.Codage = drapeaux.contains('R') ? 17 : 1;
    const CelluleOrdonnance c = RegleCelluleOrdonnance(colonne, l, aujourdhui);
    QCOMPARE(c.texte, texte);
    // The OrdVerif column is judged by its background and the other columns by their ink.
    QCOMPARE(colonne == OrdVerif ? c.fond : c.encre, couleur);
}

void TestTraitement::triParDateArret()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"A2020", 1, "01/02/2020"});
    AjouteLigne(c, p, {"A2019", 2, "03/03/2019"});
    AjouteLigne(c, p, {"A2018", 3, "15/11/2018"});
    AjouteLigne(c, p, {"COURANTE", 4, ""});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.AvecArchives = true;
    // Sort 3 orders by archive number read as a date: the current line comes first, then 2018,
    // 2019, 2020. As plain text, "01/02/2020" would have come first. In this order the arrows are
    // disabled.
    t.ChoisitTri(3);
    QCOMPARE(Noms(t.Qpresc), QStringList({"COURANTE", "A2018", "A2019", "A2020"}));
    QVERIFY(!t.FlechesActives());
    // Hiding archives leaves only the line with an empty NUMEROORDO.
    t.ChoisitArchives(false);
    QCOMPARE(Noms(t.Qpresc), QStringList({"COURANTE"}));
    t.ChoisitTri(1);
    t.ChoisitArchives(true);
    QCOMPARE(Noms(t.Qpresc), QStringList({"A2018", "A2019", "A2020", "COURANTE"}));
    // A new window starts in the plain order again.
    TraitementPatient t2(*dm, nullptr, Patient(c, p));
    // OrdreTriPrescriptions is global. Building a new window puts it back to ORDRE, so the arrows
    // work again after Rafraichir.
    QCOMPARE(OrdreTriPrescriptions, QStringLiteral("ORDRE"));
    t2.Rafraichir();
    QVERIFY(t2.FlechesActives());
}

void TestTraitement::numerotation()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"B", 1});
    AjouteLigne(c, p, {"C", 5});
    AjouteLigne(c, p, {"D", 0});
    AjouteLigne(c, p, {"A", 0});   // listed first in the plain order
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.ChoisitTri(1);
    // Lines with ORDRE 0 get numbers after the highest one, even when sorted by name. B1 and C5
    // keep their numbers, A is listed first and gets 6, and D gets 7.
    QCOMPARE(c.scalar("select group_concat(NOMMED || ORDRE, ' ') from "
                      "(select * from T_PRESCRIPTION order by NOMMED)").toString(),
             QStringLiteral("A6 B1 C5 D7"));
    QCOMPARE(t.MaxOrdre(), 7);
}

void TestTraitement::ajouter()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    // HDIV5, stored as 10.5/24 of a day, is expected as the new line's first HeureDiv. The
    // patient's MESSAGEALERTE is expected as the only prompt shown while adding.
    c.exec("update T_PATIENT set HDIV5 = :h, MESSAGEALERTE = 'Allergie pénicilline'", {10.5 / 24});
    AjouteLigne(c, p, {"DOLIPRANE", 3});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();

    int appels = 0;
    bool accepte = false;
    LignePrescription vue;
    // Stands in for the edit dialog: it receives the new line, records what it sees, renames it,
    // and returns whether the edit is accepted.
    t.ExecEditeur = [&](db::Dataset &ligne) {
        ++appels;
        vue = LignePrescription::Lit(ligne);
        ligne.FieldByName("NOMMED").setValue(QStringLiteral("KARDEGIC"));
        return accepte;
    };
    // The first addition is refused, so the defaults can be checked with nothing written. Ordre is
    // 4, one more than the existing 3, and the start and check dates are today.
    t.Ajouter();
    QCOMPARE(appels, 1);
    // The defaults of a new line.
    QCOMPARE(vue.NoPatient, p);
    QCOMPARE(vue.DateDebut, jour(2024, 3, 15));
    QCOMPARE(vue.DateVerification, jour(2024, 3, 15));
    QCOMPARE(vue.Medecin, QStringLiteral("DR HOUSE"));
    QCOMPARE(vue.Ordre, 4);
    QCOMPARE(vue.Codage, 1);
    QCOMPARE(vue.HeureDiv[0], 10.5 / 24);
    QVERIFY(std::all_of(vue.D.begin(), vue.D.end(), [](bool b) { return b; }));
    QVERIFY(!vue.HorsPilulier && !vue.AuBesoin && !vue.Manuel && !vue.APiler && !vue.NonRenouvelable);
    QCOMPARE(app.prompts.texts(), QStringList{"Allergie pénicilline"});
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 1);

    accepte = true;
    t.Ajouter();
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 2);
    // "4-1" is ORDRE 4, an empty NUMEROORDO and D31 stored as -1. A NULL NUMEROORDO would have
    // made the whole concatenation NULL.
    QCOMPARE(c.scalar("select ORDRE || NUMEROORDO || D31 from T_PRESCRIPTION where NOMMED = 'KARDEGIC'").toString(),
             QStringLiteral("4-1"));
    QCOMPARE(Noms(t.Qpresc), QStringList({"DOLIPRANE", "KARDEGIC"}));
    QCOMPARE(t.MaxOrdre(), 4);
}

void TestTraitement::modifierEcritLesDatesChangees()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"DOLIPRANE", 1, "", jour(2024, 3, 1)});
    const qint64 no = AjouteLigne(c, p, {"KARDEGIC", 2, "", jour(2024, 3, 1)});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();
    QVERIFY(t.VaSurLigne(no));
    bool accepte = false;
    qint64 editee = 0;
    // Changes the end date, the check date and the remark. The traces show that only the two dates
    // are logged, check date first, then end date, each with the patient and drug names.
    t.ExecEditeur = [&](db::Dataset &ligne) {
        editee = ligne.FieldByName("NOPRESCRIP").asLargeInt();
        ligne.FieldByName("DATEFIN").setValue(jour(2024, 4, 1));
        ligne.FieldByName("DATEVERIFICATION").setValue(jour(2024, 3, 15));
        ligne.FieldByName("REMARQUE").setValue(QStringLiteral("ALD"));
        return accepte;
    };
    t.Modifier();
    QCOMPARE(editee, no);
    // A cancelled edit writes nothing and logs nothing.
    QCOMPARE(c.scalar("select coalesce(DATEFIN, 0) from T_PRESCRIPTION where NOPRESCRIP = :n", {no}).toDouble(), 0.0);
    QVERIFY(Traces(c).isEmpty());

    accepte = true;
    t.Modifier();
    QCOMPARE(c.scalar("select DATEFIN from T_PRESCRIPTION where NOPRESCRIP = :n", {no}).toDouble(), jour(2024, 4, 1));
    QCOMPARE(Traces(c), QStringList({"Modification date Verif. Medicament DURAND-KARDEGIC",
                                     "Modification date fin Medicament DURAND-KARDEGIC"}));
    // After saving, the edited line is still the current one.
    QCOMPARE(t.LigneCourante(), no);
}

void TestTraitement::supprimer()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"DOLIPRANE", 1});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();
    // With no answer queued, the confirmation is refused and the line stays.
    t.Supprimer();   // "Non"
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 1);
    app.prompts.answers = {ui::Answer::Yes};
    t.Supprimer();
    QCOMPARE(app.prompts.texts().last(), QStringLiteral("Suppression de cette prescription ?"));
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 0);
    QCOMPARE(Traces(c), QStringList{"Suppression Medicament DURAND-DOLIPRANE"});
    QVERIFY(t.Qpresc.IsEmpty());
    // On an empty list no question is asked, so the yes/no count stays at 2.
    t.Supprimer();   // an empty list: nothing asked
    QCOMPARE(app.prompts.count("yesNo"), 2);
}

void TestTraitement::archiver_data()
{
    QTest::addColumn<double>("debut");
    QTest::addColumn<double>("fin");
    QTest::addColumn<QList<int>>("reponses");   // 1 yes, 0 no
    QTest::addColumn<QString>("numeroOrdo");
    QTest::addColumn<int>("questions");

    // Archiving stamps NUMEROORDO with the start date as dd/mm/yyyy and sets DATEFIN to today. A
    // line with no end date asks a second question, so it needs two Yes answers. A refusal at the
    // first question stops everything, and a line with no start date takes today's date as its
    // number.
    QTest::newRow("avec fin") << jour(2019, 3, 3) << jour(2024, 4, 1) << QList<int>{1} << "03/03/2019" << 1;
    QTest::newRow("avec fin, refusé") << jour(2019, 3, 3) << jour(2024, 4, 1) << QList<int>{0} << "" << 1;
    QTest::newRow("sans fin") << jour(2019, 3, 3) << 0.0 << QList<int>{1, 1} << "03/03/2019" << 2;
    QTest::newRow("sans fin, refusé") << jour(2019, 3, 3) << 0.0 << QList<int>{0} << "" << 1;
    // A line without a start date is archived all the same, dated today.
    QTest::newRow("sans début") << 0.0 << jour(2024, 4, 1) << QList<int>{1} << "15/03/2024" << 1;
}

void TestTraitement::archiver()
{
    QFETCH(double, debut);
    QFETCH(double, fin);
    QFETCH(QList<int>, reponses);
    QFETCH(QString, numeroOrdo);
    QFETCH(int, questions);
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"DOLIPRANE", 1, "", debut, fin});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();
    for (int r : reponses)
        app.prompts.answers.push_back(r ? ui::Answer::Yes : ui::Answer::No);
    t.Archiver();
    QCOMPARE(app.prompts.count("yesNo"), questions);
    QCOMPARE(c.scalar("select NUMEROORDO from T_PRESCRIPTION").toString(), numeroOrdo);
    // On refusal the end date, traces and current list stay as they were. On acceptance the line
    // leaves the current view, and no line is left without a number.
    if (numeroOrdo.isEmpty()) {
        QCOMPARE(c.scalar("select coalesce(DATEFIN, 0) from T_PRESCRIPTION").toDouble(), fin);
        QVERIFY(Traces(c).isEmpty());
        QCOMPARE(t.Qpresc.RecordCount(), 1);
    } else {
        QCOMPARE(c.scalar("select DATEFIN from T_PRESCRIPTION").toDouble(), jour(2024, 3, 15));
        QCOMPARE(Traces(c), QStringList{"Archivage médicament DURAND-DOLIPRANE"});
        QVERIFY(t.Qpresc.IsEmpty());   // no longer among the current lines
        QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where coalesce(NUMEROORDO, '') = ''").toInt(), 0);
    }
}

void TestTraitement::desarchiver()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"DOLIPRANE", 1, "03/03/2019", jour(2019, 3, 3), jour(2024, 3, 1)});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.ChoisitArchives(true);
    app.prompts.answers = {ui::Answer::Yes};
    t.Archiver();
    QCOMPARE(app.prompts.texts(), QStringList{"Dé-Archiver ce médicament ?"});
    // "/0.0" shows that un-archiving stores an empty string, not NULL, in NUMEROORDO (NULL would
    // blank the whole result) and sets DATEFIN to 0.
    QCOMPARE(c.scalar("select NUMEROORDO || '/' || DATEFIN from T_PRESCRIPTION").toString(), QStringLiteral("/0.0"));
}

void TestTraitement::deplacer()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    const qint64 a = AjouteLigne(c, p, {"A", 1});
    AjouteLigne(c, p, {"B", 2});
    const qint64 cc = AjouteLigne(c, p, {"C", 4});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();
    t.VaSurLigne(cc);
    // Monter swaps ORDRE with the line above: C (4) and B (2) become C2 and B4. The moved line
    // stays current.
    t.Monter();
    QCOMPARE(t.LigneCourante(), cc);
    QCOMPARE(Noms(t.Qpresc), QStringList({"A", "C", "B"}));
    QCOMPARE(c.scalar("select group_concat(NOMMED || ORDRE, ' ') from (select * from T_PRESCRIPTION order by NOMMED)")
                 .toString(), QStringLiteral("A1 B4 C2"));
    t.VaSurLigne(a);
    // Monter on the first line and Descendre on the last change nothing.
    t.Monter();   // already first
    t.Descendre();
    QCOMPARE(t.LigneCourante(), a);
    QCOMPARE(Noms(t.Qpresc), QStringList({"C", "A", "B"}));
    t.VaSurLigne(a);
    t.Descendre();
    t.Descendre();   // already last
    QCOMPARE(Noms(t.Qpresc), QStringList({"C", "B", "A"}));
    // Sorted by name, the arrows do nothing.
    t.ChoisitTri(1);
    t.VaSurLigne(a);
    t.Descendre();
    QCOMPARE(c.scalar("select ORDRE from T_PRESCRIPTION where NOMMED = 'A'").toInt(), 4);
}

void TestTraitement::renumeroterEtArchives()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"A", 3});
    AjouteLigne(c, p, {"ARCH", 5, "01/01/2020"});
    AjouteLigne(c, p, {"B", 9});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.ChoisitArchives(true);
    t.RenumeroterSansArchives();
    QCOMPARE(c.scalar("select group_concat(ORDRE, ' ') from (select * from T_PRESCRIPTION order by NOMMED)")
                 .toString(), QStringLiteral("3 5 9"));
    t.Renumeroter();
    QCOMPARE(c.scalar("select group_concat(ORDRE, ' ') from (select * from T_PRESCRIPTION order by NOMMED)")
                 .toString(), QStringLiteral("1 2 3"));
    t.ChoisitArchives(false);
    // With archives hidden, only current lines are renumbered (A1, B2). ARCH keeps 2, giving "1 2
    // 2" in name order.
    t.RenumeroterSansArchives();
    QCOMPARE(c.scalar("select group_concat(ORDRE, ' ') from (select * from T_PRESCRIPTION order by NOMMED)")
                 .toString(), QStringLiteral("1 2 2"));
}

void TestTraitement::affecterMedecin()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"A", 1});
    AjouteLigne(c, p, {"ARCH", 2, "01/01/2020"});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.ChoisitArchives(true);
    app.prompts.answers = {ui::Answer::Yes};
    // The queued Yes is still unused when the archives are hidden, and it answers the question
    // there. The doctor goes to current lines only, so ARCH stays empty.
    t.AffecterMedecin();   // with the archives shown: nothing, not even the question
    QCOMPARE(app.prompts.count("yesNo"), 0);
    t.ChoisitArchives(false);
    t.AffecterMedecin();
    QCOMPARE(c.scalar("select group_concat(NOMMED || ':' || coalesce(MEDECIN, ''), ' ') from "
                      "(select * from T_PRESCRIPTION order by NOMMED)").toString(),
             QStringLiteral("A:DR HOUSE ARCH:"));
}

void TestTraitement::modifierDates()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    const qint64 a = AjouteLigne(c, p, {"A", 1});
    AjouteLigne(c, p, {"B", 2});
    const qint64 cc = AjouteLigne(c, p, {"C", 3});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();
    // Choosing lines for the week box turns on FiltrageMedocActif, which ModifierDates later turns
    // off.
    t.SelectionSemainier(false);
    QVERIFY(t.FiltrageMedocActif);
    // ModifierDates takes a factory that returns the per-line edit, and an empty function means
    // cancelled. fin is captured by value so the returned edit does not depend on this call's
    // frame.
    auto marque = [&](double fin) {
        return [&, fin]() -> std::function<void(db::Dataset &)> {
            return [fin](db::Dataset &q) {
                q.Edit();
                q.FieldByName("DATEFIN").setValue(fin);
                q.Post();
            };
        };
    };
    // One line selected: every listed line.
    t.Selection = {cc};
    QVERIFY(t.ModifierDates(marque(100)));
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where DATEFIN = 100").toInt(), 3);
    QVERIFY(!t.FiltrageMedocActif);
    QCOMPARE(t.tabcoche[0], 0);
    QCOMPARE(t.Qpresc.RecNo(), 1);
    // Two lines selected: those two.
    t.Selection = {a, cc};
    QVERIFY(t.ModifierDates(marque(200)));
    QCOMPARE(c.scalar("select group_concat(NOMMED, '') from T_PRESCRIPTION where DATEFIN = 200").toString(),
             QStringLiteral("AC"));
    // Cancelled: nothing.
    QVERIFY(!t.ModifierDates([] { return std::function<void(db::Dataset &)>(); }));
    // With the archives shown: refused.
    t.ChoisitArchives(true);
    // With archives shown the change is refused with a message, and nothing is written.
    QVERIFY(!t.ModifierDates(marque(300)));
    QCOMPARE(app.prompts.last(), QStringLiteral("Tout l'historique est affiché, Modification impossible"));
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where DATEFIN = 300").toInt(), 0);
}

void TestTraitement::selectionSemainier()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    const qint64 a = AjouteLigne(c, p, {"A", 1});
    const qint64 b = AjouteLigne(c, p, {"B", 2});
    const qint64 cc = AjouteLigne(c, p, {"C", 3});
    TraitementPatient t(*dm, nullptr, Patient(c, p));
    t.Rafraichir();
    // With nothing selected and the true argument, no lines are returned and the filter stays off.
    QVERIFY(!t.SelectionSemainier(true));
    QVERIFY(!t.FiltrageMedocActif);
    t.Selection = {cc, a};
    // The chosen lines come back in selection order (C then A). tabcoche holds A at index 1 and a
    // 0 after the last line.
    QCOMPARE(*t.SelectionSemainier(false), (std::vector<int>{int(cc), int(a)}));
    QVERIFY(t.FiltrageMedocActif);
    QCOMPARE(t.tabcoche[1], int(a));
    QCOMPARE(t.tabcoche[2], 0);
    t.Selection.clear();
    t.VaSurLigne(b);
    // With no selection, the current line alone is used, and the stale tabcoche entry is cleared.
    QCOMPARE(*t.SelectionSemainier(false), std::vector<int>{int(b)});
    QCOMPARE(t.tabcoche[1], 0);
}

void TestTraitement::scanLigneConnue()
{
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"SANS CODE", 1});
    const qint64 dol = AjouteLigne(c, p, {"DOLIPRANE", 2, "", 0, 0, fixtures::kDoliprane.cip});
    const qint64 kar = AjouteLigne(c, p, {"KARDEGIC", 3, "", 0, 0, fixtures::kKardegic.cip});
    // DOLIPRANE already holds four batches, so the scan shows the history shifting down.
    c.exec("update T_PRESCRIPTION set NOLOT1 = 'L1', NOLOT2 = 'L2', NOLOT3 = 'L3', NOLOT4 = 'L4', DLU4 = 5 "
           "where NOPRESCRIP = :n", {dol});
    TraitementPatient t(*dm, dib.get(), Patient(c, p));
    t.Rafraichir();
    std::vector<qint64> editees;
    t.ExecEditeur = [&](db::Dataset &ligne) {
        editees.push_back(ligne.FieldByName("NOPRESCRIP").asLargeInt());
        return true;
    };
    // A new batch far from its expiry: the rows move down, no warning.
    app.prompts.inputs = {DataMatrix(fixtures::kDoliprane.cip13, "271231", "NEUF")};
    // A new batch pushes the others down, so L4 is dropped, and "271231" becomes DLU1 31/12/2027.
    // The editor opens on the matched line, and the list keeps its three lines.
    t.ScanDatamatrix();
    QCOMPARE(c.scalar("select NOLOT1 || NOLOT2 || NOLOT3 || NOLOT4 from T_PRESCRIPTION where NOPRESCRIP = :n", {dol})
                 .toString(), QStringLiteral("NEUFL1L2L3"));
    QCOMPARE(c.scalar("select DLU1 from T_PRESCRIPTION where NOPRESCRIP = :n", {dol}).toDouble(), jour(2027, 12, 31));
    QCOMPARE(app.prompts.count("warning"), 0);
    // Another drug, a batch already in row 2, close to its expiry: the rows stay, the warning shows.
    app.prompts.inputs = {DataMatrix(fixtures::kKardegic.cip13, "240401", "")};
    t.ScanDatamatrix();
    // An expiry of 01/04/2024, just after today, triggers the warning.
    QCOMPARE(app.prompts.last(), QStringLiteral("Attention, date de péremption proche ou dépassée"));
    QCOMPARE(c.scalar("select DLU1 from T_PRESCRIPTION where NOPRESCRIP = :n", {kar}).toDouble(), jour(2024, 4, 1));
    QCOMPARE(editees, (std::vector<qint64>{dol, kar}));
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 3);
}

void TestTraitement::scanNouvelleLigne()
{
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"DOLIPRANE", 4, "", 0, 0, fixtures::kDoliprane.cip});
    TraitementPatient t(*dm, dib.get(), Patient(c, p));
    t.Rafraichir();
    bool accepte = false;
    qint64 editee = 0;
    t.ExecEditeur = [&](db::Dataset &ligne) {
        editee = ligne.FieldByName("NOPRESCRIP").asLargeInt();
        return accepte;
    };
    app.prompts.inputs = {DataMatrix(fixtures::kKardegic.cip13, "280630", "LOTK")};
    t.ScanDatamatrix();
    // Written before the editor opens: cancelling it keeps the scanned line.
    const qint64 nouvelle = c.scalar("select max(NOPRESCRIP) from T_PRESCRIPTION").toLongLong();
    QCOMPARE(editee, nouvelle);
    // The new line takes the product's name and code, the scanned batch, HORSPILULIER -1, ORDRE 5
    // (one past 4), MANUEL 0 and no HEUREDIV1. It becomes the current line.
    QCOMPARE(c.scalar("select NOMMED || '|' || CODECIP || '|' || NOLOT1 || '|' || HORSPILULIER || '|' || ORDRE "
                      "|| '|' || MANUEL || '|' || coalesce(HEUREDIV1, 0) from T_PRESCRIPTION where NOPRESCRIP = :n",
                      {nouvelle}).toString(),
             fixtures::kKardegic.libelle + "|" + fixtures::kKardegic.cip + "|LOTK|-1|5|0|0.0");
    QCOMPARE(c.scalar("select DLU1 from T_PRESCRIPTION where NOPRESCRIP = :n", {nouvelle}).toDouble(),
             jour(2028, 6, 30));
    QCOMPARE(t.LigneCourante(), nouvelle);
}

void TestTraitement::scanProduitInconnu()
{
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    // This line has no CODECIP, and the checks below show a scan never touches it.
    AjouteLigne(c, p, {"SANS CODE", 1});   // never matched by a drug without its 7-digit code
    TraitementPatient t(*dm, dib.get(), Patient(c, p));
    t.Rafraichir();
    int editeurs = 0;
    t.ExecEditeur = [&](db::Dataset &) { ++editeurs; return true; };
    const QString inconnu = QStringLiteral("3400912345678");
    // Refused: nothing added anywhere.
    app.prompts.inputs = {DataMatrix(inconnu, "281231", "X1")};
    // A code unknown to the base beeps twice and asks OK/Cancel. With no answer queued, no product
    // or line is added and the editor is not opened.
    t.ScanDatamatrix();
    QCOMPARE(app.prompts.count("beep"), 2);
    QCOMPARE(app.prompts.count("okCancel"), 1);
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB where CODECIP13 = :c", {EncodeBcb(inconnu)})
                 .toInt(), 0);
    QCOMPARE(editeurs, 0);
    // Accepted with a name: a product of the base and a new line.
    app.prompts.inputs = {DataMatrix(inconnu, "281231", "X1"), QStringLiteral("SIROP MAISON 100ML")};
    app.prompts.answers = {ui::Answer::Yes};
    t.ScanDatamatrix();
    QCOMPARE(DecodeBcb(dib->ADOMyConnection.scalar("select LIBELLEMEDOC from T_BCB where CODECIP13 = :c",
                                                   {EncodeBcb(inconnu)}).toString()),
             QStringLiteral("SIROP MAISON 100ML"));
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 2);
    // The new line carries the product's code, the 7 digits of the CIP.
    QCOMPARE(c.scalar("select NOLOT1 || '|' || coalesce(CODECIP, '') from T_PRESCRIPTION where NOMMED = "
                      "'SIROP MAISON 100ML'").toString(), QStringLiteral("X1|1234567"));
    QCOMPARE(DecodeBcb(dib->ADOMyConnection.scalar("select CODECIP from T_BCB where CODECIP13 = :c",
                                                   {EncodeBcb(inconnu)}).toString()),
             QStringLiteral("1234567"));
    QCOMPARE(c.scalar("select coalesce(NOLOT1, '') from T_PRESCRIPTION where NOMMED = 'SANS CODE'").toString(),
             QString());
    QCOMPARE(editeurs, 1);
    // The same box scanned again finds its line: no second line.
    app.prompts.inputs = {DataMatrix(inconnu, "290131", "X2")};
    // The product now in the base matches the existing line, so there is still no second line, and
    // the editor opens again.
    t.ScanDatamatrix();
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 2);
    QCOMPARE(editeurs, 2);
    // A code from abroad is kept whole.
    const QString etranger = QStringLiteral("5412345678904");
    app.prompts.inputs = {DataMatrix(etranger, "281231", "B1"), QStringLiteral("SIROP BELGE")};
    app.prompts.answers = {ui::Answer::Yes};
    t.ScanDatamatrix();
    // This code does not start with 34009, and it is stored whole as the line's CODECIP.
    QCOMPARE(c.scalar("select coalesce(CODECIP, '') from T_PRESCRIPTION where NOMMED = 'SIROP BELGE'").toString(),
             etranger);
}

void TestTraitement::scanCodeIllisible()
{
    Application app;
    auto dm = app.ouvreDossier();
    auto dib = app.ouvreBaseDib();
    db::Connection &c = dm->ADOConnection1;
    const qint64 p = AjoutePatient(c);
    AjouteLigne(c, p, {"SANS CODE", 1});
    TraitementPatient t(*dm, dib.get(), Patient(c, p));
    t.Rafraichir();
    t.ExecEditeur = [&](db::Dataset &) { return true; };
    // Only a batch (identifier 10) is present, so no product can be found. One error is shown, and
    // nothing is written to the line or to T_BCB.
    app.prompts.inputs = {QStringLiteral("10LOT42")};   // a batch, no product code
    t.ScanDatamatrix();
    QCOMPARE(app.prompts.last(), QStringLiteral("Ce produit n'est pas reconnu"));
    QCOMPARE(app.prompts.count("error"), 1);
    QCOMPARE(c.scalar("select coalesce(NOLOT1, '') from T_PRESCRIPTION").toString(), QString());
    QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB where coalesce(CODECIP, '') = ''").toInt(), 0);
    // A scan prompt answered with nothing is a cancelled scan: no new error is shown, but the
    // prompt still counts as a scan.
    app.prompts.inputs = {std::nullopt};
    t.ScanDatamatrix();   // cancelled
    QCOMPARE(app.prompts.count("error"), 1);
    QCOMPARE(app.prompts.count("scan"), 2);
    QCOMPARE(app.prompts.shown.front().kind, QStringLiteral("scan"));
    // The scan prompt's text joins the title and the label with "|".
    QCOMPARE(app.prompts.shown.front().text, QStringLiteral("Scan d'un code datamatrix|Scan"));
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class lives in
// this .cpp file.
QTEST_MAIN(TestTraitement)
#include "test_traitement.moc"
