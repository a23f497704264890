// Asclepios, Berger-Levrault and ALLIADIS XML into a real dossier: only drugs
// the base knows and the patient does not have are added (a second import adds
// nothing), quantities by moment and other times, rhythm codes, the as-needed
// comment, and the residents' photos.

#include "banc.h"
#include "data/preferences.h"
#include "data/pictures.h"
#include "exchange/formats.h"
#include "exchange/importation.h"
#include "exchange/lecteursxml.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"
#include "tablesessai.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QtTest>

using banc::Banc;

namespace {

// The format numbers paired with each reader in this file are 16 with LecteurResidents(false), 18
// with LecteurResidents(true) and 15 with LecteurAlliadisXml.
OptionsImport Options(int format)
{
    OptionsImport o;
    o.format = format;
    o.remplacer = false;
    return o;
}

/// A Berger-Levrault (or Asclepios) file of one resident with one drug and
/// the treatment's comment and day code.
QByteArray UnTraitement(bool bergerLevrault, const QString &commentaire, const QString &jours, const QString &frequence)
{
    // %1 names both the opening and closing tag, TRAITEMENT for Berger-Levrault and TRAITEMENTS
    // otherwise; empty arguments leave their elements present but empty.
    return QStringLiteral("<X><RESIDENT><COMPTERESIDENT>R</COMPTERESIDENT><NOMRESIDENT>UN</NOMRESIDENT><%1>"
                          "<DATEDEBUTTRAITEMENT>20240301</DATEDEBUTTRAITEMENT>"
                          "<COMMENTAIRETRAITEMENT>%2</COMMENTAIRETRAITEMENT><JOURPRISE>%3</JOURPRISE>"
                          "<MEDICAMENT><CODECIP7MEDICAMENT>3148716</CODECIP7MEDICAMENT>"
                          "<CODEFREQUENCEPRISE>%4</CODEFREQUENCEPRISE></MEDICAMENT></%1></RESIDENT></X>")
        .arg(bergerLevrault ? "TRAITEMENT" : "TRAITEMENTS", commentaire, jours, frequence)
        .toUtf8();
}

QString Ligne(Banc &b)
{
    // Reads the first row only. Coding, day frequency, remark, AUBESOIN, HORSPILULIER, then D01 to
    // D07 run together; coalesce turns a null frequency or remark into empty text. E.g.
    // "17/3//0/0/0000000" is coding 17, frequency 3, no remark, no flag and no day set.
    return b.dm->ADOConnection1
        .scalar("select CODAGEPRESCRIPTION || '/' || coalesce(FREQUENCEJOUR, '') || '/' || coalesce(REMARQUE, '') || "
                "'/' || AUBESOIN || '/' || HORSPILULIER || '/' || D01 || D02 || D03 || D04 || D05 || D06 || D07 "
                "from T_PRESCRIPTION")
        .toString();
}

/// An Asclepios file of one resident with one drug given at the moments
/// "moment=quantity".
QByteArray AuxMoments(const QStringList &moments)
{
    // Each "moment=quantity" becomes a MOMENTPRISE and QUANTITEPRISE pair inside one MEDICAMENT;
    // section 1 keeps everything after the first '='.
    QString x = QStringLiteral("<X><RESIDENT><COMPTERESIDENT>R</COMPTERESIDENT><NOMRESIDENT>UN</NOMRESIDENT>"
                               "<TRAITEMENTS><DATEDEBUTTRAITEMENT>20240301</DATEDEBUTTRAITEMENT>"
                               "<MEDICAMENT><CODECIP7MEDICAMENT>3148716</CODECIP7MEDICAMENT>");
    for (const QString &m : moments)
        x += QStringLiteral("<MOMENTPRISE>%1</MOMENTPRISE><QUANTITEPRISE>%2</QUANTITEPRISE>")
                 .arg(m.section(QLatin1Char('='), 0, 0), m.section(QLatin1Char('='), 1));
    return (x + QStringLiteral("</MEDICAMENT></TRAITEMENTS></RESIDENT></X>")).toUtf8();
}

/// The doses of the dossier's one line: QTE1..QTE4, then each extra slot as
/// its quantity "@" its hour.
QString Doses(Banc &b)
{
    // Shows QTE1 to QTE4, a bar, then QTE5 to QTE8 each paired with HEUREDIV1 to HEUREDIV4: "0 1 0
    // 0 | 0@ 0@ 0@ 0@" is one dose in the second window and no extra time.
    QSqlQuery q = b.dm->ADOConnection1.run(
        db::parseSql("select QTE1, QTE2, QTE3, QTE4, QTE5, QTE6, QTE7, QTE8, HEUREDIV1, HEUREDIV2, HEUREDIV3, "
                     "HEUREDIV4 from T_PRESCRIPTION"),
        {});
    // With no line at all the result is empty, which no row expects.
    if (!q.next())
        return QString();
    // A null value prints as NULL so that a missing dose differs from a written zero.
    auto texte = [&](int i) { return q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString(); };
    QStringList s;
    for (int i = 0; i < 4; ++i)
        s << texte(i);
    s << QStringLiteral("|");
    for (int n = 0; n < 4; ++n)
        s << texte(4 + n) + QLatin1Char('@')
                 + (q.value(8 + n).isNull() ? QString()
                                            : rtl::FormatDateTime(QStringLiteral("hh:nn"), q.value(8 + n).toDouble()));
    return s.join(QLatin1Char(' '));
}

} // namespace

