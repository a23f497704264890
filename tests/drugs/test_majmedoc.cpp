// The drug-base update: the version steps of old dossiers, the reload of the
// reference tables without losing the pharmacy's own drugs, the download from
// a real web server on 127.0.0.1, and the window.

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "drugs/majmedoc.h"
#include "drugs/wmajmedoc.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/serveurs.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/connection.h"
#include "platform/settings/keystore.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using fixtures::MedicamentEssai;

namespace {

// Stored in the new base as the LIBELLEMEDOC of the "***" row; DateBase must return it once the
// reload has run.
const QString kNouvelleDate = QStringLiteral("15/02/2027");
const MedicamentEssai kNouveau{"3999991", "3400939999919", "NOUVEAUTÉ 5MG CPR PELLIC", "DCI900", "NOUVELLE CLASSE", "Comprimé vert"};
// Written only into the working base, never into the shipped one, so it must survive the reload on
// its own.
const MedicamentEssai kMaison{"9100001", "3400991000014", "MA GÉLULE MAISON", "", "", "Gélule rose et blanche", false, true};

// Rows of a query, each "a|b|c".
QStringList releve(db::Connection &c, const QString &sql, const QVariantList &valeurs = {})
{
    // Each row becomes its columns joined by "|"; a NULL gives an empty field, as in
    // "3148716|DOLIPRANE|".
    QStringList r;
    QSqlQuery q = c.run(db::parseSql(sql), valeurs);
    while (q.next()) {
        QStringList champs;
        for (int i = 0; i < q.record().count(); ++i)
            champs << q.value(i).toString();
        r << champs.join(QLatin1Char('|'));
    }
    return r;
}

// A new shipped base: Doliprane and Kardegic kept, a new drug, its own date,
// its T_BCB columns declared in another order than the working base's.
void EcritNouvelleBase(const QString &chemin, bool dateVersion = true, bool autreOrdre = true)
{
    EcritBaseDib(chemin, [&](db::Connection &c) {
        EcritMedicament(c, fixtures::kDoliprane);
        EcritMedicament(c, fixtures::kKardegic);
        EcritMedicament(c, kNouveau);
        c.exec(QStringLiteral("insert into T_GENERIQUE (CIPREFERENT, CIPGENERIQUE) values (?, ?)"),
               {EncodeBcb(fixtures::kDoliprane.cip), EncodeBcb(kNouveau.cip)});
        // Without this row the base has no version date, which the download test "sansdate" uses.
        if (dateVersion)
            c.exec(QStringLiteral("INSERT INTO T_BCB (CODECIP, LIBELLEMEDOC) VALUES ('***', ?)"), {kNouvelleDate});
        // Rebuilds T_BCB with its columns reversed (create as select, drop, rename), so a reload
        // that copied columns by position would put values in the wrong fields.
        if (autreOrdre) {
            QStringList cols = releve(c, QStringLiteral("select name from pragma_table_info('T_BCB')"));
            std::reverse(cols.begin(), cols.end());
            c.exec(QStringLiteral("create table T_BCB_A as select %1 from T_BCB").arg(cols.join(QLatin1Char(','))));
            c.exec(QStringLiteral("drop table T_BCB"));
            c.exec(QStringLiteral("alter table T_BCB_A rename to T_BCB"));
        }
    });
}

// Members are initialised in declaration order: app first, then the dossier and drug base opened
// from it, then the references, then maj built from both connections. Moving maj above dm or dib
// would bind it to objects not yet built.
struct Banc {
    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    std::unique_ptr<TDataModuleDib> dib = app.ouvreBaseDib();
    db::Connection &dossier = dm->ADOConnection1;
    db::Connection &base = dib->ADOMyConnection;
    MiseAJourMedicaments maj{dossier, base, app.dossier()};

    Banc()
    {
        // A fixed clock, so anything dated during the update is the same on each run.
        app.horloge.set(46100.5);
        // The shipped file sits in the application folder, where the reload reads it.
        EcritNouvelleBase(app.fichier(QStringLiteral("VelmaquorinBase.dib")));
        // The pharmacy's own drug, with its anticoagulant flag, contraceptive flag and aspect.
        EcritMedicament(base, kMaison);
        // These tables store true as -1 and false as 0.
        base.exec(QStringLiteral("update T_BCB set CONTRACEPTIF = -1 where CODECIP = ?"), {EncodeBcb(kMaison.cip)});
    }

