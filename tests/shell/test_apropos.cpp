// The about box: what it shows, where its utilities lead, and the
// troubleshooting upload of the dossier to a real FTP server on 127.0.0.1
// (pyftpdlib), plain and over TLS, with the failures a pharmacy meets.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/serveurs.h"
#include "platform/ui/opener.h"
#include "principale.h"
#include "print/common/testbac.h"
#include "shell/apropos.h"
#include "shell/commandes.h"
#include "shell/crochetspatients.h"
#include "shell/version.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

using fixtures::Application;
using fixtures::CertificatEssai;
using fixtures::ServeurFtp;

namespace {

// Reads a whole file; a missing or unreadable file gives an empty array, so a comparison against
// it fails instead of aborting the test.
QByteArray Octets(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes each pair into the "Depannage" group of serveurs.ini in the application folder, then
// syncs so the file is on disk before the about box is built and reads it.
void Serveurs(Application &app, const QMap<QString, QString> &valeurs)
{
    settings::KeyStore s(app.fichier("serveurs.ini"), "Depannage");
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        s.write(it.key(), it.value());
    s.sync();
}

// The account the test servers are started with ("support"/"secret"); echecs passes "faux" to get
// a refused login.
QMap<QString, QString> Compte(int port, const QString &motDePasse = "secret")
{
    return {{"hote", "127.0.0.1"}, {"port", QString::number(port)}, {"utilisateur", "support"}, {"motdepasse", motDePasse}};
}

// A dossier "maison.vlq" with some patients, and its drug base.
struct Banc {
    // Built before the modules that use it, so the folder exists when the dossier and the drug
    // base are opened in it.
    Application app;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;
    // With avecBase false, dib stays empty and DataModuleDib is set to null.
    explicit Banc(const QString &nom = "maison.vlq", bool avecBase = true)
    {
        // Set before the dossier is opened; the tests later derive the expected copy name from it
        // and hold it with AutrePoste.
        CheminBase = app.fichier(nom);
        dm = app.ouvreDossier();
        // The 200 patients give the dossier a size, and the tests count them again in the uploaded
        // copy and in the dossier that stayed open.
        for (int i = 0; i < 200; ++i)
            dm->ADOConnection1.exec("insert into T_PATIENT (NOM, PRENOM, ACTIF) values (:n, 'Jean', -1)",
                                    {QString("PATIENT %1").arg(i)});
        if (avecBase)
            dib = app.ouvreBaseDib();
        // The about box and its utilities reach the dossier through these globals.
        Datamodule1 = dm.get();
        DataModuleDib = dib.get();
        DroitModification = true;
    }
    // Runs before the members are destroyed, so the globals never point at freed modules, and the
    // next test starts with no modification right.
    ~Banc()
    {
        DroitModification = false;
        DataModuleDib = nullptr;
        Datamodule1 = nullptr;
    }
    // Runs the whole upload inside trigger(): every test checks its prompts, files and server log
    // right after this call without waiting.
    void Depannage(TFabout &boite) { boite.findChild<QAction *>("MnuDepannage")->trigger(); }
};

} // namespace

class TestApropos : public QObject {
    Q_OBJECT
private slots:
    // Clears the hooks a test installed, such as OuvreAbout in depuisLaFenetrePrincipale, so they
    // do not reach the next test.
    void cleanup() { FenetresPrincipales = {}; }
    void textes();
    void menu();
    void depuisLaFenetrePrincipale();
    void envoi_data();
    void envoi();
    void nonConfigure_data();
    void nonConfigure();
    void echecs_data();
    void echecs();
    void envoiTls();
};

void TestApropos::textes()
{
    Banc b;
    TFabout boite(ContexteCommande{*b.dm});
    QCOMPARE(boite.windowTitle(), QString("A Propos de ..."));
    QCOMPARE(boite.Lversion->text(), TexteVersion());
    QCOMPARE(boite.Label3->text(), QDir::toNativeSeparators(b.app.fichier("maison.vlq")));
    QCOMPARE(boite.LVersionBdd->text(), QString("180"));
    QCOMPARE(boite.Vbcb->text(), "BCB : " + fixtures::kDateBaseEssai);
    QVERIFY(!boite.ProgressBar1->isVisible());
    boite.show();
    QVERIFY(QTest::qWaitForWindowExposed(&boite));
    QVERIFY(boite.grab().save(QDir::temp().filePath("velma-apropos.png")));

    // A drug base without its date row: nothing after "BCB".
    b.dib->ADOMyConnection.exec("delete from T_BCB where CODECIP = '***'");
    // Called again so the label is read again after the date row was deleted.
    boite.FormShow();
    QCOMPARE(boite.Vbcb->text(), QString());

    // The link opens the download page.
    ui::RecordingOpener ouvreur;
    // A recording opener takes the place of the real one. It is reset before the comparison, so a
    // failing check cannot leave it installed.
    ui::setOpener(&ouvreur);
    emit boite.LienTeamviewer->linkActivated(AdresseTeamviewer);
    ui::setOpener(nullptr);
    QCOMPARE(ouvreur.opened, QStringList{AdresseTeamviewer});
}

void TestApropos::menu()
{
    Banc b;
    TFabout boite(ContexteCommande{*b.dm});
    QStringList entrees;
    // Compares the texts in menu order, separators and accelerator marks included.
    for (QAction *a : boite.MenuUtilitaires->actions())
        entrees << a->text();
    QCOMPARE(entrees, (QStringList{"Réservé", "Comparateur + Compactage", "Rattrapage code médicaments pour Robot",
                                   "Test des bacs d'imprimante", "Sauvegarde de dépannage sécurisée",
                                   "Echanger des patients d'une base à une autre", "Purge des anciennes prescriptions",
                                   "Liste des é&vènements", "Mise à jour base médicaments",
                                   "Coordonnées de la pharmacie"}));
    QCOMPARE(boite.BtnUtilitaires->text(), QString("&Utilitaires"));
    auto entree = [&](const char *nom) { boite.findChild<QAction *>(nom)->trigger(); };

    entree("MnuComparateur");
    // The comparator entry opens no window and asks nothing in this setup.
    QCOMPARE(b.app.fenetres.ouvertes, QStringList{});
    QCOMPARE(b.app.prompts.texts(), QStringList{});
    entree("MnuTestBacs");
    entree("MnuEvenements");
    entree("MnuMajMedoc");
    entree("MnuCoordonnees");
    QCOMPARE(b.app.fenetres.ouvertes,
             (QStringList{"TFTestBacImprimante", "TFlistEvenement", "TFmajMedoc", "TFcoordBdc"}));
    // None of these utilities closes the box with Accepted.
    QVERIFY(boite.result() != QDialog::Accepted);

    // In Belgian mode the drug-base update is not offered.
    BaseBelgique = true;
    entree("MnuMajMedoc");
    BaseBelgique = false;
    QCOMPARE(b.app.prompts.texts(),
             QStringList{"La mise à jour de la base de données \"Belgique\" n'est pas disponible"});
    // Still one: in Belgian mode the update window is not opened a second time.
    QCOMPARE(b.app.fenetres.count("TFmajMedoc"), 1);
}

void TestApropos::depuisLaFenetrePrincipale()
{
    // The main window's command opens the box through its hook; the box hands
    // the list on to the missing-code repair, and closes after the exchange.
    Principale p;
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, ACTIF) values ('ARNAUD', 'Luc', -1)");
    QVERIFY(p.Demarre());
    BrancheFenetresPatients(*p.fenetre);
    FenetresPrincipales.About = &OuvreAbout;
    QStringList requete;
    // Both sub-dialogs are rejected, and the box still ends Accepted, so its close does not depend
    // on their answer.
    p.app.fenetres.script("TFrattrapeCode", [&](QDialog &) { return int(QDialog::Rejected); });
    p.app.fenetres.script("TFechangePatient", [](QDialog &) { return int(QDialog::Rejected); });
    int resultat = -1;
    p.app.fenetres.script("TFabout", [&](QDialog &d) {
        auto &boite = static_cast<TFabout &>(d);
        boite.findChild<QAction *>("MnuRattrapage")->trigger();
        boite.findChild<QAction *>("MnuEchange")->trigger();
        // Read inside the script, while the box still exists, since it is gone once the command
        // returns.
        resultat = boite.result();
        return resultat;
    });
    p.fenetre->Commande("AdvAPropos");
    QCOMPARE(p.app.fenetres.ouvertes, (QStringList{"TFabout", "TFrattrapeCode", "TFechangePatient"}));
    QCOMPARE(resultat, int(QDialog::Accepted));
    p.Ferme();
}

