// The reserved repair tools of the support staff: who reaches them (the
// access prompt from the about box's menu and from a double click), and what
// each tool does to a real dossier and drug base.
#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "platform/db/schema.h"
#include "shell/apropos.h"
#include "shell/reserve.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using fixtures::Application;

namespace {

// Today for the fixed clock of fixtures::Application: 15/03/2024.
const QDate kAujourdhui(2024, 3, 15);

// Inserts a patient whose first name is always 'Jean'. ACTIF is stored as -1 for true and 0 for
// false. Service and doctor default to a null QVariant, so those columns stay null, while the
// photo defaults to an empty string. The id comes from lastInsertId, and later tests use it as
// NOPATIENT; in a fresh dossier the third patient gets 3, which the trigger in nettoyageEtEchec
// relies on.
qint64 Patient(db::Connection &c, const QString &nom, bool actif = true, const QVariant &service = {},
               const QVariant &medecin = {}, const QString &photo = {})
{
    c.exec("insert into T_PATIENT (NOM, PRENOM, ACTIF, SERVICE, MEDECIN, PHOTO) values (:n, 'Jean', :a, :s, :m, :p)",
           {nom, actif ? -1 : 0, service, medecin, photo});
    return c.lastInsertId();
}

// Adds one prescription line with the fixed drug name 'X' and returns its NOPRESCRIP, so callers
// can update that line afterwards (archive it, set its batch).
qint64 Ligne(db::Connection &c, qint64 patient, const QString &cip, int ordre = 1)
{
    c.exec("insert into T_PRESCRIPTION (NOPATIENT, CODECIP, NOMMED, ORDRE) values (:p, :c, 'X', :o)",
           {patient, cip, ordre});
    return c.lastInsertId();
}

// Returns the whole file, or an empty array when the file can't be opened. A missing file
// therefore compares equal to an empty one.
QByteArray Octets(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tool run from the window with the runner's messages.
struct Banc {
    // Members are built in declaration order, so app must come first: dm and dib are opened from
    // it, and the references c and d point into them.
    Application app;
    std::unique_ptr<TDatamodule1> dm = app.ouvreDossier();
    std::unique_ptr<TDataModuleDib> dib = app.ouvreBaseDib();
    // These references are valid only while dm and dib are alive, that is, for the lifetime of the
    // Banc.
    db::Connection &c = dm->ADOConnection1;
    db::Connection &d = dib->ADOMyConnection;
    // Publishes the two modules through the globals Datamodule1 and DataModuleDib, which the tools
    // read, and grants the modification right. Tests that need read-only mode overwrite
    // DroitModification after construction.
    Banc()
    {
        Datamodule1 = dm.get();
        DataModuleDib = dib.get();
        DroitModification = true;
    }
    // The destructor body runs before the unique_ptr members are destroyed, so the globals are
    // cleared while the modules still exist and never point at freed objects.
    ~Banc()
    {
        DroitModification = false;
        DataModuleDib = nullptr;
        Datamodule1 = nullptr;
    }
};

} // namespace

class TestReserve : public QObject {
    Q_OBJECT
private slots:
    void acces_data();
    void acces();
    void codesDuJour();
    void doubleClic_data();
    void doubleClic();
    void index();
    void anciensMedicaments();
    void favoris();
    void sqlLibre_data();
    void sqlLibre();
    void photos();
    void noLot_data();
    void noLot();
    void blancs_data();
    void blancs();
    void nettoyageEtEchec();
    void correctionHP();
    void restrictions();
};

// Each row gives the right, whether the prompt is cancelled, the text typed and whether TFreserve
// must open. The fixed code is accepted anywhere in the text ("x629y" opens), but a split code
// ("62 9") is not. The day's code must match exactly: one leading blank or the previous day's code
// is refused.
void TestReserve::acces_data()
{
    QTest::addColumn<bool>("droit");
    QTest::addColumn<bool>("annule");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<bool>("ouvre");

    // kAujourdhui equals the fixture clock's day, so this is the code the prompt checks against.
    const QString duJour = CodeDuJour(kAujourdhui);
    QTest::newRow("annulé") << true << true << QString() << false;
    QTest::newRow("629") << true << false << "629" << true;
    QTest::newRow("x629y") << true << false << "x629y" << true;
    QTest::newRow("code du jour") << true << false << duJour << true;
    QTest::newRow("code du jour entouré") << true << false << " " + duJour << false;
    QTest::newRow("code de la veille") << true << false << CodeDuJour(kAujourdhui.addDays(-1)) << false;
    QTest::newRow("62 9") << true << false << "62 9" << false;
    QTest::newRow("mauvais texte") << true << false << "motdepasse" << false;
    QTest::newRow("vide") << true << false << "" << false;
    QTest::newRow("lecture seule, bon code") << false << false << "629" << false;
}

void TestReserve::acces()
{
    QFETCH(bool, droit);
    QFETCH(bool, annule);
    QFETCH(QString, tape);
    QFETCH(bool, ouvre);

    Banc b;
    DroitModification = droit;
    // Queues the single answer the prompt will return. An empty optional stands for the Cancel
    // button.
    b.app.prompts.inputs.push_back(annule ? std::optional<QString>() : std::optional<QString>(tape));
    TFabout boite(ContexteCommande{*b.dm});
    // Clears what was recorded so far, so that only the trigger's messages are counted. The test
    // expects the answer queued above to still reach the prompt.
    b.app.prompts.clear();
    boite.findChild<QAction *>("MnuReserve")->trigger();

    // fenetres.ouvertes lists the class names of the windows opened, so an empty list means
    // nothing opened.
    QCOMPARE(b.app.fenetres.ouvertes, ouvre ? QStringList{"TFreserve"} : QStringList{});
    // Without the right: a beep and no prompt. With it: the prompt, and a
    // refusal says nothing.
    if (!droit) {
        QCOMPARE(b.app.prompts.count("beep"), 1);
        QCOMPARE(b.app.prompts.count("input"), 0);
    } else {
        QCOMPARE(b.app.prompts.count("beep"), 0);
        QCOMPARE(b.app.prompts.texts(), QStringList{"Mot de passe|Tapez :"});
    }
}

void TestReserve::codesDuJour()
{
    // Each day of a long month has its own code of one to three digits, taken
    // from the date: accepted that day only, and never the fixed code.
    QSet<QString> vus;
    // Walks the 31 days of January 2024. Each code must be one to three digits, unique within the
    // month and accepted on its own day only.
    for (int jour = 1; jour <= 31; ++jour) {
        const QDate date(2024, 1, jour);
        const QString code = CodeDuJour(date);
        QVERIFY2(QRegularExpression("^[0-9]{1,3}$").match(code).hasMatch(), qPrintable(code));
        // If a day's code contained the fixed code, the substring rule seen in acces would grant
        // access on every day.
        QVERIFY(!code.contains(CodeReserveFixe));
        QVERIFY(!vus.contains(code));
        vus.insert(code);
        QVERIFY(AccesReserveAccorde(code, date));
        // The same day of another month and year gives the same code.
        QCOMPARE(CodeDuJour(QDate(2026, 7, qMin(jour, 31))), code);
        // The code is checked against every other day of the month, and each of those checks must
        // refuse it.
        for (int autre = 1; autre <= 31; ++autre)
            if (autre != jour)
                QVERIFY2(!AccesReserveAccorde(code, QDate(2024, 1, autre)), qPrintable(QString::number(autre)));
    }
}

// Both double-clickable labels of the about box are covered: Label2 with the fixed code, Vbcb with
// the day's code or a wrong one, and one read-only row.
void TestReserve::doubleClic_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("droit");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<bool>("ouvre");
    QTest::newRow("Label2, bon code") << "Label2" << true << "629" << true;
    QTest::newRow("Vbcb, bon code") << "Vbcb" << true << CodeDuJour(kAujourdhui) << true;
    QTest::newRow("Vbcb, mauvais code") << "Vbcb" << true << "123" << false;
    QTest::newRow("Label2, lecture seule") << "Label2" << false << "629" << false;
}

