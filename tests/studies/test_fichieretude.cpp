// The study file against a hand-written copy (every kind of column, the
// counts of deliveries, intakes and events), its name and where it goes,
// and its upload to a real FTP server on 127.0.0.1 (pyftpdlib) over the copy
// sent before, with the failures a pharmacy meets.
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"
#include "fixtures/serveurs.h"
#include "ficheetudeessai.h"
#include "platform/rtl/cp1252.h"
#include "platform/settings/keystore.h"
#include "platform/ui/fenetres.h"
#include "studies/crochetsetude.h"
#include "studies/detetude.h"
#include "studies/envoietude.h"
#include "studies/etude.h"
#include "studies/listeetude.h"
#include "studies/fichieretude.h"

#include <QPushButton>
#include <QtTest>

using fixtures::ServeurFtp;
using rtl::encodeDate;

namespace {

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing golden
// file fails at the isEmpty check rather than comparing as empty.
QByteArray Octets(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the FTP settings into serveurs.ini under the EtudeURPS group and syncs at once, so the
// sending code finds them on disk; the default password matches the account each ServeurFtp here
// is started with, and the envoiEchoue case passes a different one.
void Serveur(fixtures::Application &app, int port, const QString &motDePasse = QStringLiteral("secret"))
{
    settings::KeyStore s(app.fichier("serveurs.ini"), "EtudeURPS");
    s.write("hote", "127.0.0.1");
    s.write("port", QString::number(port));
    s.write("utilisateur", "urps");
    s.write("motdepasse", motDePasse);
    s.sync();
}

/// The study of the golden file: two study rows, the first with follow-up
/// rows and events (some of another patient, some outside phase 3).
struct Etude {
    essai::Banc b;
    // Patient number of MARTIN Paul, the second patient, whose study row, intake and event must
    // not count for DURAND Jean.
    int autre = 0;
    Etude()
    {
        essai::Reglage(*b.dm, "IDPHARMACIE", "0612345678");
        essai::Reglage(*b.dm, "PHARMACIE", "Pharmacie de l'Église");
        autre = essai::Patient(*b.dm, "MARTIN", "Paul");
        QVariantMap e1{{"NOPATIENT", b.patient}, {"NOMPATIENT", "DURAND Jean"},
                       {"P1DATEDEBUT", encodeDate(2023, 9, 1)}, {"P2DATEDEBUT", encodeDate(2024, 3, 4)},
                       {"P2DUREE", 12}, {"P1IDEL", -1}, {"P2IDEL", 0}, {"P1HOSPIT", 3}, {"P1MEDECIN", 2},
                       {"P1INDESIRABLE", 1}, {"P1APRENDRE", 540}, {"P1PRIS", 432}, {"MOR1SCORE", 7.0},
                       {"MOR2SCORE", 1.5}, {"P1Q1", 1}, {"P2Q1", 2}, {"P2Q2", 3}, {"P2Q3", 1}, {"P175", -1},
                       {"P1DOMICILE", -1}, {"P1CHRONIQUE", 0}, {"P1COGNITIF", -1}, {"P1OBSERVANT", 0},
                       {"NOMIDEL", "Cabinet Hélène Martin 123456789"}};
        // arg(k, 2, 10, '0') pads to two digits, so k = 6 gives S06LIVR; weeks 1 to 9 hold 5 × 1 +
        // 3 × 2 + 3 = 14 deliveries in all.
        for (int k = 1; k <= 5; ++k)
            e1.insert(QString("S%1LIVR").arg(k, 2, 10, QChar('0')), 1);
        for (int k = 6; k <= 8; ++k)
            e1.insert(QString("S%1LIVR").arg(k, 2, 10, QChar('0')), 2);
        e1.insert("S09LIVR", 3);
        e1.insert("S13LIVR", 1);   // after the twelve weeks: not counted
        essai::AjouteEtude(*b.dm, e1);
        // Read outside 1 to 16: its columns are read up to the sixteenth week only.
        essai::AjouteEtude(*b.dm, {{"NOPATIENT", autre}, {"NOMPATIENT", "MARTIN Paul"},
                                   {"P2DATEDEBUT", encodeDate(2024, 3, 11)}, {"P2DUREE", 20}, {"MOR2SCORE", 0.75},
                                   {"S16LIVR", 2}});

        // Due morning and evening every day, until the tenth day of phase 3: 2 x 10 doses due.
        essai::Ligne l;
        l.qte = {1, 0, 1, 0, 0, 0, 0, 0};
        // Phase 2 of e1 starts on the 4th of the same month, so the 4th to the 13th inclusive is
        // the ten days the comment above counts.
        l.fin = encodeDate(2024, 3, 13);
        essai::AjouteLigne(*b.dm, b.patient, l);
        essai::AjouteSuivi(*b.dm, b.patient, 1, encodeDate(2024, 3, 5), {1, 1, 2, 3, 0, 0, 0, 0});
        // Dated before P1DATEDEBUT, outside every phase of e1.
        essai::AjouteSuivi(*b.dm, b.patient, 1, encodeDate(2023, 1, 5), {1, 2, 2, 0, 0, 0, 0, 0});
        essai::AjouteSuivi(*b.dm, autre, 1, encodeDate(2024, 3, 12), {1, 1, 1, 1, 1, 1, 1, 1});
        // Eleven events on one day, with types 1 and 25 each given twice, so duplicates are part
        // of what the counts cover.
        for (int type : {1, 1, 2, 3, 4, 5, 6, 25, 25, 7, 60})
            essai::AjouteEvenement(*b.dm, b.patient, encodeDate(2024, 3, 6), type);
        essai::AjouteEvenement(*b.dm, b.patient, encodeDate(2022, 1, 1), 2);   // long before: counted too
        // An event of the other patient within the same phase dates, so a count that ignores
        // NOPATIENT would differ.
        essai::AjouteEvenement(*b.dm, autre, encodeDate(2024, 3, 12), 1);
    }
};

} // namespace

class TestFichierEtude : public QObject {
    Q_OBJECT
private slots:
    void fichier();
    void etudeVide();
    void identifiantRefuse_data();
    void identifiantRefuse();
    void envoi();
    void envoiEchoue_data();
    void envoiEchoue();
    void nonConfigure();
    void fenetre();
    void apresModifier();
};

// Byte-for-byte comparison with the hand-written copy; when they differ, the line-by-line pass
// stops at the first different line and shows it readably, and the final check still catches
// differences that splitting into lines hides.
void TestFichierEtude::fichier()
{
    Etude e;
    // The path returned is the IDPHARMACIE value plus .urps, in the application folder.
    const QString chemin = EcritFichierEtude(*e.b.dm, e.b.app->horloge);
    QCOMPARE(chemin, e.b.app->fichier("0612345678.urps"));
    const QByteArray attendu = Octets(QStringLiteral(VELMA_SOURCE_DIR "/tests/studies/donnees/etude.attendu"));
    QVERIFY(!attendu.isEmpty());
    const QByteArray lu = Octets(chemin);
    if (lu != attendu) {
        const QStringList a = rtl::fromCp1252Lines(attendu), l = rtl::fromCp1252Lines(lu);
        for (int i = 0; i < qMax(a.size(), l.size()); ++i)
            QCOMPARE(l.value(i), a.value(i));
    }
    QVERIFY(lu == attendu);
    // Windows-1252 and CR LF, byte for byte.
    QVERIFY(lu.contains("pharmacie:Pharmacie de l'\xC9glise\r\n"));
    QVERIFY(!lu.contains("\n\n"));
}

// With no study rows only the four header lines are written: pharmacie is empty because it was
// never set, the date comes from the bench clock passed in, and Nbpatients is 0.
void TestFichierEtude::etudeVide()
{
    essai::Banc b;
    essai::Reglage(*b.dm, "IDPHARMACIE", "0612345678");
    const QString chemin = EcritFichierEtude(*b.dm, b.app->horloge);
    QCOMPARE(QString::fromLatin1(Octets(chemin)),
             QString("id:0612345678\r\npharmacie:\r\ndateenvoi:15/03/2024 10:30:00\r\nNbpatients:0\r\n"));
}

// Identifiers that are empty, blank, climb out of the folder, name a Windows path or hold a line
// break; each expected message part must appear in the error.
void TestFichierEtude::identifiantRefuse_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("motif");
    QTest::newRow("vide") << "" << "n'est pas renseigné";
    QTest::newRow("blancs") << "   " << "n'est pas renseigné";
    QTest::newRow("dossier parent") << "../0612345678" << "« ../0612345678 »";
    QTest::newRow("chemin Windows") << "C:\\urps\\06" << "ne peut pas servir de nom de fichier";
    QTest::newRow("retour à la ligne") << "06\n12" << "ne peut pas servir de nom de fichier";
}

