// The transfer before an import (a folder copied or its archives extracted,
// an FTP folder downloaded) against real folders and a real FTP server, and
// the NetSoins orders fetched by POST from a real web server and imported.

#include "banc.h"

#include "data/globals.h"
#include "data/preferences.h"
#include "exchange/importation.h"
#include "exchange/lecteursxml.h"
#include "exchange/telechargement.h"
#include "exchange/transfert.h"
#include "fixtures/serveurpost.h"
#include "fixtures/serveurs.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using banc::Banc;

namespace {

void ecrit(const QString &chemin, const QByteArray &donnees)
{
    // Creates the parent folders first, so nested paths such as sous/cache.txt can be written. A
    // failed QVERIFY here returns only from this helper, and the calling test goes on.
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(donnees);
}

QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    // A missing file reads as "<absent>", so a comparison shows a missing file differently from an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

QStringList fichiers(const QString &dossier)
{
    // Lists only files, hidden ones included, in case-sensitive name order, so "Mauvais.ZIP" sorts
    // before "evasion.zip". Subfolders are never listed.
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// An archive made by zip with that password, holding the files (name -> contents).
void archive(const QString &chemin, const QString &motDePasse, const std::map<QString, QByteArray> &contenu)
{
    // The archive is built in a temporary folder with the external zip tool. It has to be renamed
    // out of that folder before the temporary folder is removed when the helper returns.
    QTemporaryDir travail;
    QStringList noms;
    for (const auto &[nom, octets] : contenu) {
        ecrit(travail.filePath(nom), octets);
        noms << nom;
    }
    QProcess zip;
    zip.setWorkingDirectory(travail.path());
    zip.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-P"), motDePasse,
                                                 QStringLiteral("archive.zip")} + noms);
    // The zip process gets 20 seconds; a timeout or a non-zero exit fails the test.
    QVERIFY(zip.waitForFinished(20000) && zip.exitCode() == 0);
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QVERIFY(QFile::rename(travail.filePath(QStringLiteral("archive.zip")), chemin));
}

// An archive whose one entry climbs out of the folder ("../evasion.txt").
void archiveEvasion(const QString &chemin)
{
    QProcess py;
    // Python's zipfile writes the entry names as given, which yields one entry that climbs out of
    // the folder and one plain entry, dedans.txt.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                             "    z.writestr('../evasion.txt', 'dehors')\n    z.writestr('dedans.txt', 'ok')\n"),
              chemin});
    QVERIFY(py.waitForFinished(20000) && py.exitCode() == 0);
}

} // namespace

class TestTransfert : public QObject {
    Q_OBJECT

private slots:
    void copieDisque_data();
    void copieDisque();
    void ftp();
    void ftpInjoignable();
    void importApresTransfert();
    void netSoins_data();
    void netSoins();
};

void TestTransfert::copieDisque_data()
{
    QTest::addColumn<bool>("decompresse");
    QTest::addColumn<bool>("relatif");
    QTest::addColumn<bool>("sourceVide");
    QTest::addColumn<QStringList>("destination");   // files there afterwards
    QTest::addColumn<QStringList>("source");        // files left in the source
    QTest::addColumn<int>("problemes");

    // All five files of the source, in the case-sensitive order that fichiers returns.
    const QStringList tout = {"Mauvais.ZIP", "evasion.zip", "lot.zip", "ordres.txt", "residents.xml"};
    QTest::newRow("copie") << false << false << false << tout << tout << 0;
    // With extraction, only the contents of archives reach the destination. Plain files stay in
    // the source. The two archives that cannot be extracted are renamed with ".erreur" and give
    // the two problems, while lot.zip leaves the source.
    QTest::newRow("décompression")
        << true << false << false << QStringList{"dedans.txt", "lot1.txt", "lot2.txt"}
        << QStringList{"Mauvais.ZIP.erreur", "evasion.zip.erreur", "ordres.txt", "residents.xml"} << 2;
    // An empty source gives nothing, with no problem and no error.
    QTest::newRow("décompression d'un dossier vide") << true << false << true << QStringList{} << QStringList{} << 0;
    // A relative source path is refused: nothing is copied, the source is left as it was, and the
    // error asks for a full path.
    QTest::newRow("chemin relatif") << false << true << false << QStringList{} << tout << 0;
}

