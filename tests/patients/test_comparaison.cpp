/*
 * Tests Comparaison and its window TFcomparer, which open a second dossier read-only beside the
 * open one, list its patients and their current prescription lines, and copy a resident, one line
 * or a whole treatment into the open dossier. Each test builds a Banc: the open dossier with one
 * active patient MARTIN and one SPASFON line, plus a second dossier filled by Autre. A test calls
 * Ouvre, moves ADOpatient2 to a patient, then calls SuitAlternatif so QPresc2 follows that
 * patient; only then are the copies meaningful. Questions are answered in advance through
 * app.prompts.answers and counted afterwards, and Empreinte proves the second file is left byte
 * for byte unchanged.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "patients/comparaison.h"
#include "patients/wcomparer.h"
#include "platform/db/datasetmodel.h"
#include "platform/rtl/format.h"
#include "platform/ui/filedialogs.h"

#include <QCryptographicHash>
#include <QTableView>
#include <QtTest>

using fixtures::Application;

namespace {

// Another workstation writing in the dossier: its write lock held.
class AutrePoste {
public:
    // Opens its own connection and starts a transaction with one insert, so this connection holds
    // the dossier's write lock for as long as the object lives.
    explicit AutrePoste(const QString &chemin)
    {
        m_c.open(chemin);
        m_c.beginTransaction();
        m_c.exec(QStringLiteral("insert into T_trace (LIBELLE) values ('autre poste')"));
    }
    // Rolling back releases the lock, and the trace row never reaches the file.
    ~AutrePoste() { m_c.rollback(); }

private:
    db::Connection m_c;
};

// Hashes the whole file with SHA-256; an unreadable file gives an empty array. Comparing the hash
// before and after proves nothing wrote to the file.
QByteArray Empreinte(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The other dossier: LEBLANC with three current lines (every copied column
// set) and one archived, an inactive patient, a patient without lines.
struct Autre {
    QString chemin;
    qint64 leblanc = 0, inactif = 0;

    // The dossier starts empty from the fixture, is filled through a connection of its own, and is
    // closed at the end so the file is complete before Comparaison opens it.
    explicit Autre(Application &app, const QString &nom = QStringLiteral("Autre.vlq"))
        : chemin(fixtures::DossierVide(app.fichier(nom)))
    {
        db::Connection c;
        c.open(chemin);
        c.exec("insert into T_PATIENT (NOPATIENT, NOM, PRENOM, JEUNEFILLE, SEXE, DATENAISSANCE, NOSECU, SERVICE, "
               "NUMEROCHAMBRE, NUMEROLIT, DATEENTREE, DATESORTIE, MEDECIN, ALLERGIES, COMMENTAIRES, ACTIF, "
               "IDENTIFIANT, PHOTOPATIENT, GUID, COMMENTAIRECOURT, COULEUR, DATEPASSAGEMEDECIN, HOR1, HOR8, HDIV1, "
               "HDIV8, RES11, RES31, RES71, MESSAGEALERTE) values (500, 'LEBLANC-DE-LA-FONTAINE', 'Odette-Marguerite', "
               "'PETITJEAN', 'F', 11400.0, '2310375123456', 'Les Tilleuls (aile est)', '112', 'B', 45000.0, 0, "
               "'Dr Lœvenbruck', 'Pénicilline\nIode', 'Famille : fils\nTél. 06', -1, 'ID-0500', x'FFD8FFE0', "
               "'{guid-500}', 'Diabète', 255, 45301.5, 7, 22, 0.375, 0.875, -1, 0, -1, 'Alerte')");
        leblanc = 500;
        qint64 cle = 900;   // keys the open dossier does not reach
        // Binds, in order, NUMEROORDO, NOMMED, CODECIP, DATEVERIFICATION, QTE1 and NOPRESCRIP;
        // with the pre-increment the four lines get keys 901 to 904. An empty archive text marks a
        // current line, which is what copieResident selects as the source.
        auto ligne = [&](const char *nom, const char *cip, double q1, const char *archive, double verif) {
            c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMPATIENT, NUMEROORDO, NOMMED, CODECIP, DATEDEBUT, DATEFIN, "
                   "DATEVERIFICATION, POSOLOGIE, COMMENTAIREAUBESOIN, QTE1, QTE2, QTE3, QTE4, QTE5, QTE6, QTE7, QTE8, "
                   "AUBESOIN, HORSPILULIER, NOLOT1, DLU1, D01, D15, D31, REMARQUE, NONRENOUVELABLE, ORDRE, "
                   "CODAGEPRESCRIPTION, HEUREDIV1, HEUREDIV4, QTEDIV1, QTEDIV4, IDOSIRIS, FREQUENCEJOUR, INDEXDEBUT, "
                   "MEDECIN, DIRECTIVE, APILER, NOLOT2, MANUEL, NOPRESCRIP) values (500, 'LEBLANC Odette', ?, ?, ?, 45292, 45657, "
                   "?, 2, 'Si douleur', ?, 0.5, 0.25, 0.75, 1, 2, 3, 4, -1, -1, 'LOT-A1', 46000, -1, -1, -1, 'ALD', -1, "
                   "3, 17, 0.4375, 0.9375, 1.5, 2.5, 99, 3, 2, 'Dr Roux', 'Écraser', -1, 'NON-COPIÉ', -1, ?)",
                   {QString::fromLatin1(archive), QString::fromUtf8(nom), QString::fromLatin1(cip), verif, q1,
                    ++cle});
        };
        // Verification days counted back from 15/03/2024: one day for KARDÉGIC, ten for DOLIPRANE,
        // 0 (never verified) for PREVISCAN, and the same day for the archived line.
        const double aujourdhui = rtl::fromDate(QDate(2024, 3, 15));
        ligne("KARDÉGIC 75 MG POUDRE POUR SOLUTION BUVABLE EN SACHET-DOSE", "3327291", 1, "", aujourdhui - 1);
        ligne("DOLIPRANE 1000MG CPR", "3148716", 0.5, "", aujourdhui - 10);
        ligne("PREVISCAN 20MG CPR SEC", "3098145", 0.25, "", 0);
        ligne("ANCIEN TRAITEMENT", "1111111", 1, "10/01/2024", aujourdhui);
        // ACTIF 0 makes this patient inactive; its single LASILIX line, verified three days back,
        // is what ouverture and recentes expect to find for him.
        c.exec("insert into T_PATIENT (NOPATIENT, NOM, PRENOM, ACTIF) values (501, 'ANCIEN', 'Résident', 0)");
        inactif = 501;
        c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, DATEVERIFICATION) values (501, 'LASILIX', ?)",
               {aujourdhui - 3});
        c.close();
    }
};

// Members are built in declaration order: app first, then the open dossier from it, then the
// second dossier in app's folder.
struct Banc {
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    Autre autre{app};
    qint64 martin = 0;

    Banc()
    {
        // This global grants write rights for the test; the destructor withdraws them so no later
        // test inherits them.
        DroitModification = true;
        db::Connection &c = dm->ADOConnection1;
        // ACTIF -1 marks an active patient, so MARTIN is the open side's current patient.
        c.exec("insert into T_PATIENT (NOM, PRENOM, ACTIF) values ('MARTIN', 'Paul', -1)");
        martin = c.lastInsertId();
        c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMMED, ORDRE) values (?, 'SPASFON', 1)", {martin});
    }
    ~Banc() { DroitModification = false; }

    // The table name is joined into the SQL text as is, so it must be one of the fixed names the
    // tests pass.
    int compte(const QString &table)
    {
        return dm->ADOConnection1.scalar("select count(*) from " + table).toInt();
    }
};

// Blobs such as PHOTOPATIENT are compared as hex text; every other value goes through toString.
QString Texte(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString();
}

} // namespace

class TestComparaison : public QObject {
    Q_OBJECT
private slots:
    void joursAlerte_data();
    void joursAlerte();
    void ouverture();
    void pasUnDossier_data();
    void pasUnDossier();
    void copieResident();
    void copieEchoue();
    void copieMedicament();
    void sansPatientActuel();
    void lectureSeule();
    void voirEtSupprimer();
    void recentes();
    void fenetre();
};

// Whole numbers, with or without surrounding blanks, are kept. Empty text, letters or a decimal
// comma all fall back to 3 days.
void TestComparaison::joursAlerte_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("jours");
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("10") << "10" << 10;
    QTest::newRow("blancs") << " 5 " << 5;
    QTest::newRow("vide") << "" << 3;
    QTest::newRow("lettres") << "abc" << 3;
    QTest::newRow("décimal") << "2,5" << 3;
}

// The window includes its bound. With "10", a check on day 45356 is recent and one on 45355 is
// not. Day 0 means never verified and is never recent.
void TestComparaison::joursAlerte()
{
    QFETCH(QString, texte);
    QFETCH(int, jours);
    QCOMPARE(Comparaison::JoursAlerte(texte), jours);
    const double aujourdhui = 45366;
    QVERIFY(Comparaison::VerifieeRecemment(aujourdhui - jours, aujourdhui, Comparaison::JoursAlerte(texte)));
    QVERIFY(!Comparaison::VerifieeRecemment(aujourdhui - jours - 1, aujourdhui, Comparaison::JoursAlerte(texte)));
    QVERIFY(!Comparaison::VerifieeRecemment(0, aujourdhui, Comparaison::JoursAlerte(texte)));
}

// Both patients of the second dossier are listed, while Qpatient holds only MARTIN. QPresc2 is
// sorted by drug name, so DOLIPRANE comes before KARDÉGIC and PREVISCAN.
void TestComparaison::ouverture()
{
    Banc b;
    const QByteArray avant = Empreinte(b.autre.chemin);
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.Connexion2.readOnly());
    QCOMPARE(c.ADOpatient2.RecordCount(), 2);   // inactive patients too
    QCOMPARE(c.Qpatient.RecordCount(), 1);
    // The current lines of the first patient, by name.
    QCOMPARE(c.QPresc2.RecordCount(), 3);
    QCOMPARE(c.QPresc2.FieldByName("NOMMED").asString(), "DOLIPRANE 1000MG CPR");
    QCOMPARE(c.QPresc.FieldByName("NOMMED").asString(), "SPASFON");
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.inactif));
    // SuitAlternatif has to follow the Locate; after it, QPresc2 shows the inactive patient's
    // single line.
    c.SuitAlternatif();
    QCOMPARE(c.QPresc2.RecordCount(), 1);
    c.Ferme();
    QCOMPARE(Empreinte(b.autre.chemin), avant);
}

void TestComparaison::pasUnDossier_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("texte") << "notes.vlq" << QByteArray("Ceci n'est pas une base\r\n") << "n'est pas";
    QTest::newRow("absent") << "absent.vlq" << QByteArray() << "absent.vlq";
}

// A valid dossier is opened first, so the test shows that a failed open also closes the previous
// one: exactly one error or warning is shown, naming the cause, every dataset and the grid end up
// empty, and a text file keeps its bytes.
void TestComparaison::pasUnDossier()
{
    QFETCH(QString, fichier);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    Banc b;
    const QString chemin = b.app.fichier(fichier);
    if (!contenu.isEmpty()) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    TFcomparer w(*b.dm, nullptr, nullptr, b.app.reglages.get());
    w.EChemin->setText(b.autre.chemin);
    w.BtnCalculer->click();
    QVERIFY(w.travail.Ouverte());
    w.EChemin->setText(chemin);
    w.BtnCalculer->click();
    QCOMPARE(b.app.prompts.count("error") + b.app.prompts.count("warning"), 1);
    QVERIFY2(b.app.prompts.last().contains(message), qPrintable(b.app.prompts.last()));
    QVERIFY(!w.travail.Ouverte());
    QVERIFY(!w.travail.ADOpatient2.Active() && !w.travail.QPresc2.Active());
    QVERIFY(!w.travail.Qpatient.Active() && !w.travail.QPresc.Active());
    QCOMPARE(w.GrillePatients2->model()->rowCount(), 0);
    if (!contenu.isEmpty()) {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contenu);
    }
}

// A single Yes answers the single question. The copy gets a new NOPATIENT, taken here as the
// highest key, which differs from both LEBLANC's and MARTIN's.
void TestComparaison::copieResident()
{
    Banc b;
    const QByteArray avant = Empreinte(b.autre.chemin);
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    c.SuitAlternatif();
    b.app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(c.CopieResident());
    QCOMPARE(b.app.prompts.texts(), QStringList{"Copier ce patient avec ses prescriptions ?"});

    db::Connection &d = b.dm->ADOConnection1;
    const qint64 copie = d.scalar("select max(NOPATIENT) from T_PATIENT").toLongLong();
    QVERIFY(copie != b.autre.leblanc && copie != b.martin);
    // The open side shows the new patient and his treatment.
    QCOMPARE(c.Qpatient.FieldByName("NOPATIENT").asLargeInt(), copie);
    QCOMPARE(c.QPresc.RecordCount(), 3);

    // Field by field.
    db::Connection source;
    source.open(b.autre.chemin, db::Connection::Mode::ReadOnly);
    // Every column listed by ColonnesPatient must match, blob included.
    for (const QString &col : Comparaison::ColonnesPatient())
        QVERIFY2(Texte(d.scalar("select " + col + " from T_PATIENT where NOPATIENT = ?", {copie}))
                     == Texte(source.scalar("select " + col + " from T_PATIENT where NOPATIENT = 500")),
                 qPrintable(col));
    // MESSAGEALERTE is 'Alerte' in the source but arrives empty.
    QCOMPARE(d.scalar("select MESSAGEALERTE from T_PATIENT where NOPATIENT = ?", {copie}).toString(), QString());
    QSqlQuery q = d.run(db::parseSql("select * from T_PRESCRIPTION where NOPATIENT = :p order by NOMMED"), {copie});
    QSqlQuery s = source.run(db::parseSql("select * from T_PRESCRIPTION where NOPATIENT = 500 and NUMEROORDO = '' "
                                          "order by NOMMED"),
                             {});
    int lignes = 0;
    while (q.next()) {
        QVERIFY(s.next());
        ++lignes;
        // Lines receive new keys rather than the source's 901 to 903.
        QVERIFY(q.value("NOPRESCRIP").toLongLong() != s.value("NOPRESCRIP").toLongLong());
        for (const QString &col : Comparaison::ColonnesLigne())
            QVERIFY2(Texte(q.value(col)) == Texte(s.value(col)), qPrintable(col + " " + q.value("NOMMED").toString()));
        QCOMPARE(q.value("NOLOT2").toString(), QString());   // not a copied column
    }
    // The archived fourth line is not copied.
    QCOMPARE(lignes, 3);
    source.close();
    c.Ferme();
    QCOMPARE(Empreinte(b.autre.chemin), avant);

    // Copied twice: two patients.
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    c.SuitAlternatif();
    b.app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(c.CopieResident());
    QCOMPARE(d.scalar("select count(*) from T_PATIENT where NOM = 'LEBLANC-DE-LA-FONTAINE'").toInt(), 2);
    QCOMPARE(b.compte("T_PRESCRIPTION"), 1 + 6);

    // No: nothing.
    b.app.prompts.answers = {ui::Answer::No};
    // A No answer returns false and adds nothing, leaving MARTIN and the two copies.
    QVERIFY(!c.CopieResident());
    QCOMPARE(b.compte("T_PATIENT"), 3);
}

void TestComparaison::copieEchoue()
{
    // The dossier refuses the last line: the patient and his lines all stay out.
    Banc b;
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    c.SuitAlternatif();
    // The temporary trigger aborts the PREVISCAN insert. The DbError reaches the caller, and the
    // counts show that the patient row and his other lines were rolled back together.
    b.dm->ADOConnection1.exec("create temp trigger refuse before insert on T_PRESCRIPTION "
                              "when new.NOMMED like 'PREVISCAN%' begin select raise(abort, 'refusé'); end");
    b.app.prompts.answers = {ui::Answer::Yes};
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.CopieResident());
    QCOMPARE(b.compte("T_PATIENT"), 1);
    QCOMPARE(b.compte("T_PRESCRIPTION"), 1);
    b.app.prompts.answers = {};
    b.dm->ADOConnection1.exec("drop trigger refuse");

    // Another workstation writing: whole treatment refused, nothing copied, told once.
    db::Connection::setBusyTimeoutMs(50);
    b.dm->ADOConnection1.close();
    b.dm->ADOConnection1.open(CheminBase);
    db::Connection::setBusyTimeoutMs(5000);
    TFcomparer w(*b.dm, nullptr, nullptr, b.app.reglages.get());
    w.EChemin->setText(b.autre.chemin);
    w.BtnCalculer->click();
    QVERIFY(w.travail.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    w.travail.SuitAlternatif();
    {
        // The inner scope keeps the other workstation's lock held during the click and releases it
        // right after.
        AutrePoste autre(CheminBase);
        w.BtnCopieTraitement->click();
    }
    // The refused treatment gives exactly one error, and MARTIN still has only his own line.
    QCOMPARE(b.app.prompts.count("error"), 1);
    QCOMPARE(b.compte("T_PRESCRIPTION"), 1);
}

void TestComparaison::copieMedicament()
{
    Banc b;
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    c.SuitAlternatif();
    QVERIFY(c.QPresc2.Locate("CODECIP", "3327291"));
    // The line under QPresc2's cursor is copied to the open side's current patient, MARTIN. Each
    // call adds a line, and QPresc is refreshed with its cursor on the new line.
    QVERIFY(c.CopieMedicament());
    QVERIFY(c.CopieMedicament());   // twice: two lines
    db::Connection &d = b.dm->ADOConnection1;
    QCOMPARE(d.scalar("select count(*) from T_PRESCRIPTION where NOPATIENT = ? and CODECIP = '3327291'", {b.martin})
                 .toInt(),
             2);
    QCOMPARE(c.QPresc.RecordCount(), 3);
    QCOMPARE(c.QPresc.FieldByName("CODECIP").asString(), "3327291");   // on the new line

    // The whole treatment, to MARTIN, in one go.
    QVERIFY(c.CopieTraitement());
    QCOMPARE(d.scalar("select count(*) from T_PRESCRIPTION where NOPATIENT = ?", {b.martin}).toInt(), 1 + 2 + 3);
    QCOMPARE(b.compte("T_PATIENT"), 1);
}

void TestComparaison::sansPatientActuel()
{
    // The open dossier has no active patient: a line is never written without one.
    Banc b;
    // With no active patient, Qpatient is empty, so both copies refuse with one warning each and
    // write nothing.
    b.dm->ADOConnection1.exec("update T_PATIENT set ACTIF = 0");
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    c.SuitAlternatif();
    QVERIFY(!c.CopieMedicament());
    QVERIFY(!c.CopieTraitement());
    QCOMPARE(b.app.prompts.count("warning"), 2);
    QCOMPARE(b.compte("T_PRESCRIPTION"), 1);
}

void TestComparaison::lectureSeule()
{
    Banc b;
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    QVERIFY(c.ADOpatient2.Locate("NOPATIENT", b.autre.leblanc));
    c.SuitAlternatif();
    // Rights are withdrawn after Ouvre. Each of the five actions returns false with one beep and
    // no message, and none of them reaches the editor or writes.
    DroitModification = false;
    int editeur = 0;
    // The ExecEditeur hook stands in for the line editor; here it only counts its calls.
    c.ExecEditeur = [&](db::Dataset &) { return ++editeur > 0; };
    QVERIFY(!c.CopieResident());
    QVERIFY(!c.CopieTraitement());
    QVERIFY(!c.CopieMedicament());
    QVERIFY(!c.VoirPrescription());
    QVERIFY(!c.SupprimePrescription());
    QCOMPARE(b.app.prompts.count("beep"), 5);
    QCOMPARE(b.app.prompts.texts(), QStringList());
    QCOMPARE(editeur, 0);
    QCOMPARE(b.compte("T_PATIENT"), 1);
    QCOMPARE(b.compte("T_PRESCRIPTION"), 1);
}

void TestComparaison::voirEtSupprimer()
{
    Banc b;
    Comparaison c(*b.dm, nullptr);
    c.Ouvre(b.autre.chemin);
    // The hook edits the line and returns true as if the user had accepted; VoirPrescription saves
    // it to MARTIN's SPASFON line and refreshes QPresc without a prompt.
    c.ExecEditeur = [](db::Dataset &l) {
        l.FieldByName("QTE1").setValue(2.5);
        l.FieldByName("DATEDEBUT").setValue(45300.0);
        return true;
    };
    QVERIFY(c.VoirPrescription());
    db::Connection &d = b.dm->ADOConnection1;
    QCOMPARE(d.scalar("select QTE1 from T_PRESCRIPTION where NOMMED = 'SPASFON'").toDouble(), 2.5);
    QCOMPARE(c.QPresc.FieldByName("QTE1").asFloat(), 2.5);
    QCOMPARE(b.app.prompts.texts(), QStringList());

    b.app.prompts.answers = {ui::Answer::No};
    // A No answer still returns true but deletes nothing.
    QVERIFY(c.SupprimePrescription());
    QCOMPARE(b.compte("T_PRESCRIPTION"), 1);
    b.app.prompts.answers = {ui::Answer::Yes};
    QVERIFY(c.SupprimePrescription());
    QCOMPARE(b.app.prompts.texts().last(), "Suppression de cette prescription ?");
    QCOMPARE(b.compte("T_PRESCRIPTION"), 0);
    QCOMPARE(c.QPresc.RecordCount(), 0);
    // Reads T_trace in NOEVEN order. The start-date change and the deletion are each traced, while
    // the QTE1 change leaves no trace.
    const QStringList traces = [&] {
        QStringList l;
        QSqlQuery q = d.run(db::parseSql("select LIBELLE from T_trace order by NOEVEN"), {});
        while (q.next())
            l << q.value(0).toString();
        return l;
    }();
    QCOMPARE(traces, (QStringList{"Modification date debut Medicament MARTIN-SPASFON",
                                  "Suppression Medicament MARTIN-SPASFON"}));
}

void TestComparaison::recentes()
{
    Banc b;
    Comparaison c(*b.dm, nullptr);
    QCOMPARE(c.OrdonnancesRecentes(), QString());
    // Lines of inactive patients are listed too, one per line, dated dd/MM/yyyy and ended by \r.
    // DOLIPRANE, PREVISCAN and the archived line are left out.
    c.Ouvre(b.autre.chemin);
    // Three days, whatever the alert box says; current lines only.
    QCOMPARE(c.OrdonnancesRecentes(),
             "14/03/2024 LEBLANC-DE-LA-FONTAINE - KARDÉGIC 75 MG POUDRE POUR SOLUTION BUVABLE EN SACHET-DOSE\r"
             "12/03/2024 ANCIEN - LASILIX\r");
}

void TestComparaison::fenetre()
{
    Banc b;
    db::Connection &d = b.dm->ADOConnection1;
    // A long home name and 30 long patient names fill the window for the screenshot saved below.
    d.exec("update T_MISC set RESNOM = 'EHPAD Les Grands Tilleuls'");
    b.dm->ADOmisc.Refresh();
    for (int i = 0; i < 30; ++i)
        d.exec("insert into T_PATIENT (NOM, PRENOM, SERVICE, NUMEROCHAMBRE, ACTIF) values (?, 'Jean-Baptiste', "
               "'Unité protégée Alzheimer', ?, -1)",
               {QStringLiteral("PATIENT-AU-NOM-TRÈS-LONG-%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(100 + i)});
    // The global path pre-fills EChemin when the window is built.
    BaseAComparer = b.autre.chemin;
    TFcomparer w(*b.dm, nullptr, nullptr, b.app.reglages.get());
    QCOMPARE(w.EChemin->text(), b.autre.chemin);
    // The scripted dialog supplies the file; the filter shown is checked, and choosing a file
    // opens it straight away.
    ui::ScriptedFileDialogs dialogues;
    dialogues.answers = {b.autre.chemin};
    ui::setFileDialogs(&dialogues);
    w.BtnChoisir->click();
    ui::setFileDialogs(nullptr);
    QCOMPARE(dialogues.shown.at(0).filter, "Fichiers Velmaquorin (*.vlq)");
    QVERIFY(w.travail.Ouverte());
    // The other dossier's patient chosen in its grid: his treatment follows.
    w.GrillePatients2->selectRow(0);
    QCOMPARE(w.GrillePresc2->model()->rowCount(), 3);
    // "Date ordo": red within the alert's days.
    auto fond = [&](int ligne) {
        return w.GrillePresc2->model()->index(ligne, 2).data(Qt::BackgroundRole).value<QColor>();
    };
    QVERIFY(w.travail.QPresc2.Locate("CODECIP", "3327291"));
    // RecNo counts from 1 and grid rows from 0. Rows are sorted by name, so the other row checked
    // is DOLIPRANE, verified 10 days back and white under 3 days.
    const int kardegic = w.travail.QPresc2.RecNo() - 1;
    QCOMPARE(fond(kardegic), QColor(Qt::red));
    QCOMPARE(fond(kardegic == 0 ? 1 : 0), QColor(Qt::white));
    // With 20 days, DOLIPRANE's 10 days fall inside the window and its cell turns red.
    w.Ejour->setText("20");
    QVERIFY(w.travail.QPresc2.Locate("CODECIP", "3148716"));
    QCOMPARE(fond(w.travail.QPresc2.RecNo() - 1), QColor(Qt::red));
    // Unreadable text falls back to 3 days, so the cell turns white again.
    w.Ejour->setText("trois");
    QCOMPARE(fond(w.travail.QPresc2.RecNo() - 1), QColor(Qt::white));
    w.Ejour->setText("3");

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QDir::temp().filePath("velma-comparer.png"));

    // Closing keeps the path in the workstation's settings.
    w.EChemin->setText(b.app.fichier("Autre.vlq"));
    w.BtnFermer->click();
    QVERIFY(!w.travail.Ouverte());
    BaseAComparer.clear();
    LitPreferences(b.app.reglages.get());
    QCOMPARE(BaseAComparer, b.app.fichier("Autre.vlq"));
}

QTEST_MAIN(TestComparaison)
#include "test_comparaison.moc"
