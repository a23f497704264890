// OSIRIS messages into a real dossier: day sequences, end dates, unknown
// drugs added to the drug base, and stop items ending the lines of their key.

#include "banc.h"
#include "data/preferences.h"
#include "data/bcb.h"
#include "exchange/importation.h"
#include "exchange/lecteursxml.h"
#include "platform/db/connection.h"
#include "tablesessai.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using banc::Banc;

namespace {

OptionsImport Options()
{
    OptionsImport o;
    o.format = 4;
    o.remplacer = false;
    return o;
}

/// A message of patient O100 that only stops the line of `cle` on `date`.
QByteArray Arret(const QString &cle, const QString &date)
{
    return QStringLiteral("<MESSAGES><MESSAGE><PATIENT><IPP>O100</IPP><NOM>GARNIER</NOM></PATIENT>"
                          "<ARRETPRESCRIPTION><CLEUNIQUELIGNEOSIRIS>%1</CLEUNIQUELIGNEOSIRIS><CODECIP>3148716</CODECIP>"
                          "<DATEFIN>%2</DATEFIN></ARRETPRESCRIPTION></MESSAGE></MESSAGES>")
        .arg(cle, date)
        .toUtf8();
}

} // namespace

class TestOsiris : public QObject {
    Q_OBJECT
private slots:
    void messages();
    void sequence_data();
    void sequence();
    void sequenceBorneeAuxJoursDeLaLigne();
    void arretApresRenouvellement();
    void arretSansCle();
    void cleIllisible();
    void balayageDuDossier();
};

void TestOsiris::messages()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurOsiris(), {b.Copie("osiris.xml")}, Options());
    QCOMPARE(bilan.importes(), 1);
    QCOMPARE(bilan.fichiers[0].lignes, 4);
    QVERIFY(banc::ConformeA(banc::DepotXml(b.dm->ADOConnection1), "osiris.attendu"));
    // The unknown code is in the drug base once, and the second message found it.
    db::Connection &dib = b.dib->ADOMyConnection;
    QCOMPARE(dib.scalar("select count(*) from T_BCB where CODECIP = ?", {EncodeBcb("9999999")}).toInt(), 1);
    QCOMPARE(DecodeBcb(dib.scalar("select LIBELLEMEDOC from T_BCB where CODECIP = ?", {EncodeBcb("9999999")}).toString()),
             QStringLiteral("*** Médicament inconnu *** 9999999"));
}

void TestOsiris::sequence_data()
{
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("jours");
    QTest::newRow("O puis N sur dix jours") << "10/03/2024" << "ON" << "O.O.O.O.O.";
    QTest::newRow("sans fin") << "" << "ON" << QString(28, QLatin1Char('O'));
    QTest::newRow("fin à 120 jours") << "29/06/2024" << "" << QString(28, QLatin1Char('O'));
    QTest::newRow("fin avant le début") << "20/02/2024" << "NOO" << ".OO.OO.OO.OO.OO.OO.OO.OO.OO.O";
    QTest::newRow("fin à 100 jours") << "09/06/2024" << "N" << QString(28, QLatin1Char('.'));
}

void TestOsiris::sequence()
{
    QFETCH(QString, fin);
    QFETCH(QString, sequence);
    QFETCH(QString, jours);
    const QByteArray x = QStringLiteral("<M><MESSAGE><IPP>P</IPP><PRESCRIPTION><CLEUNIQUELIGNEOSIRIS>1</CLEUNIQUELIGNEOSIRIS>"
                                        "<CODECIP>3148716</CODECIP><DATEDEBUT>01/03/2024</DATEDEBUT><DATEFIN>%1</DATEFIN>"
                                        "<HEURE>0800</HEURE><QTE>1</QTE><SEQUENCE>%2</SEQUENCE></PRESCRIPTION></MESSAGE></M>")
                             .arg(fin, sequence)
                             .toUtf8();
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    Importation imp(*b.dm, *b.dib);
    imp.Execute(LecteurOsiris(), {b.Ecrit("s.xml", x)}, Options());
    QString obtenu;
    for (int d = 1; d <= 31; ++d)
        obtenu += b.dm->ADOConnection1.scalar(QStringLiteral("select D%1 from T_PRESCRIPTION").arg(d, 2, 10, QLatin1Char('0')))
                          .toInt()
                      ? QLatin1Char('O')
                      : QLatin1Char('.');
    QCOMPARE(obtenu, jours.leftJustified(31, QLatin1Char('.')));
}

void TestOsiris::arretApresRenouvellement()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    db::Connection &c = b.dm->ADOConnection1;
    const qint64 p = b.Patient("GARNIER", "O100");
    const auto ligne = [&](const QString &numeroOrdo, const QVariant &fin, int cle) {
        c.exec("INSERT INTO T_PRESCRIPTION (NOPATIENT, NOMMED, NUMEROORDO, DATEFIN, IDOSIRIS) VALUES (?, 'X', ?, ?, ?)",
               {p, numeroOrdo, fin, cle});
        return c.lastInsertId();
    };
    const qint64 archivee = ligne("1", QVariant(), 7001);          // the line before its renewal
    const qint64 courante = ligne("", QVariant(), 7001);           // its renewed copy, same key
    const qint64 finie = ligne("2", rtl::encodeDate(2024, 2, 1), 7001);   // ended before the stop
    const qint64 plusTard = ligne("", rtl::encodeDate(2024, 6, 1), 7001);
    const qint64 autre = ligne("", QVariant(), 7002);
    Importation imp(*b.dm, *b.dib);
    const BilanImportation bilan = imp.Execute(LecteurOsiris(), {b.Ecrit("a.xml", Arret("7001", "15/03/2024"))}, Options());
    QCOMPARE(bilan.importes(), 1);
    const auto fin = [&](qint64 n) { return c.scalar("select DATEFIN from T_PRESCRIPTION where NoPrescrip = ?", {n}); };
    QCOMPARE(fin(archivee).toDouble(), rtl::encodeDate(2024, 3, 15));
    QCOMPARE(fin(courante).toDouble(), rtl::encodeDate(2024, 3, 15));
    QCOMPARE(fin(finie).toDouble(), rtl::encodeDate(2024, 2, 1));
    QCOMPARE(fin(plusTard).toDouble(), rtl::encodeDate(2024, 3, 15));
    QVERIFY(fin(autre).isNull());
    // A message that only stops lines makes no order and no line.
    QCOMPARE(c.scalar("select count(*) from T_ORDONNANCE").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION").toInt(), 5);
}