void TestReserve::doubleClic()
{
    QFETCH(QString, label);
    QFETCH(bool, droit);
    QFETCH(QString, tape);
    QFETCH(bool, ouvre);

    Banc b;
    DroitModification = droit;
    b.app.prompts.inputs.push_back(tape);
    TFabout boite(ContexteCommande{*b.dm});
    // The box is shown and exposed before the double click so that the mouse event reaches a
    // visible label.
    boite.show();
    QVERIFY(QTest::qWaitForWindowExposed(&boite));
    // Clearing after show() keeps only the prompts that the double click causes.
    b.app.prompts.clear();
    QLabel *l = boite.findChild<QLabel *>(label);
    QVERIFY(l);
    QTest::mouseDClick(l, Qt::LeftButton);
    // The double click goes through the same prompt and right as the menu.
    QCOMPARE(b.app.fenetres.ouvertes, ouvre ? QStringList{"TFreserve"} : QStringList{});
    QCOMPARE(b.app.prompts.count("input"), droit ? 1 : 0);
    QCOMPARE(b.app.prompts.count("beep"), droit ? 0 : 1);
}

void TestReserve::index()
{
    Banc b;
    // A base whose indexes went missing, another index of another table
    // already named "XCIP" left as it is.
    b.d.exec("drop index if exists IX_T_BCB_CODECIP");
    b.d.exec("drop index if exists IX_T_BCBSUPP_CODECIP");
    b.d.exec("create index XCIP on T_CLASSE (CODECLASSE)");
    TFreserve w(*b.dm, b.dib.get());
    w.BtnIndex->click();
    // A second click must succeed with the same message, so recreating indexes that already exist
    // is not an error.
    w.BtnIndex->click();   // a second run finds them and says the same
    QCOMPARE(b.app.prompts.texts(), (QStringList{"Terminé", "Terminé"}));
    // Collects the IX_ indexes of the three drug tables, sorted by name.
    const QStringList index = [&] {
        QStringList l;
        QSqlQuery q = b.d.run(db::parseSql("select name from sqlite_master where type = 'index' and name like 'IX_%' "
                                           "and tbl_name in ('T_BCB', 'T_BCBSUPP', 'T_GENERIQUE') order by name"),
                              {});
        while (q.next())
            l << q.value(0).toString();
        return l;
    }();
    // The sort is by byte value, so IX_T_BCBSUPP_CODECIP comes before IX_T_BCB_CODECIP ('S' sorts
    // before '_'). Six indexes are expected in all.
    QCOMPARE(index, (QStringList{"IX_T_BCBSUPP_CODECIP", "IX_T_BCB_CODECIP", "IX_T_BCB_CODECIP13", "IX_T_BCB_LIBELLEMEDOC", "IX_T_GENERIQUE_CIPGENERIQUE", "IX_T_GENERIQUE_CIPREFERENT"}));
    // XCIP still belongs to T_CLASSE, so the tool neither dropped nor moved it.
    QCOMPARE(b.d.scalar("select tbl_name from sqlite_master where name = 'XCIP'").toString(), QString("T_CLASSE"));
}