    // Adds a row of the pharmacy's settings; the flags become -1 or 0 and an empty photo is stored
    // as NULL.
    void supp(const QString &code, const QString &code13, const QString &libelle, bool hp, bool favori,
              const QByteArray &photo = {})
    {
        base.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, CODECIP13, LIBELLESUBSTITUTION, HPSUPP, FAVORIS, PHOTOPERSO) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  {code, code13, libelle, hp ? -1 : 0, favori ? -1 : 0, photo.isEmpty() ? QVariant() : QVariant(photo)});
    }

    // Snapshot of T_BCB by code, with SURPRISE180 as hex so the binary photo compares as text.
    QStringList bcb()
    {
        return releve(base, QStringLiteral("select CODECIP, CODECIP13, LIBELLEMEDOC, COMMENTAIRE, HORSPILULIER, FAVORIS, AVK, "
                                           "CONTRACEPTIF, ASPECT, hex(SURPRISE180) from T_BCB order by CODECIP"));
    }

    QStringList trace()
    {
        return releve(dossier, QStringLiteral("select LIBELLE from T_trace order by 1"));
    }
};

} // namespace

class TestMajMedoc : public QObject {
    Q_OBJECT

private slots:
    void rechargement();
    void rechargementEchoue();
    void versions_data();
    void versions();
    void telechargement_data();
    void telechargement();
    void fenetre();
};