void TestOsiris::arretSansCle()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    db::Connection &c = b.dm->ADOConnection1;
    const qint64 p = b.Patient("GARNIER", "O100");
    c.exec("INSERT INTO T_PRESCRIPTION (NOPATIENT, NOMMED, NUMEROORDO, IDOSIRIS) VALUES (?, 'X', '', 0)", {p});
    c.exec("INSERT INTO T_PRESCRIPTION (NOPATIENT, NOMMED, NUMEROORDO) VALUES (?, 'Y', '')", {p});
    Importation imp(*b.dm, *b.dib);
    imp.Execute(LecteurOsiris(), {b.Ecrit("a.xml", Arret("0", "15/03/2024"))}, Options());
    QCOMPARE(c.scalar("select count(*) from T_PRESCRIPTION where DATEFIN is not null").toInt(), 0);
}

// A start date read again after the end (here year 1) once made the day
// sequence run over every day since then, for each SEQUENCE of the line: a
// small file kept the reader busy for minutes. Only the 31 days a prescribed
// line holds are walked.
void TestOsiris::sequenceBorneeAuxJoursDeLaLigne()
{
    QString sequences;
    for (int i = 0; i < 20; ++i)
        sequences += QStringLiteral("<SEQUENCE>ON</SEQUENCE>");
    const QByteArray x = QStringLiteral("<M><MESSAGE><IPP>P</IPP><PRESCRIPTION><CLEUNIQUELIGNEOSIRIS>1</CLEUNIQUELIGNEOSIRIS>"
                                        "<DATEDEBUT>01/03/2024</DATEDEBUT><DATEFIN>30/03/2024</DATEFIN>"
                                        "<DATEDEBUT>01/01/0001</DATEDEBUT>%1</PRESCRIPTION></MESSAGE></M>")
                             .arg(sequences)
                             .toUtf8();
    FichierLu f;
    const TableOrdonnances t = LitOsiris(x, OptionsLecture(), f);
    QVERIFY(f.erreur.isEmpty());
    QCOMPARE(t.ordres.size(), size_t(2));
    const PrescOrdo &m = t.ordres[1].presc.at(1);
    QVERIFY2(m.sansPrise.size() <= 32, qPrintable(QString::number(m.sansPrise.size())));
    for (size_t d = 1; d < m.sansPrise.size(); ++d)
        QCOMPARE(bool(m.sansPrise[d]), d % 2 == 0);
}

void TestOsiris::cleIllisible()
{
    FichierLu f;
    LitOsiris(Arret("A12", "15/03/2024"), OptionsLecture(), f);
    QVERIFY(f.erreur.contains(QStringLiteral("« A12 »")));
}

void TestOsiris::balayageDuDossier()
{
    Banc b;
    LitPreferences(b.app.reglages.get());   // the take-time windows of a new workstation
    QDir().mkpath(b.app.fichier("osiris"));
    const QString dossier = b.app.fichier("osiris");
    QFile::copy(QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees/osiris.xml"), dossier + "/a.xml");
    QFile::setPermissions(dossier + "/a.xml", QFile::ReadOwner | QFile::WriteOwner);
    b.Ecrit("osiris/a.xml.bak", "ancienne copie");
    b.Ecrit("osiris/b.xml", "<MESSAGES><MESSAGE>");   // cut short
    b.Ecrit("osiris/c.txt", "pas pour OSIRIS");
    OptionsImport o = Options();
    o.dossier = dossier;
    Importation imp(*b.dm, *b.dib);
    const std::optional<DemandeImport> demande = imp.Demande(o);
    QVERIFY(demande);
    QCOMPARE(demande->fichiers, (QStringList{dossier + "/a.xml", dossier + "/b.xml"}));
    const BilanImportation bilan = imp.Lance(*demande);
    QCOMPARE(bilan.fichiers[0].etat, ResultatFichier::Etat::Importe);
    QCOMPARE(bilan.fichiers[1].etat, ResultatFichier::Etat::Echec);
    QVERIFY(!QFile::exists(dossier + "/a.xml"));
    QFile bak(dossier + "/a.xml.bak");
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QVERIFY(bak.readAll().contains("GARNIER"));   // the file just imported, not the old copy
    QVERIFY(QFile::exists(dossier + "/b.xml"));
    QVERIFY(QFile::exists(dossier + "/c.txt"));
    Importation::AnnonceBilan(bilan);
    QVERIFY(b.app.prompts.texts().last().startsWith(QStringLiteral("Le fichier « b.xml » n'a pas été importé")));
    QVERIFY(b.app.prompts.texts().last().contains(QLatin1String("Erreur de format XML")));
}

QTEST_GUILESS_MAIN(TestOsiris)
#include "test_osiris.moc"