void TestTransfert::copieDisque()
{
    QFETCH(bool, decompresse);
    QFETCH(bool, relatif);
    QFETCH(bool, sourceVide);
    QFETCH(QStringList, destination);
    QFETCH(QStringList, source);
    QFETCH(int, problemes);

    QTemporaryDir racine;
    const QString src = racine.filePath(QStringLiteral("source"));
    const QString dst = racine.filePath(QStringLiteral("destination"));
    QDir().mkpath(src);
    QDir().mkpath(dst);
    if (!sourceVide) {
        ecrit(src + QStringLiteral("/ordres.txt"), "ordres\r\n");
        ecrit(src + QStringLiteral("/residents.xml"), "<x/>");
        // A file in a subfolder does not appear in any expected destination list.
        ecrit(src + QStringLiteral("/sous/cache.txt"), "pas pris");
        archive(src + QStringLiteral("/lot.zip"), kMotDePasseArchives,
                {{QStringLiteral("lot1.txt"), "un"}, {QStringLiteral("lot2.txt"), "deux"}});
        // The password differs from kMotDePasseArchives, and the upper-case extension still makes
        // this file count as an archive.
        archive(src + QStringLiteral("/Mauvais.ZIP"), QStringLiteral("000"), {{QStringLiteral("m.txt"), "m"}});
        archiveEvasion(src + QStringLiteral("/evasion.zip"));
    }
    ParametresTransfert p;
    // Method 1 is the folder transfer tested here; method 2 is the FTP transfer in ftp().
    p.methode = 1;
    p.source = relatif ? QStringLiteral("source") : src;
    p.destination = dst;
    p.decompresse = decompresse;
    QStringList montres;
    TransfertPrealable t;
    // Collects every progress message, so the checks below can look at the first one and the last
    // one.
    t.Progression = [&](const QString &s) { montres << s; };
    const BilanTransfert b = t.Execute(p);

    QCOMPARE(fichiers(dst), destination);
    QCOMPARE(fichiers(src), source);
    QCOMPARE(b.problemes.size(), problemes);
    // recu is true exactly when a file reached the destination.
    QCOMPARE(b.recu, !destination.isEmpty());
    QCOMPARE(b.erreur.isEmpty(), !relatif);
    // The parent of the destination must never receive the entry that climbs out of an archive.
    QVERIFY(!QFile::exists(racine.filePath(QStringLiteral("evasion.txt"))));
    if (!destination.isEmpty())
        QCOMPARE(montres.last(), QString());
    if (decompresse && !sourceVide) {
        QCOMPARE(lit(dst + QStringLiteral("/lot2.txt")), QByteArray("deux"));
        QVERIFY2(b.problemes.join(QLatin1Char('\n')).contains(QStringLiteral("Mauvais.ZIP.erreur")),
                 qPrintable(b.problemes.join(QLatin1Char('\n'))));
    }
    if (!decompresse && !relatif) {
        QCOMPARE(lit(dst + QStringLiteral("/ordres.txt")), QByteArray("ordres\r\n"));
        // The first message names Mauvais.ZIP by its native path, the same file that the
        // case-sensitive name order puts first.
        QCOMPARE(montres.first(), QStringLiteral("Copie fichier ") + QDir::toNativeSeparators(src + QStringLiteral("/Mauvais.ZIP")));
    }
    if (relatif)
        QVERIFY2(b.erreur.contains(QStringLiteral("chemin complet")), qPrintable(b.erreur));
}