// Each slot builds its own Banc and calls LitPreferences on its settings before importing, so
// doses are placed with the default take-time windows.
class TestResidents : public QObject {
    Q_OBJECT
private slots:
    void asclepios();
    void reimportNAjouteRien_data();
    void reimportNAjouteRien();
    void plusDeTrenteMedicaments();
    void frequenceAsclepios_data();
    void frequenceAsclepios();
    void heuresDiverses_data();
    void heuresDiverses();
    void bergerLevrault();
    void siBesoin_data();
    void siBesoin();
    void joursBergerLevrault_data();
    void joursBergerLevrault();
    void alliadis();
    void photos();
};

void TestResidents::asclepios()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurResidents(false), {b.Copie("asclepios.xml")}, Options(16));
    QCOMPARE(bilan.importes(), 1);
    // Three lines are made, and the two warnings must match word for word and in this order.
    QCOMPARE(bilan.fichiers[0].lignes, 3);
    QCOMPARE(bilan.fichiers[0].avertissements,
             (QStringList{"Un traitement sans date de début de VASSEUR-DELACROIX Marie-Thérèse n'a pas été importé.",
                          "Débordement des posologies par jour pour VASSEUR-DELACROIX Marie-Thérèse - PREVISCAN 20"}));
    // The whole dossier is dumped and compared with the expected file, so any change to imported
    // fields must be matched in asclepios.attendu.
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "asclepios.attendu"));
}

void TestResidents::reimportNAjouteRien_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fichier");
    // Each row pairs a format number with its sample file; LecteurDuFormat picks the reader from
    // that number.
    QTest::newRow("Asclepios") << 16 << "asclepios.xml";
    QTest::newRow("Berger-Levrault") << 18 << "bergerlevrault.xml";
    QTest::newRow("ALLIADIS") << 15 << "alliadis.xml";
}

void TestResidents::reimportNAjouteRien()
{
    QFETCH(int, format);
    QFETCH(QString, fichier);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    const std::unique_ptr<LecteurImport> lecteur = LecteurDuFormat(format);
    Importation imp(*b.dm, *b.dib);
    // The first import must add lines, otherwise the unchanged dossier after the second one would
    // prove nothing.
    QVERIFY(imp.Execute(*lecteur, {b.Copie(fichier)}, Options(format)).fichiers[0].lignes > 0);
    const QString apres = banc::DepotXml(b.dm->ADOConnection1);
    const BilanImportation second = imp.Execute(*lecteur, {b.Copie(fichier)}, Options(format));
    QCOMPARE(second.fichiers[0].etat, ResultatFichier::Etat::Importe);
    // The same file again is still Importe but adds no line, and the dump stays equal to the one
    // taken after the first import.
    QCOMPARE(second.fichiers[0].lignes, 0);
    QCOMPARE(banc::DepotXml(b.dm->ADOConnection1), apres);
}

