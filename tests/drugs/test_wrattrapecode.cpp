/*
 * Tests the repair window for codes missing from the drug base: a search goes through the
 * prescription lines of the patients in the main list and keeps each code that the base lacks,
 * once, with a label. Each fixture Banc builds a dossier and a drug base, then the window's grid
 * shows the RattrapageCodes table, and an entry is repaired either by creating the drug in the
 * detail dialog or by giving its lines another drug's code from the chooser. Dialogs are answered
 * by scripts registered on the application before the click that opens them. Every test clicks
 * Search first, because the create and reassign buttons act on the current grid row.
 */
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "drugs/rattrapagecodes.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wdetbcb.h"
#include "drugs/wrattrapecode.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using fixtures::Application;

namespace {

QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}

// The main list as it stands: active patients by name.
const QStringList kListe = {"select * from T_patient", "WHERE ACTIF <> 0", "order by Nom,prenom"};

// A drug the base keeps as archived.
const fixtures::MedicamentEssai kArchive{"3400001", "3400934000016", "ANCIEN SIROP 100ML", "", "", "", false, false,
                                         true};

// The members are built in declaration order: the application first, then the dossier and the drug
// base it opens.
struct Banc {
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    std::unique_ptr<TDataModuleDib> dib = app.ouvreBaseDib();
    qint64 andre = 0, bernard = 0, claude = 0;

    Banc()
    {
        // The archived drug is put in the base, so its code counts as known and is not listed.
        fixtures::EcritMedicament(dib->ADOMyConnection, kArchive);
        // Written in another order than the list's.
        bernard = Patient("BERNARD", -1);
        claude = Patient("CLAUDE", 0);   // inactive: not in the list
        andre = Patient("ANDRE", -1);
        Ligne(andre, "MEDOC INCONNU A", "9999991");
        Ligne(andre, "DOLIPRANE 1000", fixtures::kDoliprane.cip);
        Ligne(andre, "ANCIEN SIROP", kArchive.cip);
        Ligne(andre, "SANS CODE", QVariant());
        Ligne(andre, "CODE VIDE", QString(""));
        // The same code twice: the line met first is the one not as needed
        // ("Aubesoin Desc" lists 0 before -1), archived as it is.
        Ligne(andre, "AA SI BESOIN", "9999992", -1);
        Ligne(andre, "ZZ ARCHIVEE", "9999992", 0, "01/02/2019");
        Ligne(bernard, "AUTRE LIBELLE A", "9999991");
        Ligne(bernard, "CHLORHYDRATE DE MÉTFORMINE 1000 MG COMPRIMÉ PELLICULÉ SÉCABLE (BOÎTE DE 90) - GÉNÉRIQUE",
              "9999993");
        Ligne(claude, "INACTIF", "9999994");
        // Search and repair require the edit right, a global; the destructor clears it again so it
        // does not leak into other tests.
        DroitModification = true;
    }
    ~Banc() { DroitModification = false; }

    qint64 Patient(const char *nom, int actif)
    {
        dm->ADOConnection1.exec("insert into T_PATIENT (NOM, PRENOM, ACTIF) values (:n, 'X', :a)",
                                {QString(nom), actif});
        // Returns the row id of the new patient, which the lines below use as NOPATIENT.
        return dm->ADOConnection1.lastInsertId();
    }
    void Ligne(qint64 patient, const QString &nom, const QVariant &code, int aubesoin = 0,
               const QString &numeroOrdo = QString(""))
    {
        // Defaults: not as needed, and an empty prescription number.
        dm->ADOConnection1.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP, AUBESOIN, NUMEROORDO) "
                                "values (:p, :n, :c, :a, :o)",
                                {patient, nom, code, aubesoin, numeroOrdo});
    }
    // Each line's code, by label.
    QMap<QString, QString> Codes()
    {
        QMap<QString, QString> m;
        db::Dataset q(&dm->ADOConnection1);
        q.setSql("select NOMMED, CODECIP from T_PRESCRIPTION");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            m.insert(q.FieldByName("NOMMED").asString(),
                     q.FieldByName("CODECIP").isNull() ? QString("<null>") : q.FieldByName("CODECIP").asString());
        return m;
    }
    int Bcb(const QString &cip)
    {
        // T_BCB stores codes in EncodeBcb form, so the plain code must be encoded before it is
        // compared.
        return dib->ADOMyConnection.scalar("select count(*) from T_BCB where CODECIP = :c", {EncodeBcb(cip)}).toInt();
    }
};