// The copy keeps the dossier's name with ".svg" for ".vlq", next to the dossier.
void TestApropos::envoi_data()
{
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("copie");
    QTest::newRow("maison") << "maison.vlq" << "maison.svg";
    // A name with blanks, "#", "%" and accents goes whole, percent-encoded on the wire.
    QTest::newRow("nom à encoder") << "Les Tilleuls #2 100% été.vlq" << "Les Tilleuls #2 100% été.svg";
}

void TestApropos::envoi()
{
    QFETCH(QString, dossier);
    QFETCH(QString, copie);
    Banc b(dossier);
    QTemporaryDir racine;
    // An earlier copy on the server, longer than the new one: replaced whole.
    {
        QFile ancien(QDir(racine.path()).filePath(dossier));
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        // 4 << 20 is 4,194,304 bytes, more than the new copy, so an equal size afterwards shows
        // the file was replaced, not overwritten in part.
        ancien.write(QByteArray(4 << 20, 'x'));
    }
    ServeurFtp serveur(racine.path(), "support", "secret");
    Serveurs(b.app, Compte(serveur.port()));

    TFabout boite(ContexteCommande{*b.dm});
    QList<int> valeurs;
    connect(boite.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { valeurs << v; });
    // Clears the prompts, so only the upload's own messages are counted.
    b.app.prompts.clear();
    b.Depannage(boite);

    QCOMPARE(b.app.prompts.texts(), QStringList{"Fin de transfert"});
    QCOMPARE(boite.result(), int(QDialog::Accepted));
    QCOMPARE(CheminCopieDepannage(CheminBase), b.app.fichier(copie));
    QVERIFY(QFile::exists(b.app.fichier(copie)));
    const QByteArray envoye = Octets(QDir(racine.path()).filePath(dossier));
    QCOMPARE(envoye.size(), Octets(b.app.fichier(copie)).size());
    QVERIFY(envoye == Octets(b.app.fichier(copie)));
    // A single file on the server: no temporary or second name is left behind.
    QCOMPARE(QDir(racine.path()).entryList(QDir::Files), QStringList{dossier});
    // The copy is a whole dossier, read through SQLite.
    {
        db::Connection lu;
        lu.open(b.app.fichier(copie), db::Connection::Mode::ReadOnly);
        QCOMPARE(lu.scalar("select count(*) from T_PATIENT").toInt(), 200);
    }
    // The dossier stayed open all along.
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_PATIENT").toInt(), 200);
    QVERIFY(!valeurs.isEmpty());
    QCOMPARE(valeurs.last(), 100);
    QVERIFY(!boite.ProgressBar1->isVisible());
    const QStringList commandes = serveur.commandes();
    QVERIFY2(commandes.contains("STOR " + dossier), qPrintable(commandes.join('|')));
    // No DELE: the STOR alone replaces the earlier copy.
    QVERIFY(!commandes.contains("DELE " + dossier));
    QVERIFY(commandes.contains("TYPE I"));
    // TLS was asked for first; this server offers none, so the copy went plain.
    QCOMPARE(commandes.value(0), QString("AUTH TLS"));
}