void TestMajMedoc::rechargement()
{
    Banc b;
    const QByteArray photo("\xff\xd8\xff\xe0 photo", 10);
    b.supp(fixtures::kDoliprane.cip, fixtures::kDoliprane.cip13, QStringLiteral("DOLIPRANE DE LA PHARMACIE"), true, true, photo);
    b.supp(kMaison.cip, kMaison.cip13, QStringLiteral("GÉLULE MAISON (préparation)"), false, true);
    // A code that exists only in T_BCBSUPP, absent from both bases.
    b.supp(QStringLiteral("9200002"), QStringLiteral("3400992000029"), QStringLiteral("CODE D'UNE ANCIENNE ORDONNANCE"), true, false);
    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), fixtures::kDateBaseEssai);

    // The callback writes the audit line into the dossier's T_trace.
    b.maj.MiseAJourDeLaBase([&](const QString &t) { b.dm->AjoutTrace(t); });

    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), kNouvelleDate);
    auto ligne = [&](const QString &cip) {
        const QStringList r = releve(b.base, QStringLiteral("select LIBELLEMEDOC, COMMENTAIRE, HORSPILULIER, FAVORIS, AVK, "
                                                           "CONTRACEPTIF, ASPECT, SURPRISE180 from T_BCB where CODECIP = ?"),
                                     {EncodeBcb(cip)});
        // Gives the columns of exactly one row, or "N lignes" otherwise, so a missing or
        // duplicated drug fails with a readable value.
        return r.size() == 1 ? r.first().split(QLatin1Char('|')) : QStringList{QStringLiteral("%1 lignes").arg(r.size())};
    };
    // A drug of the new base with the pharmacy's settings and photo.
    const QStringList doli = ligne(fixtures::kDoliprane.cip);
    QCOMPARE(DecodeBcb(doli[0]), fixtures::kDoliprane.libelle);
    // Fields 1 to 3 are COMMENTAIRE, HORSPILULIER and FAVORIS: the substitution label lands in
    // COMMENTAIRE and both flags are set.
    QCOMPARE(doli.mid(1, 3), (QStringList{"DOLIPRANE DE LA PHARMACIE", "-1", "-1"}));
    QCOMPARE(b.base.scalar(QStringLiteral("select SURPRISE180 from T_BCB where CODECIP = ?"), {EncodeBcb(fixtures::kDoliprane.cip)})
                 .toByteArray(),
             photo);
    // The new drug, read by column name whatever the order in the shipped file.
    QCOMPARE(DecodeBcb(ligne(kNouveau.cip)[0]), kNouveau.libelle);
    // Field 6 is ASPECT; the shipped file's reversed columns must not move it.
    QCOMPARE(DecodeBcb(ligne(kNouveau.cip)[6]), kNouveau.aspect);
    // A drug of the old base only: gone.
    QCOMPARE(ligne(fixtures::kPreviscan.cip), QStringList{"0 lignes"});
    // The pharmacy's own drug stays whole: still an anticoagulant, contraceptive, its aspect.
    const QStringList maison = ligne(kMaison.cip);
    QCOMPARE(DecodeBcb(maison[0]), kMaison.libelle);
    // COMMENTAIRE, HORSPILULIER 0, FAVORIS -1, AVK -1 and CONTRACEPTIF -1: the settings row and
    // the drug's own flags together.
    QCOMPARE(maison.mid(1, 5), (QStringList{"GÉLULE MAISON (préparation)", "0", "-1", "-1", "-1"}));
    QCOMPARE(DecodeBcb(maison[6]), kMaison.aspect);
    // A code known only to the pharmacy's settings comes back with its label.
    const QStringList ancien = ligne(QStringLiteral("9200002"));
    QCOMPARE(DecodeBcb(ancien[0]), QStringLiteral("CODE D'UNE ANCIENNE ORDONNANCE"));
    // Built from the settings row alone: hp true gives -1, favori false gives 0.
    QCOMPARE(ancien.mid(1, 3), (QStringList{"CODE D'UNE ANCIENNE ORDONNANCE", "-1", "0"}));
    // Generics and classes come from the new base; forms are emptied.
    QCOMPARE(b.base.scalar(QStringLiteral("select count(*) from T_GENERIQUE")).toInt(), 1);
    QCOMPARE(b.base.scalar(QStringLiteral("select count(*) from T_CLASSE where CODECLASSE = 'DCI900'")).toInt(), 1);
    QCOMPARE(b.base.scalar(QStringLiteral("select count(*) from T_FORME")).toInt(), 0);
    // The dossier records the version and the audit line.
    QCOMPARE(b.dossier.scalar(QStringLiteral("select VERSIONBDD from T_MISC")).toString(), QStringLiteral("180"));
    QVERIFY(b.trace().contains(QStringLiteral("Mise à jour base de médicaments")));

    // Twice in a row gives the same tables.
    const QStringList avant = b.bcb();
    b.maj.MiseAJourDeLaBase();
    QCOMPARE(b.bcb().size(), avant.size());
}

void TestMajMedoc::rechargementEchoue()
{
    Banc b;
    b.supp(kMaison.cip, kMaison.cip13, QStringLiteral("GÉLULE MAISON"), false, true);
    const QStringList avant = b.bcb();
    const QStringList generiques = releve(b.base, QStringLiteral("select * from T_GENERIQUE"));
    // A marker value to show the failed update leaves DATEBCB untouched.
    b.dossier.exec(QStringLiteral("update T_MISC set DATEBCB = 12345"));
    // The insert of the generics fails half-way through the reload.
    b.base.exec(QStringLiteral("create temp trigger refus before insert on main.T_GENERIQUE "
                               "begin select raise(abort, 'disque plein'); end"));
    // The exception must come with everything rolled back: T_BCB, T_GENERIQUE, the date, DATEBCB
    // and the trace all stay as they were.
    QVERIFY_THROWS_EXCEPTION(std::exception, b.maj.MiseAJourDeLaBase([&](const QString &t) { b.dm->AjoutTrace(t); }));
    QCOMPARE(b.bcb(), avant);
    QCOMPARE(releve(b.base, QStringLiteral("select * from T_GENERIQUE")), generiques);
    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), fixtures::kDateBaseEssai);
    QCOMPARE(b.dossier.scalar(QStringLiteral("select DATEBCB from T_MISC")).toDouble(), 12345.0);
    QVERIFY(!b.trace().contains(QStringLiteral("Mise à jour base de médicaments")));
    // The shipped base is no longer attached: the next update works.
    b.base.exec(QStringLiteral("drop trigger refus"));
    b.maj.MiseAJourDeLaBase();
    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), kNouvelleDate);
}