QStringList CodesListes(const RattrapageCodes &t)
{
    QStringList l;
    for (const CodeManquant &e : t.Entrees)
        l << e.code + " " + e.libelle;
    return l;
}

// The expected result of a full search, in the order met: 9999991 with ANDRE's label, 9999992 with
// its archived line, 9999993 with BERNARD's long label.
const QStringList kTrouves = {
    "9999991 MEDOC INCONNU A", "9999992 ZZ ARCHIVEE",
    "9999993 CHLORHYDRATE DE MÉTFORMINE 1000 MG COMPRIMÉ PELLICULÉ SÉCABLE (BOÎTE DE 90) - GÉNÉRIQUE"};

} // namespace

class TestRattrapeCode : public QObject {
    Q_OBJECT
private slots:
    void recherche();
    void retire();
    void creer();
    void creerCodeExistant();
    void reaffecter();
    void reaffecterEchoue();
    void sansEntreeOuAnnule_data();
    void sansEntreeOuAnnule();
    void plusDeDeuxCents();
};

void TestRattrapeCode::recherche()
{
    Banc b;
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    // The grid has 200 rows before any search; rows beyond the found entries stay without items.
    QCOMPARE(w.Grille->rowCount(), 200);
    w.BtnRechercher->click();
    QVERIFY(b.app.prompts.shown.empty());
    // Each missing code once, with the first label met in the list's order;
    // a known code, an archived drug, lines without a code and the inactive
    // patient's code are not listed; the third column stays empty.
    QCOMPARE(CodesListes(w.Table()), kTrouves);
    QCOMPARE(w.Grille->item(1, 0)->text(), QStringLiteral("9999992"));
    QCOMPARE(w.Grille->item(1, 1)->text(), QStringLiteral("ZZ ARCHIVEE"));
    QVERIFY(w.Grille->item(1, 2)->text().isEmpty());
    QVERIFY(w.Grille->item(3, 0) == nullptr);
    w.show();
    w.Grille->setCurrentCell(2, 0);
    QVERIFY(w.grab().save(png("rattrapage-codes.png")));

    // The list filtered otherwise: its bound value is used.
    RattrapageCodes t;
    // With the list filtered to BERNARD and the name bound as a parameter, 9999991 now carries
    // BERNARD's label, as ANDRE's lines are not searched.
    t.Recherche(*b.dm, *b.dib, {"select * from T_patient", "WHERE NOM = :nom", "order by Nom,prenom"},
                {{"nom", "BERNARD"}});
    QCOMPARE(CodesListes(t), (QStringList{"9999991 AUTRE LIBELLE A", kTrouves[2]}));
}

void TestRattrapeCode::retire()
{
    RattrapageCodes t;
    for (int i = 1; i <= 200; ++i)
        t.Entrees.push_back({QString::number(i), QString("L%1").arg(i), {}});
    // Index 4 is the fifth entry, code "5"; the ones after it move up one place.
    t.Retire(4);   // entry 5
    QCOMPARE(int(t.Entrees.size()), 199);
    QCOMPARE(t.Entrees[3].code, QStringLiteral("4"));
    QCOMPARE(t.Entrees[4].code, QStringLiteral("6"));
    QCOMPARE(t.Entrees[198].code, QStringLiteral("200"));
    // -1 and 199, one past the last of 199, are outside the table and remove nothing.
    t.Retire(-1);
    t.Retire(199);
    QCOMPARE(int(t.Entrees.size()), 199);
}

void TestRattrapeCode::creer()
{
    Banc b;
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    w.BtnRechercher->click();
    // The current cell is in column 1; the entry is chosen from its row, whatever the column.
    w.Grille->setCurrentCell(2, 1);
    b.app.fenetres.script("TFdetBCB", [&](QDialog &fenetre) {
        auto &d = static_cast<TFdetBCB &>(fenetre);
        [&] {
            QVERIFY(d.GBfixe->isEnabled());
            QCOMPARE(d.Ecip7->text(), QStringLiteral("9999993"));
            // The dialog opens in creation mode with the missing code in both code fields and the
            // line's label; the drug is not marked as hospital or as an AVK.
            QCOMPARE(d.Ecip13->text(), QStringLiteral("9999993"));
            QVERIFY(d.ELibelle->text().startsWith("CHLORHYDRATE DE MÉTFORMINE"));
            QVERIFY(!d.CBHP->isChecked());
            QVERIFY(!d.CBavk->isChecked());
        }();
        // The dialog wants 13 digits: the pharmacist completes the code.
        d.Ecip13->setText("3400999999939");
        d.ELibelle->setText("METFORMINE 1000MG CPR");
        d.BtnOk->click();
        return d.result();
    });
    w.BtnCreer->click();
    QCOMPARE(b.app.fenetres.ouvertes, QStringList{"TFdetBCB"});
    QVERIFY(b.app.prompts.shown.empty());
    QCOMPARE(b.Bcb("9999993"), 1);
    QCOMPARE(b.dib->DonneLibelle("9999993"), QStringLiteral("METFORMINE 1000MG CPR"));
    // After the creation, the entry leaves the table and its grid row is emptied.
    QCOMPARE(CodesListes(w.Table()), kTrouves.mid(0, 2));
    QVERIFY(w.Grille->item(2, 0) == nullptr);
    // A new search no longer lists it.
    w.BtnRechercher->click();
    QCOMPARE(CodesListes(w.Table()), kTrouves.mid(0, 2));
}

