// Generic groups seen from one drug: the generics of a referent, and the
// equivalent codes of a code, with their two windows.
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "drugs/equivalents.h"
#include "drugs/modelebcb.h"
#include "drugs/recherchebcb.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wequivalent.h"
#include "drugs/wgenerique.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

using fixtures::MedicamentEssai;

// Two groups share the generic "B": referent A (A, B, C) and referent D (D, B, E, and a
// code missing from the drug table).
const MedicamentEssai kA{"4000019", "3400940000193", "ALPHA REFERENT 10MG CPR", "DCI900", "ALPHAZOLE", "Rond"};
const MedicamentEssai kB{"4000026", "3400940000261", "ALPHAZOLE GENERIQUE 10MG CPR", "DCI900", "ALPHAZOLE", ""};
const MedicamentEssai kC{"4000033", "3400940000339", "ALPHAZOLE ARROW 10MG CPR", "DCI900", "ALPHAZOLE", ""};
const MedicamentEssai kD{"4000040", "3400940000407", "DELTA REFERENT 10MG CPR", "DCI900", "ALPHAZOLE", ""};
const MedicamentEssai kE{"4000057", "3400940000575", "BETA GENERIQUE 10MG CPR", "DCI900", "ALPHAZOLE", ""};

} // namespace

// Each test slot gets a fresh application and drug base from init, and cleanup drops both, so rows
// added by one test (such as the large group in plafond) never reach the next.
class TestEquivalents : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    // Built from app in init and reset before app in cleanup, the reverse of the order they are
    // created in.
    std::unique_ptr<TDataModuleDib> dib;

    // Adds one referent-to-generic row to T_GENERIQUE, with both codes passed through EncodeBcb as
    // for the CODECIP lookups in init; a referent can be listed as its own member.
    void groupe(const QString &referent, const QString &generique)
    {
        dib->ADOMyConnection.exec("insert into T_GENERIQUE (CIPREFERENT, CIPGENERIQUE) values (?, ?)",
                                  {EncodeBcb(referent), EncodeBcb(generique)});
    }
    // Keeps the codes in the order ChercheEquivalents returned them, so each comparison checks the
    // order as well as the members.
    static QStringList codes(const std::vector<EquivalentBcb> &tab)
    {
        QStringList l;
        for (const EquivalentBcb &e : tab)
            l << e.code;
        return l;
    }
    // Returns the saved path, or an empty string if saving fails, so a QFile::exists check on the
    // result fails in that case.
    QString capture(QWidget &w, const QString &nom)
    {
        // Saved where VELMA_PNG_DIR says, to be looked at; else in the temporary folder.
        const QString dossier = qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath());
        const QString chemin = dossier + "/velma-" + nom;
        return w.grab().save(chemin) ? chemin : QString();
    }

