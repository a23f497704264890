// The pharmacy's own drugs and its settings of any drug: the detail checks,
// adding, modifying and deleting, and the copy of the settings in T_BCBSUPP.
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "drugs/medicamentsbcb.h"
#include "drugs/recherchebcb.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"

#include <QtTest>

// Each test function gets a new fixture application and drug module from init, and several tests
// count rows in T_BCBSUPP as if it starts empty, which relies on that. cleanup releases the module
// before the application, in the same order the members are destroyed.
class TestMedicamentsBcb : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDataModuleDib> dib;

    // The search of the chooser on a text, as the window runs it.
    void cherche(db::Dataset &q, const QString &texte) { OuvreRechercheBcb(q, ConstruitRechercheBcb(texte)); }

    // Reads the settings row of a 7-digit code back from T_BCBSUPP. When exactly one row matches
    // it returns the five columns the tests compare. Otherwise it returns a one-element list
    // holding the row count, so a missing row compares equal to {0} and a duplicate shows as {2}.
    QVariantList supp(const QString &code)
    {
        db::Dataset s(&dib->ADOMyConnection);
        s.setSql("select * from T_BCBSUPP where CODECIP = :c");
        s.setParam("c", code);
        s.Open();
        if (s.RecordCount() != 1)
            return {s.RecordCount()};
        return {s.FieldByName("CODECIP13").asString(), s.FieldByName("LIBELLESUBSTITUTION").asString(),
                s.FieldByName("COMPLEMENT").asString(), s.FieldByName("HPSUPP").asBoolean(),
                s.FieldByName("FAVORIS").asBoolean()};
    }

    // A complete record for a code the fixture base does not hold, which ajout inserts. ajout
    // expects COMMENTAIRE to take the main label, so the personal label set here is not used when
    // adding.
    FicheBcb nouveau()
    {
        FicheBcb f;
        f.cip7 = "9000017";
        f.cip13 = "3400990000177";
        f.libelle = "PREPARATION OFFICINE GEL";
        f.condition = "28";
        f.horsPilulier = true;
        f.favoris = true;
        f.observation = "Gélule faite à l'officine";
        f.libellePerso = "IGNORE A L'AJOUT";
        return f;
    }

