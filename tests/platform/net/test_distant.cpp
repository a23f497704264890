// Names listed, files fetched and deleted on an FTP server, and the answer
// of a POST kept in a file, against real servers on 127.0.0.1.

#include "fixtures/serveurpost.h"
#include "fixtures/serveurs.h"
#include "platform/net/distant.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using fixtures::ServeurFtp;
using fixtures::ServeurPost;

namespace {

// Returns "<absent>" when the file cannot be opened, so a missing file fails a comparison instead
// of matching empty content.
QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Creates any missing parent folders first. A failed QVERIFY here returns only from this helper.
void ecrit(const QString &chemin, const QByteArray &donnees)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(donnees);
}

// Every byte value, with CR LF, lone LF and lone CR: a text-mode transfer changes it.
QByteArray binaire(int taille)
{
    QByteArray b;
    for (int i = 0; i < taille; ++i)
        b += char((i * 7 + i / 256) & 0xff);
    return b + "\r\n\n\r\x1a";
}

// Files only, hidden ones included, sorted by name; used to show that no other file is left
// behind.
QStringList fichiersDe(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestDistant : public QObject {
    Q_OBJECT

private slots:
    void listeRecoitSupprime();
    void echecsFtp_data();
    void echecsFtp();
    void poste_data();
    void poste();
};

void TestDistant::listeRecoitSupprime()
{
    QTemporaryDir racine, local;
    const QByteArray contenu = binaire(250000);
    ecrit(racine.filePath(QStringLiteral("entrant/ordres.txt")), contenu);
    ecrit(racine.filePath(QStringLiteral("entrant/é lève.xml")), "<x/>");
    // An empty sub-folder, so the listing must show folders as well as files.
    QDir().mkpath(racine.filePath(QStringLiteral("entrant/sous")));
    ecrit(racine.filePath(QStringLiteral("accueil.txt")), "a");
    ServeurFtp serveur(racine.path(), QStringLiteral("pharma"), QStringLiteral("secret"));
    const net::CompteFtp compte{QStringLiteral("127.0.0.1"), serveur.port(), QStringLiteral("pharma"),
                                QStringLiteral("secret"), false};

    QStringList noms = net::listeFtp(compte, QStringLiteral("entrant"));
    // Sorted before comparing, since the server's listing order is not part of the check.
    noms.sort();
    QCOMPARE(noms, (QStringList{QStringLiteral("ordres.txt"), QStringLiteral("sous"), QStringLiteral("é lève.xml")}));
    // The login folder when none is given.
    QCOMPARE(net::listeFtp(compte, QString()).contains(QStringLiteral("accueil.txt")), true);

    // An older local file is replaced by the whole download, byte for byte.
    const QString destination = local.filePath(QStringLiteral("ordres.txt"));
    ecrit(destination, "ancien");
    qint64 dernier = 0;
    // The callback gets the bytes done and the total, and returning true lets the transfer go on;
    // the last value reported must be the full size.
    net::recoitFtp(compte, QStringLiteral("entrant"), QStringLiteral("ordres.txt"), destination,
                   [&](qint64 fait, qint64) {
                       dernier = fait;
                       return true;
                   });
    QCOMPARE(lit(destination), contenu);
    QCOMPARE(dernier, qint64(contenu.size()));
    // A name with an accent and a space comes through unchanged, with no callback given.
    net::recoitFtp(compte, QStringLiteral("entrant"), QStringLiteral("é lève.xml"),
                   local.filePath(QStringLiteral("é lève.xml")));
    QCOMPARE(lit(local.filePath(QStringLiteral("é lève.xml"))), QByteArray("<x/>"));
    QCOMPARE(fichiersDe(local.path()), (QStringList{QStringLiteral("ordres.txt"), QStringLiteral("é lève.xml")}));

    // Deletes only the one file; the other file in the same folder must remain.
    net::supprimeFtp(compte, QStringLiteral("entrant"), QStringLiteral("ordres.txt"));
    QVERIFY(!QFile::exists(racine.filePath(QStringLiteral("entrant/ordres.txt"))));
    QVERIFY(QFile::exists(racine.filePath(QStringLiteral("entrant/é lève.xml"))));

    // The commands the server received, in order, joined into the failure message so a failure
    // shows the whole exchange.
    const QStringList commandes = serveur.commandes();
    QVERIFY2(commandes.contains(QStringLiteral("TYPE I")), qPrintable(commandes.join(QLatin1Char('|'))));
    // Listings go in text, every file in binary.
    QString type;
    for (const QString &c : commandes) {
        if (c.startsWith(QStringLiteral("TYPE")))
            type = c;
        if (c.startsWith(QStringLiteral("RETR")))
            QVERIFY2(type == QStringLiteral("TYPE I"), qPrintable(commandes.join(QLatin1Char('|'))));
    }
    QVERIFY(commandes.contains(QStringLiteral("DELE entrant/ordres.txt")));
    // No PORT or EPRT command, so every data connection is opened in passive mode.
    for (const QString &c : commandes)
        QVERIFY2(!c.startsWith(QStringLiteral("PORT")) && !c.startsWith(QStringLiteral("EPRT")), qPrintable(c));
}

void TestDistant::echecsFtp_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("cause");
    QTest::newRow("mot de passe refusé") << "motdepasse" << int(net::Cause::Authentification);
    QTest::newRow("serveur arrêté") << "arrete" << int(net::Cause::Connexion);
    QTest::newRow("fichier absent") << "absent" << int(net::Cause::Statut);
    QTest::newRow("annulé") << "annule" << int(net::Cause::Annule);
    QTest::newRow("dossier qui remonte") << "remonte" << int(net::Cause::Configuration);
    QTest::newRow("nom avec dossier") << "nom" << int(net::Cause::Configuration);
    QTest::newRow("suppression d'un absent") << "supprime" << int(net::Cause::Statut);
}

