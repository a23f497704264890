// The drug search of the chooser on the shipped sample drug base: codes,
// scanned GS1 texts, one and two words at both parities, archived drugs,
// favourites first, and texts that scramble into quotes or wildcards.
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "drugs/recherchebcb.h"
#include "fixtures/dossiers.h"

#include <QtTest>

// initTestCase installs the shipped sample base once, and all test functions share it, running in
// declaration order. favorisEnTete clears FAVORIS at its end, and bandeauSansDate, which deletes a
// row, is declared last.
class TestRechercheBcb : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDataModuleDib> dib;

    // Builds the search for a text and optionally reports r.saisie, the text the box shows
    // afterwards. It then opens the search and returns the decoded 7-digit codes in the dataset's
    // order.
    QStringList cherche(const QString &texte, QString *saisie = nullptr)
    {
        db::Dataset q(&dib->ADOMyConnection);
        const RechercheBcb r = ConstruitRechercheBcb(texte);
        if (saisie)
            *saisie = r.saisie;
        OuvreRechercheBcb(q, r);
        QStringList codes;
        for (q.First(); !q.Eof(); q.Next())
            codes << DecodeBcb(q.FieldByName("CODECIP").asString());
        return codes;
    }

private slots:
    void initTestCase()
    {
        app = std::make_unique<fixtures::Application>();
        app->installeBaseLivree();
        dib = app->moduleDib();
        QVERIFY(dib->Ouvre_Mybase());
    }
    void cleanupTestCase()
    {
        dib.reset();
        app.reset();
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("saisie");     // the box after the search
        QTest::addColumn<QStringList>("codes");  // CIP 7 found, in order

        const QStringList doliprane500{"3148716"};
        QTest::newRow("7-digit code") << "3148716" << "3148716" << doliprane500;
        QTest::newRow("13 digits") << "3400931487166" << "3400931487166" << doliprane500;
        // Thirteen digits are looked up only in CODECIP13 (see requete), so a code one digit off
        // finds nothing.
        QTest::newRow("13 digits are not a 7-digit code") << "3400931487167" << "3400931487167" << QStringList();
        // The scanned text is cut to the 13 characters that follow its first three, both for the
        // search and for the box.
        QTest::newRow("GS1 scan cut to its 13-digit code")
            << QStringLiteral("0103400931487166") + QStringLiteral("17281231") + QStringLiteral("10LOT42")
            << "3400931487166" << doliprane500;
        // The same cut applies whatever the length: "01034009314871" without its first three
        // characters gives "34009314871", which matches nothing.
        QTest::newRow("14 characters cut to 11") << "01034009314871" << "34009314871" << QStringList();
        QTest::newRow("empty box: an empty code") << "" << "" << QStringList();
        // Lowercase text is uppercased in the box. The two results come back in label order.
        QTest::newRow("one word, any case") << "doliprane" << "DOLIPRANE" << QStringList{"3070873", "3148716"};
        // A single word matches only the beginning of the label.
        QTest::newRow("one word is a beginning") << "OLIPRANE" << "OLIPRANE" << QStringList();
        QTest::newRow("second word at an odd position") << "PARACETAMOL ARROW"
                                                         << "PARACETAMOL ARROW" << QStringList{"3202543"};
        QTest::newRow("second word at both parities") << "PARACETAMOL 500" << "PARACETAMOL 500"
                                                       << QStringList{"3202543", "3156123"};
        QTest::newRow("second word at an even position") << "PARACETAMOL 1G" << "PARACETAMOL 1G"
                                                          << QStringList{"3240732"};
        QTest::newRow("first word as a beginning, second anywhere")
            << "LEVOTHYROX 50" << "LEVOTHYROX 50" << QStringList{"3514052", "3041438"};
        // "MN" scrambled for an odd position is what "OL" of DOLIPRANE stores
        // at an even one: not the word.
        QTest::newRow("second word matched at its own parity only") << "DOLIPRANE MN" << "DOLIPRANE MN"
                                                                      << QStringList();
        // An archived drug is found by none of the paths: 7-digit code, 13-digit code, scan or
        // name.
        QTest::newRow("archived: 7-digit code") << "3643022" << "3643022" << QStringList();
        QTest::newRow("archived: 13 digits") << "3400936430228" << "3400936430228" << QStringList();
        QTest::newRow("archived: GS1 scan") << "010340093643022817281231" << "3400936430228" << QStringList();
        QTest::newRow("archived: name") << "DI ANTALVIC" << "DI ANTALVIC" << QStringList();
        // Scrambled, a "+" at an even position is a quote, and a ")" at an
        // even position is the "%" wildcard: both only match themselves.
        QTest::newRow("quote after scrambling") << "D+" << "D+" << QStringList();
        QTest::newRow("quote after scrambling, second word") << "DOLIPRANE +" << "DOLIPRANE +" << QStringList();
        QTest::newRow("wildcard after scrambling") << "D)" << "D)" << QStringList();
        QTest::newRow("wildcard typed") << "D%" << "D%" << QStringList();
        QTest::newRow("underscore typed") << "DOLIPRANE _" << "DOLIPRANE _" << QStringList();
        QTest::newRow("escape character typed") << "D\\" << "D\\" << QStringList();
        QTest::newRow("escape character after scrambling") << "D`" << "D`" << QStringList();
    }
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QString, saisie);
        QFETCH(QStringList, codes);
        QString apres;
        QCOMPARE(cherche(texte, &apres), codes);
        QCOMPARE(apres, saisie);
    }

    void requete_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("condition");
        QTest::newRow("code") << "3148716" << "Where codecip = :code";
        QTest::newRow("13 digits") << "3400931487166" << "Where codecip13 = :code";
        QTest::newRow("punctuation is a code") << "*12" << "Where codecip = :code";
        QTest::newRow("one word") << "ASPIRINE" << "Where Libellemedoc like :debut escape :echap";
        QTest::newRow("two words")
            << "ASPIRINE O'HARA"
            << "Where (Libellemedoc like :debut escape :echap) and ((Libellemedoc like :impair escape :echap) or "
               "(Libellemedoc like :pair escape :echap))";
    }
    // The SQL is exactly four lines: the table, the condition chosen by the text, the archive
    // filter and the order. Punctuation such as "*12" is taken as a code, not a word.
    void requete()
    {
        QFETCH(QString, texte);
        QFETCH(QString, condition);
        const RechercheBcb r = ConstruitRechercheBcb(texte);
        const QStringList lignes = r.sql.split('\n');
        QCOMPARE(lignes.size(), 4);
        QCOMPARE(lignes[0], QString("select * from T_Bcb"));
        QCOMPARE(lignes[1], condition);
        QCOMPARE(lignes[2], QString("and NOT ARCHIVE"));
        QCOMPARE(lignes[3], QString("Order by FAVORIS,LibelleMedoc"));
    }

    void motifsEchappes()
    {
        // ")" at an even position scrambles into "%": escaped, with the
        // wildcard added after it left as it is.
        const RechercheBcb r = ConstruitRechercheBcb("D)");
        // Parameter 0 is the beginning pattern: the escaped scrambled text followed by a bare "%".
        QCOMPARE(r.parametres.at(0).second.toString(), QString("B\\%%"));
        // EchappeLike puts a backslash before %, _ and the backslash itself.
        QCOMPARE(EchappeLike("a%b_c\\d"), QString("a\\%b\\_c\\\\d"));
        const RechercheBcb deux = ConstruitRechercheBcb("AB CD");
        QCOMPARE(deux.secondMot, QString("CD"));
        // Parameter 1 is the second word scrambled as typed. Parameter 2 scrambles it with one
        // extra leading character and then drops that character, which gives the word as it is
        // stored one position further on, so the two patterns cover both parities.
        QCOMPARE(deux.parametres.at(1).second.toString(), "%" + EncodeBcb("CD") + "%");
        QCOMPARE(deux.parametres.at(2).second.toString(), "%" + EncodeBcb("xCD").mid(1) + "%");
    }

    // The order is "FAVORIS" ascending, and a favourite holds -1, so MedicamentFavoris moves that
    // code ahead of the others. A search where no result is a favourite keeps its label order.
    void favorisEnTete()
    {
        QCOMPARE(cherche("DOLIPRANE"), (QStringList{"3070873", "3148716"}));
        dib->MedicamentFavoris("3148716");
        QCOMPARE(cherche("DOLIPRANE"), (QStringList{"3148716", "3070873"}));
        QCOMPARE(cherche("PARACETAMOL 500"), (QStringList{"3202543", "3156123"}));
        // Clearing every favourite keeps the shared base as the later tests expect it.
        dib->ADOMyConnection.exec("update T_BCB set FAVORIS = 0");
    }

    // The shipped base is dated 01/12/2026. The banner appears only when the given date is more
    // than 60 days later: 0 and 60 days show nothing, 61 days shows the text.
    void bandeau_data()
    {
        QTest::addColumn<int>("jours");
        QTest::addColumn<bool>("montre");
        QTest::newRow("60 days") << 60 << false;
        QTest::newRow("61 days") << 61 << true;
        QTest::newRow("today") << 0 << false;
    }
    void bandeau()
    {
        QFETCH(int, jours);
        QFETCH(bool, montre);
        // rtl::TDateTime counts in days, so adding jours moves the date by that many days.
        const rtl::TDateTime date = rtl::fromDate(QDate(2026, 12, 1));
        const QString texte = BandeauMiseAJour(dib->ADOMyConnection, date + jours);
        QCOMPARE(!texte.isEmpty(), montre);
        if (montre)
            QCOMPARE(texte, QString("Votre base de données est du 01/12/2026. Pour la mettre à jour, cliquez ici"));
    }
    // The base date is read from LIBELLEMEDOC of the row whose CODECIP is '***'. Text that is not
    // a date, or no such row at all, gives no banner rather than an error.
    void bandeauSansDate()
    {
        db::Connection &c = dib->ADOMyConnection;
        c.exec("update T_BCB set LIBELLEMEDOC = 'pas une date' where CODECIP = '***'");
        QCOMPARE(BandeauMiseAJour(c, rtl::fromDate(QDate(2030, 1, 1))), QString());
        c.exec("delete from T_BCB where CODECIP = '***'");
        QCOMPARE(BandeauMiseAJour(c, rtl::fromDate(QDate(2030, 1, 1))), QString());
    }
};

QTEST_MAIN(TestRechercheBcb)
#include "test_recherchebcb.moc"