void TestRattrapeCode::creerCodeExistant()
{
    Banc b;
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    w.BtnRechercher->click();
    w.Grille->setCurrentCell(0, 0);
    b.app.fenetres.script("TFdetBCB", [&](QDialog &fenetre) {
        auto &d = static_cast<TFdetBCB &>(fenetre);
        // Corrected to a code the base has.
        d.Ecip7->setText(fixtures::kDoliprane.cip);
        d.Ecip13->setText(fixtures::kDoliprane.cip13);
        d.BtnOk->click();
        return d.result();
    });
    const int avant = b.dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt();
    w.BtnCreer->click();
    // A code the base already has is refused with a message, nothing is added, and the entry stays
    // listed.
    QCOMPARE(b.app.prompts.texts(), QStringList{"Création impossible le code CIP existe déjà"});
    QCOMPARE(b.dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt(), avant);
    QCOMPARE(CodesListes(w.Table()), kTrouves);
}

void TestRattrapeCode::reaffecter()
{
    Banc b;
    const auto avant = b.Codes();
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    w.BtnRechercher->click();
    w.Grille->setCurrentCell(0, 0);
    b.app.fenetres.script("TFchoixBCB", [&](QDialog &fenetre) {
        auto &f = static_cast<TFchoixBCB &>(fenetre);
        // The entry's label is in the search box, not searched yet.
        [&] {
            QCOMPARE(f.Erecherche->text(), QStringLiteral("MEDOC INCONNU A"));
            // The chooser opens with the label in the search box and no search run yet, so the
            // pharmacist starts from the prescribed name.
            QVERIFY(!f.Qmed.Active() || f.Qmed.IsEmpty());
        }();
        f.Erecherche->setText("DOLIPRANE");
        f.BtnChercheClick();
        // The script runs the search and returns 1, which takes the drug found.
        return 1;
    });
    w.BtnReaffecter->click();
    QVERIFY(b.app.prompts.shown.empty());
    auto attendu = avant;
    attendu["MEDOC INCONNU A"] = fixtures::kDoliprane.cip;
    // Every line with the missing code gets the drug's code, across patients, here ANDRE's and
    // BERNARD's.
    attendu["AUTRE LIBELLE A"] = fixtures::kDoliprane.cip;
    // Labels kept; lines without a code untouched.
    QCOMPARE(b.Codes(), attendu);
    QCOMPARE(CodesListes(w.Table()), kTrouves.mid(1));
    w.BtnRechercher->click();
    QCOMPARE(CodesListes(w.Table()), kTrouves.mid(1));
}

void TestRattrapeCode::reaffecterEchoue()
{
    Banc b;
    const auto avant = b.Codes();
    // The dossier refuses the change of BERNARD's line: ANDRE's, changed in
    // the same statement, must not stay changed either.
    b.dm->ADOConnection1.exec("create trigger refus before update on T_PRESCRIPTION when old.NOMMED = "
                              "'AUTRE LIBELLE A' begin select raise(abort, 'refus'); end");
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    w.BtnRechercher->click();
    w.Grille->setCurrentCell(0, 0);
    b.app.fenetres.script("TFchoixBCB", [&](QDialog &fenetre) {
        auto &f = static_cast<TFchoixBCB &>(fenetre);
        f.Erecherche->setText("DOLIPRANE");
        f.BtnChercheClick();
        return 1;
    });
    w.BtnReaffecter->click();
    QCOMPARE(b.app.prompts.count("error"), 1);
    // One error, and no line changed: ANDRE's line, updated by the same statement, keeps its code
    // too.
    QCOMPARE(b.Codes(), avant);
    QCOMPARE(CodesListes(w.Table()), kTrouves);
}