void TestReserve::anciensMedicaments()
{
    Banc b;
    b.c.exec("insert into T_AFFSAPS (CODECIP, LIBELLEMEDOC) values ('3148716', 'DOLIPRANE')");
    b.c.exec("insert into T_AFFSAPS (CODECIP, LIBELLEMEDOC) values ('3327291', 'KARDEGIC')");
    const qint64 patient = Patient(b.c, "DUPONT");
    // A prescription refers to one of the legacy codes. It must remain after the legacy table is
    // emptied.
    Ligne(b.c, patient, "3148716");

    // "Non": nothing.
    {
        // No answer is queued, so the question gets the default No. Both rows remain and the
        // window is rejected.
        TFreserve w(*b.dm, b.dib.get());
        w.BtnAnciens->click();
        QCOMPARE(b.c.scalar("select count(*) from T_AFFSAPS").toInt(), 2);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
    // "Oui": the legacy table emptied (the others are not in our dossiers),
    // the window closes without "Terminé"; the prescriptions stay.
    b.app.prompts.clear();
    // Queues Yes for the confirmation asked by the button.
    b.app.prompts.answers.push_back(ui::Answer::Yes);
    TFreserve w(*b.dm, b.dib.get());
    w.BtnAnciens->click();
    // Only the question is recorded; unlike the other tools, this path shows no "Terminé".
    QCOMPARE(b.app.prompts.texts(), QStringList{"Nettoyage de l'ancienne base médicaments ?"});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(b.c.scalar("select count(*) from T_AFFSAPS").toInt(), 0);
    QCOMPARE(b.c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 1);

    // An older dossier that still holds the other legacy tables: all emptied.
    b.c.exec("create table T_Forme (NOFORME integer primary key, LIBELLE text)");
    b.c.exec("insert into T_Forme (LIBELLE) values ('CPR')");
    b.c.exec("insert into T_AFFSAPS (CODECIP) values ('1')");
    // OutilsReserves is driven without the window. VideAnciensMedicaments returns the names of the
    // legacy tables it emptied, here the two that exist, in this order.
    OutilsReserves o(b.c, b.dib.get());
    QCOMPARE(o.VideAnciensMedicaments(), (QStringList{"T_AFFSAPS", "T_Forme"}));
    QCOMPARE(b.c.scalar("select count(*) from T_Forme").toInt(), 0);
}

void TestReserve::favoris()
{
    Banc b;
    const qint64 actif = Patient(b.c, "ACTIF");
    Ligne(b.c, actif, fixtures::kDoliprane.cip, 1);
    const qint64 archivee = Ligne(b.c, actif, fixtures::kPreviscan.cip, 2);
    // Giving NUMEROORDO a value marks this line as archived; it must still count as a favourite.
    b.c.exec("update T_PRESCRIPTION set NUMEROORDO = '01/01/2024' where NOPRESCRIP = :n", {archivee});
    Ligne(b.c, actif, "9999999", 3);   // a code the base lacks
    const qint64 inactif = Patient(b.c, "INACTIF", false);
    Ligne(b.c, inactif, fixtures::kKardegic.cip);

    TFreserve w(*b.dm, b.dib.get());
    w.BtnFavoris->click();
    QCOMPARE(b.app.prompts.texts(), QStringList{"Terminé"});
    // The progress bar ends at its maximum once the run is over.
    QCOMPARE(w.ProgressBar1->value(), w.ProgressBar1->maximum());
    auto favori = [&](const QString &cip) {
        // The drug base stores CIP codes through EncodeBcb, so the lookup has to encode the plain
        // code the same way.
        return b.d.scalar("select FAVORIS from T_BCB where CODECIP = :c", {EncodeBcb(cip)}).toInt() != 0;
    };
    QVERIFY(favori(fixtures::kDoliprane.cip));
    QVERIFY(favori(fixtures::kPreviscan.cip));   // archived lines count too
    QVERIFY(!favori(fixtures::kKardegic.cip));   // an inactive patient's
    // Exactly two supplement rows end up flagged as favourites.
    QCOMPARE(b.d.scalar("select count(*) from T_BCBSUPP where FAVORIS <> 0").toInt(), 2);
}

void TestReserve::sqlLibre_data()
{
    QTest::addColumn<bool>("dossier");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("nom");   // the patient's name afterwards (dossier) / the date row's label (base)

    const QStringList termine{"Terminé"};
    // Whitespace alone runs nothing and shows no message at all, not even "Terminé".
    QTest::newRow("vide") << true << "  \n " << QStringList{} << "DUPONT";
    QTest::newRow("une instruction") << true << "update T_patient\nset nom = 'MARTIN'\n" << termine << "MARTIN";
    // A trailing semicolon followed by a line comment still counts as a single statement.
    QTest::newRow("un point-virgule et un commentaire") << true << "update T_patient set nom = 'MARTIN'; -- fin\n"
                                                        << termine << "MARTIN";
    // Text made only of comments counts as empty.
    QTest::newRow("commentaire seul") << true << "-- rien\n/* non plus */" << QStringList{} << "DUPONT";
    // Two statements are refused before anything runs: the name stays DUPONT, so the first update
    // is not applied either.
    QTest::newRow("deux instructions") << true << "update T_patient set nom = 'MARTIN'; delete from T_patient"
                                       << QStringList{"error"} << "DUPONT";
    QTest::newRow("erreur de syntaxe") << true << "updat T_patient set nom = 'X'" << QStringList{"error"}
                                       << "DUPONT";
    // Runs against the drug base through its own memo. It rewrites the label of the row whose
    // CODECIP is '***', which the nom column names the date row.
    QTest::newRow("base médicaments") << false << "update T_BCB set LIBELLEMEDOC = '02/02/2027' where CODECIP = '***'"
                                      << termine << "02/02/2027";
    // An empty text leaves the fixture's date label as it was.
    QTest::newRow("base médicaments, vide") << false << "" << QStringList{} << fixtures::kDateBaseEssai;
}

void TestReserve::sqlLibre()
{
    QFETCH(bool, dossier);
    QFETCH(QString, texte);
    QFETCH(QStringList, messages);
    QFETCH(QString, nom);

    Banc b;
    // The dossier starts with exactly one patient, DUPONT.
    Patient(b.c, "DUPONT");
    TFreserve w(*b.dm, b.dib.get());
    (dossier ? w.MemoSql : w.MemoSQl180)->setPlainText(texte);
    (dossier ? w.BtnExecuterSql : w.BtnExecuterSql180)->click();
    // The "error" marker means exactly one error or warning and no "Terminé". When the text has a
    // semicolon, the last message must explain that only one statement is allowed.
    if (messages == QStringList{"error"}) {
        QCOMPARE(b.app.prompts.count("error") + b.app.prompts.count("warning"), 1);
        QVERIFY(!b.app.prompts.texts().contains("Terminé"));
        if (texte.contains(';'))
            QVERIFY2(b.app.prompts.last().contains("Une seule instruction"), qPrintable(b.app.prompts.last()));
    } else {
        QCOMPARE(b.app.prompts.texts(), messages);
    }
    if (dossier) {
        // The count stays at 1, so even the delete in the two-statement row never ran.
        QCOMPARE(b.c.scalar("select count(*) from T_PATIENT").toInt(), 1);
        QCOMPARE(b.c.scalar("select NOM from T_PATIENT").toString(), nom);
    } else {
        QCOMPARE(b.d.scalar("select LIBELLEMEDOC from T_BCB where CODECIP = '***'").toString(), nom);
    }
}

void TestReserve::photos()
{
    Banc b;
    // A large PNG the pharmacy picked, a JPEG named without its folder, a
    // missing file, a patient without photo and one whose photo is already in.
    QImage grande(1200, 900, QImage::Format_RGB32);
    // A 1200x900 blue image with a yellow rectangle, saved as PNG in a photos subfolder.
    grande.fill(QColor(30, 120, 200));
    QPainter(&grande).fillRect(100, 100, 400, 300, Qt::yellow);
    const QString png = b.app.fichier("photos/dupont.png");
    QDir().mkpath(b.app.fichier("photos"));
    QVERIFY(grande.save(png));
    QImage petite(200, 400, QImage::Format_RGB32);
    petite.fill(Qt::red);
    // The JPEG lies at the fixture root, and MARTIN stores only its bare name, so the tool has to
    // find the file from that name.
    QVERIFY(petite.save(b.app.fichier("martin.jpg")));
    // Snapshots both files so the test can check afterwards that the tool never rewrote them.
    const QByteArray avantPng = Octets(png), avantJpg = Octets(b.app.fichier("martin.jpg"));

    const qint64 dupont = Patient(b.c, "DUPONT", true, {}, {}, png);
    // MARTIN is inactive but still gets his photo, so the tool does not filter on ACTIF.
    const qint64 martin = Patient(b.c, "MARTIN", false, {}, {}, "martin.jpg");
    const qint64 absent = Patient(b.c, "ABSENT", true, {}, {}, b.app.fichier("nulle-part.jpg"));
    const qint64 sans = Patient(b.c, "SANS");
    // ABSENT's file does not exist. His earlier stored photo, the bytes "ancienne", must survive
    // the run.
    b.c.exec("update T_PATIENT set PHOTOPATIENT = :p where NOPATIENT = :n", {QByteArray("ancienne"), absent});

    TFreserve w(*b.dm, b.dib.get());
    w.BtnPhotos->click();
    QCOMPARE(b.app.prompts.texts(), QStringList{"Terminé"});

    auto photo = [&](qint64 no) {
        QImage img;
        // ChargeJpegChamp decodes the stored field back into an image so its size can be checked.
        ChargeJpegChamp(b.c.scalar("select PHOTOPATIENT from T_PATIENT where NOPATIENT = :n", {no}).toByteArray(), img);
        return img;
    };
    // Both results keep their proportions with the longer side at 320. 1200x900 times 320/1200
    // gives 320x240; 200x400 times 320/400 gives 160x320.
    QCOMPARE(photo(dupont).size(), QSize(320, 240));
    QCOMPARE(photo(martin).size(), QSize(160, 320));
    QCOMPARE(b.c.scalar("select PHOTOPATIENT from T_PATIENT where NOPATIENT = :n", {absent}).toByteArray(),
             QByteArray("ancienne"));
    // A patient with no photo path keeps a null field.
    QVERIFY(b.c.scalar("select PHOTOPATIENT from T_PATIENT where NOPATIENT = :n", {sans}).isNull());
    // The pharmacy's files are only read.
    QCOMPARE(Octets(png), avantPng);
    QCOMPARE(Octets(b.app.fichier("martin.jpg")), avantJpg);
    // The photos folder still holds only the original PNG, so no converted copy was written beside
    // it.
    QCOMPARE(QDir(b.app.fichier("photos")).entryList(QDir::Files), QStringList{"dupont.png"});
}

// The first pair of columns is the legacy batch (NUMEROLOT, DATEPEREMPTION), the second the recall
// slot (NOLOT1, DLU1), the last pair what the slot must hold after the run.
void TestReserve::noLot_data()
{
    QTest::addColumn<QString>("numeroLot");
    QTest::addColumn<double>("peremption");
    QTest::addColumn<QString>("noLot1");
    QTest::addColumn<double>("dlu1");
    QTest::addColumn<QString>("noLotAttendu");
    QTest::addColumn<double>("dluAttendue");

    // Dates are stored as rtl::fromDate doubles, and 0.0 means no date.
    const double d = rtl::fromDate(QDate(2025, 6, 30)), d2 = rtl::fromDate(QDate(2026, 1, 31));
    QTest::newRow("ancienne ligne: lot recopié") << "A123" << d << "" << 0.0 << "A123" << d;
    QTest::newRow("lot sans péremption") << "A123" << 0.0 << "" << 0.0 << "A123" << 0.0;
    QTest::newRow("ligne récente: lot gardé") << "" << 0.0 << "B456" << d2 << "B456" << d2;
    // When the recall slot already holds a batch, it wins over the legacy one.
    QTest::newRow("les deux: le récent gardé") << "A123" << d << "B456" << d2 << "B456" << d2;
    // A batch made only of blanks counts as no batch: nothing is copied, not even the expiry date.
    QTest::newRow("lot de blancs: rien") << "   " << d << "" << 0.0 << "" << 0.0;
    QTest::newRow("aucun lot") << "" << 0.0 << "" << 0.0 << "" << 0.0;
}

void TestReserve::noLot()
{
    QFETCH(QString, numeroLot);
    QFETCH(double, peremption);
    QFETCH(QString, noLot1);
    QFETCH(double, dlu1);
    QFETCH(QString, noLotAttendu);
    QFETCH(double, dluAttendue);

    Banc b;
    const qint64 p = Patient(b.c, "DUPONT");
    const qint64 l = Ligne(b.c, p, fixtures::kDoliprane.cip);
    // Writes all four batch columns of the single line in one update.
    b.c.exec("update T_PRESCRIPTION set NUMEROLOT = :a, DATEPEREMPTION = :b, NOLOT1 = :c, DLU1 = :d where NOPRESCRIP = :n",
             {numeroLot, peremption, noLot1, dlu1, l});
    TFreserve w(*b.dm, b.dib.get());
    // A second run changes nothing more: a batch read into the recall slot
    // is never erased.
    for (int run = 0; run < 2; ++run) {
        w.BtnNoLot->click();
        QCOMPARE(b.c.scalar("select coalesce(NOLOT1, '') from T_PRESCRIPTION where NOPRESCRIP = :n", {l}).toString(),
                 noLotAttendu);
        QCOMPARE(b.c.scalar("select coalesce(DLU1, 0) from T_PRESCRIPTION where NOPRESCRIP = :n", {l}).toDouble(),
                 dluAttendue);
    }
    // Each run ends with its own "Terminé".
    QCOMPARE(b.app.prompts.texts(), (QStringList{"Terminé", "Terminé"}));
}

// SansUnBlanc removes at most one space from each end. "  a " becomes " a", two blanks become
// empty, and a tab is not a space, so it stays.
void TestReserve::blancs_data()
{
    QTest::addColumn<QString>("avant");
    QTest::addColumn<QString>("apres");
    QTest::newRow("deux devant, un derrière") << "  a " << " a";
    QTest::newRow("un de chaque côté") << " Nord " << "Nord";
    QTest::newRow("deux derrière") << "Nord  " << "Nord ";
    QTest::newRow("aucun") << "Dr Martin" << "Dr Martin";
    QTest::newRow("blanc seul") << " " << "";
    QTest::newRow("deux blancs") << "  " << "";
    QTest::newRow("vide") << "" << "";
    QTest::newRow("tabulation gardée") << "\tNord" << "\tNord";
}

void TestReserve::blancs()
{
    QFETCH(QString, avant);
    QFETCH(QString, apres);
    QCOMPARE(OutilsReserves::SansUnBlanc(avant), apres);
}

void TestReserve::nettoyageEtEchec()
{
    Banc b;
    // DUPONT has blanks on both sides of both fields, MARTIN has a null doctor, and DURAND has
    // blanks on one side of each field.
    const qint64 p1 = Patient(b.c, "DUPONT", true, "  a ", " Dr Martin ");
    const qint64 p2 = Patient(b.c, "MARTIN", false, "Sud", QVariant());
    const qint64 p3 = Patient(b.c, "DURAND", true, " Nord", "Dr Blanc  ");

    // The base refuses the third patient's change: nothing of the run stays.
    b.c.exec("create trigger refus before update on T_PATIENT when new.NOPATIENT = 3 "
             "begin select raise(abort, 'refusé'); end");
    {
        TFreserve w(*b.dm, b.dib.get());
        w.BtnEspaces->click();
        QCOMPARE(b.app.prompts.count("error") + b.app.prompts.count("warning"), 1);
        QVERIFY(!b.app.prompts.texts().contains("Terminé"));
        QCOMPARE(b.c.scalar("select SERVICE from T_PATIENT where NOPATIENT = :n", {p1}).toString(), QString("  a "));
    }
    b.c.exec("drop trigger refus");
    b.app.prompts.clear();
    TFreserve w(*b.dm, b.dib.get());
    w.BtnEspaces->click();
    QCOMPARE(b.app.prompts.texts(), QStringList{"Terminé"});
    auto texte = [&](qint64 no, const char *col) {
        return b.c.scalar(QString("select %1 from T_PATIENT where NOPATIENT = :n").arg(col), {no});
    };
    // After a clean run, one blank is gone from each end: "  a " gives " a" and "Dr Blanc  " gives
    // "Dr Blanc ".
    QCOMPARE(texte(p1, "SERVICE").toString(), QString(" a"));
    QCOMPARE(texte(p1, "MEDECIN").toString(), QString("Dr Martin"));
    QCOMPARE(texte(p2, "SERVICE").toString(), QString("Sud"));
    // A null doctor stays null rather than becoming an empty string.
    QVERIFY(texte(p2, "MEDECIN").isNull());
    QCOMPARE(texte(p3, "SERVICE").toString(), QString("Nord"));
    QCOMPARE(texte(p3, "MEDECIN").toString(), QString("Dr Blanc "));
}

void TestReserve::correctionHP()
{
    Banc b;
    // The pharmacy's rows of an outside-organizer drug, of an ordinary one
    // wrongly marked, and of a drug the reference table lacks.
    b.d.exec("insert into T_BCBSUPP (CODECIP, HPSUPP) values (:c, 0)", {fixtures::kKardegic.cip});
    b.d.exec("insert into T_BCBSUPP (CODECIP, HPSUPP) values (:c, -1)", {fixtures::kDoliprane.cip});
    b.d.exec("insert into T_BCBSUPP (CODECIP, HPSUPP) values ('9999999', -1)");
    auto hp = [&] {
        QList<int> l;
        QSqlQuery q = b.d.run(db::parseSql("select HPSUPP from T_BCBSUPP order by NOCIPCOMP"), {});
        while (q.next())
            l << q.value(0).toInt();
        return l;
    };

    TFreserve w(*b.dm, b.dib.get());
    // No answer is queued, so the question gets No and the three values stay as they were.
    w.BtnCorrectionHP->click();   // "Non"
    QCOMPARE(hp(), (QList<int>{0, -1, -1}));
    QCOMPARE(b.app.prompts.texts(),
             QStringList{"Pour tous les suppléments/favoris, remet la notion de HP de la base générale ?"});
    b.app.prompts.clear();
    b.app.prompts.answers.push_back(ui::Answer::Yes);
    w.BtnCorrectionHP->click();
    // After Yes, each known drug takes the HP value of the reference table: Kardegic becomes -1
    // and Doliprane 0. The code missing from that table keeps its -1.
    QCOMPARE(hp(), (QList<int>{-1, 0, -1}));
    // The last message is "Terminé", recorded after the question.
    QCOMPARE(b.app.prompts.last(), QString("Terminé"));
}

void TestReserve::restrictions()
{
    Banc b;
    const qint64 p1 = Patient(b.c, "DUPONT");
    const qint64 p2 = Patient(b.c, "MARTIN", false);
    // Sets a few of the restriction columns to 0 on both patients, and one to -1 already.
    b.c.exec("update T_PATIENT set RES11 = 0, RES74 = 0, RES32 = -1");
    TFreserve w(*b.dm, b.dib.get());
    w.BtnRestrictions->click();
    QCOMPARE(b.app.prompts.texts(), QStringList{"Terminé"});
    // Every one of the 28 columns RES<day><set>, for days 1 to 7 and sets 1 to 4, must read -1
    // afterwards, for the inactive patient too.
    for (qint64 p : {p1, p2})
        for (int jeu = 1; jeu <= 4; ++jeu)
            for (int jour = 1; jour <= 7; ++jour)
                QCOMPARE(b.c.scalar(QString("select RES%1%2 from T_PATIENT where NOPATIENT = :n").arg(jour).arg(jeu), {p})
                             .toInt(),
                         -1);
}

QTEST_MAIN(TestReserve)
#include "test_reserve.moc"
