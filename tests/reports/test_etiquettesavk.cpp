// The week labels of anticoagulant and contraceptive lines: the lines kept
// (flagged drug by either code, current line of an active patient, within the
// week), their days and dose-time wording, the staged rows by groups of four
// lines, and the label page with its struck-out days, dose box and titles.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "reports/etiquettesavk.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "rapportessai.h"

#include <QtTest>

using rapport::Textes;

namespace {

// Extra drug written into the drug base in `init` and flagged as a contraceptive there.
// `ChargeProduitsAvk` for contraceptives is expected to return it.
const fixtures::MedicamentEssai kLeeloo{"3000100", "3400930001006", "LEELOO 0,1MG/0,02MG CPR", "", "", ""};

} // namespace

// Tests the anticoagulant and contraceptive week labels. `init` gives every test the bench, an
// opened drug base holding the extra drug, and all existing patients marked active.
class TestEtiquettesAvk : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Drug-base module from the bench's application; `cleanup` releases it before the bench.
    std::unique_ptr<TDataModuleDib> dib;

    TDatamodule1 &dm() { return *banc->dm; }

    // Adds a line named "PREVISCAN 20MG CPR" under the given code, starting 1 January 2024 by
    // default. It returns `AjouteLigne`'s result, which `rapport::Colonnes` later takes to edit
    // that same line.
    int ligne(int patient, const QString &cip, int ordre = 1, int codage = 1,
              rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1))
    {
        essai::Ligne l;
        l.nom = QStringLiteral("PREVISCAN 20MG CPR");
        l.cip = cip;
        l.ordre = ordre;
        l.codage = codage;
        l.debut = debut;
        return essai::AjouteLigne(dm(), patient, l);
    }
    /// The list loaded and every line ticked, the rows staged, the page laid out.
    report::Document page(EtiquettesAvk &e, TypeProduitAvk type = TypeProduitAvk::Antivitaminiques)
    {
        // Type and date are set before `Affiche`, which loads the lines for them. The ticked lines
        // are then staged into `T_PRINT`, and `TQRAVK` lays out the page for the same type and
        // Monday.
        e.Type = type;
        e.JvDate = essai::Lundi;
        e.Affiche();
        EcritTPrint(dm(), LignesPrintAvk(e.lignesCochees(), essai::Lundi));
        TQRAVK etat(dm(), type, essai::Lundi);
        // The quantity shows only for contraceptives. That is why `boiteEtTitres` expects "2" in
        // the dose box for them and a single space for anticoagulants.
        etat.PrintQte = type == TypeProduitAvk::Contraceptifs;
        return etat.run();
    }
    static int barrees(const report::Document &doc, int colonne)
    {
        // `rapport::Tout` merges all pages, so this counts the struck-out marks of one label
        // column across the whole document.
        return int(rapport::Tout(doc).named(QStringLiteral("QRBarre%1").arg(colonne)).size());
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
        fixtures::EcritMedicament(dib->ADOMyConnection, kLeeloo);
        // The flag is matched on the code encoded by `EncodeBcb`, not on the plain code.
        dib->ADOMyConnection.exec(QStringLiteral("update T_BCB set CONTRACEPTIF = -1 where CODECIP = ?"),
                                  {EncodeBcb(kLeeloo.cip)});
        // Only patients that exist now are made active. Tests that create patients repeat this
        // update afterwards, except `lignesRetenues`, whose ABSENT patient must stay inactive.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
    }
    void cleanup()
    {
        dib.reset();
        banc.reset();
    }

    void produitsDecodes()
    {
        const std::vector<ProduitAvk> avk = ChargeProduitsAvk(dib.get(), TypeProduitAvk::Antivitaminiques);
        QCOMPARE(int(avk.size()), 1);
        QCOMPARE(avk[0].Codecip, fixtures::kPreviscan.cip);
        QCOMPARE(avk[0].Codecip13, fixtures::kPreviscan.cip13);
        QCOMPARE(avk[0].NomMedoc, fixtures::kPreviscan.libelle);
        // With one product, PREVISCAN's 13-digit code gives 1 and an empty code gives 0.
        QCOMPARE(IndexProduitAvk(avk, fixtures::kPreviscan.cip13), 1);
        QCOMPARE(IndexProduitAvk(avk, QString()), 0);
        // The contraceptive list's first entry is the extra drug flagged in `init`.
        QCOMPARE(ChargeProduitsAvk(dib.get(), TypeProduitAvk::Contraceptifs)[0].Codecip, kLeeloo.cip);
    }

    void uneLigneQuotidienneSeule()
    {
        ligne(banc->patient, fixtures::kPreviscan.cip);
        EtiquettesAvk e(dm(), dib.get());
        const report::Document doc = page(e);
        QCOMPARE(int(e.lignes.size()), 1);
        QCOMPARE(LibelleLigneAvk(e.lignes[0]), QStringLiteral("DURAND Jean (PREVISCAN 20MG CPR)"));
        // The first day's dose-time wording keeps its leading dash and trailing space.
        QCOMPARE(e.lignes[0].Jour[0].Horaire, QStringLiteral("-MATIN "));
        // Seven rows, the last day first; the patient's number beside each take.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT")).toInt(), 7);
        // Row 1 carries day 7, so the staged rows run from the last day back to the first.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select DATEETIQ from T_PRINT where NUMERO = 1")).toDouble(),
                 essai::Jour(7));
        // Slot 5 of the row carries the wording in OBS and the patient's number in NBCACHET, while
        // slot 6 holds 0.
        QCOMPARE(essai::ColonnePrint(dm(), 1, QStringLiteral("OBS5")), QStringLiteral("-MATIN "));
        QCOMPARE(essai::ColonnePrint(dm(), 1, QStringLiteral("NBCACHET5")).toInt(), banc->patient);
        QCOMPARE(essai::ColonnePrint(dm(), 1, QStringLiteral("NBCACHET6")).toInt(), 0);

        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        essai::Images(doc, QStringLiteral("avk-une-ligne"));
        // With a single line, column 1 is never struck, and columns 2 to 4 are struck on all seven
        // rows.
        QCOMPARE(barrees(doc, 1), 0);
        for (int j = 2; j <= 4; ++j)
            QCOMPARE(barrees(doc, j), 7);
        const report::Page p = rapport::Tout(doc);
        QCOMPARE(Textes(p, QStringLiteral("QRPatient1")), QStringList(7, QStringLiteral("DURAND Jean")));
        // The first date item is Sunday 24 and the last is Monday 18, in line with the backward
        // row order.
        QVERIFY(Textes(p, QStringLiteral("QRDate1")).first().contains(QStringLiteral("24/03/24")));
        QVERIFY(Textes(p, QStringLiteral("QRDate1")).last().contains(QStringLiteral("18/03/24")));
        QVERIFY(Textes(p, QStringLiteral("QRDate2")).first().isEmpty());
        // Anticoagulants: the dose box stays empty.
        QCOMPARE(Textes(p, QStringLiteral("QRDose1")).first(), QStringLiteral(" "));
        QCOMPARE(p.item(QStringLiteral("QRTitre1"))->text, QStringLiteral("TRAITEMENTS ANTI-VITAMINIQUES K"));
        QCOMPARE(p.item(QStringLiteral("QRTitre2"))->text, QStringLiteral("Posologies à adapter en fonction de l'INR"));
        QCOMPARE(p.item(QStringLiteral("QRPeriode"))->text, QStringLiteral("Période du 18/03/2024 au 24/03/2024"));
    }

    void joursSansPrise_data()
    {
        QTest::addColumn<int>("codage");
        QTest::addColumn<rtl::TDateTime>("debut");
        QTest::addColumn<int>("barrees");
        QTest::addColumn<QString>("libelle");
        // Each row gives a line's dose code and start date, with the struck count expected in
        // column 1 and the label's wording. Only the first row keeps the drug name in brackets.
        QTest::newRow("un jour sur deux") << 5 << essai::Lundi << 3 << QStringLiteral("DURAND Jean (PREVISCAN 20MG CPR)");
        QTest::newRow("débute le jeudi") << 1 << essai::Jour(4) << 3 << QStringLiteral("DURAND Jean ()");
        QTest::newRow("tous les dimanches") << 13 << essai::Lundi << 6 << QStringLiteral("DURAND Jean ()");
    }
    void joursSansPrise()
    {
        QFETCH(int, codage);
        QFETCH(rtl::TDateTime, debut);
        QFETCH(int, barrees);
        QFETCH(QString, libelle);
        ligne(banc->patient, fixtures::kPreviscan.cip, 1, codage, debut);
        EtiquettesAvk e(dm(), dib.get());
        const report::Document doc = page(e);
        // `at(0)` rather than `[0]`, so an empty `lignes` throws instead of reading out of range.
        QCOMPARE(LibelleLigneAvk(e.lignes.at(0)), libelle);
        QCOMPARE(TestEtiquettesAvk::barrees(doc, 1), barrees);
    }

    void cinqLignesDeuxGroupes()
    {
        // Five patients with one line each, made active afterwards, since `init`'s update ran
        // before they existed.
        for (int i = 1; i <= 5; ++i) {
            const int no = essai::Patient(dm(), QStringLiteral("PATIENT%1").arg(i), QStringLiteral("Anne"),
                                          QStringLiteral("%1").arg(100 + i));
            ligne(no, fixtures::kPreviscan.cip);
        }
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        EtiquettesAvk e(dm(), dib.get());
        const report::Document doc = page(e);
        QCOMPARE(int(e.lignes.size()), 5);
        // Five lines make a group of four and a group of one, and each group takes seven rows, so
        // 14 rows. Row 8 opens the second group: the fifth patient in DETAIL1 and nothing in
        // DETAIL2.
        QCOMPARE(dm().ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT")).toInt(), 14);
        QCOMPARE(essai::ColonnePrint(dm(), 8, QStringLiteral("DETAIL1")), QStringLiteral("PATIENT5 Anne"));
        QCOMPARE(essai::ColonnePrint(dm(), 8, QStringLiteral("DETAIL2")), QString());
        QCOMPARE(doc.pageCount(), 2);
        // On page 2 only column 1 is used, so column 2 is struck on all seven rows. On page 1 the
        // four lines fill column 4, which has no strike.
        QCOMPARE(int(doc.pages[1].named(QStringLiteral("QRBarre1")).size()), 0);
        QCOMPARE(int(doc.pages[1].named(QStringLiteral("QRBarre2")).size()), 7);
        QCOMPARE(int(doc.pages[0].named(QStringLiteral("QRBarre4")).size()), 0);
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        essai::Images(doc, QStringLiteral("avk-cinq-lignes"));
    }

    void lignesRetenues()
    {
        // By the 13-digit code, as a line imported with it keeps it.
        ligne(banc->patient, fixtures::kPreviscan.cip13, 1);
        // Not flagged, archived, ended before the week, inactive patient: left out.
        ligne(banc->patient, fixtures::kDoliprane.cip, 2);
        const int archivee = ligne(banc->patient, fixtures::kPreviscan.cip, 3);
        // The comment above calls the line with this order-number value archived.
        rapport::Colonnes(dm(), archivee, {{QStringLiteral("NUMEROORDO"), QStringLiteral("20/03/2024")}});
        const int finie = ligne(banc->patient, fixtures::kPreviscan.cip, 4);
        // The end date falls on the Sunday before the week, so the line is left out.
        rapport::Colonnes(dm(), finie, {{QStringLiteral("DATEFIN"), essai::Lundi - 1}});
        // Created after `init`'s update and never activated, so the patient is inactive.
        const int inactif = essai::Patient(dm(), QStringLiteral("ABSENT"), QStringLiteral("Luc"));
        ligne(inactif, fixtures::kPreviscan.cip);
        EtiquettesAvk e(dm(), dib.get());
        e.JvDate = essai::Lundi;
        e.Affiche();
        QCOMPARE(int(e.lignes.size()), 1);
        QCOMPARE(e.lignes[0].Jour[6].Cip, fixtures::kPreviscan.cip13);
        // Unticked lines print no label; an empty list prints nothing.
        e.toutCocher(false);
        QVERIFY(e.lignesCochees().empty());
        QVERIFY(LignesPrintAvk(e.lignesCochees(), essai::Lundi).empty());
    }

    void boiteEtTitres_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("titre1");
        QTest::addColumn<QString>("attendu1");
        QTest::addColumn<QString>("attendu2");
        QTest::addColumn<QString>("dose");
        // Type 1 is contraceptives. An empty first title falls back to "CONTRACEPTIFS HORMONAUX",
        // and the second title is two spaces. Type 0 keeps the INR line as its second title even
        // under a dossier title.
        QTest::newRow("contraceptifs") << 1 << QString() << QStringLiteral("CONTRACEPTIFS HORMONAUX")
                                       << QStringLiteral("  ") << QStringLiteral("2");
        QTest::newRow("contraceptifs, titre du dossier")
            << 1 << QStringLiteral("PILULES DU SERVICE") << QStringLiteral("PILULES DU SERVICE") << QStringLiteral("  ")
            << QStringLiteral("2");
        QTest::newRow("AVK, titre du dossier")
            << 0 << QStringLiteral("SUIVI INR") << QStringLiteral("SUIVI INR")
            << QStringLiteral("Posologies à adapter en fonction de l'INR") << QStringLiteral(" ");
    }
    void boiteEtTitres()
    {
        QFETCH(int, type);
        QFETCH(QString, titre1);
        QFETCH(QString, attendu1);
        QFETCH(QString, attendu2);
        QFETCH(QString, dose);
        essai::Ligne l;
        l.nom = type == 1 ? QStringLiteral("LEELOO") : QStringLiteral("PREVISCAN");
        l.cip = type == 1 ? kLeeloo.cip : fixtures::kPreviscan.cip;
        // Quantities of 1 in the first and fourth slots. The dose-time text is expected to read
        // "-MATINNUIT" once spaces are removed, and the contraceptive dose box is expected to read
        // "2".
        l.qte = {1, 0, 0, 1, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), banc->patient, l);
        EtiquettesAvk e(dm(), dib.get());
        // Stores the first title with an empty second one; `Titre1` reads the stored value back.
        e.EnregistreTitres(titre1, QString());
        QCOMPARE(e.Titre1(), titre1);
        const report::Document doc = page(e, TypeProduitAvk(type));
        const report::Page &p = doc.pages[0];
        QCOMPARE(p.item(QStringLiteral("QRTitre1"))->text, attendu1);
        QCOMPARE(p.item(QStringLiteral("QRTitre2"))->text, attendu2);
        QCOMPARE(essai::SansBlancs(Textes(p, QStringLiteral("QRHoraire1")).first()), QStringLiteral("-MATINNUIT"));
        QCOMPARE(Textes(p, QStringLiteral("QRDose1")).first(), dose);
        essai::Images(doc, QStringLiteral("avk-type%1").arg(type));
    }

    void nomLongSurDeuxLignes()
    {
        // One resident of a long name among others: the whole sheet prints,
        // his name on two lines of his labels, the room and the drug under it.
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres);
        const int long_ = essai::Patient(dm(), QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY"),
                                         QStringLiteral("Marie-Clémentine"), QStringLiteral("12"));
        // Activates the long-named patient, who was created after `init`.
        dm().ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        ligne(banc->patient, fixtures::kPreviscan.cip);
        ligne(long_, fixtures::kPreviscan.cip);
        EtiquettesAvk e(dm(), dib.get());
        e.Type = TypeProduitAvk::Antivitaminiques;
        e.JvDate = essai::Lundi;
        e.Affiche();
        QCOMPARE(int(e.lignes.size()), 2);
        // Goes through the full print path rather than `page`, so the run's prompts and cut texts
        // can be checked.
        e.Imprime();
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        // No prompt means the run raised no message.
        QCOMPARE(banc->app->prompts.texts(), QStringList());
        const report::Document &doc = banc->backend.jobs.front().document;
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        QVERIFY(doc.cut().empty());
        essai::Images(doc, QStringLiteral("avk-nom-long"));
        const report::Page p = rapport::Tout(doc);
        // Ordered by name: the long name in the first column.
        const report::PageItem *nom = p.item(QStringLiteral("QRPatient1"));
        QVERIFY(nom->text.contains(QLatin1Char('\n')));
        QCOMPARE(essai::SansBlancs(nom->text), essai::SansBlancs(QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY Marie-Clémentine")));
        // The room starts at or below the name's bottom edge, allowing 0.01 for rounding.
        QVERIFY(p.item(QStringLiteral("QRChambre1"))->rect.top() >= nom->rect.bottom() - 0.01);
        QVERIFY(p.item(QStringLiteral("QRProduit1"))->rect.top() > p.item(QStringLiteral("QRChambre1"))->rect.top());
        // The short name keeps its line.
        QVERIFY(!p.item(QStringLiteral("QRPatient2"))->text.contains(QLatin1Char('\n')));
    }
};

QTEST_MAIN(TestEtiquettesAvk)
#include "test_etiquettesavk.moc"
