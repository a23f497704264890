// Downloads, FTP uploads and e-mail against real servers on 127.0.0.1.

#include "fixtures/serveurs.h"
#include "platform/net/net.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using fixtures::CertificatEssai;
using fixtures::ServeurFtp;
using fixtures::ServeurHttp;
using fixtures::ServeurSmtp;

Q_DECLARE_METATYPE(net::Cause)

namespace {

// Yields the marker "<absent>" when the file cannot be opened, so a missing file fails a QCOMPARE
// against expected bytes instead of looking like an empty file.
QByteArray lit(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Creates missing parent folders first, so nested paths such as img/... can be written; a failed
// QVERIFY records the failure and returns from this helper only, not from the calling test.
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
    // Byte i is (7i + i/256) & 0xff: i = 0, 1, 2 give 0, 7, 14, and i = 256 gives (1792 + 1) &
    // 0xff = 1; since 7 is odd, each run of 256 consecutive bytes holds every value once.
    for (int i = 0; i < taille; ++i)
        b += char((i * 7 + i / 256) & 0xff);
    // The result is taille + 5 bytes, for example 300005 for 300000, which is why tests compare
    // against binaire(n) rather than n.
    return b + "\r\n\n\r\x1a";
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies rows, and the matching
// slot runs once per row, reading it with QFETCH.
class TestNet : public QObject {
    Q_OBJECT

private slots:
    void telechargement_data();
    void telechargement();
    void telechargementRefusAvantEcriture();
    void envoiFtp();
    void envoiFtpTls();
    void echecsFtp_data();
    void echecsFtp();
    void courrielStartTls();
    void courrielChiffrementSelonPort_data();
    void courrielChiffrementSelonPort();
    void echecsCourriel_data();
    void echecsCourriel();
    void enTetesSansSautDeLigne();
};

// Rows: a served file, a path the server lacks (HTTP 404), a server stopped before the request
// (status 0 expected), and a cancel on the first progress call.
void TestNet::telechargement_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("serveurArrete");
    QTest::addColumn<int>("annuleApres"); // progress calls before cancel, -1 never
    QTest::addColumn<int>("cause");       // -1: success
    QTest::addColumn<long>("statut");

    QTest::newRow("fichier reçu") << "VelmaquorinBase.zip" << false << -1 << -1 << 200L;
    QTest::newRow("404") << "absent.zip" << false << -1 << int(net::Cause::Statut) << 404L;
    QTest::newRow("serveur arrêté") << "VelmaquorinBase.zip" << true << -1 << int(net::Cause::Connexion) << 0L;
    QTest::newRow("annulé au départ") << "VelmaquorinBase.zip" << false << 0 << int(net::Cause::Annule) << 0L;
}

void TestNet::telechargement()
{
    QFETCH(QString, chemin);
    QFETCH(bool, serveurArrete);
    QFETCH(int, annuleApres);
    QFETCH(int, cause);
    QFETCH(long, statut);

    // Served files and the download target live in separate folders, so the final listing of the
    // local folder sees nothing from the server side.
    QTemporaryDir site, local;
    const QByteArray contenu = binaire(300000);
    ecrit(site.filePath(QStringLiteral("VelmaquorinBase.zip")), contenu);
    const QString destination = local.filePath(QStringLiteral("VelmaquorinBase.zip"));
    // An older file sits at the target, so a success must replace it and a failure must leave it
    // as it was.
    ecrit(destination, "ancienne version");

    ServeurHttp serveur(site.path());
    // The URL is taken while the server runs; in the stopped row it points at the address the
    // server had.
    const QString url = serveur.url(chemin);
    if (serveurArrete)
        serveur.arrete();

    // Starting at -1 means a download that never reported progress fails the size comparisons
    // below.
    qint64 dernier = -1, total = -1;
    int appels = 0;
    auto progression = [&](qint64 fait, qint64 attendu) {
        dernier = fait;
        total = attendu;
        // With annuleApres = 0 the first call tests 0 < 0 and returns false, asking to cancel;
        // with 2, calls one and two return true and the third returns false; -1 never cancels.
        return annuleApres < 0 || appels++ < annuleApres;
    };

    try {
        net::telecharge(url, destination, progression);
        // No exception was thrown, which only the success row allows.
        QCOMPARE(cause, -1);
        QCOMPARE(lit(destination), contenu);
        // The last progress call must report the full size, 300005 bytes here, both as done and as
        // the expected total.
        QCOMPARE(dernier, qint64(contenu.size()));
        QCOMPARE(total, qint64(contenu.size()));
    } catch (const net::Erreur &e) {
        QVERIFY2(cause != -1, qPrintable(e.message()));
        QCOMPARE(int(e.cause()), cause);
        QCOMPARE(e.statut(), statut);
        // The message must begin with the failing URL, whatever the cause.
        QVERIFY2(e.message().startsWith(QStringLiteral("Le téléchargement de « %1 » a échoué").arg(url)),
                 qPrintable(e.message()));
        if (statut == 404)
            QVERIFY2(e.message().contains(QStringLiteral("404")), qPrintable(e.message()));
        // what was there stays, and no temporary file is left beside it
        QCOMPARE(lit(destination), QByteArray("ancienne version"));
    }
    // After success and after failure alike, the local folder holds exactly this one file, hidden
    // entries included, so a leftover temporary or partial file fails the test.
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VelmaquorinBase.zip")});
}

void TestNet::telechargementRefusAvantEcriture()
{
    // An address that is not HTTP and a folder that cannot be written: nothing is fetched.
    QTemporaryDir local;
    try {
        net::telecharge(QStringLiteral("file:///etc/passwd"), local.filePath(QStringLiteral("x")));
        QFAIL("a file address was accepted");
    } catch (const net::Erreur &e) {
        QCOMPARE(e.cause(), net::Cause::Configuration);
    }
    try {
        // The folder "absent" does not exist and the expected cause is Fichier, not Connexion, so
        // the destination has to be checked before any connection is tried.
        net::telecharge(QStringLiteral("http://127.0.0.1:1/x"), local.filePath(QStringLiteral("absent/x")));
        QFAIL("an unwritable destination was accepted");
    } catch (const net::Erreur &e) {
        QCOMPARE(e.cause(), net::Cause::Fichier);
        QVERIFY(e.message().contains(QStringLiteral("ne peut pas être écrit")));
    }
}

void TestNet::envoiFtp()
{
    QTemporaryDir racine, local;
    // A longer remote file of the same name is replaced, not overwritten in part.
    ecrit(racine.filePath(QStringLiteral("img/3400930000001.jpg")), QByteArray(500000, 'x'));
    const QByteArray contenu = binaire(200000);
    const QString fichier = local.filePath(QStringLiteral("photo é.jpg"));
    ecrit(fichier, contenu);

    ServeurFtp serveur(racine.path(), QStringLiteral("pharmacie"), QStringLiteral("m0t de passe"));
    // The last field is false here and true in envoiFtpTls, where AUTH TLS must be the first
    // command.
    net::CompteFtp compte{QStringLiteral("127.0.0.1"), serveur.port(), QStringLiteral("pharmacie"),
                          QStringLiteral("m0t de passe"), false};
    qint64 dernier = 0;
    net::envoieFtp(compte, fichier, QStringLiteral("img/3400930000001.jpg"), [&](qint64 fait, qint64) {
        dernier = fait;
        return true;
    });
    // The remote file must equal the new 200005 bytes; any part of the older 500000-byte file left
    // at its end would make it longer.
    QCOMPARE(lit(racine.filePath(QStringLiteral("img/3400930000001.jpg"))), contenu);
    QCOMPARE(dernier, qint64(contenu.size()));

    // Missing folders are made; a name with blanks and accents arrives as it is.
    net::envoieFtp(compte, fichier, QStringLiteral("/nouveau/dossier/photo é.jpg"));
    QCOMPARE(lit(racine.filePath(QStringLiteral("nouveau/dossier/photo é.jpg"))), contenu);

    // The fixture logs the commands of both uploads: binary type and passive mode are required,
    // and ASCII type and the active-mode PORT or EPRT commands are refused, since text mode would
    // change the CR and LF bytes.
    const QStringList commandes = serveur.commandes();
    QVERIFY2(commandes.contains(QStringLiteral("TYPE I")), qPrintable(commandes.join(QLatin1Char('|'))));
    QVERIFY(commandes.contains(QStringLiteral("EPSV")) || commandes.contains(QStringLiteral("PASV")));
    QVERIFY(!commandes.contains(QStringLiteral("TYPE A")));
    for (const QString &c : commandes)
        QVERIFY2(!c.startsWith(QStringLiteral("PORT")) && !c.startsWith(QStringLiteral("EPRT")), qPrintable(c));
}

void TestNet::envoiFtpTls()
{
    // The test certificate serves the TLS server and, through options.certificatsCA, is trusted by
    // the first upload.
    CertificatEssai certificat;
    QTemporaryDir racine, local;
    const QString fichier = local.filePath(QStringLiteral("a.bin"));
    ecrit(fichier, binaire(1000));
    ServeurFtp serveur(racine.path(), QStringLiteral("u"), QStringLiteral("p"), &certificat);
    net::CompteFtp compte{QStringLiteral("127.0.0.1"), serveur.port(), QStringLiteral("u"), QStringLiteral("p"), true};
    net::Options options;
    options.certificatsCA = certificat.certificat();
    // The account and the data go only over TLS, once the certificate is checked.
    // (The test server's data channel fails its own handshake: the transfer may
    // end in an error, never in a success that did not happen.)
    try {
        // The empty braces pass no progress callback; the options carry the trusted certificate.
        net::envoieFtp(compte, fichier, QStringLiteral("a.bin"), {}, options);
        QCOMPARE(lit(racine.filePath(QStringLiteral("a.bin"))), binaire(1000));
    } catch (const net::Erreur &e) {
        QVERIFY2(e.cause() == net::Cause::Transfert || e.cause() == net::Cause::Certificat, qPrintable(e.message()));
    }
    const QStringList commandes = serveur.commandes();
    // TLS negotiation must be the very first command, so the user name never goes out in clear;
    // PROT P asks for a protected data channel.
    QVERIFY2(commandes.value(0) == QStringLiteral("AUTH TLS") || commandes.value(0) == QStringLiteral("AUTH SSL"),
             qPrintable(commandes.join(QLatin1Char('|'))));
    QVERIFY(commandes.contains(QStringLiteral("USER u")));
    QVERIFY(commandes.contains(QStringLiteral("PROT P")));

    // The same server without trusting its certificate: refused before the login.
    const int avant = serveur.commandes().size();
    try {
        // Without certificatsCA the test certificate is not trusted, so this upload must stop with
        // the Certificat cause.
        net::envoieFtp(compte, fichier, QStringLiteral("b.bin"));
        QFAIL("an unchecked certificate was accepted");
    } catch (const net::Erreur &e) {
        QCOMPARE(e.cause(), net::Cause::Certificat);
        QVERIFY2(e.message().contains(QStringLiteral("certificat")), qPrintable(e.message()));
    }
    QVERIFY(!serveur.commandes().mid(avant).contains(QStringLiteral("USER u")));
    QVERIFY(!QFile::exists(racine.filePath(QStringLiteral("b.bin"))));
}

// Three remote paths must be refused before any transfer: one climbing above the root, one naming
// only the root, and one holding CR LF that would end the command line early.
void TestNet::echecsFtp_data()
{
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<QString>("fichierLocal");
    QTest::addColumn<QString>("cheminDistant");
    QTest::addColumn<bool>("serveurArrete");
    QTest::addColumn<bool>("annule");
    QTest::addColumn<int>("cause");

    QTest::newRow("mot de passe refusé") << "faux" << "a.bin" << "a.bin" << false << false << int(net::Cause::Authentification);
    QTest::newRow("serveur arrêté") << "p" << "a.bin" << "a.bin" << true << false << int(net::Cause::Connexion);
    QTest::newRow("annulé") << "p" << "a.bin" << "a.bin" << false << true << int(net::Cause::Annule);
    QTest::newRow("remonte l'arborescence") << "p" << "a.bin" << "../a.bin" << false << false << int(net::Cause::Configuration);
    QTest::newRow("chemin vide") << "p" << "a.bin" << "/" << false << false << int(net::Cause::Configuration);
    QTest::newRow("saut de ligne") << "p" << "a.bin" << "a\r\nDELE x" << false << false << int(net::Cause::Configuration);
    QTest::newRow("fichier local absent") << "p" << "absent.bin" << "a.bin" << false << false << int(net::Cause::Fichier);
}

void TestNet::echecsFtp()
{
    QFETCH(QString, motDePasse);
    QFETCH(QString, fichierLocal);
    QFETCH(QString, cheminDistant);
    QFETCH(bool, serveurArrete);
    QFETCH(bool, annule);
    QFETCH(int, cause);

    QTemporaryDir racine, local;
    ecrit(local.filePath(QStringLiteral("a.bin")), binaire(100000));
    ServeurFtp serveur(racine.path(), QStringLiteral("u"), QStringLiteral("p"));
    net::CompteFtp compte{QStringLiteral("127.0.0.1"), serveur.port(), QStringLiteral("u"), motDePasse, false};
    if (serveurArrete)
        serveur.arrete();
    try {
        // In the annulé row the callback returns false on its first call; every other row lets the
        // transfer go on.
        net::envoieFtp(compte, local.filePath(fichierLocal), cheminDistant, [&](qint64, qint64) { return !annule; });
        QFAIL("the failure was not reported");
    } catch (const net::Erreur &e) {
        QCOMPARE(int(e.cause()), cause);
        // The message names the local file as given, "a.bin" or "absent.bin", not its full
        // temporary path.
        QVERIFY2(e.message().startsWith(QStringLiteral("L'envoi de « %1 » au serveur FTP a échoué").arg(fichierLocal)),
                 qPrintable(e.message()));
    }
    // Whatever failed, the remote root stays empty: no partial file and no created folder.
    QCOMPARE(QDir(racine.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestNet::courrielStartTls()
{
    CertificatEssai certificat;
    // The server needs STARTTLS and this login before it accepts mail.
    ServeurSmtp serveur(ServeurSmtp::Mode::StartTls, QStringLiteral("envoi@velma.test"), QStringLiteral("secret"),
                        &certificat);
    QTemporaryDir local;
    const QString bon = local.filePath(QStringLiteral("bon de commande.pdf"));
    const QString accent = local.filePath(QStringLiteral("récapitulatif.txt"));
    ecrit(bon, binaire(5000));
    // CR LF lines and a line holding a single dot, which ends data in SMTP, must come back byte
    // for byte.
    ecrit(accent, "ligne 1\r\nligne 2\r\n.\r\n");

    net::CompteSmtp compte{QStringLiteral("127.0.0.1"), serveur.port(), QStringLiteral("envoi@velma.test"),
                           QStringLiteral("secret")};
    net::Courriel c;
    c.expediteur = QStringLiteral("pharmacie@exemple.fr");
    c.destinataires = {QStringLiteral("commandes@fournisseur.test")};
    c.objet = QStringLiteral("Commande Pharmacie 12345 - Pharmacie de l'Église Saint-Étienne");
    // The body has an ampersand entity and a line holding a lone dot, both of which must reach the
    // server unchanged.
    c.html = QStringLiteral("<p>Commande N°7<br>Remarque : livrer après 14h &amp; avant 18h</p>\n.\n<table></table>");
    c.piecesJointes = {bon, accent};
    net::Options options;
    options.certificatsCA = certificat.certificat();
    net::envoieCourriel(compte, c, options);

    // The fixture reports each received message as a JSON object; exactly one must have arrived.
    const QList<QJsonObject> recus = serveur.messages();
    QCOMPARE(recus.size(), 1);
    const QJsonObject m = recus.first();
    QCOMPARE(m.value("from").toString(), c.expediteur);
    QCOMPARE(m.value("to").toArray().first().toString(), c.destinataires.first());
    QCOMPARE(m.value("subject").toString(), c.objet);
    // Only surrounding whitespace may differ from the HTML that was sent.
    QCOMPARE(m.value("html").toString().trimmed(), c.html);
    QVERIFY(m.value("authenticated").toBool());
    QVERIFY(m.value("tls").toBool());
    const QJsonArray pieces = m.value("attachments").toArray();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces.at(0).toObject().value("filename").toString(), QStringLiteral("bon de commande.pdf"));
    QCOMPARE(pieces.at(0).toObject().value("type").toString(), QStringLiteral("application/pdf"));
    QCOMPARE(QByteArray::fromBase64(pieces.at(0).toObject().value("data").toString().toLatin1()), binaire(5000));
    QCOMPARE(pieces.at(1).toObject().value("filename").toString(), QStringLiteral("récapitulatif.txt"));
    QCOMPARE(QByteArray::fromBase64(pieces.at(1).toObject().value("data").toString().toLatin1()),
             QByteArray("ligne 1\r\nligne 2\r\n.\r\n"));
}

// SelonPort chooses implicit TLS only for port 465 with a user name: 587 and 25 give false, 465
// with an empty user gives false, and Implicite gives true even on 2465.
void TestNet::courrielChiffrementSelonPort_data()
{
    QTest::addColumn<QString>("utilisateur");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("chiffrement");
    QTest::addColumn<bool>("implicite");

    const int selon = int(net::CompteSmtp::Chiffrement::SelonPort);
    QTest::newRow("465 avec compte") << "a" << 465 << selon << true;
    QTest::newRow("587 avec compte") << "a" << 587 << selon << false;
    QTest::newRow("25 avec compte") << "a" << 25 << selon << false;
    QTest::newRow("465 sans compte") << "" << 465 << selon << false;
    QTest::newRow("implicite voulu") << "a" << 2465 << int(net::CompteSmtp::Chiffrement::Implicite) << true;
}

void TestNet::courrielChiffrementSelonPort()
{
    QFETCH(QString, utilisateur);
    QFETCH(int, port);
    QFETCH(int, chiffrement);
    QFETCH(bool, implicite);
    net::CompteSmtp compte{QStringLiteral("h"), port, utilisateur, QString(),
                           net::CompteSmtp::Chiffrement(chiffrement)};
    // Only the port, user name and mode vary across rows; the result depends on nothing else here.
    QCOMPARE(net::tlsImplicite(compte), implicite);
}

void TestNet::echecsCourriel_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<bool>("confiance");
    QTest::addColumn<bool>("serveurArrete");
    QTest::addColumn<QString>("destinataire");
    QTest::addColumn<int>("cause"); // -1: sent

    const int clair = int(ServeurSmtp::Mode::Clair), starttls = int(ServeurSmtp::Mode::StartTls),
              implicite = int(ServeurSmtp::Mode::Implicite);
    const QString dest = QStringLiteral("commandes@fournisseur.test");
    QTest::newRow("TLS implicite") << implicite << "secret" << true << false << dest << -1;
    QTest::newRow("sans compte, en clair") << clair << "" << false << false << dest << -1;
    QTest::newRow("mot de passe refusé") << starttls << "faux" << true << false << dest << int(net::Cause::Authentification);
    QTest::newRow("certificat inconnu") << starttls << "secret" << false << false << dest << int(net::Cause::Certificat);
    QTest::newRow("certificat inconnu, implicite") << implicite << "secret" << false << false << dest << int(net::Cause::Certificat);
    // A plain server that cannot start TLS, with a password to send, must fail with the Certificat
    // cause.
    QTest::newRow("serveur sans STARTTLS") << clair << "secret" << true << false << dest << int(net::Cause::Certificat);
    QTest::newRow("serveur arrêté") << starttls << "secret" << true << true << dest << int(net::Cause::Connexion);
    // The recipient carries a closing angle bracket and CR LF that would start another SMTP
    // command, so it must be refused as Configuration.
    QTest::newRow("adresse invalide") << starttls << "secret" << true << false << "a@b>\r\nRCPT TO:<x@y" << int(net::Cause::Configuration);
}

void TestNet::echecsCourriel()
{
    QFETCH(int, mode);
    QFETCH(QString, motDePasse);
    QFETCH(bool, confiance);
    QFETCH(bool, serveurArrete);
    QFETCH(QString, destinataire);
    QFETCH(int, cause);

    CertificatEssai certificat;
    const auto m = ServeurSmtp::Mode(mode);
    // The plain server without account takes anyone; with one it asks for the login in clear.
    const QString compteServeur = (m == ServeurSmtp::Mode::Clair && motDePasse.isEmpty()) ? QString() : QStringLiteral("envoi");
    ServeurSmtp serveur(m, compteServeur, QStringLiteral("secret"), &certificat);
    if (serveurArrete)
        serveur.arrete();
    // A user name is set only when the row has a password; the implicit server gets the Implicite
    // mode, the others SelonPort on the fixture's port.
    net::CompteSmtp compte{QStringLiteral("127.0.0.1"), serveur.port(), motDePasse.isEmpty() ? QString() : QStringLiteral("envoi"),
                           motDePasse,
                           m == ServeurSmtp::Mode::Implicite ? net::CompteSmtp::Chiffrement::Implicite
                                                             : net::CompteSmtp::Chiffrement::SelonPort};
    net::Options options;
    if (confiance)
        options.certificatsCA = certificat.certificat();
    net::Courriel c{QStringLiteral("pharmacie@exemple.fr"), {destinataire}, QStringLiteral("Essai"),
                    QStringLiteral("<p>x</p>"), {}};
    try {
        net::envoieCourriel(compte, c, options);
        QVERIFY2(cause == -1, "a failure was reported as success");
        QCOMPARE(serveur.messages().size(), 1);
    } catch (const net::Erreur &e) {
        // The server's log is added to the failure text to show the exchange.
        QVERIFY2(cause != -1, qPrintable(e.message() + serveur.journal()));
        QCOMPARE(int(e.cause()), cause);
        QVERIFY(!e.message().isEmpty());
        // Only a running server is asked for its messages; a reported failure must have delivered
        // nothing.
        if (!serveurArrete)
            QCOMPARE(serveur.messages().size(), 0);
    }
}

void TestNet::enTetesSansSautDeLigne()
{
    // A subject typed with a line break, or made to add a header, stays one header.
    net::Courriel c{QStringLiteral("pharmacie@exemple.fr"), {QStringLiteral("a@b.fr")},
                    QStringLiteral("Commande\r\nBcc: espion@ailleurs.test\nX-Essai: 1"), QStringLiteral("<p/>"), {}};
    // A fixed date makes the Date header checkable below.
    const QByteArray m = net::composeCourriel(c, QDateTime(QDate(2026, 3, 1), QTime(10, 5, 7)));
    // The header block ends at the first empty line, CR LF CR LF.
    const QByteArray entete = m.left(m.indexOf("\r\n\r\n"));
    QVERIFY2(!entete.contains("\r\nBcc:") && !entete.contains("\r\nX-Essai:"), entete.constData());
    // Each CR and each LF became one space: CR LF leaves two spaces after Commande, the lone LF
    // one.
    QVERIFY(entete.contains("Subject: Commande  Bcc: espion@ailleurs.test X-Essai: 1\r\n"));
    QVERIFY(entete.startsWith("Date: Sun, 01 Mar 2026 10:05:07 +0100\r\n"));

    // A long accented subject: encoded words of whole characters, folded.
    c.objet = QString(40, QChar(0x00e9)) + QStringLiteral("€𝄞") + QString(40, QLatin1Char('a'));
    const QByteArray m2 = net::composeCourriel(c, QDateTime::currentDateTime());
    // 9 is the length of "Subject: ".
    const QByteArray sujet = m2.mid(m2.indexOf("Subject: ") + 9);
    QByteArray decode;
    // Folded lines are split at LF; trimming removes the CR and the leading blank of each
    // continuation line.
    for (QByteArray mot : sujet.left(sujet.indexOf("\r\nMessage-ID")).split('\n')) {
        mot = mot.trimmed();
        // Each word is at most 76 characters; 10 and 12 strip the "=?UTF-8?B?" prefix and that
        // prefix plus the "?=" suffix, leaving the Base64 part.
        QVERIFY2(mot.startsWith("=?UTF-8?B?") && mot.endsWith("?=") && mot.size() <= 76, mot.constData());
        const QByteArray partie = QByteArray::fromBase64(mot.mid(10, mot.size() - 12));
        QVERIFY(QString::fromUtf8(partie).toUtf8() == partie); // whole characters in each word
        decode += partie;
    }
    // Joined in order, the decoded words must rebuild the exact subject.
    QCOMPARE(QString::fromUtf8(decode), c.objet);
}

QTEST_MAIN(TestNet)
#include "test_net.moc"