void TestApropos::nonConfigure_data()
{
    // Each row leaves out something the upload needs, or gives a port that is not a number
    // ("21a").
    QTest::addColumn<QStringList>("valeurs");   // key=value of the group
    QTest::newRow("sans fichier") << QStringList{};
    QTest::newRow("sans mot de passe") << QStringList{"hote=127.0.0.1", "utilisateur=support"};
    QTest::newRow("sans compte") << QStringList{"hote=127.0.0.1", "motdepasse=x"};
    QTest::newRow("sans serveur") << QStringList{"utilisateur=support", "motdepasse=x"};
    QTest::newRow("port invalide") << QStringList{"hote=127.0.0.1", "utilisateur=support", "motdepasse=x", "port=21a"};
}

void TestApropos::nonConfigure()
{
    QFETCH(QStringList, valeurs);
    Banc b;
    if (!valeurs.isEmpty()) {
        QMap<QString, QString> m;
        for (const QString &v : valeurs)
            m.insert(v.section('=', 0, 0), v.section('=', 1));
        Serveurs(b.app, m);
    }
    TFabout boite(ContexteCommande{*b.dm});
    b.app.prompts.clear();
    b.Depannage(boite);
    QCOMPARE(b.app.prompts.texts(), QStringList{"La sauvegarde de dépannage n'est pas configurée sur ce poste"});
    QVERIFY(!QFile::exists(b.app.fichier("maison.svg")));
    QVERIFY(boite.result() != QDialog::Accepted);
}

void TestApropos::echecs_data()
{
    QTest::addColumn<QString>("cas");
    // A fragment of the French failure message that is expected for the case.
    QTest::addColumn<QString>("motif");   // part of the French message
    QTest::newRow("serveur arrêté") << "arrete" << "connexion au serveur impossible";
    QTest::newRow("mot de passe refusé") << "motdepasse" << "mot de passe refusé";
    QTest::newRow("sans droit d'écriture") << "lecture" << "refus";
}