void TestFichierEtude::identifiantRefuse()
{
    QFETCH(QString, id);
    QFETCH(QString, motif);
    essai::Banc b;
    essai::Reglage(*b.dm, "IDPHARMACIE", id);
    QTemporaryDir racine;
    ServeurFtp serveur(racine.path(), "urps", "secret");
    Serveur(*b.app, serveur.port());
    // Snapshot of the folder taken before sending, so the test can prove nothing new was written
    // there.
    const QStringList avant = QDir(b.app->dossier()).entryList(QDir::Files | QDir::Hidden);

    b.app->prompts.clear();
    // Even in silent mode a refused identifier gives exactly one error.
    EnvoieEtude(*b.dm, ModeEnvoiEtude::Silencieux);
    // Told even after a confirmed record: nothing written, nothing sent.
    QCOMPARE(b.app->prompts.count("error"), 1);
    QVERIFY2(b.app->prompts.last().contains(motif), qPrintable(b.app->prompts.last()));
    QCOMPARE(QDir(b.app->dossier()).entryList(QDir::Files | QDir::Hidden), avant);
    QVERIFY(QDir(racine.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The server logs show no STOR, so the upload was never tried.
    QVERIFY(!serveur.commandes().join('|').contains("STOR"));
}

// The old copy is 100000 bytes, far longer than the new file, so equal contents afterwards prove
// STOR truncated it rather than writing over its start; no DELE shows replacement needs no delete.
void TestFichierEtude::envoi()
{
    Etude e;
    QTemporaryDir racine;
    // The copy sent last time, longer than the new one: replaced whole.
    {
        QFile ancien(QDir(racine.path()).filePath("0612345678.urps"));
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write(QByteArray(100000, 'x'));
    }
    ServeurFtp serveur(racine.path(), "urps", "secret");
    Serveur(*e.b.app, serveur.port());
    e.b.app->prompts.clear();
    EnvoieEtude(*e.b.dm, ModeEnvoiEtude::Explicite);
    // Explicit mode confirms success with a single prompt.
    QCOMPARE(e.b.app->prompts.texts(), QStringList{"Envoi terminé"});
    const QByteArray local = Octets(e.b.app->fichier("0612345678.urps"));
    QVERIFY(local.startsWith("id:0612345678\r\n"));
    QVERIFY(Octets(QDir(racine.path()).filePath("0612345678.urps")) == local);
    const QStringList commandes = serveur.commandes();
    QVERIFY2(commandes.contains("STOR 0612345678.urps"), qPrintable(commandes.join('|')));
    QVERIFY(!commandes.join('|').contains("DELE"));

    // After a confirmed record the same sending says nothing when it works.
    e.b.app->prompts.clear();
    EnvoieEtude(*e.b.dm, ModeEnvoiEtude::Silencieux);
    QVERIFY(e.b.app->prompts.shown.empty());
}

// Each failure case runs in explicit mode, and the stopped server also runs in silent mode.
void TestFichierEtude::envoiEchoue_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<bool>("explicite");
    QTest::newRow("serveur arrêté") << "arrete" << true;
    QTest::newRow("serveur arrêté, après Modifier") << "arrete" << false;
    QTest::newRow("mot de passe refusé") << "motdepasse" << true;
    QTest::newRow("sans droit d'écriture") << "lecture" << true;
}

void TestFichierEtude::envoiEchoue()
{
    QFETCH(QString, cas);
    QFETCH(bool, explicite);
    Etude e;
    QTemporaryDir racine;
    const QByteArray ancien("copie de la semaine dernière");
    {
        QFile f(QDir(racine.path()).filePath("0612345678.urps"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ancien);
    }
    // Permission letters as pyftpdlib reads them: elr allows listing and reading only, so STOR is
    // refused.
    ServeurFtp serveur(racine.path(), "urps", "secret", nullptr, cas == "lecture" ? "elr" : "elradfmwMT");
    Serveur(*e.b.app, serveur.port(), cas == "motdepasse" ? "faux" : "secret");
    // Stopped after its port was written to the settings, so the client connects to a port where
    // nothing listens.
    if (cas == "arrete")
        serveur.arrete();
    e.b.app->prompts.clear();
    EnvoieEtude(*e.b.dm, explicite ? ModeEnvoiEtude::Explicite : ModeEnvoiEtude::Silencieux);
    // One French error, never "Envoi terminé"; the file is written here and the server keeps its copy.
    QCOMPARE(e.b.app->prompts.shown.size(), size_t(1));
    QCOMPARE(e.b.app->prompts.shown[0].kind, QString("error"));
    QVERIFY2(e.b.app->prompts.last().contains("son envoi a échoué"), qPrintable(e.b.app->prompts.last()));
    QVERIFY(!e.b.app->prompts.texts().contains("Envoi terminé"));
    QVERIFY(QFile::exists(e.b.app->fichier("0612345678.urps")));
    // The server still holds last week's bytes, so no partial upload replaced them.
    QCOMPARE(Octets(QDir(racine.path()).filePath("0612345678.urps")), ancien);
}

// Serveur is never called, so there are no FTP settings: explicit mode warns, silent mode stays
// quiet, and the file is written locally both times.
void TestFichierEtude::nonConfigure()
{
    Etude e;
    e.b.app->prompts.clear();
    EnvoieEtude(*e.b.dm, ModeEnvoiEtude::Explicite);
    QCOMPARE(e.b.app->prompts.texts(), QStringList{MessageEtudeNonConfiguree});
    QCOMPARE(e.b.app->prompts.shown[0].kind, QString("warning"));
    // Written here all the same.
    QVERIFY(QFile::exists(e.b.app->fichier("0612345678.urps")));
    // After a confirmed record: nothing said.
    e.b.app->prompts.clear();
    EnvoieEtude(*e.b.dm, ModeEnvoiEtude::Silencieux);
    QVERIFY(e.b.app->prompts.shown.empty());
}

// Saves a screenshot of the dialog to the temp folder, then clicking BtnEnvoi must send, report
// success and close the dialog as accepted.
void TestFichierEtude::fenetre()
{
    Etude e;
    QTemporaryDir racine;
    ServeurFtp serveur(racine.path(), "urps", "secret");
    Serveur(*e.b.app, serveur.port());
    TFEtudeEnvoi w(*e.b.dm);
    QCOMPARE(w.windowTitle(), QString("Envoi de l'étude"));
    QCOMPARE(w.LabelTitre->text(), QString("Envoi de l'étude vers URPS"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(QDir::temp().filePath("velma-envoietude.png")));
    e.b.app->prompts.clear();
    w.BtnEnvoi->click();
    QCOMPARE(e.b.app->prompts.texts(), QStringList{"Envoi terminé"});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(QDir(racine.path()).filePath("0612345678.urps")));
}

void TestFichierEtude::apresModifier()
{
    // A record confirmed through "Modifier" of the study list sends the whole study at once, silently.
    Etude e;
    QTemporaryDir racine;
    ServeurFtp serveur(racine.path(), "urps", "secret");
    Serveur(*e.b.app, serveur.port());
    InstalleCrochetsEtudes();
    e.b.app->fenetres.script("TFdetEtude", [](QDialog &d) {
        auto &w = static_cast<TFdetEtude &>(d);
        w.BtnOk->click();
        return w.result();
    });
    {
        // Kept in its own scope so the list is destroyed before the checks.
        TFetudeARS liste(*e.b.dm, {}, {});
        e.b.app->prompts.clear();
        liste.Modifier();
    }
    // Clears the hooks installed above so later tests do not send studies when records are
    // confirmed.
    etude::Crochets = {};
    // No prompt at all: the upload after Modifier is silent, yet the server copy must equal the
    // local file.
    QCOMPARE(e.b.app->prompts.texts(), QStringList{});
    const QByteArray envoye = Octets(QDir(racine.path()).filePath("0612345678.urps"));
    QVERIFY(envoye.startsWith("id:0612345678\r\n"));
    QVERIFY(envoye == Octets(e.b.app->fichier("0612345678.urps")));
}

// Builds main for the test class; the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(TestFichierEtude)
#include "test_fichieretude.moc"
