/*
 * Tests the patient list panel and its helpers: building the patient query from the filters,
 * mapping column names to sort orders, the drawing rules for treatment cells, and the service and
 * doctor lists. Most tests use a Dossier fixture. It seeds five patients and four prescription
 * lines, opens a PanneauPatients on them and grants the modification right. Tests then drive the
 * panel through its buttons, combos and header clicks, and check its labels, datasets and the
 * database. The patient and treatment windows are replaced by lambdas assigned to
 * FenetreFichePatient and FenetreTraitement. Answers to confirmation prompts are queued on
 * app.prompts before the click that asks.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "platform/db/dberror.h"
#include "shell/listepatients.h"
#include "shell/panneaupatients.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSplitter>
#include <QtTest>

#include <algorithm>

using fixtures::Application;

namespace {

// Stores Actif as -1 for true and 0 for false, and gives every patient room "12". Returns
// lastInsertId, so the id must be read right after this insert on the same connection.
qint64 AjoutePatient(db::Connection &c, const QString &nom, const QString &prenom, const QString &service,
                     const QString &medecin, bool actif = true)
{
    c.exec("insert into T_PATIENT (Nom, Prenom, Service, Medecin, Actif, NumeroChambre) values (:n, :p, :s, :m, :a, :c)",
           {nom, prenom, service, medecin, actif ? -1 : 0, QStringLiteral("12")});
    return c.lastInsertId();
}

// Adds one line with quantity 1, starting rtl::Date(). An empty numeroOrdo gives a current line;
// the tests expect a line with a number ("ORD1") to be treated as archived.
void AjouteLigne(db::Connection &c, qint64 patient, const QString &med, const QString &numeroOrdo = QString())
{
    c.exec("insert into T_PRESCRIPTION (NoPatient, NomMed, NumeroOrdo, QTE1, DateDebut) values (:p, :m, :o, 1, :d)",
           {patient, med, numeroOrdo, rtl::Date()});
}

// Reads the first column of the query's result as an int; the tests pass count(*) queries.
int Compte(db::Connection &c, const QString &sql, const QVariantList &v = {})
{
    return c.scalar(sql, v).toInt();
}

// A dossier with five patients, for the panel.
struct Dossier {
    // Members are built in declaration order, so app exists before ouvreDossier runs and dm before
    // the constructor body uses it. They are destroyed in reverse order, so panneau goes before
    // gauche and droite.
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    QWidget gauche, droite;
    std::unique_ptr<PanneauPatients> panneau;
    // Ids the tests navigate to; they stay 0 until the constructor inserts the patients.
    qint64 dupont = 0, amico = 0, inactif = 0;
    Dossier()
    {
        db::Connection &c = dm->ADOConnection1;
        // The seed covers the edge cases: "Tilleuls" and "tilleuls" differ only by case, "Dr
        // D'Amico" holds a quote and is shared by two patients, ZOLA is inactive, and CARON has an
        // empty service and doctor.
        dupont = AjoutePatient(c, "DUPONT", "Jean", "Tilleuls", "Dr Martin");
        AjoutePatient(c, "ALBERT", "Anne", "tilleuls", "Dr D'Amico");
        amico = AjoutePatient(c, "BERNARD", "Paul", "L'Orée", "Dr D'Amico");
        inactif = AjoutePatient(c, "ZOLA", "Emile", "Tilleuls", "Dr Martin", false);
        AjoutePatient(c, "CARON", "Lise", "", "");
        // DUPONT gets two current lines and one archived line ("ORD1"). The archived line is
        // expected to stay out of the panel's prescription grid and to survive deletion.
        AjouteLigne(c, dupont, "DOLIPRANE 500");
        AjouteLigne(c, dupont, "KARDEGIC 75");
        AjouteLigne(c, dupont, "ANCIEN", "ORD1");
        AjouteLigne(c, amico, "LASILIX");
        // Refresh so the datamodule's patient dataset sees the new rows before the panel opens on
        // it.
        dm->ADOpatient.Refresh();
        panneau = std::make_unique<PanneauPatients>(&gauche, &droite);
        panneau->Ouvre(*dm);
        // These globals gate the panel's actions; lectureSeule clears DroitModification after
        // construction.
        UtilisateurCourant = "TEST";
        DroitModification = true;
    }
    // The tests' hooks capture their locals by reference, so they are reset here to keep a later
    // test from calling a lambda whose captures are gone.
    ~Dossier() { FenetreFichePatient = nullptr; FenetreTraitement = nullptr; }
    // Walks Qpatient from First to Eof, which leaves the panel's cursor past the last record.
    // Tests call VaSurPatient again when they need a current patient afterwards.
    QStringList Noms()
    {
        QStringList n;
        for (panneau->Qpatient.First(); !panneau->Qpatient.Eof(); panneau->Qpatient.Next())
            n << panneau->Qpatient.FieldByName("Nom").asString();
        return n;
    }
    // With no trace rows, group_concat yields NULL, which converts to an empty string;
    // SkipEmptyParts then gives an empty list, the value the tests expect when nothing is logged.
    QStringList Traces()
    {
        return dm->ADOConnection1.scalar("select group_concat(LIBELLE, '|') from T_trace")
            .toString().split('|', Qt::SkipEmptyParts);
    }
};

} // namespace

// QTest runs these slots in order; each *_data slot supplies the rows for the slot of the same
// name.
class TestListePatients : public QObject {
    Q_OBJECT
private slots:
    void requete_data();
    void requete();
    void ordreDeColonne_data();
    void ordreDeColonne();
    void cellules_data();
    void cellules();
    void listesFiltres();
    void listesFiltresLimitees();
    void filtresDuPanneau();
    void triParTitre();
    void ordreFrancais_data();
    void ordreFrancais();
    void traitementDuPatient();
    void nomLongNeDeplaceRien();
    void colonnesSuiventLePanneau();
    void creation();
    void creationAnnulee();
    void modification();
    void lectureSeule();
    void saisiePrescriptions();
    void suppression();
    void suppressionAnnuleeEnBloc();
    void suppressionDuDernier();
};

// Each row holds a filter (hide inactive, service, doctor, order string), the SQL lines expected
// and the bound values. The expected order of lines is: ACTIF test first as WHERE, then service,
// then doctor, with later tests joined by AND. Every text sort column gets COLLATE FRANCAIS, and
// NUMEROCHAMBRE does not. Service and doctor values are only bound, never written into the SQL.
void TestListePatients::requete_data()
{
    QTest::addColumn<bool>("inactifs");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("medecin");
    QTest::addColumn<QString>("ordre");
    QTest::addColumn<QStringList>("lignes");
    QTest::addColumn<QVariantMap>("params");
    const QString s = "select * from T_patient";
    QTest::newRow("tous") << false << "" << "" << "Nom,prenom" << QStringList{s, "order by Nom COLLATE FRANCAIS, prenom COLLATE FRANCAIS"} << QVariantMap{};
    QTest::newRow("actifs") << true << "" << "" << "Nom,prenom"
                            << QStringList{s, "WHERE ACTIF <> 0", "order by Nom COLLATE FRANCAIS, prenom COLLATE FRANCAIS"} << QVariantMap{};
    QTest::newRow("service") << false << "TILLEULS" << "" << "SERVICE, NOM, PRENOM"
                             << QStringList{s, "WHERE service = :service", "order by SERVICE COLLATE FRANCAIS, NOM COLLATE FRANCAIS, PRENOM COLLATE FRANCAIS"}
                             << QVariantMap{{"service", "TILLEULS"}};
    QTest::newRow("service et médecin") << false << "L'ORÉE" << "DR D'AMICO" << "MEDECIN, NOM, PRENOM"
        << QStringList{s, "WHERE service = :service", "AND Medecin = :medecin", "order by MEDECIN COLLATE FRANCAIS, NOM COLLATE FRANCAIS, PRENOM COLLATE FRANCAIS"}
        << QVariantMap{{"service", "L'ORÉE"}, {"medecin", "DR D'AMICO"}};
    QTest::newRow("tout") << true << "A" << "B" << "PRENOM"
        << QStringList{s, "WHERE ACTIF <> 0", "AND service = :service", "AND Medecin = :medecin", "order by PRENOM COLLATE FRANCAIS"}
        << QVariantMap{{"service", "A"}, {"medecin", "B"}};
    QTest::newRow("médecin seul") << true << "" << "X" << "NUMEROCHAMBRE, NOM, PRENOM"
        << QStringList{s, "WHERE ACTIF <> 0", "AND Medecin = :medecin", "order by NUMEROCHAMBRE, NOM COLLATE FRANCAIS, PRENOM COLLATE FRANCAIS"}
        << QVariantMap{{"medecin", "X"}};
    // An order string that is not one of the known orders is expected to fall back to the default
    // name and first-name order, so none of its text reaches the SQL.
    QTest::newRow("ordre inconnu") << false << "" << "" << "NOM; drop table T_PATIENT"
                                   << QStringList{s, "order by Nom COLLATE FRANCAIS, prenom COLLATE FRANCAIS"} << QVariantMap{};
}

void TestListePatients::requete()
{
    QFETCH(bool, inactifs);
    QFETCH(QString, service);
    QFETCH(QString, medecin);
    QFETCH(QString, ordre);
    QFETCH(QStringList, lignes);
    QFETCH(QVariantMap, params);
    // The braces fill FiltrePatients in order: hide-inactive flag, service, doctor, order.
    const RequetePatientsSql r = RequetePatients({inactifs, service, medecin, ordre});
    QCOMPARE(r.lignes, lignes);
    QCOMPARE(r.params, params);
    // selection() is expected to be every line except the last, i.e. the query without its order
    // by clause.
    QCOMPARE(r.selection(), lignes.mid(0, lignes.size() - 1));
}

// Field name to order string. "service" in lower case still maps to SERVICE, so matching ignores
// case. An empty name or an unlisted field such as ACTIF gives no order.
void TestListePatients::ordreDeColonne_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("ordre");
    QTest::newRow("Nom") << "Nom" << "NOM, PRENOM";
    QTest::newRow("Prenom") << "Prenom" << "PRENOM";
    QTest::newRow("NumeroChambre") << "NumeroChambre" << "NUMEROCHAMBRE, NOM, PRENOM";
    QTest::newRow("Service") << "service" << "SERVICE, NOM, PRENOM";
    QTest::newRow("Medecin") << "Medecin" << "MEDECIN, NOM, PRENOM";
    QTest::newRow("sans nom") << "" << "";
    QTest::newRow("autre") << "ACTIF" << "";
}

void TestListePatients::ordreDeColonne()
{
    QFETCH(QString, champ);
    QFETCH(QString, ordre);
    // value_or turns an empty optional into "", so "sans nom" and "autre" compare against an empty
    // expected order.
    QCOMPARE(OrdreDeColonne(champ).value_or(QString()), ordre);
}

// Column 0 is a band coloured from the start date against today (45000): that day red, one day
// before orange, two days before yellow. Older or later dates, a verified line and a start with a
// time part are expected white. In column 1 the ink priority is manual (green), then au besoin
// (blue), then HP (red). Column 8 shows "Si besoin" for au besoin and ">>>" for a nonzero qte5.
// Column 9 shows "HP", column 10 shows "*" for codage 2 or more, and column 11 shows the
// verification date.
void TestListePatients::cellules_data()
{
    QTest::addColumn<int>("colonne");
    QTest::addColumn<double>("debut");
    QTest::addColumn<double>("verif");
    QTest::addColumn<bool>("hp");
    QTest::addColumn<bool>("besoin");
    QTest::addColumn<bool>("manuel");
    QTest::addColumn<double>("qte5");
    QTest::addColumn<int>("codage");
    QTest::addColumn<QColor>("fond");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QColor>("encre");
    const double j = 45000;   // today
    // rien is an invalid QColor, the value expected when a cell sets no background.
    const QColor blanc(Qt::white), noir(Qt::black), rien;
    const QColor rouge(255, 0, 0), orange(255, 128, 0), jaune(255, 255, 0), bleu(0, 0, 255), vert(0, 128, 0);
    QTest::newRow("bande aujourd'hui") << 0 << j << 0.0 << false << false << false << 0.0 << 0 << rouge << "" << noir;
    QTest::newRow("bande hier") << 0 << j - 1 << 0.0 << false << false << false << 0.0 << 0 << orange << "" << noir;
    QTest::newRow("bande avant-hier") << 0 << j - 2 << 0.0 << false << false << false << 0.0 << 0 << jaune << "" << noir;
    QTest::newRow("bande plus ancienne") << 0 << j - 3 << 0.0 << false << false << false << 0.0 << 0 << blanc << "" << noir;
    QTest::newRow("bande demain") << 0 << j + 1 << 0.0 << false << false << false << 0.0 << 0 << blanc << "" << noir;
    QTest::newRow("bande vérifiée") << 0 << j << j << false << false << false << 0.0 << 0 << blanc << "" << noir;
    QTest::newRow("bande heure") << 0 << j + 0.5 << 0.0 << false << false << false << 0.0 << 0 << blanc << "" << noir;
    QTest::newRow("nom simple") << 1 << j << 0.0 << false << false << false << 0.0 << 0 << rien << "MED" << noir;
    QTest::newRow("nom HP") << 1 << j << 0.0 << true << false << false << 0.0 << 0 << rien << "MED" << rouge;
    QTest::newRow("nom HP et besoin") << 1 << j << 0.0 << true << true << false << 0.0 << 0 << rien << "MED" << bleu;
    QTest::newRow("nom manuel gagne") << 1 << j << 0.0 << true << true << true << 0.0 << 0 << rien << "MED" << vert;
    QTest::newRow("autre si besoin") << 8 << j << 0.0 << false << true << false << 2.0 << 0 << rien << "Si besoin" << noir;
    QTest::newRow("autre horaires") << 8 << j << 0.0 << false << false << false << 0.5 << 0 << rien << ">>>" << noir;
    QTest::newRow("autre vide") << 8 << j << 0.0 << false << false << false << 0.0 << 0 << rien << "" << noir;
    QTest::newRow("HP") << 9 << j << 0.0 << true << true << false << 0.0 << 0 << rien << "HP" << noir;
    QTest::newRow("pas HP") << 9 << j << 0.0 << false << false << false << 0.0 << 0 << rien << "" << noir;
    QTest::newRow("rythme 1") << 10 << j << 0.0 << false << false << false << 0.0 << 1 << rien << "" << noir;
    QTest::newRow("rythme 2") << 10 << j << 0.0 << false << false << false << 0.0 << 2 << rien << "*" << noir;
    QTest::newRow("rythme 5") << 10 << j << 0.0 << false << false << false << 0.0 << 5 << rien << "*" << noir;
    QTest::newRow("vérif") << 11 << j << 43466.0 << false << false << false << 0.0 << 0 << rien << "01/01/2019" << noir;
    QTest::newRow("non vérifiée") << 11 << j << 0.0 << false << false << false << 0.0 << 0 << rien << "" << noir;
}

void TestListePatients::cellules()
{
    QFETCH(int, colonne);
    QFETCH(double, debut);
    QFETCH(double, verif);
    QFETCH(bool, hp);
    QFETCH(bool, besoin);
    QFETCH(bool, manuel);
    QFETCH(double, qte5);
    QFETCH(int, codage);
    QFETCH(QColor, fond);
    QFETCH(QString, texte);
    QFETCH(QColor, encre);
    LigneTraitement l;
    l.nomMed = "MED";
    l.dateDebut = debut;
    l.dateVerification = verif;
    l.horsPilulier = hp;
    l.auBesoin = besoin;
    l.manuel = manuel;
    l.qte5 = qte5;
    l.codage = codage;
    // The 45000 passed here must equal j in cellules_data, or every band row shifts.
    const CelluleTraitement c = RegleCelluleTraitement(colonne, l, 45000);
    QVERIFY(c.dessinee);
    QCOMPARE(c.fond, fond);
    QCOMPARE(c.texte, texte);
    QCOMPARE(c.encre, encre);
}

// Services and doctors are expected upper-cased, merged across case, without CARON's empty values,
// and in the order the dataset first yields them. servicesSaisis keeps the first spelling met.
// Each combo starts with an "all" entry, hence three services and the second doctor at index 2.
void TestListePatients::listesFiltres()
{
    Dossier d;
    const ListesFiltres l = ReCupservices(d.dm->ADOpatient);
    QCOMPARE(l.services, (QStringList{"TILLEULS", "L'ORÉE"}));
    QCOMPARE(l.medecins, (QStringList{"DR MARTIN", "DR D'AMICO"}));
    QCOMPARE(l.servicesSaisis, (QStringList{"Tilleuls", "L'Orée"}));
    QCOMPARE(d.panneau->ComboService->count(), 3);
    QCOMPARE(d.panneau->ComboService->itemText(0), "<Tous les services>");
    QCOMPARE(d.panneau->ComboDocteur->itemText(2), "DR D'AMICO");
}

// 510 distinct services are inserted in one transaction, and the list is expected to stop at 500
// ending with S499. Doctors alternate: i = 0 gives N, i = 1 gives M, so the result is N then M.
void TestListePatients::listesFiltresLimitees()
{
    Application app;
    auto dm = app.ouvreDossier();
    {
        db::Transaction t(dm->ADOConnection1);
        for (int i = 0; i < 510; ++i)
            AjoutePatient(dm->ADOConnection1, "P", "Q", QString("S%1").arg(i), i % 2 ? "M" : "N");
        t.commit();
    }
    dm->ADOpatient.Refresh();
    const ListesFiltres l = ReCupservices(dm->ADOpatient);
    QCOMPARE(l.services.size(), 500);
    QCOMPARE(l.services.last(), "S499");
    QCOMPARE(l.medecins, (QStringList{"N", "M"}));
}

void TestListePatients::filtresDuPanneau()
{
    Dossier d;
    // Active patients only, by name and first name.
    QCOMPARE(d.Noms(), (QStringList{"ALBERT", "BERNARD", "CARON", "DUPONT"}));
    QCOMPARE(d.panneau->Ltotal->text(), "Total:4");
    // The click alone reloads the list, since Noms is read without Afficher.
    d.panneau->CBinactif->click();
    QCOMPARE(d.Noms(), (QStringList{"ALBERT", "BERNARD", "CARON", "DUPONT", "ZOLA"}));
    QCOMPARE(d.panneau->Ltotal->text(), "Total:5");
    // Services differing by case are one entry; the filter finds both.
    d.panneau->ComboService->setCurrentIndex(1);
    d.panneau->Afficher();
    QCOMPARE(d.Noms(), (QStringList{"ALBERT", "DUPONT", "ZOLA"}));
    // A doctor with a quote.
    d.panneau->ComboDocteur->setCurrentIndex(2);
    d.panneau->Afficher();
    QCOMPARE(d.Noms(), QStringList{"ALBERT"});
    d.panneau->ComboService->setCurrentIndex(2);   // L'ORÉE
    d.panneau->Afficher();
    QCOMPARE(d.Noms(), QStringList{"BERNARD"});
    QCOMPARE(d.panneau->Ltotal->text(), "Total:1");
}

void TestListePatients::ordreFrancais_data()
{
    QTest::addColumn<QString>("ordre");
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<QStringList>("attendu");
    // Accented capitals with their letter, "Œ" as "OE", capitals and small
    // letters together: never after Z.
    const QStringList noms = {"CELIK", "ÇELIK", "éloi", "ÉLOI-DUCHÊNE", "EMERY", "ÉMERY", "ODIN", "ŒUVRE", "OFFRE",
                              "ZORN"};
    // ordreFrancais splices the column name into its insert statement, so only fixed field names
    // belong here.
    QTest::newRow("nom") << "Nom,prenom" << "Nom" << noms;
    QTest::newRow("prénom") << "PRENOM" << "Prenom" << QStringList{"Agathe", "Élodie", "émile", "Eric", "Zoé"};
    QTest::newRow("médecin") << "MEDECIN, NOM, PRENOM" << "Medecin"
                             << QStringList{"Dr Abel", "Dr Émery", "DR ÉTIENNE", "Dr Zorn"};
}

void TestListePatients::ordreFrancais()
{
    QFETCH(QString, ordre);
    QFETCH(QString, colonne);
    QFETCH(QStringList, attendu);
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    // Written in another order than the expected one.
    QStringList melange = attendu;
    std::reverse(melange.begin(), melange.end());
    std::rotate(melange.begin(), melange.begin() + 2, melange.end());
    for (const QString &v : melange)
        c.exec("insert into T_PATIENT (" + colonne + ", Actif) values (?, -1)", {v});
    FiltrePatients f;
    f.ordre = ordre;
    const RequetePatientsSql r = RequetePatients(f);
    db::Dataset q(&c);
    // texte() is the whole statement; the dataset is opened without binding any parameter.
    q.setSql(r.texte());
    q.Open();
    QStringList lus;
    for (q.First(); !q.Eof(); q.Next())
        lus << q.FieldByName(colonne).asString();
    QCOMPARE(lus, attendu);
}

void TestListePatients::triParTitre()
{
    Dossier d;
    // Emitting sectionClicked directly runs the panel's slot. Section 1 is the first name, giving
    // Anne, Jean, Lise, Paul order: ALBERT, DUPONT, CARON, BERNARD.
    d.panneau->JvDBGridPatient->horizontalHeader()->sectionClicked(1);
    QCOMPARE(d.panneau->OrdreTriPatients, "PRENOM");
    QCOMPARE(d.Noms(), (QStringList{"ALBERT", "DUPONT", "CARON", "BERNARD"}));
    // Section 6 is expected to map to no order, so the previous order stays.
    d.panneau->JvDBGridPatient->horizontalHeader()->sectionClicked(6);
    QCOMPARE(d.panneau->OrdreTriPatients, "PRENOM");
    // Sorting by service puts CARON's empty service first, then L'Orée, then both Tilleuls
    // spellings together by name.
    d.panneau->JvDBGridPatient->horizontalHeader()->sectionClicked(3);
    QCOMPARE(d.panneau->OrdreTriPatients, "SERVICE, NOM, PRENOM");
    QCOMPARE(d.Noms(), (QStringList{"CARON", "BERNARD", "ALBERT", "DUPONT"}));
}

void TestListePatients::traitementDuPatient()
{
    Dossier d;
    // VaSurPatient returns true when the id is found and moves both the list and the prescription
    // grid to it.
    QVERIFY(d.panneau->VaSurPatient(d.dupont));
    QCOMPARE(d.panneau->QPresc.RecordCount(), 2);   // the archived line is not current
    // The header label is expected to read first name then surname.
    QCOMPARE(d.panneau->LNomPatient->text(), "Jean DUPONT");
    QCOMPARE(d.panneau->JvDBGridPresc->model()->rowCount(), 2);
    QVERIFY(d.panneau->VaSurPatient(d.amico));
    QCOMPARE(d.panneau->QPresc.RecordCount(), 1);
    QCOMPARE(d.panneau->QPresc.FieldByName("NomMed").asString(), "LASILIX");
    // The grid's row follows the list.
    QCOMPARE(d.panneau->JvDBGridPatient->currentIndex().row(), d.panneau->Qpatient.RecNo() - 1);
    // The search box goes to the first name starting with the text typed, whatever its case.
    d.panneau->Rechercher->textEdited("du");
    QCOMPARE(d.panneau->Qpatient.FieldByName("Nom").asString(), "DUPONT");
    QCOMPARE(d.panneau->LNomPatient->text(), "Jean DUPONT");
    QCOMPARE(d.panneau->JvDBGridPatient->currentIndex().row(), 3);
}

// The main window's two sides in their splitter: selecting a resident with a
// very long name changes neither side's width; the name wraps in its header.
void TestListePatients::nomLongNeDeplaceRien()
{
    Dossier d;
    const qint64 long_ = AjoutePatient(d.dm->ADOConnection1, "DE LA ROCHEFOUCAULD-MONTMORENCY DES ETANGS",
                                       "Marie-Bernadette Anne", "Tilleuls", "Dr Martin");
    d.panneau->Afficher();
    QWidget fenetre;
    auto *l = new QHBoxLayout(&fenetre);
    auto *splitter = new QSplitter(Qt::Horizontal, &fenetre);
    l->addWidget(splitter);
    // Adding the fixture's two sides to the splitter reparents them into this local window.
    splitter->addWidget(&d.gauche);
    splitter->addWidget(&d.droite);
    // The two sides belong to the fixture: taken back before the window goes.
    const auto rend = qScopeGuard([&] {
        d.gauche.setParent(nullptr);
        d.droite.setParent(nullptr);
    });
    fenetre.resize(1100, 600);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QVERIFY(d.panneau->VaSurPatient(d.dupont));
    QCoreApplication::processEvents();
    // Widths are taken after a short name is selected and events are processed, so the layout has
    // settled first.
    const int gauche = d.gauche.width(), droite = d.droite.width();
    QVERIFY(d.panneau->VaSurPatient(long_));
    QCoreApplication::processEvents();
    QVERIFY(d.panneau->LNomPatient->text().contains("ROCHEFOUCAULD"));
    QCOMPARE(d.gauche.width(), gauche);
    QCOMPARE(d.droite.width(), droite);
    // The screenshot goes to the temp directory; only a successful save is checked.
    QVERIFY(fenetre.grab().save(QDir::tempPath() + "/velma-principale-nom-long.png"));
    QVERIFY(d.panneau->VaSurPatient(d.dupont));
    QCoreApplication::processEvents();
    QCOMPARE(d.gauche.width(), gauche);
}

void TestListePatients::colonnesSuiventLePanneau()
{
    // The first name, service and doctor columns take their share of a wider
    // panel, with the surname; the room number keeps its width.
    Dossier d;
    AjoutePatient(d.dm->ADOConnection1, "DE LA ROCHEFOUCAULD-MONTMORENCY DES ETANGS", "Marie-Bernadette Anne",
                  "Unité Alzheimer Les Glycines", "Dr N'GUYEN-MARCHETTI Sophie");
    d.panneau->Afficher();
    QWidget fenetre;
    auto *l = new QHBoxLayout(&fenetre);
    auto *splitter = new QSplitter(Qt::Horizontal, &fenetre);
    l->addWidget(splitter);
    splitter->addWidget(&d.gauche);
    splitter->addWidget(&d.droite);
    const auto rend = qScopeGuard([&] {
        d.gauche.setParent(nullptr);
        d.droite.setParent(nullptr);
    });
    fenetre.resize(900, 600);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QCoreApplication::processEvents();
    // Sections 0 to 6 are read; 0, 1, 3 and 4 hold surname, first name, service and doctor, and 2
    // the room number.
    QHeaderView *h = d.panneau->JvDBGridPatient->horizontalHeader();
    auto largeurs = [&] {
        QList<int> l;
        for (int i = 0; i < 7; ++i)
            l << h->sectionSize(i);
        return l;
    };
    const QList<int> avant = largeurs();
    QVERIFY(fenetre.grab().save(QDir::tempPath() + "/velma-principale-colonnes-900.png"));
    // The left side gets 1100 of the 1600 pixels, so the patient grid widens by a clear amount.
    splitter->setSizes({1100, 500});
    fenetre.resize(1600, 600);
    QCoreApplication::processEvents();
    const QList<int> apres = largeurs();
    QVERIFY(fenetre.grab().save(QDir::tempPath() + "/velma-principale-colonnes-1600.png"));
    for (int c : {0, 1, 3, 4})
        QVERIFY2(apres[c] > avant[c], qPrintable(QString("colonne %1 : %2 -> %3").arg(c).arg(avant[c]).arg(apres[c])));
    QCOMPARE(apres[2], avant[2]);
    // The columns fill the grid, no more.
    int somme = 0;
    for (int w : apres)
        somme += w;
    // The sum of the seven widths must equal the viewport width: no horizontal scroll and no gap.
    QCOMPARE(somme, d.panneau->JvDBGridPatient->viewport()->width());
    // The list reloaded keeps them.
    d.panneau->Afficher();
    // Reloading the list must not reset the widths the resize gave.
    QCOMPARE(largeurs(), apres);
}

void TestListePatients::creation()
{
    Dossier d;
    bool creation = false;
    QString defauts;
    // The hook gets the datamodule, the editable flag and a parent, and returns true to save. It
    // records the new row's defaults: ACTIF as 0/1, GUID length, and J or - for each of RES11,
    // RES21 … RES71 (i*10+1 for i = 1 to 7). "1/38JJJJJJJ" means active, a 38-character GUID and
    // all seven true.
    FenetreFichePatient = [&](TDatamodule1 &dm, bool modifiable, QWidget *) {
        creation = modifiable;
        db::Dataset &p = dm.ADOpatient;
        defauts = QString("%1/%2").arg(int(p.FieldByName("ACTIF").asBoolean())).arg(p.FieldByName("GUID").asString().size());
        for (int i = 1; i <= 7; ++i)
            defauts += p.FieldByName(QString("RES%1").arg(i * 10 + 1)).asBoolean() ? "J" : "-";
        p.FieldByName("Nom").setValue("ARNAUD");
        p.FieldByName("Prenom").setValue("Luc");
        p.FieldByName("Service").setValue("Orangers");
        return true;
    };
    d.panneau->BtnCreer->click();
    QVERIFY(creation);
    QCOMPARE(defauts, "1/38JJJJJJJ");
    QCOMPARE(d.panneau->Qpatient.FieldByName("Nom").asString(), "ARNAUD");
    QCOMPARE(d.panneau->Ltotal->text(), "Total:5");
    // The new service is expected in the combo upper-cased, after the "all" entry at index 0.
    QVERIFY(d.panneau->ComboService->findText("ORANGERS") > 0);
    QCOMPARE(Compte(d.dm->ADOConnection1, "select count(*) from T_PATIENT where Nom = 'ARNAUD' and HOR3 = 0 and RES71 = -1 and ACTIF = -1"), 1);
    // Creating a patient writes no trace line.
    QCOMPARE(d.Traces(), QStringList{});
}

void TestListePatients::creationAnnulee()
{
    Dossier d;
    // The hook edits fields, including a photo blob, then returns false. Nothing may be inserted,
    // the total stays 4, and the dataset must be back in Browse with the pending insert dropped.
    FenetreFichePatient = [&](TDatamodule1 &dm, bool, QWidget *) {
        dm.ADOpatient.FieldByName("Nom").setValue("FANTOME");
        dm.ADOpatient.FieldByName("PHOTOPATIENT").setValue(QByteArray("\xFF\xD8 photo"));
        return false;
    };
    d.panneau->BtnCreer->click();
    QCOMPARE(Compte(d.dm->ADOConnection1, "select count(*) from T_PATIENT"), 5);
    QCOMPARE(d.panneau->Ltotal->text(), "Total:4");
    QCOMPARE(d.dm->ADOpatient.state(), db::Dataset::State::Browse);
}

void TestListePatients::modification()
{
    Dossier d;
    QVERIFY(d.panneau->VaSurPatient(d.amico));
    // With the modification right, BtnVoir opens the card editable; the hook saves only in that
    // case.
    FenetreFichePatient = [&](TDatamodule1 &dm, bool modifiable, QWidget *) {
        if (!modifiable)
            return false;
        dm.ADOpatient.FieldByName("Nom").setValue("AAA");
        return true;
    };
    d.panneau->BtnVoir->click();
    QCOMPARE(d.panneau->Qpatient.FieldByName("NOPATIENT").asLargeInt(), d.amico);
    // AAA now sorts first. Noms leaves the cursor at the end, hence the VaSurPatient call before
    // the next click.
    QCOMPARE(d.Noms().first(), "AAA");
    QVERIFY(d.panneau->VaSurPatient(d.amico));
    // Cancelled: nothing changes.
    FenetreFichePatient = [&](TDatamodule1 &dm, bool, QWidget *) {
        dm.ADOpatient.FieldByName("Nom").setValue("BBB");
        return false;
    };
    d.panneau->BtnVoir->click();
    QCOMPARE(Compte(d.dm->ADOConnection1, "select count(*) from T_PATIENT where Nom = 'AAA'"), 1);
    QCOMPARE(Compte(d.dm->ADOConnection1, "select count(*) from T_PATIENT where Nom = 'BBB'"), 0);
}

void TestListePatients::lectureSeule()
{
    Dossier d;
    // Cleared after the fixture set it. The queued Yes is there so that a deletion prompt, if one
    // were asked, would go through and change the row count checked below.
    DroitModification = false;
    d.app.prompts.answers = {ui::Answer::Yes};
    int ouvertures = 0;
    bool modifiable = true;
    FenetreFichePatient = [&](TDatamodule1 &, bool m, QWidget *) {
        ++ouvertures;
        modifiable = m;
        return true;
    };
    d.panneau->BtnCreer->click();
    d.panneau->BtnSupprimer->click();
    d.panneau->BtnPrescriptions->click();
    // Each of the three refused actions beeps once, none asks for confirmation, and the hook is
    // never called.
    QCOMPARE(d.app.prompts.count("beep"), 3);
    QCOMPARE(d.app.prompts.count("yesNo"), 0);
    QCOMPARE(ouvertures, 0);
    QCOMPARE(Compte(d.dm->ADOConnection1, "select count(*) from T_PATIENT"), 5);
    // Viewing stays open to everyone, read-only.
    d.panneau->BtnVoir->click();
    QCOMPARE(ouvertures, 1);
    QVERIFY(!modifiable);
    QCOMPARE(d.Traces(), QStringList{});
}

void TestListePatients::saisiePrescriptions()
{
    // The treatment window gets the current patient, the doctor list and the
    // list's query with its bound values, and starts on the line chosen here.
    Dossier d;
    const int docteur = d.panneau->ComboDocteur->findText("DR D'AMICO");
    QVERIFY(docteur > 0);
    d.panneau->ComboDocteur->setCurrentIndex(docteur);
    // setCurrentIndex does not emit activated, which Qt sends only on user choice, so it is
    // emitted here to run the panel's doctor handler.
    emit d.panneau->ComboDocteur->activated(docteur);
    QVERIFY(d.panneau->VaSurPatient(d.amico));
    db::Connection &c = d.dm->ADOConnection1;
    // The LASILIX line's id is expected to be the line the treatment window starts on.
    const qint64 lasilix = c.scalar("select NOPRESCRIP from T_PRESCRIPTION where NOMMED = 'LASILIX'").toLongLong();
    PatientTraitement vu;
    qint64 depart = 0;
    // The hook adds a line with an empty NUMEROORDO, i.e. a current one. After it returns, the
    // panel's grid is expected to show two lines, so the panel reloads the prescriptions once the
    // window closes.
    FenetreTraitement = [&](TDatamodule1 &dm, const PatientTraitement &p, qint64 ligne, QWidget *) {
        vu = p;
        depart = ligne;
        dm.ADOConnection1.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE, NUMEROORDO) "
                               "values (:p, 'FUROSEMIDE', 2, '')", {p.NoPatient});
    };
    d.panneau->BtnPrescriptions->click();
    QCOMPARE(vu.NoPatient, d.amico);
    QCOMPARE(vu.Nom, QStringLiteral("BERNARD"));
    QCOMPARE(vu.Medecin, QStringLiteral("Dr D'Amico"));
    QCOMPARE(depart, lasilix);
    QCOMPARE(vu.Medecins.value(0), QStringLiteral("<Tous les médecins>"));
    QVERIFY(vu.Medecins.contains("DR MARTIN"));
    // RequeteDeBase is the list's query without its order by clause. The parameters cannot be
    // empty, because the doctor filter is bound.
    QCOMPARE(vu.RequeteDeBase, d.panneau->Requete().selection());
    QCOMPARE(vu.ParametresRequete, d.panneau->Requete().params);
    QVERIFY(!vu.ParametresRequete.isEmpty());
    // Back in the list, the treatment grid shows the new line.
    QCOMPARE(d.panneau->QPresc.RecordCount(), 2);
}

void TestListePatients::suppression()
{
    Dossier d;
    QVERIFY(d.panneau->VaSurPatient(d.dupont));
    // "Non" keeps everything.
    d.app.prompts.answers = {ui::Answer::No};
    d.panneau->BtnSupprimer->click();
    QCOMPARE(Compte(d.dm->ADOConnection1, "select count(*) from T_PATIENT"), 5);
    QCOMPARE(d.app.prompts.texts(), QStringList{"Confirmez vous ?"});
    d.app.prompts.answers = {ui::Answer::Yes};
    d.panneau->BtnSupprimer->click();
    db::Connection &c = d.dm->ADOConnection1;
    QCOMPARE(Compte(c, "select count(*) from T_PATIENT where NOPATIENT = :n", {d.dupont}), 0);
    QCOMPARE(Compte(c, "select count(*) from T_PATIENT"), 4);
    // The current lines go with the patient; the archived line stays.
    QCOMPARE(Compte(c, "select count(*) from T_PRESCRIPTION where NOPATIENT = :n", {d.dupont}), 1);
    QCOMPARE(Compte(c, "select count(*) from T_PRESCRIPTION"), 2);
    QCOMPARE(d.Traces(), QStringList{"Suppression patient DUPONT"});
    // Three remain listed because ZOLA, the fourth remaining patient, is inactive and hidden.
    QCOMPARE(d.panneau->Ltotal->text(), "Total:3");
}

void TestListePatients::suppressionAnnuleeEnBloc()
{
    // A failure while deleting the patient row leaves the lines and writes no audit line.
    Dossier d;
    db::Connection &c = d.dm->ADOConnection1;
    // The trigger makes every patient delete fail. SupprimePatient must throw DbError, close its
    // transaction (depth 0) and keep all three of DUPONT's lines, the five patients and an empty
    // trace.
    c.exec("create trigger refus before delete on T_PATIENT begin select raise(abort, 'refus'); end");
    QVERIFY_THROWS_EXCEPTION(db::DbError, SupprimePatient(*d.dm, d.dupont));
    QCOMPARE(c.transactionDepth(), 0);
    QCOMPARE(Compte(c, "select count(*) from T_PRESCRIPTION where NOPATIENT = :n", {d.dupont}), 3);
    QCOMPARE(Compte(c, "select count(*) from T_PATIENT"), 5);
    QCOMPARE(d.Traces(), QStringList{});
    // An unknown id is expected to return false rather than throw.
    QVERIFY(!SupprimePatient(*d.dm, 9999));
}

void TestListePatients::suppressionDuDernier()
{
    Application app;
    auto dm = app.ouvreDossier();
    const qint64 no = AjoutePatient(dm->ADOConnection1, "SEUL", "Un", "", "");
    AjouteLigne(dm->ADOConnection1, no, "X");
    dm->ADOpatient.Refresh();
    // g and dr are declared before p, so p is destroyed first.
    QWidget g, dr;
    PanneauPatients p(&g, &dr);
    p.Ouvre(*dm);
    // Set by hand here, since this test builds its own panel without the Dossier fixture.
    DroitModification = true;
    app.prompts.answers = {ui::Answer::Yes};
    // Calls Supprimer directly instead of clicking the button. Deleting the only patient must
    // leave an empty list, a closed prescription dataset and a blank name label.
    p.Supprimer();
    QCOMPARE(p.Ltotal->text(), "Total:0");
    QVERIFY(!p.QPresc.Active());
    QCOMPARE(p.LNomPatient->text(), "");
    QCOMPARE(Compte(dm->ADOConnection1, "select count(*) from T_PRESCRIPTION"), 0);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestListePatients)
#include "test_listepatients.moc"