private slots:
    // Builds the five drugs, gives A an ATC class with its label for the generics window, then
    // builds the two groups of the namespace comment.
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        fixtures::BaseDibEssai(app->fichier("Myvelmaquorin.dib"), {kA, kB, kC, kD, kE});
        dib = app->moduleDib();
        QVERIFY(dib->Ouvre_Mybase());
        dib->ADOMyConnection.exec("update T_BCB set CODECLASSEATC = 'N02BE01' where CODECIP = ?",
                                  {EncodeBcb(kA.cip)});
        dib->ADOMyConnection.exec("insert into T_CLASSEATC (CODECLASSEATC, LIBELLECLASSEATC) values ('N02BE01', ?)",
                                  {EncodeBcb("Analgésiques et antipyrétiques : anilides")});
        for (const MedicamentEssai *m : {&kA, &kB, &kC})
            groupe(kA.cip, m->cip);
        // D's group is inserted as D, B, 4999999, E, A, yet the expected results list codes in
        // ascending order, and 4999999, absent from T_BCB, never shows.
        for (const QString &c : {kD.cip, kB.cip, QString("4999999"), kE.cip, kA.cip})
            groupe(kD.cip, c);
    }
    void cleanup()
    {
        dib.reset();
        app.reset();
    }

    // B reaches both groups, so it gets the five codes with B and A once each; C reaches only A's
    // group; A is a member under D too, so it reaches both; Doliprane and an unknown code get
    // empty lists.
    void equivalents_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("in two groups: each code once, in order")
            << kB.cip << QStringList{kA.cip, kB.cip, kC.cip, kD.cip, kE.cip};
        QTest::newRow("in one group") << kC.cip << QStringList{kA.cip, kB.cip, kC.cip};
        QTest::newRow("a referent is a member of both groups")
            << kA.cip << QStringList{kA.cip, kB.cip, kC.cip, kD.cip, kE.cip};
        QTest::newRow("in no group") << fixtures::kDoliprane.cip << QStringList();
        QTest::newRow("unknown code") << "0000000" << QStringList();
    }
    // Every non-empty expected list starts with kA, so the second check shows that Description
    // carries the T_BCB label of the code.
    void equivalents()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, attendus);
        const std::vector<EquivalentBcb> tab = ChercheEquivalents(dib->ADOMyConnection, code);
        QCOMPARE(codes(tab), attendus);
        if (!tab.empty())
            QCOMPARE(tab.front().Description, kA.libelle);
    }

    // Puts MaxEquivalents + 5 drugs, 5000000 upward, all under referent 5000000 (itself included
    // at i = 0), inside one transaction. Asked from member 5000003, the result must stop at
    // exactly MaxEquivalents entries, from 5000000 up to 5000000 + MaxEquivalents - 1, so the five
    // highest codes are the ones left out.
    void plafond()
    {
        // A group larger than the list keeps its first codes.
        dib->ADOMyConnection.beginTransaction();
        for (int i = 0; i < MaxEquivalents + 5; ++i) {
            const QString code = QString::number(5000000 + i);
            dib->ADOMyConnection.exec("insert into T_BCB (CODECIP, LIBELLEMEDOC) values (?, ?)",
                                      {EncodeBcb(code), EncodeBcb("GROS GROUPE " + code)});
            groupe("5000000", code);
        }
        dib->ADOMyConnection.commit();
        const auto tab = ChercheEquivalents(dib->ADOMyConnection, "5000003");
        QCOMPARE(int(tab.size()), MaxEquivalents);
        QCOMPARE(tab.front().code, QString("5000000"));
        QCOMPARE(tab.back().code, QString::number(5000000 + MaxEquivalents - 1));
    }

    void fenetreEquivalents()
    {
        TFequivalent f(*dib);
        f.CodeCIPIN = kB.cip;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Row 3 of the five rows A, B, C, D, E is D, and column 1 shows the label.
        QCOMPARE(f.AdvMed->rowCount(), 5);
        QCOMPARE(f.AdvMed->item(3, 0)->text(), kD.cip);
        QCOMPARE(f.AdvMed->item(3, 1)->text(), kD.libelle);
        QCOMPARE(f.AdvMed->horizontalHeaderItem(0)->text(), QString("Code CIP"));
        QCOMPARE(f.AdvMed->horizontalHeaderItem(1)->text(), QString("Description"));
        const QString png = capture(f, "equivalents.png");
        QVERIFY(QFile::exists(png));

        // Row 2 is C; Choisir closes the window with result 1 and passes the chosen code out
        // through CodeCIPOUT.
        f.AdvMed->selectRow(2);
        f.BtnChoisir->click();
        QCOMPARE(f.result(), 1);
        QCOMPARE(f.CodeCIPOUT, kC.cip);
    }

    void fenetreEquivalentsVide()
    {
        TFequivalent f(*dib);
        f.CodeCIPIN = fixtures::kDoliprane.cip;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.AdvMed->rowCount(), 0);
        // With no rows, Choisir only beeps once, leaves the window open and sets no code; Annuler
        // then closes it with result 2.
        f.BtnChoisir->click();
        QCOMPARE(app->prompts.count("beep"), 1);
        QVERIFY(f.isVisible());
        QVERIFY(f.CodeCIPOUT.isEmpty());
        f.BtnAnnuler->click();
        QCOMPARE(f.result(), 2);
    }

    // SqlGeneriques takes the encoded referent code as "gener" and returns encoded labels. The
    // expected order A, C, B matches the labels sorted alphabetically, not the codes.
    void generiquesDuGroupe()
    {
        db::Dataset q(&dib->ADOMyConnection);
        q.setSql(SqlGeneriques);
        q.setParam("gener", EncodeBcb(kA.cip));
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << DecodeBcb(q.FieldByName("LIBELLEMEDOC").asString());
        QCOMPARE(l, (QStringList{kA.libelle, kC.libelle, kB.libelle}));
        // Only a referent has generics.
        q.Close();
        q.setParam("gener", EncodeBcb(kB.cip));
        q.Open();
        QVERIFY(q.IsEmpty());
    }

    void fenetreGeneriques()
    {
        TFchoixBCB choix(nullptr, dib.get());
        // Building the choice window sets the FchoixBCB global to point at it.
        QCOMPARE(FchoixBCB, &choix);
        choix.Erecherche->setText(kA.cip);
        choix.BtnChercheClick();
        QCOMPARE(choix.Qmed.RecordCount(), 1);
        // PrepareGenerique works on the drug that the last search made current, here A.
        auto g = choix.PrepareGenerique();
        QVERIFY(g);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QCOMPARE(g->Lreferent->text(), "CIP : " + kA.cip);
        QCOMPARE(g->LLibelle->text(), kA.libelle);
        QCOMPARE(g->Laspect->text(), QString("Rond"));
        QCOMPARE(g->Lclasse->text(), QString("ALPHAZOLE"));
        QCOMPARE(g->LclasseAtc->text(), QString("Analgésiques et antipyrétiques : anilides"));
        // The model rows follow the order of the SQL test above: row 1 is C.
        QCOMPARE(g->Modele->rowCount(), 3);
        QCOMPARE(g->Modele->data(g->Modele->index(1, 0)).toString(), kC.cip);
        QCOMPARE(g->Modele->data(g->Modele->index(1, 1)).toString(), kC.libelle);
        QCOMPARE(g->Modele->headerData(0, Qt::Horizontal).toString(), QString("C.I.P 7"));
        QCOMPARE(g->Modele->headerData(1, Qt::Horizontal).toString(), QString("Génériques"));
        QVERIFY(QFile::exists(capture(*g, "generiques.png")));
        g->BtnFermer->click();
        // Closing the window also closes its query.
        QVERIFY(!g->Qgenerique.Active());

        // A drug without class or generics keeps the captions and lists nothing.
        choix.Erecherche->setText(fixtures::kSansClasse.cip);
        choix.BtnChercheClick();
        auto sans = choix.PrepareGenerique();
        sans->show();
        QCOMPARE(sans->Lclasse->text(), QString("Classe :"));
        QCOMPARE(sans->LclasseAtc->text(), QString("Classe ATC :"));
        QCOMPARE(sans->Modele->rowCount(), 0);

        // Nothing current: no window.
        choix.Erecherche->setText("0000000");
        choix.BtnChercheClick();
        QVERIFY(!choix.PrepareGenerique());
    }

    // For E, the equivalents window starts from E's code, and the test expects the choice window's
    // BtnEquivalent to be hidden.
    void equivalentDuChoix()
    {
        TFchoixBCB choix(nullptr, dib.get());
        choix.Erecherche->setText(kE.cip);
        choix.BtnChercheClick();
        auto e = choix.PrepareEquivalent();
        QVERIFY(e);
        QCOMPARE(e->CodeCIPIN, kE.cip);
        QVERIFY(choix.BtnEquivalent->isHidden());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEquivalents)
#include "test_equivalents.moc"