void TestResidents::plusDeTrenteMedicaments()
{
    // 35 drugs in one treatment, the last one known to the base: it is not lost.
    QByteArray x = "<X><RESIDENT><COMPTERESIDENT>R</COMPTERESIDENT><TRAITEMENTS>"
                   "<DATEDEBUTTRAITEMENT>20240301</DATEDEBUTTRAITEMENT>";
    // Codes 9000011 to 9000044 (10 + i after "90000") for the first 34 drugs; only the last two
    // codes are expected as lines, with ORDRE 1 and 2 following their order in the file.
    for (int i = 1; i <= 34; ++i)
        x += "<MEDICAMENT><CODECIP7MEDICAMENT>90000" + QByteArray::number(10 + i) + "</CODECIP7MEDICAMENT></MEDICAMENT>";
    x += "<MEDICAMENT><CODECIP7MEDICAMENT>3327291</CODECIP7MEDICAMENT></MEDICAMENT>";
    x += "<MEDICAMENT><CODECIP7MEDICAMENT>3148716</CODECIP7MEDICAMENT></MEDICAMENT></TRAITEMENTS></RESIDENT></X>";
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurResidents(false), {b.Ecrit("r.xml", x)}, Options(16));
    QCOMPARE(bilan.fichiers[0].lignes, 2);
    QCOMPARE(b.dm->ADOConnection1.scalar("select group_concat(CODECIP || ':' || ORDRE, ' ') from T_PRESCRIPTION").toString(),
             QStringLiteral("3327291:1 3148716:2"));
}

void TestResidents::frequenceAsclepios_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("ligne");
    // The code sets coding, frequency, remark or flags: 10 alone sets both flags to -1, 27 writes
    // a remark, while unreadable text and 70000 leave the plain line of code 1.
    QTest::newRow("1") << "1" << "1///0/0/0000000";
    QTest::newRow("3") << "3" << "17/3//0/0/0000000";
    QTest::newRow("8") << "8" << "1//Voir les jours/0/0/0000000";
    QTest::newRow("9") << "9" << "17/14//0/0/0000000";
    QTest::newRow("10") << "10" << "1///-1/-1/0000000";
    QTest::newRow("12 jours impairs") << "12" << "3///0/0/0000000";
    QTest::newRow("13") << "13" << "2///0/0/0000000";
    QTest::newRow("22") << "22" << "1//Selon TP/INR/0/0/0000000";
    QTest::newRow("24") << "24" << "17/90//0/0/0000000";
    QTest::newRow("27 inconnue") << "27" << "1//Fréquence inconnue/0/0/0000000";
    QTest::newRow("illisible") << "x" << "1///0/0/0000000";
    QTest::newRow("70000") << "70000" << "1///0/0/0000000";
}

void TestResidents::frequenceAsclepios()
{
    QFETCH(QString, code);
    QFETCH(QString, ligne);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    // With empty comment and day code, only the frequency code shapes the line.
    imp.Execute(LecteurResidents(false), {b.Ecrit("r.xml", UnTraitement(false, "", "", code))}, Options(16));
    QCOMPARE(Ligne(b), ligne);
}

void TestResidents::heuresDiverses_data()
{
    // The windows: morning 06:00-09:00, noon 11:00-13:59, evening
    // 18:00-19:59, night 20:00-23:00 (starts left out but at night).
    QTest::addColumn<QStringList>("moments");
    QTest::addColumn<QString>("doses");
    QTest::addColumn<bool>("debordement");

    // Two spellings of one time share one extra slot, and the later quantity wins; 10:00 is
    // outside the morning window, so it is an extra time, not QTE1.
    QTest::newRow("1000 and 10:00, one time: the later quantity")
        << QStringList{"1000=1", "10:00=2"} << "0 0 0 0 | 2@10:00 0@ 0@ 0@" << false;
    QTest::newRow("10h00 and 1000") << QStringList{"10h00=1", "1000=0,5"} << "0 0 0 0 | 0.5@10:00 0@ 0@ 0@" << false;
    QTest::newRow("the afternoon and 1600, one time")
        << QStringList{"3 - Après-midi=1", "1600=0,5"} << "0 0 0 0 | 0.5@16:00 0@ 0@ 0@" << false;
    QTest::newRow("13:00 is noon as 1300") << QStringList{"13:00=1"} << "0 1 0 0 | 0@ 0@ 0@ 0@" << false;
    // Times outside every window fill QTE5 to QTE8 in order of first appearance: 16:00, 10:00,
    // 15:00, 17:00; the second 10:00 only replaces its quantity with 2.
    QTest::newRow("four times and one of them again")
        << QStringList{"3 - Après-midi=1", "1000=1", "1500=1", "1700=1", "10:00=2"}
        << "0 0 0 0 | 1@16:00 2@10:00 1@15:00 1@17:00" << false;
    // 0500 is a fifth distinct time: it is dropped, the four slots keep their first quantities,
    // and a warning is raised.
    QTest::newRow("a fifth time is told")
        << QStringList{"3 - Après-midi=1", "1000=1", "1500=1", "1700=1", "0500=2"}
        << "0 0 0 0 | 1@16:00 1@10:00 1@15:00 1@17:00" << true;
}