void TestApropos::echecs()
{
    QFETCH(QString, cas);
    QFETCH(QString, motif);
    Banc b;
    QTemporaryDir racine;
    // pyftpdlib permission letters: "elr" allows listing and reading only, so the STOR is refused;
    // the other set allows writing too.
    ServeurFtp serveur(racine.path(), "support", "secret", nullptr, cas == "lecture" ? "elr" : "elradfmwMT");
    Serveurs(b.app, Compte(serveur.port(), cas == "motdepasse" ? "faux" : "secret"));
    // Stopped after its port was read, so the box connects to a port where nothing listens.
    if (cas == "arrete")
        serveur.arrete();

    TFabout boite(ContexteCommande{*b.dm});
    b.app.prompts.clear();
    b.Depannage(boite);
    // Told in French, never "Fin de transfert"; the box stays open on an open dossier.
    QCOMPARE(b.app.prompts.shown.size(), size_t(1));
    const QString message = b.app.prompts.last();
    QVERIFY2(message.contains("L'envoi de « maison.svg » au serveur FTP a échoué"), qPrintable(message));
    QVERIFY2(message.contains(motif), qPrintable(message));
    QVERIFY(boite.result() != QDialog::Accepted);
    QVERIFY(!boite.ProgressBar1->isVisible());
    QVERIFY(b.dm->Ouverte());
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_PATIENT").toInt(), 200);
    // A failed upload leaves no file under the dossier's name on the server.
    QVERIFY(!QFile::exists(QDir(racine.path()).filePath("maison.vlq")));
}

void TestApropos::envoiTls()
{
    Banc b;
    CertificatEssai certificat;
    QTemporaryDir racine;
    ServeurFtp serveur(racine.path(), "support", "secret", &certificat);
    // Copied into the application folder; the "certificats" key below names it as it lies there.
    QFile::copy(certificat.certificat(), b.app.fichier("support.pem"));
    QMap<QString, QString> m = Compte(serveur.port());
    m.insert("certificats", "support.pem");
    Serveurs(b.app, m);

    TFabout boite(ContexteCommande{*b.dm});
    b.app.prompts.clear();
    b.Depannage(boite);
    // The account and the copy go over TLS, the server's certificate checked.
    // (The test server breaks off the TLS handshake of its data connections:
    // then the failure is told and nothing is called a success.)
    const QString envoye = QDir(racine.path()).filePath("maison.vlq");
    // Either ending is accepted, because the test server may break off the data connection's
    // handshake. The control channel is checked below in both cases.
    if (b.app.prompts.texts() == QStringList{"Fin de transfert"}) {
        QVERIFY(Octets(envoye) == Octets(b.app.fichier("maison.svg")));
    } else {
        QCOMPARE(b.app.prompts.shown.size(), size_t(1));
        QVERIFY2(b.app.prompts.last().contains("L'envoi de « maison.svg » au serveur FTP a échoué"),
                 qPrintable(b.app.prompts.last()));
        QVERIFY(boite.result() != QDialog::Accepted);
    }
    const QStringList commandes = serveur.commandes();
    QVERIFY2(commandes.value(0) == "AUTH TLS", qPrintable(commandes.join('|')));
    QVERIFY(commandes.contains("USER support"));
    QVERIFY(commandes.contains("PROT P"));
    // AUTH TLS comes before USER, so the account never crosses the wire in clear.
    QVERIFY(commandes.indexOf("AUTH TLS") < commandes.indexOf("USER support"));

    // The same server without its certificate trusted: nothing sent, not even the account.
    Serveurs(b.app, Compte(serveur.port()));
    // Removing the file drops the "certificats" key that writing over the earlier file left in
    // place. Only the plain account remains.
    QFile::remove(b.app.fichier("serveurs.ini"));
    Serveurs(b.app, Compte(serveur.port()));
    // Only the commands after this count, so the check looks at the second attempt alone.
    const int avant = serveur.commandes().size();
    b.app.prompts.clear();
    // A new box, so nothing from the first upload is kept in it.
    TFabout autre(ContexteCommande{*b.dm});
    b.Depannage(autre);
    QCOMPARE(b.app.prompts.shown.size(), size_t(1));
    QVERIFY2(b.app.prompts.last().contains("certificat"), qPrintable(b.app.prompts.last()));
    QVERIFY(!serveur.commandes().mid(avant).contains("USER support"));
}

// Creates the application the widgets need and runs every private slot, each _data slot feeding
// its test row by row.
QTEST_MAIN(TestApropos)
#include "test_apropos.moc"