void TestDistant::echecsFtp()
{
    QFETCH(QString, cas);
    QFETCH(int, cause);
    QTemporaryDir racine, local;
    ecrit(racine.filePath(QStringLiteral("d/f.txt")), binaire(400000));
    ServeurFtp serveur(racine.path(), QStringLiteral("u"), QStringLiteral("p"));
    net::CompteFtp compte{QStringLiteral("127.0.0.1"), serveur.port(), QStringLiteral("u"), QStringLiteral("p"), false};
    if (cas == QLatin1String("motdepasse"))
        compte.motDePasse = QStringLiteral("faux");
    if (cas == QLatin1String("arrete"))
        serveur.arrete();
    const QString destination = local.filePath(QStringLiteral("f.txt"));
    ecrit(destination, "ancien");
    const QString dossier = cas == QLatin1String("remonte") ? QStringLiteral("d/../..") : QStringLiteral("d");
    const QString nom = cas == QLatin1String("absent") ? QStringLiteral("g.txt")
                        : cas == QLatin1String("nom")  ? QStringLiteral("../f.txt")
                                                       : QStringLiteral("f.txt");
    try {
        if (cas == QLatin1String("supprime"))
            net::supprimeFtp(compte, dossier, QStringLiteral("g.txt"));
        else
            net::recoitFtp(compte, dossier, nom, destination,
                           [&](qint64, qint64) { return cas != QLatin1String("annule"); });
        // Reached only if no net::Erreur was thrown.
        QFAIL("no failure");
    } catch (const net::Erreur &e) {
        QCOMPARE(int(e.cause()), cause);
        // Each message says what failed and where.
        QVERIFY2(e.message().contains(QStringLiteral("127.0.0.1")), qPrintable(e.message()));
    }
    // What was there stays, and no temporary file is left beside it; nothing went on the server.
    QCOMPARE(lit(destination), QByteArray("ancien"));
    QCOMPARE(fichiersDe(local.path()), QStringList{QStringLiteral("f.txt")});
    // The server's file is byte for byte what was written at the start.
    QCOMPARE(lit(racine.filePath(QStringLiteral("d/f.txt"))), binaire(400000));
}