void TestResidents::heuresDiverses()
{
    QFETCH(QStringList, moments);
    QFETCH(QString, doses);
    QFETCH(bool, debordement);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan =
        imp.Execute(LecteurResidents(false), {b.Ecrit("r.xml", AuxMoments(moments))}, Options(16));
    QCOMPARE(Doses(b), doses);
    // QStringList::contains needs an element equal to this whole text, so the warning here ends
    // right after " - ".
    QCOMPARE(bilan.fichiers[0].avertissements.contains(QStringLiteral("Débordement des posologies par jour pour UN - ")),
             debordement);
}

void TestResidents::bergerLevrault()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurResidents(true), {b.Copie("bergerlevrault.xml")}, Options(18));
    QCOMPARE(bilan.fichiers[0].lignes, 2);
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "bergerlevrault.attendu"));
}

void TestResidents::siBesoin_data()
{
    QTest::addColumn<QString>("commentaire");
    QTest::addColumn<bool>("auBesoin");
    // Only "si" as a whole word, in any case, marks the line as needed only: it counts after a
    // bracket, but not inside "aussi" or as the start of "SIROP".
    QTest::newRow("Si douleur") << "Si douleur" << true;
    QTest::newRow("si besoin, minuscules") << "si besoin" << true;
    QTest::newRow("après une ponctuation") << "Douleur (si fièvre)" << true;
    QTest::newRow("aussi") << "Donner aussi le soir" << false;
    QTest::newRow("sirop") << "SIROP le soir" << false;
    QTest::newRow("rien") << "" << false;
}

void TestResidents::siBesoin()
{
    QFETCH(QString, commentaire);
    QFETCH(bool, auBesoin);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    imp.Execute(LecteurResidents(true), {b.Ecrit("r.xml", UnTraitement(true, commentaire, "", ""))}, Options(18));
    // Both flags move together: -1 each when as needed, giving "-1-1", and 0 each otherwise,
    // giving "00".
    QCOMPARE(b.dm->ADOConnection1.scalar("select AUBESOIN || HORSPILULIER from T_PRESCRIPTION").toString(),
             auBesoin ? QStringLiteral("-1-1") : QStringLiteral("00"));
}

void TestResidents::joursBergerLevrault_data()
{
    QTest::addColumn<QString>("jours");
    QTest::addColumn<QString>("ligne");
    // A "1/n" code gives coding 17 with n as frequency, and an unreadable n gives 1; all seven
    // days, or none given, is the plain line.
    QTest::newRow("1/2") << "1/2" << "17/2//0/0/0000000";
    QTest::newRow("1/x") << "1/x" << "17/1//0/0/0000000";
    QTest::newRow("1234567") << "1234567" << "1///0/0/0000000";
    QTest::newRow("vide") << "" << "1///0/0/0000000";
    // Weekday digits, with x for the days left out, give coding 15 and -1 in each listed day:
    // "1x3x5xx" gives D01 to D07 as -1 0 -1 0 -1 0 0.
    QTest::newRow("lundi seul") << "1" << "15///0/0/-1000000";
    QTest::newRow("1, 3 et 5") << "1x3x5xx" << "15///0/0/-10-10-100";
}