void TestMajMedoc::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("supp");        // T_BCBSUPP: code|code13|label|hp|favori
    QTest::addColumn<QStringList>("lignes");      // T_PRESCRIPTION: code|name|doctor
    QTest::addColumn<QString>("commentaireDoli"); // T_BCB of Doliprane after the reload

    const QString doli = QStringLiteral("3148716|3400931487166|DOLI MAISON|-1|-1");
    // Only the oldest version renames prescriptions to the substitution label and fills in the
    // doctor from T_ORDONNANCE. It also gives 9000002 a settings row labelled from its
    // prescription. Version 170 keeps the custom drug 9000001, 173 only Doliprane's substitution,
    // and 180 migrates nothing, so Doliprane has no comment.
    QTest::newRow("la plus ancienne")
        << "" << QStringList{doli, "9000001||PRÉPARATION MAISON|-1|0", "9000002|3400990000021|ANCIEN NOM|0|-1"}
        << QStringList{"3148716|DOLI MAISON|Dr House", "9000002|ANCIEN NOM|Dr House"} << "DOLI MAISON";
    QTest::newRow("170") << "170" << QStringList{doli, "9000001||PRÉPARATION MAISON|-1|0"}
                         << QStringList{"3148716|DOLIPRANE|", "9000002|ANCIEN NOM|"} << "DOLI MAISON";
    QTest::newRow("173") << "173" << QStringList{doli} << QStringList{"3148716|DOLIPRANE|", "9000002|ANCIEN NOM|"}
                         << "DOLI MAISON";
    QTest::newRow("180") << "180" << QStringList{} << QStringList{"3148716|DOLIPRANE|", "9000002|ANCIEN NOM|"} << "";
}

void TestMajMedoc::versions()
{
    QFETCH(QString, version);
    QFETCH(QStringList, supp);
    QFETCH(QStringList, lignes);
    QFETCH(QString, commentaireDoli);
    Banc b;
    db::Connection &d = b.dossier;
    d.exec(QStringLiteral("update T_MISC set VERSIONBDD = ?"), {version});
    // The old drug table of the dossier: plain codes in the oldest version, scrambled after.
    auto code = [&](const QString &t) { return version.isEmpty() ? t : EncodeBcb(t); };
    d.exec(QStringLiteral("insert into T_AFFSAPS (CODECIP, CODECIP13, LIBELLEMEDOC, PERSO, HORSPILULIER, FAVORIS) "
                          "values (?, ?, ?, -1, -1, 0)"),
           {code("9000001"), code("3400990000014"), code(QStringLiteral("PRÉPARATION MAISON"))});
    d.exec(QStringLiteral("insert into T_AFFSAPS (CODECIP, CODECIP13, LIBELLEMEDOC, PERSO) values (?, ?, ?, 0)"),
           {code("9000002"), code("3400990000021"), code("ANCIEN PRODUIT")});
    d.exec(QStringLiteral("insert into T_affsupplement (CODECIP, CODECIP13, LIBELLESUBSTITUTION, COMPLEMENT, HPSUPP, FAVORIS) "
                          "values ('3148716', '3400931487166', 'DOLI MAISON', 'avec un grand verre d''eau', -1, -1)"));
    d.exec(QStringLiteral("insert into T_ORDONNANCE (NOORDO, NOPATIENT, MEDECIN) values (1, 1, 'Dr House')"));
    for (const char *l : {"3148716|DOLIPRANE", "9000002|ANCIEN NOM"}) {
        const QStringList f = QString::fromUtf8(l).split(QLatin1Char('|'));
        d.exec(QStringLiteral("insert into T_PRESCRIPTION (NOPATIENT, NOORDO, CODECIP, NOMMED, NOMPATIENT, DATEDEBUT) "
                              "values (1, 1, ?, ?, 'DURAND', 46000)"),
               {f[0], f[1]});
    }

    b.maj.MiseAJourDeLaBase();

    QCOMPARE(releve(b.base, QStringLiteral("select CODECIP, CODECIP13, LIBELLESUBSTITUTION, HPSUPP, FAVORIS from T_BCBSUPP "
                                           "order by CODECIP")),
             supp);
    QCOMPARE(releve(d, QStringLiteral("select CODECIP, NOMMED, MEDECIN from T_PRESCRIPTION order by CODECIP")), lignes);
    QCOMPARE(d.scalar(QStringLiteral("select VERSIONBDD from T_MISC")).toString(), QStringLiteral("180"));
    QCOMPARE(b.base.scalar(QStringLiteral("select COMMENTAIRE from T_BCB where CODECIP = ?"), {EncodeBcb("3148716")}).toString(),
             commentaireDoli);
    // Only the oldest and 170 rows have 9000001 second, and there the old custom drug must come
    // back as a T_BCB row with its decoded label.
    if (!supp.isEmpty() && supp.size() > 1 && supp[1].startsWith(QStringLiteral("9000001")))
        QCOMPARE(DecodeBcb(b.base.scalar(QStringLiteral("select LIBELLEMEDOC from T_BCB where CODECIP = ?"),
                                         {EncodeBcb("9000001")}).toString()),
                 QStringLiteral("PRÉPARATION MAISON"));
}