void TestTransfert::ftp()
{
    QTemporaryDir racine, local;
    const QString entrant = racine.filePath(QStringLiteral("entrant"));
    ecrit(entrant + QStringLiteral("/ordres1.txt"), "un\r\n");
    ecrit(entrant + QStringLiteral("/ordres2.xml"), "<deux/>");
    archive(entrant + QStringLiteral("/Lot.Zip"), kMotDePasseArchives, {{QStringLiteral("ordres3.txt"), "trois"}});
    archive(entrant + QStringLiteral("/faux.zip"), QStringLiteral("123"), {{QStringLiteral("y.txt"), "y"}});
    archiveEvasion(entrant + QStringLiteral("/piege.zip"));
    // A file whose name contains a backslash after two dots, so that its name looks like a path
    // above the folder.
    ecrit(entrant + QStringLiteral("/..\\x.txt"), "nom piégé");
    fixtures::ServeurFtp serveur(racine.path(), QStringLiteral("pharma"), QStringLiteral("secret"));

    ParametresTransfert p;
    p.methode = 2;
    p.destination = local.path();
    p.serveur = QStringLiteral("127.0.0.1");
    p.port = serveur.port();
    p.dossierFtp = QStringLiteral("entrant");
    p.identifiant = QStringLiteral("pharma");
    p.motDePasse = QStringLiteral("secret");
    TransfertPrealable t;
    const BilanTransfert b = t.Execute(p);

    QVERIFY(b.erreur.isEmpty());
    QVERIFY(b.recu);
    // The local copy holds the extracted files and the plain files. Archives that fail are kept
    // with ".erreur", and the file with the backslash name is never written.
    QCOMPARE(fichiers(local.path()), (QStringList{"dedans.txt", "faux.zip.erreur", "ordres1.txt", "ordres2.xml",
                                                  "ordres3.txt", "piege.zip.erreur"}));
    QCOMPARE(lit(local.filePath(QStringLiteral("ordres3.txt"))), QByteArray("trois"));
    // What arrived whole and extracted left the server; the rest stays there.
    QCOMPARE(fichiers(entrant), (QStringList{"..\\x.txt", "faux.zip", "piege.zip"}));
    const QString dit = b.problemes.join(QLatin1Char('\n'));
    // Three problems: the archive with the wrong password, the file with the backslash name and
    // the archive that climbs out.
    QCOMPARE(b.problemes.size(), 3);
    QVERIFY2(dit.contains(QStringLiteral("faux.zip.erreur")) && dit.contains(QStringLiteral("..\\x.txt"))
                 && dit.contains(QStringLiteral("piege.zip")),
             qPrintable(dit));
    QVERIFY(!QFile::exists(racine.filePath(QStringLiteral("evasion.txt"))));
    QVERIFY(!QFile::exists(QFileInfo(local.path()).absolutePath() + QStringLiteral("/evasion.txt")));
    // An archive goes from the server only after its extraction.
    const QStringList commandes = serveur.commandes();
    const qsizetype retr = commandes.indexOf(QStringLiteral("RETR Lot.Zip"));
    const qsizetype dele = commandes.indexOf(QStringLiteral("DELE entrant/Lot.Zip"));
    // The index of RETR must be found, and DELE must come after it in the server's command log.
    QVERIFY2(retr >= 0 && dele > retr, qPrintable(commandes.join(QLatin1Char('|'))));
    QVERIFY(commandes.contains(QStringLiteral("TYPE I")));

    // Told to the user.
    Banc banc;
    // A Banc is created only now, so its prompts record the announcement alone, and three problems
    // give one warning.
    TransfertPrealable::Annonce(b);
    QCOMPARE(banc.app.prompts.count(QStringLiteral("warning")), 1);
}

void TestTransfert::ftpInjoignable()
{
    Banc b;
    QTemporaryDir racine;
    int port = 0;
    {
        fixtures::ServeurFtp serveur(racine.path(), QStringLiteral("u"), QStringLiteral("p"));
        port = serveur.port();
    }
    b.dm->ADOConnection1.exec(
        QStringLiteral("update T_MISC set METHODETRANSFERT = 2, SERVEURFTP = ?, DESTINATION = ?, PROXYHOST = 'proxy', "
                       "PROXYPORT = NULL"),
        {QStringLiteral("127.0.0.1:%1").arg(port), racine.path()});
    // Refresh reloads the settings row, so the import reads the values just written.
    b.dm->ADOmisc.Refresh();
    // An empty proxy port does not stop the import any more: the transfer says
    // it could not connect, then the file dialog comes.
    OptionsImport o;
    o.format = 0;
    o.remplacer = false;
    o.transfertPrealable = true;
    Importation imp(*b.dm, *b.dib);
    QVERIFY(!imp.Demande(o));   // the file dialog, not answered, is cancelled
    QCOMPARE(b.app.prompts.count(QStringLiteral("error")), 1);
    QVERIFY2(b.app.prompts.last().startsWith(QStringLiteral("Connexion au serveur FTP impossible.")),
             qPrintable(b.app.prompts.last()));
    QVERIFY(b.app.prompts.last().contains(QStringLiteral("127.0.0.1")));
    // The file dialog is shown once, after the error from the transfer.
    QCOMPARE(int(b.dialogues.shown.size()), 1);
    // The failed connection writes nothing into the destination.
    QVERIFY(fichiers(racine.path()).isEmpty());
}