private slots:
    // Clearing the recorded prompts after the base is opened means later checks see only the
    // prompts raised by the test's own calls.
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dib = app->ouvreBaseDib();
        QVERIFY(dib);
        app->prompts.clear();
    }
    void cleanup()
    {
        dib.reset();
        app.reset();
    }

    // Each row gives a 7-digit and a 13-digit code and the exact message ValideFicheBcb returns;
    // an empty message means the record passes. The "empty code" row has both codes empty and gets
    // the 7-digit message, so the 7-digit code is checked first. A 7-character code starting with
    // a letter passes the length check and fails the numeric one.
    void validation_data()
    {
        QTest::addColumn<QString>("cip7");
        QTest::addColumn<QString>("cip13");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("complete") << "3148716" << "3400931487166" << "";
        QTest::newRow("6 digits") << "314871" << "3400931487166"
                                  << "Le code CIP  (7 caractéres) doit être renseigné à 7 chiffres";
        QTest::newRow("empty code") << "" << "" << "Le code CIP  (7 caractéres) doit être renseigné à 7 chiffres";
        QTest::newRow("letter first") << "A148716" << "3400931487166" << "Le code CIP  doit être numérique";
        QTest::newRow("13-digit code too short") << "3148716" << "340093148716"
                                                 << "Le code CIP 13 doit être renseigné à 13 chiffres";
        QTest::newRow("13-digit code missing") << "3148716" << "" << "Le code CIP 13 doit être renseigné à 13 chiffres";
    }
    // Only the two codes are filled in. The "complete" row passes with an empty label, so the
    // label is not checked here; AjouteMedicament rejects it instead (see ajoutIncomplet).
    void validation()
    {
        QFETCH(QString, cip7);
        QFETCH(QString, cip13);
        QFETCH(QString, erreur);
        FicheBcb f;
        f.cip7 = cip7;
        f.cip13 = cip13;
        QCOMPARE(ValideFicheBcb(f), erreur);
    }

    // The arguments are the 7-digit code, the 13-digit code, the label, the complement, the
    // outside-organizer flag and the favourite flag, in the order supp returns them. The first
    // call creates the row and the second updates it.
    void gestionSupp()
    {
        GestionSupp(*dib, "3148716", "3400931487166", "DOLI", "Blanc", true, false);
        QCOMPARE(supp("3148716"), (QVariantList{"3400931487166", "DOLI", "Blanc", true, false}));
        // An existing row keeps its 13-digit code.
        GestionSupp(*dib, "3148716", "0000000000000", "", "", false, true);
        QCOMPARE(supp("3148716"), (QVariantList{"3400931487166", "", "", false, true}));
        // GestionSupp leaves the module's QbcbSupp dataset closed once it returns.
        QVERIFY(!dib->QbcbSupp.Active());
    }

    void ajout()
    {
        const FicheBcb f = nouveau();
        // A successful add shows no prompt. The checks below read the row back directly from
        // T_BCB.
        QCOMPARE(AjouteMedicament(*dib, f), ResultatAjout::Ajoute);
        QCOMPARE(app->prompts.shown.size(), size_t(0));

        db::Dataset q(&dib->ADOMyConnection);
        q.setSql("select * from T_BCB where CODECIP = :c");
        // T_BCB stores codes and labels through EncodeBcb, so the key and the compared values are
        // encoded the same way.
        q.setParam("c", EncodeBcb("9000017"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("CODECIP13").asString(), EncodeBcb("3400990000177"));
        QCOMPARE(q.FieldByName("LIBELLEMEDOC").asString(), EncodeBcb("PREPARATION OFFICINE GEL"));
        // COMMENTAIRE holds the label as plain text, unlike LIBELLEMEDOC.
        QCOMPARE(q.FieldByName("COMMENTAIRE").asString(), QString("PREPARATION OFFICINE GEL"));
        // Yes/No columns hold -1 for yes and 0 for no. PERSO set to -1 is what ajoutIncomplet
        // counts to prove that nothing was added.
        QCOMPARE(q.FieldByName("PERSO").value().toInt(), -1);
        QCOMPARE(q.FieldByName("HORSPILULIER").value().toInt(), -1);
        QCOMPARE(q.FieldByName("FAVORIS").value().toInt(), -1);
        QCOMPARE(q.FieldByName("AVK").value().toInt(), 0);
        QCOMPARE(q.FieldByName("ARCHIVE").value().toInt(), 0);
        // The condition text "28" is stored as the number 28.0 in QTECOND.
        QCOMPARE(q.FieldByName("QTECOND").asFloat(), 28.0);
        // The settings copy takes the label as LIBELLESUBSTITUTION and the observation as
        // COMPLEMENT.
        QCOMPARE(supp("9000017"),
                 (QVariantList{"3400990000177", "PREPARATION OFFICINE GEL", "Gélule faite à l'officine", true, true}));

        // Found by every search, first among the favourites.
        for (const char *texte : {"9000017", "3400990000177", "PREPARATION", "PREPARATION GEL"}) {
            // The four texts are the 7-digit code, the 13-digit code, one word, and two words
            // where the second is not next to the first. Each must find exactly this row.
            db::Dataset r(&dib->ADOMyConnection);
            cherche(r, texte);
            QCOMPARE(r.RecordCount(), 1);
        }
        // DonneLibelle returns the label in clear for a 7-digit code, including a drug the
        // pharmacy added.
        QCOMPARE(dib->DonneLibelle("9000017"), QString("PREPARATION OFFICINE GEL"));
    }

    void ajoutCodeExistant()
    {
        FicheBcb f = nouveau();
        f.cip7 = fixtures::kDoliprane.cip;
        // The count is taken before the call so the test can show the refused add leaves T_BCB
        // unchanged.
        const int avant = dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt();
        QCOMPARE(AjouteMedicament(*dib, f), ResultatAjout::CodeExistant);
        QCOMPARE(app->prompts.texts(), QStringList{"Création impossible le code CIP existe déjà"});
        QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt(), avant);
        // No settings row is written when the insert is refused.
        QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCBSUPP").toInt(), 0);
    }

    void ajoutIncomplet()
    {
        FicheBcb f = nouveau();
        f.libelle.clear();
        // A record without a label is refused with no message at all.
        QCOMPARE(AjouteMedicament(*dib, f), ResultatAjout::Incomplet);
        QCOMPARE(app->prompts.shown.size(), size_t(0));
        // Counting PERSO <> 0 finds only rows added by the pharmacy.
        QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB where PERSO <> 0").toInt(), 0);
    }

    void sansArchiveExplicite()
    {
        // A row written without its Yes/No columns holds "no" in them, and is found.
        dib->ADOMyConnection.exec("insert into T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC) values (?, ?, ?)",
                                  {EncodeBcb("9000024"), EncodeBcb("3400990000245"), EncodeBcb("SIROP MAISON")});
        // ARCHIVE is 0 even though the insert did not name it.
        QCOMPARE(dib->ADOMyConnection.scalar("select ARCHIVE from T_BCB where CODECIP = ?", {EncodeBcb("9000024")})
                     .toInt(),
                 0);
        // The search query filters with "NOT ARCHIVE" (see requete in the search tests), so the
        // row is found only because that column is not null.
        db::Dataset r(&dib->ADOMyConnection);
        cherche(r, "SIROP");
        QCOMPARE(r.RecordCount(), 1);
    }

    void modificationSansReglages()
    {
        // KARDEGIC is outside the organizer in the reference table and has no
        // settings of the pharmacy: the dialog starts from the reference row,
        // so confirming it unchanged keeps the flag.
        db::Dataset q(&dib->ADOMyConnection);
        cherche(q, fixtures::kKardegic.cip);
        QCOMPARE(q.RecordCount(), 1);
        // FicheDeModification fills the record from the search row; the condition comes back as
        // the text "30".
        const FicheBcb f = FicheDeModification(*dib, q);
        QCOMPARE(f.cip7, fixtures::kKardegic.cip);
        QCOMPARE(f.cip13, fixtures::kKardegic.cip13);
        QCOMPARE(f.libelle, fixtures::kKardegic.libelle);
        QCOMPARE(f.aspect, fixtures::kKardegic.aspect);
        QCOMPARE(f.condition, QString("30"));
        QVERIFY(f.horsPilulier);
        QVERIFY(!f.favoris);
        QVERIFY(!f.avk);
        QVERIFY(f.libellePerso.isEmpty());
        QVERIFY(f.observation.isEmpty());

        // Confirming the unchanged record still writes a settings row. That row holds the 13-digit
        // code from the reference row and an empty label and complement.
        ModifieMedicament(*dib, q, f);
        QCOMPARE(dib->ADOMyConnection
                     .scalar("select HORSPILULIER from T_BCB where CODECIP = ?", {EncodeBcb(fixtures::kKardegic.cip)})
                     .toInt(),
                 -1);
        QCOMPARE(supp(fixtures::kKardegic.cip), (QVariantList{fixtures::kKardegic.cip13, "", "", true, false}));
    }

    void modification()
    {
        db::Dataset q(&dib->ADOMyConnection);
        cherche(q, fixtures::kPreviscan.cip);
        FicheBcb f = FicheDeModification(*dib, q);
        // The fixture row is flagged AVK in the reference table, and the record carries that flag.
        QVERIFY(f.avk);
        f.horsPilulier = false;
        f.favoris = true;
        f.contraceptif = true;
        f.libellePerso = "PREVISCAN 20 (MAISON)";
        f.observation = "Quart de comprimé le soir";
        ModifieMedicament(*dib, q, f);

        // Both tables agree.
        QCOMPARE(q.FieldByName("COMMENTAIRE").asString(), QString("PREVISCAN 20 (MAISON)"));
        // A new search reads the stored state. q was also updated in place, as the check just
        // above shows.
        db::Dataset t(&dib->ADOMyConnection);
        cherche(t, fixtures::kPreviscan.cip);
        QCOMPARE(t.FieldByName("COMMENTAIRE").asString(), QString("PREVISCAN 20 (MAISON)"));
        QCOMPARE(t.FieldByName("HORSPILULIER").asBoolean(), false);
        QCOMPARE(t.FieldByName("FAVORIS").asBoolean(), true);
        QCOMPARE(t.FieldByName("CONTRACEPTIF").asBoolean(), true);
        QCOMPARE(t.FieldByName("AVK").asBoolean(), true);
        QCOMPARE(supp(fixtures::kPreviscan.cip),
                 (QVariantList{fixtures::kPreviscan.cip13, "PREVISCAN 20 (MAISON)", "Quart de comprimé le soir", false,
                               true}));
        // LibelleAffiche returns the personal label once COMMENTAIRE holds one.
        QCOMPARE(LibelleAffiche(t), QString("PREVISCAN 20 (MAISON)"));
        // AspectEtObservation joins the aspect and the observation with one space.
        QCOMPARE(AspectEtObservation(*dib, t),
                 fixtures::kPreviscan.aspect + QString(" Quart de comprimé le soir"));
        // DonneLibelle also returns the personal label rather than the reference label.
        QCOMPARE(dib->DonneLibelle(fixtures::kPreviscan.cip), QString("PREVISCAN 20 (MAISON)"));

        // The dialog opens again on the pharmacy's settings.
        const FicheBcb encore = FicheDeModification(*dib, t);
        // A second FicheDeModification reads the personal label, observation and flags back from
        // what was written.
        QCOMPARE(encore.libellePerso, f.libellePerso);
        QCOMPARE(encore.observation, f.observation);
        QCOMPARE(encore.horsPilulier, false);
        QCOMPARE(encore.favoris, true);
    }

    void echecSansTrace()
    {
        // The settings table cannot be written: neither table changes.
        db::Dataset q(&dib->ADOMyConnection);
        cherche(q, fixtures::kKardegic.cip);
        FicheBcb f = FicheDeModification(*dib, q);
        // The record is read first; only then is the settings table dropped, so the write of the
        // settings copy fails.
        dib->ADOMyConnection.exec("drop table T_BCBSUPP");
        f.horsPilulier = false;
        f.libellePerso = "JAMAIS ECRIT";
        // The error comes out as db::DbError. q returns to Browse with its old values, and the
        // stored HORSPILULIER is still -1, so the T_BCB change was undone too.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ModifieMedicament(*dib, q, f));
        QCOMPARE(q.state(), db::Dataset::State::Browse);
        QCOMPARE(q.FieldByName("HORSPILULIER").asBoolean(), true);
        QCOMPARE(q.FieldByName("COMMENTAIRE").asString(), QString());
        QCOMPARE(dib->ADOMyConnection
                     .scalar("select HORSPILULIER from T_BCB where CODECIP = ?", {EncodeBcb(fixtures::kKardegic.cip)})
                     .toInt(),
                 -1);

        const int avant = dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt();
        // Adding fails the same way. The unchanged count and a transaction depth of 0 show that
        // nothing was kept and no transaction was left open.
        QVERIFY_THROWS_EXCEPTION(db::DbError, AjouteMedicament(*dib, nouveau()));
        QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB").toInt(), avant);
        QCOMPARE(dib->ADOMyConnection.transactionDepth(), 0);
    }

    void suppression()
    {
        // A settings row is created first so the test can see the delete remove it as well.
        GestionSupp(*dib, fixtures::kDoliprane.cip, fixtures::kDoliprane.cip13, "", "obs", false, true);
        db::Dataset q(&dib->ADOMyConnection);
        cherche(q, fixtures::kDoliprane.cip);
        QCOMPARE(q.RecordCount(), 1);
        // SupprimeMedicament deletes the current row of q, which is then empty.
        SupprimeMedicament(*dib, q);
        QVERIFY(q.IsEmpty());
        // supp returns {0}: no settings row remains.
        QCOMPARE(supp(fixtures::kDoliprane.cip), QVariantList{0});
        QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCB where CODECIP = ?",
                                             {EncodeBcb(fixtures::kDoliprane.cip)})
                     .toInt(),
                 0);
        // The other drugs stay.
        cherche(q, fixtures::kKardegic.cip);
        // The other fixture drug is still found after the delete.
        QCOMPARE(q.RecordCount(), 1);
        // Nothing to delete: nothing happens.
        cherche(q, "0000000");
        // Called on an empty dataset, the delete must return without throwing.
        SupprimeMedicament(*dib, q);
    }
};

QTEST_MAIN(TestMedicamentsBcb)
#include "test_medicamentsbcb.moc"