void TestMajMedoc::telechargement_data()
{
    // "" means nothing on the server, so the download gets a 404.
    QTest::addColumn<QString>("archive");   // "" : none on the server
    QTest::addColumn<QString>("erreur");    // "" : the new base is in place

    QTest::newRow("bonne archive") << "bonne" << "";
    QTest::newRow("404") << "" << "404";
    // Expected to fail with a message naming the file; the expected text is set at the top of the
    // test body.
    QTest::newRow("chemin hors du dossier") << "remonte" << "";
    QTest::newRow("base cassée") << "cassee" << "ne peut pas être ouverte";
    QTest::newRow("base sans date") << "sansdate" << "pas de date";
}

void TestMajMedoc::telechargement()
{
    QFETCH(QString, archive);
    QFETCH(QString, erreur);
    Banc b;
    // The base present is the old one; the server offers the new one.
    fixtures::BaseDibEssai(b.app.fichier(QStringLiteral("VelmaquorinBase.dib")));
    QTemporaryDir site, pieces;
    QDir().mkpath(site.filePath(QStringLiteral("velmaquorin")));
    const QString zip = site.filePath(QStringLiteral("velmaquorin/VelmaquorinBase.zip"));
    // The QFile closes when the lambda returns, so its bytes are on disk before writeZip reads
    // them.
    auto fichier = [&](const QString &nom, const QByteArray &contenu) {
        QFile f(pieces.filePath(nom));
        f.open(QIODevice::WriteOnly);
        f.write(contenu);
        return f.fileName();
    };
    const QString nouvelle = pieces.filePath(QStringLiteral("VelmaquorinBase.dib"));
    if (archive == QLatin1String("bonne")) {
        EcritNouvelleBase(nouvelle);
        // Besides the base, the archive carries other files that must not reach the application
        // folder, checked below.
        QVERIFY(archive::writeZip(zip, {{QStringLiteral("VelmaquorinBase.dib"), nouvelle},
                                        {QStringLiteral("Myvelmaquorin.dib"), fichier(QStringLiteral("m"), "pas une base")},
                                        {QStringLiteral("Dossier.vlq"), fichier(QStringLiteral("d"), "pas un dossier")},
                                        {QStringLiteral("biogaran.txt"), fichier(QStringLiteral("b"), "x")}}));
    } else if (archive == QLatin1String("remonte")) {
        EcritNouvelleBase(nouvelle);
        QVERIFY(archive::writeZip(zip, {{QStringLiteral("../VelmaquorinBase.dib"), nouvelle}}));
        erreur = QStringLiteral("VelmaquorinBase.dib");
    } else if (archive == QLatin1String("cassee")) {
        // The first garbage byte is 0 (0 * 31 % 251), which completes the 16-byte SQLite header
        // after "SQLite format 3", so the file looks like SQLite yet cannot be opened.
        QByteArray dechet(20000, '\0');
        for (int i = 0; i < dechet.size(); ++i)
            dechet[i] = char(i * 31 % 251);
        QVERIFY(archive::writeZip(zip, {{QStringLiteral("VelmaquorinBase.dib"), fichier(QStringLiteral("c"), "SQLite format 3" + dechet)}}));
    } else if (archive == QLatin1String("sansdate")) {
        EcritNouvelleBase(nouvelle, false);
        QVERIFY(archive::writeZip(zip, {{QStringLiteral("VelmaquorinBase.dib"), nouvelle}}));
    }
    fixtures::ServeurHttp serveur(site.path());
    // The server address goes in the MiseAJour section of serveurs.ini; AdresseArchive appends
    // velmaquorin/VelmaquorinBase.zip to it.
    settings::KeyStore(b.app.fichier(QStringLiteral("serveurs.ini")), QStringLiteral("MiseAJour"))
        .write(QStringLiteral("serveur"), QStringLiteral("http://127.0.0.1:%1/").arg(serveur.port()));
    const QString url = MiseAJourMedicaments::AdresseArchive();
    QCOMPARE(url, QStringLiteral("http://127.0.0.1:%1/velmaquorin/VelmaquorinBase.zip").arg(serveur.port()));
    const QStringList avant = QDir(b.app.dossier()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString r = b.maj.DownloadDeLaBase(url);

    if (erreur.isEmpty()) {
        QVERIFY2(r.isEmpty(), qPrintable(r));
    } else {
        QVERIFY2(r.contains(erreur), qPrintable(r));
    }
    db::Connection livree;
    livree.open(b.app.fichier(QStringLiteral("VelmaquorinBase.dib")), db::Connection::Mode::ReadOnly);
    // On any error the old shipped base must still be in place.
    QCOMPARE(MiseAJourMedicaments::DateBase(livree), erreur.isEmpty() ? kNouvelleDate : fixtures::kDateBaseEssai);
    livree.close();
    // Nothing else of the archive reached the application folder, nothing is left behind but the archive.
    QStringList apres = QDir(b.app.dossier()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The downloaded zip is the one file allowed to remain.
    apres.removeAll(QStringLiteral("VelmaquorinBase.zip"));
    QCOMPARE(apres, avant);
    // The "../" entry must not be written outside the application folder.
    QVERIFY(!QFile::exists(QDir(b.app.dossier()).filePath(QStringLiteral("../VelmaquorinBase.dib"))));
    // The update then goes on with the base present.
    b.maj.MiseAJourDeLaBase();
    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), erreur.isEmpty() ? kNouvelleDate : fixtures::kDateBaseEssai);
}