void TestTransfert::importApresTransfert()
{
    // The disk copy brings the file the dialog then offers.
    Banc b;
    QTemporaryDir source, destination;
    // The fixture is copied into the source folder, and the transfer then brings it to the
    // destination.
    QFile::copy(QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees/titan.txt"), source.filePath("titan.txt"));
    b.dm->ADOConnection1.exec(QStringLiteral("update T_MISC set METHODETRANSFERT = 1, SOURCE = ?, DESTINATION = ?, "
                                             "DECOMPRESSE = 0"),
                              {source.path(), destination.path()});
    b.dm->ADOmisc.Refresh();
    // This queued answer picks the transferred file in the file dialog that follows the transfer.
    b.dialogues.answers.push_back(destination.filePath(QStringLiteral("titan.txt")));
    OptionsImport o;
    o.format = 0;
    o.remplacer = false;
    o.transfertPrealable = true;
    o.dossier = destination.path();
    Importation imp(*b.dm, *b.dib);
    QVERIFY(imp.Importer(o));
    QCOMPARE(b.dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRESCRIPTION")).toInt(), 5);
    // The disk copy leaves the source file where it was.
    QVERIFY(QFile::exists(source.filePath(QStringLiteral("titan.txt"))));
}

void TestTransfert::netSoins_data()
{
    QTest::addColumn<int>("reponse");
    QTest::addColumn<bool>("importe");
    // Three server behaviours: a body with the orders, a status 500 and a connection cut off.
    QTest::newRow("commandes reçues") << int(fixtures::ServeurPost::Reponse::Corps) << true;
    QTest::newRow("statut 500") << int(fixtures::ServeurPost::Reponse::Statut500) << false;
    QTest::newRow("connexion coupée") << int(fixtures::ServeurPost::Reponse::Coupure) << false;
}

void TestTransfert::netSoins()
{
    QFETCH(int, reponse);
    QFETCH(bool, importe);
    Banc b;
    LitPreferences(b.app.reglages.get());
    const qint64 avant = b.Patient(QStringLiteral("AVANT"), QStringLiteral("A1"));
    // The path where the NetSoins download is kept. It is seeded with old content, so the test can
    // see whether a failure overwrites it.
    const QString precedent = b.app.fichier(kFichierNetSoins);
    ecrit(precedent, "<ancien/>");
    fixtures::ServeurPost serveur(lit(QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees/titan_gros.xml")),
                                  fixtures::ServeurPost::Reponse(reponse));
    // The server's URL goes into CHAINENETSOINS, and Refresh reloads the settings so the import
    // reads it.
    b.dm->ADOConnection1.exec(QStringLiteral("update T_MISC set CHAINENETSOINS = ?"), {serveur.url()});
    b.dm->ADOmisc.Refresh();
    OptionsImport o;
    o.format = 11;
    o.remplacer = true;
    // The answers are used in order: yes to erasing the dossier, then no to every-day coding.
    b.app.prompts.answers = {ui::Answer::Yes, ui::Answer::No};   // erase, then not every day
    Importation imp(*b.dm, *b.dib);
    QCOMPARE(imp.Importer(o), importe);
    // Resets the global flag that the import may set, so it does not carry over into later tests.
    TousLesJoursNetSoins() = false;

    const QList<QJsonObject> requetes = serveur.requetes();
    // Exactly one POST request is made, with the WebCopy agent, whether or not the server answers
    // well.
    QCOMPARE(requetes.size(), 1);
    QCOMPARE(requetes[0].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    QCOMPARE(requetes[0].value(QStringLiteral("agent")).toString(), QStringLiteral("WebCopy"));
    const int patients = b.dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT")).toInt();
    if (importe) {
        // The orders of the file replace the dossier's.
        QCOMPARE(b.dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRESCRIPTION")).toInt(), 3);
        // The import replaces the dossier, so the patient created before it is gone.
        QCOMPARE(b.dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT where NOPATIENT = ?"),
                                             {avant}).toInt(), 0);
        // The body received is saved over the previous file, byte for byte.
        QCOMPARE(lit(precedent), lit(QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees/titan_gros.xml")));
    } else {
        // Told with its cause; nothing erased, nothing imported, the previous file kept.
        QCOMPARE(patients, 1);
        QCOMPARE(b.app.prompts.count(QStringLiteral("error")), 1);
        QVERIFY2(b.app.prompts.last().contains(QStringLiteral("127.0.0.1")), qPrintable(b.app.prompts.last()));
        QCOMPARE(lit(precedent), QByteArray("<ancien/>"));
    }
    // Only one file whose name contains "Netsoins" is left in the application folder, in every
    // case.
    QCOMPARE(fichiers(b.app.dossier()).filter(QStringLiteral("Netsoins")), QStringList{kFichierNetSoins});
}

QTEST_MAIN(TestTransfert)
#include "test_transfert.moc"