void TestRattrapeCode::sansEntreeOuAnnule_data()
{
    QTest::addColumn<QString>("cas");
    QTest::newRow("ligne vide") << "vide";
    QTest::newRow("aucune ligne") << "aucune";
    QTest::newRow("détail annulé") << "annule";
    QTest::newRow("choix fermé") << "ferme";
    QTest::newRow("choix sans réponse") << "sansreponse";
    QTest::newRow("lecture seule") << "lecture";
}

void TestRattrapeCode::sansEntreeOuAnnule()
{
    QFETCH(QString, cas);
    Banc b;
    const auto avant = b.Codes();
    const int bcb = b.dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt();
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    w.BtnRechercher->click();
    // Row 150 lies within the grid's 200 rows but after the three entries, so it holds no entry.
    w.Grille->setCurrentCell(cas == "vide" ? 150 : 0, 0);
    if (cas == "aucune")
        w.Grille->setCurrentCell(-1, -1);
    if (cas == "lecture")
        DroitModification = false;
    // The detail dialog is rejected; a chooser returning 2 is closed without a choice.
    b.app.fenetres.script("TFdetBCB", [](QDialog &) { return int(QDialog::Rejected); });
    b.app.fenetres.script("TFchoixBCB", [&](QDialog &fenetre) {
        auto &f = static_cast<TFchoixBCB &>(fenetre);
        if (cas == "sansreponse") {
            // "Choisir" on an empty result.
            f.Erecherche->setText("AUCUN MEDICAMENT DE CE NOM");
            f.BtnChercheClick();
            return 1;
        }
        return 2;
    });
    // Both buttons are clicked in every case, so each action is checked with the same row chosen.
    w.BtnCreer->click();
    w.BtnReaffecter->click();
    // With no entry chosen, or without the edit right, neither dialog opens.
    if (cas == "vide" || cas == "aucune" || cas == "lecture")
        QCOMPARE(b.app.fenetres.ouvertes, QStringList{});
    else
        QCOMPARE(b.app.fenetres.ouvertes, (QStringList{"TFdetBCB", "TFchoixBCB"}));
    // Without the edit right, each of the two clicks only beeps.
    QCOMPARE(b.app.prompts.count("beep"), cas == "lecture" ? 2 : 0);
    QCOMPARE(b.app.prompts.count("error") + b.app.prompts.count("warning"), 0);
    QCOMPARE(CodesListes(w.Table()), kTrouves);
    QCOMPARE(b.Codes(), avant);
    QCOMPARE(b.dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt(), bcb);
}

void TestRattrapeCode::plusDeDeuxCents()
{
    Banc b;
    {
        // The 250 lines are written in one transaction.
        db::Transaction tr(b.dm->ADOConnection1);
        for (int i = 0; i < 250; ++i)
            b.Ligne(b.bernard, QString("PRODUIT %1").arg(i, 3, 10, QChar('0')), QString("8%1").arg(i, 6, 10, QChar('0')));
        tr.commit();
    }
    TFrattrapeCode w(*b.dm, *b.dib, kListe, {});
    w.BtnRechercher->click();
    // 3 usual entries plus 250 new ones: the grid grows past its 200 rows to 253.
    QCOMPARE(int(w.Table().Entrees.size()), 253);
    QCOMPARE(w.Grille->rowCount(), 253);
    // BERNARD's new lines come after his two earlier ones, so the last row is PRODUIT 249.
    QCOMPARE(w.Grille->item(252, 1)->text(), QStringLiteral("PRODUIT 249"));
    // The last one can be repaired like the others.
    w.Grille->setCurrentCell(252, 0);
    // EntreeChoisie returns the index in the table, here 252, past the first 200.
    QCOMPARE(w.EntreeChoisie(), 252);
    b.app.fenetres.script("TFchoixBCB", [&](QDialog &fenetre) {
        auto &f = static_cast<TFchoixBCB &>(fenetre);
        f.Erecherche->setText("DOLIPRANE");
        f.BtnChercheClick();
        return 1;
    });
    w.BtnReaffecter->click();
    QCOMPARE(b.Codes().value("PRODUIT 249"), fixtures::kDoliprane.cip);
    // After the reassignment the grid shrinks with the table, to 252 rows.
    QCOMPARE(int(w.Table().Entrees.size()), 252);
    QCOMPARE(w.Grille->rowCount(), 252);
}

QTEST_MAIN(TestRattrapeCode)
#include "test_wrattrapecode.moc"