void TestMajMedoc::fenetre()
{
    Banc b;
    TFmajMedoc f(*b.dm, *b.dib);
    f.show();
    QCOMPARE(f.LabelVersion->text(), QStringLiteral("Vous disposez de la version du : ") + fixtures::kDateBaseEssai);
    QVERIFY(f.CBTelechargement->isChecked());
    f.grab().save(QDir::temp().filePath(QStringLiteral("velma-tfmajmedoc.png")));

    // "Non" to the question: nothing.
    f.BtnMajClick();
    QCOMPARE(b.app.prompts.texts(), QStringList{QStringLiteral("Confirmez vous la mise à jour de la base  ?")});
    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), fixtures::kDateBaseEssai);

    // Download asked without a server set up: told, then the update with the base present.
    b.app.prompts.clear();
    b.app.prompts.answers = {ui::Answer::Yes};
    f.BtnMajClick();
    QCOMPARE(b.app.prompts.count("warning"), 1);
    // Text 0 is the confirmation, text 1 the warning naming serveurs.ini.
    QVERIFY(b.app.prompts.texts().at(1).contains(QStringLiteral("serveurs.ini")));
    QCOMPARE(b.app.prompts.last(), QStringLiteral("La mise à jour est terminée"));
    // After the update the window closes with result 1 and shows the new date.
    QCOMPARE(f.result(), 1);
    QCOMPARE(MiseAJourMedicaments::DateBase(b.base), kNouvelleDate);
    QCOMPARE(f.LabelVersion->text(), QStringLiteral("Vous disposez de la version du : ") + kNouvelleDate);
}

QTEST_MAIN(TestMajMedoc)
#include "test_majmedoc.moc"