void TestDistant::poste_data()
{
    QTest::addColumn<int>("reponse");
    QTest::addColumn<QString>("adresse");    // "" the server's
    QTest::addColumn<bool>("annule");
    QTest::addColumn<int>("cause");          // -1: success
    QTest::addColumn<long>("statut");
    // Number of requests the server must have seen; -1 leaves it unchecked.
    QTest::addColumn<int>("requetes");

    const int corps = int(ServeurPost::Reponse::Corps);
    QTest::newRow("reçu") << corps << "" << false << -1 << 200L << 1;
    QTest::newRow("statut 500") << int(ServeurPost::Reponse::Statut500) << "" << false << int(net::Cause::Statut)
                                << 500L << 1;
    QTest::newRow("connexion coupée") << int(ServeurPost::Reponse::Coupure) << "" << false
                                      << int(net::Cause::Transfert) << 200L << 1;
    // The callback answers false, so the request is cancelled; the status is not checked for this
    // row.
    QTest::newRow("annulé") << corps << "" << true << int(net::Cause::Annule) << 0L << -1;
    // Addresses that are not HTTP are refused without any request reaching the server.
    QTest::newRow("adresse ftp") << corps << "ftp://127.0.0.1/x" << false << int(net::Cause::Configuration) << 0L << 0;
    QTest::newRow("adresse fichier") << corps << "file:///etc/passwd" << false << int(net::Cause::Configuration)
                                     << 0L << 0;
}

void TestDistant::poste()
{
    QFETCH(int, reponse);
    QFETCH(QString, adresse);
    QFETCH(bool, annule);
    QFETCH(int, cause);
    QFETCH(long, statut);
    QFETCH(int, requetes);

    // A reply of more than 300000 bytes with an ISO-8859-1 header and CR LF line ends, checked
    // byte for byte on success.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ORDERS>";
    while (xml.size() < 300000)
        xml += "<ORDER><PATIENT>Hélène</PATIENT></ORDER>\r\n";
    xml += "</ORDERS>";
    ServeurPost serveur(xml, ServeurPost::Reponse(reponse));
    QTemporaryDir local;
    const QString destination = local.filePath(QStringLiteral("ReceptionNetsoins.xml"));
    ecrit(destination, "précédent");
    const QString url = adresse.isEmpty() ? serveur.url() : adresse;
    try {
        // Posts an empty body; the answer is written to destination.
        net::posteHttp(url, QByteArray(), destination, [&](qint64, qint64) { return !annule; });
        // Fails if the row expected an error but the call succeeded.
        QCOMPARE(cause, -1);
        QCOMPARE(lit(destination), xml);
    } catch (const net::Erreur &e) {
        // Fails with the error's own message if the row expected success.
        QVERIFY2(cause != -1, qPrintable(e.message()));
        QCOMPARE(int(e.cause()), cause);
        if (cause == int(net::Cause::Statut)) {
            QCOMPARE(e.statut(), statut);
            QVERIFY2(e.message().contains(QStringLiteral("500")), qPrintable(e.message()));
        }
        // On any failure the previous file is kept as it was.
        QCOMPARE(lit(destination), QByteArray("précédent"));
    }
    // Success or failure, only the destination file remains in the folder.
    QCOMPARE(fichiersDe(local.path()), QStringList{QStringLiteral("ReceptionNetsoins.xml")});
    const QList<QJsonObject> vues = serveur.requetes();
    if (requetes >= 0)
        QCOMPARE(vues.size(), requetes);
    // Each request the server saw is a POST to /commandes with the agent WebCopy.
    for (const QJsonObject &r : vues) {
        QCOMPARE(r.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        QCOMPARE(r.value(QStringLiteral("agent")).toString(), QStringLiteral("WebCopy"));
        QCOMPARE(r.value(QStringLiteral("path")).toString(), QStringLiteral("/commandes"));
    }
}

QTEST_GUILESS_MAIN(TestDistant)
#include "test_distant.moc"