void TestResidents::joursBergerLevrault()
{
    QFETCH(QString, jours);
    QFETCH(QString, ligne);
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    imp.Execute(LecteurResidents(true), {b.Ecrit("r.xml", UnTraitement(true, "", jours, ""))}, Options(18));
    QCOMPARE(Ligne(b), ligne);
}

void TestResidents::alliadis()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    const qint64 connu = b.Patient("MOREAU", "a20");   // already there: only what he lacks
    b.dm->ADOConnection1.exec("INSERT INTO T_PRESCRIPTION (NOPATIENT, NOMMED, CODECIP, NUMEROORDO) VALUES (?, 'P', "
                              "'3098145', '1')",
                              {connu});
    FichierLu f;
    // An empty buffer reads as no beneficiaries at all.
    const TableBeneficiaires t = LitAlliadisXml(QByteArray(), f);
    QVERIFY(t.beneficiaires.empty());
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurAlliadisXml(), {b.Copie("alliadis.xml")}, Options(15));
    QCOMPARE(bilan.fichiers[0].lignes, 2);
    // A beneficiary with no identifier is skipped and counted in one warning.
    QCOMPARE(bilan.fichiers[0].avertissements,
             QStringList{"1 bénéficiaire sans identifiant n'a pas été importé."});
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "alliadis.attendu"));
}

void TestResidents::photos()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    db::Connection &c = b.dm->ADOConnection1;
    const QString dossier = b.app.fichier("photos");
    QDir().mkpath(dossier + "/R1");
    // A 1600x1200 JPEG with a yellow block, saved as R1/IDR1.jpg, the folder and file named after
    // the identifier of the one patient expected to get a photo.
    QImage grande(1600, 1200, QImage::Format_RGB32);
    grande.fill(Qt::darkCyan);
    QPainter(&grande).fillRect(100, 100, 400, 300, Qt::yellow);
    const QString photo = dossier + "/R1/IDR1.jpg";
    QVERIFY(grande.save(photo, "JPEG"));
    QFile::setPermissions(photo, QFile::ReadOwner | QFile::ReadGroup);   // read-only, as the other system leaves it
    QFile f(photo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes and modification time are kept to check afterwards that the import leaves the
    // source file as it was.
    const QByteArray octets = f.readAll();
    f.close();
    const QDateTime date = QFileInfo(photo).lastModified();

    const qint64 r1 = b.Patient("AVEC PHOTO", "R1");
    const qint64 sans = b.Patient("SANS PHOTO", "R2");
    // An identifier holding "../x" gets no photo, and the first final message names it.
    const qint64 chemin = b.Patient("CHEMIN", "../x");
    // The photo folder is written to T_MISC, then ADOmisc is refreshed before the import runs.
    c.exec("UPDATE T_MISC SET DOSSIERPHOTO = ?", {dossier});
    b.dm->ADOmisc.Refresh();

    // The file dialog cancelled: only the photos.
    DemandeImport d;
    // The request lists no file, so Lance has only photos to handle.
    d.lecteur = std::make_unique<LecteurResidents>(true);
    d.options = Options(18);
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Lance(d);
    const QImage chargee =
        QImage::fromData(c.scalar("select PHOTOPATIENT from T_PATIENT where NOPATIENT = ?", {r1}).toByteArray());
    QVERIFY(!chargee.isNull());
    // The stored photo is scaled so its longer side is 320; keeping the ratio, 1600x1200 would
    // become 320x240.
    QCOMPARE(qMax(chargee.width(), chargee.height()), 320);
    QVERIFY(c.scalar("select PHOTOPATIENT from T_PATIENT where NOPATIENT = ?", {sans}).isNull());
    QVERIFY(c.scalar("select PHOTOPATIENT from T_PATIENT where NOPATIENT = ?", {chemin}).isNull());
    // The file is reopened to compare its bytes with those read before the import.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), octets);
    QCOMPARE(QFileInfo(photo).lastModified(), date);
    // Exactly two final messages: the rejected identifier first, then the work start time.
    QCOMPARE(bilan.messagesFinaux.size(), 2);
    QVERIFY(bilan.messagesFinaux[0].contains(QLatin1String("../x")));
    QVERIFY(bilan.messagesFinaux[1].startsWith(QStringLiteral("Heure de début du travail ")));
    // Importing only photos makes no prescription line.
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestResidents)
#include "test_residents.moc"
