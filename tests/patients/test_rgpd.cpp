/*
 * Tests the patient-privacy features: the right to be forgotten, its attestation report, the
 * portability XML export and its file name, and the windows that drive them. Each slot that needs
 * a dossier builds its own fixtures::Application and opens a fresh one. The prompt answers,
 * file-dialog answers and print backend are scripted before the action is triggered and reset
 * after it. Afterwards the slot checks the database rows, the PDF copy folder, the trace table,
 * the prompts and the raw bytes of the database file. The helpers in the anonymous namespace fill
 * a patient's rows and count them back per patient number.
 */
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "patients/rgpd.h"
#include "patients/wrgpd.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/ui/filedialogs.h"

#include <QXmlStreamReader>
#include <QtTest>

using fixtures::Application;

namespace {

// Another workstation writing in the dossier: its write lock held.
class AutrePoste {
public:
    // The insert inside the still-open transaction keeps this connection writing until the
    // destructor rolls it back. The rollback also removes the 'autre poste' trace row, so echec
    // can require an empty trace table.
    explicit AutrePoste(const QString &chemin)
    {
        m_c.open(chemin);
        m_c.beginTransaction();
        m_c.exec(QStringLiteral("insert into T_trace (LIBELLE) values ('autre poste')"));
    }
    ~AutrePoste() { m_c.rollback(); }

private:
    db::Connection m_c;
};

// Only the patient number is bound; the table name is pasted into the SQL. Callers pass names from
// TablesDuPatient, each of which must have a NOPATIENT column.
int Lignes(db::Connection &c, const QString &table, qint64 patient)
{
    return c.scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where NOPATIENT = ?"), {patient})
        .toInt();
}

// Ordered by NOEVEN, so comparisons against a list check the order of the trace lines as well as
// their text.
QStringList Traces(db::Connection &c)
{
    QStringList l;
    QSqlQuery q = c.run(db::parseSql(QStringLiteral("select LIBELLE from T_trace order by NOEVEN")), {});
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// Every kind of row a patient leaves in the dossier, under his number.
void RemplitPatient(db::Connection &c, qint64 no, const QString &nom, const QString &prenom)
{
    // The comment embeds the first name, so the byte search of the database file after erasure
    // also finds it in free text and not only in PRENOM.
    c.exec("insert into T_PATIENT (NOPATIENT, NOM, PRENOM, ACTIF, COMMENTAIRES) values (?, ?, ?, -1, ?)",
           {no, nom, prenom, QStringLiteral("Famille de ") + prenom});
    // Three prescriptions, two with an empty NUMEROORDO and one with a non-empty one, so erasure
    // is checked for both kinds under the same patient number.
    for (const char *archive : {"", "", "12/01/2024"})
        c.exec("insert into T_PRESCRIPTION (NOPATIENT, NOMPATIENT, NOMMED, NUMEROORDO) values (?, ?, 'DOLIPRANE', ?)",
               {no, nom + QLatin1Char(' ') + prenom, QString::fromLatin1(archive)});
    c.exec("insert into T_ORDONNANCE (NOPATIENT, NOMPATIENT) values (?, ?)", {no, nom + QLatin1Char(' ') + prenom});
    c.exec("insert into T_HISTOIMPRESSION (NOPATIENT, NOMPATIENT, DATESEMAINIER) values (?, ?, 45000)",
           {no, nom + QLatin1Char(' ') + prenom});
    c.exec("insert into T_ETUDEPATIENT (NOPATIENT, NOMPATIENT) values (?, ?)", {no, nom + QLatin1Char(' ') + prenom});
    // T_SUIVI stores only the first name, in a column under another name, so the first-name byte
    // check also covers this table.
    c.exec("insert into T_SUIVI (NOPATIENT, NOMCLIENT) values (?, ?)", {no, prenom});
    c.exec("insert into T_EVENEMENT (NOPATIENT, NOTES) values (?, ?)", {no, QStringLiteral("Chute de ") + prenom});
}

// QVERIFY inside this void helper returns from the helper only, but the failure is still recorded
// for the running test. Only the file's existence matters to the callers.
void Ecrit(const QString &chemin)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
}

// The fields mix characters outside Latin-1 (Œ, œ, €, ’), a CRLF inside allergies, the XML
// specials < & >, and an empty dateSortie. The golden file therefore pins escaping, encoding and
// line endings together.
FichePortabilite FicheComplete()
{
    FichePortabilite f;
    f.nom = QStringLiteral("CŒUR-DE-LION");
    f.prenom = QStringLiteral("Hélène");
    f.jeuneFille = QStringLiteral("Bœuf");
    f.sexe = QStringLiteral("F");
    f.dateNaissance = QStringLiteral("02/03/1931");
    f.noSecu = QStringLiteral("2310375123456");
    f.chambre = QStringLiteral("12 B");
    f.service = QStringLiteral("Les Tilleuls");
    f.dateEntree = QStringLiteral("15/01/2024");
    f.dateSortie = QString();   // not set
    f.medecin = QStringLiteral("Dr Lœvenbruck");
    f.allergies = QStringLiteral("Pénicilline\r\nAspirine");
    f.commentaires = QStringLiteral("Dose < 1 g & pas de café > 16 h, coût 3 € ’");
    f.commentaireCourt = QStringLiteral("Diabète");
    return f;
}

} // namespace

class TestRgpd : public QObject {
    Q_OBJECT
private slots:
    void copiePdf_data();
    void copiePdf();
    void trace_data();
    void trace();
    void oubli();
    void refus_data();
    void refus();
    void echec();
    void attestation();
    void portabilite();
    void nomFichier_data();
    void nomFichier();
    void fenetrePortabilite();
    void ecritureRefusee();
    void fenetres();
};

// The rows fix the matching rule. The prefix must be S, M or C and the stamp must have 14 digits.
// The number is compared by value, so "00042" and "42" match patient 42 while "00420" (420) and
// "04200" (4200) do not. An optional "-digits" copy suffix is allowed but "-a" is not, and the
// extension is case-insensitive.
void TestRgpd::copiePdf_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("sienne");
    QTest::newRow("hebdomadaire") << "S20240315103000-00042.pdf" << true;
    QTest::newRow("mensuelle") << "M20240315103000-00042.pdf" << true;
    QTest::newRow("séquentielle") << "C20240315103000-00042.pdf" << true;
    QTest::newRow("seconde copie") << "S20240315103000-00042-2.pdf" << true;
    QTest::newRow("sans zéros") << "S20240315103000-42.pdf" << true;
    QTest::newRow("majuscules") << "S20240315103000-00042.PDF" << true;
    QTest::newRow("420 n'est pas 42") << "S20240315103000-00420.pdf" << false;
    QTest::newRow("4200") << "S20240315103000-04200.pdf" << false;
    QTest::newRow("autre préfixe") << "X20240315103000-00042.pdf" << false;
    QTest::newRow("13 chiffres") << "S2024031510300-00042.pdf" << false;
    QTest::newRow("autre extension") << "S20240315103000-00042.txt" << false;
    QTest::newRow("suffixe libre") << "S20240315103000-00042-a.pdf" << false;
    QTest::newRow("nom libre") << "ordonnance-00042.pdf" << false;
}

void TestRgpd::copiePdf()
{
    QFETCH(QString, nom);
    QFETCH(bool, sienne);
    QCOMPARE(EstCopiePdfDuPatient(nom, 42), sienne);
}

// The masked name keeps the first character and then always seven X, whatever the name's length.
// DUPONT (6 letters) gives D + XXXXXXX, ÉVRARD keeps the whole É, and an empty name gives only the
// seven X.
void TestRgpd::trace_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("nom") << "DUPONT" << "Suppression patient pour RGPD - Nom : DXXXXXXX";
    QTest::newRow("accent") << "ÉVRARD" << "Suppression patient pour RGPD - Nom : ÉXXXXXXX";
    QTest::newRow("vide") << "" << "Suppression patient pour RGPD - Nom : XXXXXXX";
}

void TestRgpd::trace()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(TraceOubli(nom), attendu);
}

void TestRgpd::oubli()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    dm->AjoutTrace(QStringLiteral("Ancienne ligne"));
    RemplitPatient(c, 42, QStringLiteral("DUPONT"), QStringLiteral("Zéphyrinette"));
    // Patient 420 shares digits with 42, so any erasure or file match by substring instead of by
    // number would show up as missing rows or files for 420.
    RemplitPatient(c, 420, QStringLiteral("MARTIN"), QStringLiteral("Paul"));
    c.exec("insert into T_PRINT (NUMERO, TITRE) values (1, 'DUPONT Zéphyrinette')");
    c.exec("insert into T_DETAILPRINT (NOPRINT, LIBELLE) values (1, 'DOLIPRANE')");
    c.exec("insert into T_LISTEMEDOC (CODECIP, DETAILPATIENT) values ('3400930000011', 'DUPONT Zéphyrinette')");
    // Pages written then changed, so that old copies of the name could linger.
    c.exec("update T_PATIENT set COMMENTAIRES = 'Famille prévenue' where NOPATIENT = 42");

    const QDir pdf = DossierCopiesPdf();
    QVERIFY(QDir().mkpath(pdf.path()));
    const QStringList siennes{"S20240315103000-00042.pdf", "M20240316103000-00042.pdf", "C20240317103000-00042-2.pdf"};
    // Not the patient's: other numbers and a free name that merely contains 00042. The patient's
    // own copies include a "-2" second copy.
    const QStringList autres{"S20240315103000-00420.pdf", "M20240316103000-04200.pdf", "notes-00042.pdf"};
    for (const QString &n : siennes + autres)
        Ecrit(pdf.filePath(n));
    const QByteArray prenom = QStringLiteral("Zéphyrinette").toUtf8();
    {
        QFile f(CheminBase);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(prenom));
    }

    // Consumed in order by the two confirmations; the question texts are then read back by index.
    app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes};
    DroitOubli oubli(*dm);
    // On success Efface returns the first name then the last name; refus shows it returns an empty
    // optional when a confirmation is refused.
    QCOMPARE(oubli.Efface(42), std::optional<QString>(QStringLiteral("Zéphyrinette DUPONT")));
    // The expected start is matched exactly, including the "\r" used as a line break and the
    // double space before "?".
    QVERIFY2(app.prompts.texts().at(0).startsWith(
                 "Conformément à la loi, vous pouvez supprimer de cette base de données Velmaquorin, toutes les "
                 "données concernant DUPONT Zéphyrinette\rConfirmez vous  ? "),
             qPrintable(app.prompts.texts().at(0)));
    QVERIFY(app.prompts.texts().at(1).startsWith("Attention, dernier avertissement avant suppression."));

    for (const QString &t : TablesDuPatient()) {
        QVERIFY2(Lignes(c, t, 42) == 0, qPrintable(t));
        QVERIFY2(Lignes(c, t, 420) > 0, qPrintable(t));
    }
    for (const QString &t : TablesDeTravail())
        QCOMPARE(c.scalar("select count(*) from " + t).toInt(), 0);
    for (const QString &n : siennes)
        QVERIFY2(!QFileInfo::exists(pdf.filePath(n)), qPrintable(n));
    for (const QString &n : autres)
        QVERIFY2(QFileInfo::exists(pdf.filePath(n)), qPrintable(n));
    QCOMPARE(pdf.entryList(QDir::Files).size(), autres.size());   // nothing set aside left behind
    QCOMPARE(Traces(c), (QStringList{"Ancienne ligne", "Suppression patient pour RGPD - Nom : DXXXXXXX"}));

    // His first name is gone from the bytes of the file itself.
    dm->Ferme_baseSQL();
    // Read after Ferme_baseSQL so the file is seen closed. The search for "Famille pr" covers the
    // updated comment value. MARTIN still present shows that the file was not simply emptied.
    QFile f(CheminBase);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    QVERIFY(!octets.contains(prenom));
    QVERIFY(!octets.contains("Famille pr"));
    QVERIFY(octets.contains("MARTIN"));
}

void TestRgpd::refus_data()
{
    QTest::addColumn<QList<ui::Answer>>("reponses");
    QTest::newRow("non à la première") << QList<ui::Answer>{ui::Answer::No};
    QTest::newRow("non à la seconde") << QList<ui::Answer>{ui::Answer::Yes, ui::Answer::No};
}

void TestRgpd::refus()
{
    QFETCH(QList<ui::Answer>, reponses);
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    RemplitPatient(c, 42, QStringLiteral("DUPONT"), QStringLiteral("Jean"));
    QVERIFY(QDir().mkpath(DossierCopiesPdf().path()));
    Ecrit(DossierCopiesPdf().filePath("S20240315103000-00042.pdf"));
    app.prompts.answers.assign(reponses.begin(), reponses.end());
    // Efface gives an empty optional when refused; the rows, the PDF copy and the empty trace
    // table are then checked untouched.
    QVERIFY(!DroitOubli(*dm).Efface(42));
    QCOMPARE(app.prompts.count("yesNo"), reponses.size());
    for (const QString &t : TablesDuPatient())
        QVERIFY2(Lignes(c, t, 42) > 0, qPrintable(t));
    QVERIFY(QFileInfo::exists(DossierCopiesPdf().filePath("S20240315103000-00042.pdf")));
    QVERIFY(Traces(c).isEmpty());
}

void TestRgpd::echec()
{
    // Another workstation writes: the erasure is told once, nothing of it
    // stays, and no attestation is offered.
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    RemplitPatient(c, 42, QStringLiteral("DUPONT"), QStringLiteral("Jean"));
    QVERIFY(QDir().mkpath(DossierCopiesPdf().path()));
    const QString copie = DossierCopiesPdf().filePath("S20240315103000-00042.pdf");
    Ecrit(copie);
    // Set before reopening the main connection, so that connection gives up quickly while
    // AutrePoste holds its write; the longer timeout is put back at once.
    db::Connection::setBusyTimeoutMs(50);
    c.close();
    c.open(CheminBase);
    db::Connection::setBusyTimeoutMs(5000);
    // The global must be set for the window's erase button to act; it is cleared after the block
    // so later tests see it unset.
    DroitModification = true;
    {
        // Declared before the window, so the window is destroyed first and AutrePoste's rollback
        // runs last.
        AutrePoste autre(CheminBase);
        TFrgpd w(*dm, 42);
        app.prompts.answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
        w.BtnOubli->click();
        QVERIFY(!w.Oublie());
    }
    DroitModification = false;
    QCOMPARE(app.prompts.count("yesNo"), 2);   // no third question: no attestation
    QCOMPARE(app.prompts.count("error") + app.prompts.count("warning"), 1);
    // The one error or warning shown must mention the other workstation.
    QVERIFY2(app.prompts.last().contains("autre poste"), qPrintable(app.prompts.last()));
    for (const QString &t : TablesDuPatient())
        QVERIFY2(Lignes(c, t, 42) > 0, qPrintable(t));
    QVERIFY(QFileInfo::exists(copie));
    // One file left means no copy set aside during the failed attempt stays behind.
    QCOMPARE(QDir(DossierCopiesPdf()).entryList(QDir::Files).size(), 1);
    QVERIFY(Traces(c).isEmpty());
}

void TestRgpd::attestation()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    c.exec("update T_MISC set RESNOM = 'EHPAD Les Grands Tilleuls du Val de Loire', "
           "RESADRESSE = '12, avenue des Marronniers\n37000 TOURS', RESFINESS = '370001234', IDPHARMACIE = '999'");
    TQRdroitaloubli etat(c);
    etat.NomResident = QStringLiteral("Marie-Thérèse DE LA ROCHEFOUCAULD-MONTMORENCY");
    // A long resident name must still fit on one page with nothing overflowing. The PNG written to
    // the temporary folder is for inspection by eye only.
    const report::Document doc = etat.run();
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.overflowing().empty());
    report::renderPage(doc.pages[0], 90).save(QDir::temp().filePath("velma-attestation-oubli.png"));
    const QString pdf = app.fichier("attestation.pdf");
    QVERIFY(report::writePdf(doc, pdf));
    // Whitespace is simplified, so PDF line breaks inside the expected phrases do not break the
    // contains checks.
    const QString texte = fixtures::TextePdf(pdf).simplified();
    for (const char *attendu :
         {"EHPAD Les Grands Tilleuls du Val de Loire", "12, avenue des Marronniers", "37000 TOURS", "370001234",
          "ATTESTATION DE DROIT A L'OUBLI", "article 17 du Règlement Général de Protection des Données (RGPD)",
          "Marie-Thérèse DE LA ROCHEFOUCAULD-MONTMORENCY", "ont été supprimées du logiciel \"Velmaquorin\"",
          "pour servir et valoir ce que de droit.", "Aucun duplicata de cette attestation ne pourra plus être délivrée.",
          "La direction", "le 15/03/2024"})
        QVERIFY2(texte.contains(QString::fromUtf8(attendu)), attendu);
    QVERIFY(!texte.contains("999"));   // the Finess of the imports, not the pharmacy's

    // Through the print dialog after the erasure's last question.
    fixtures::DialogueImpression dialogue;
    // The recording backend replaces real printers until it is reset to nullptr. ScriptImpression
    // answers the print dialog, and the single Yes accepts the offer to print.
    report::RecordingPrintBackend imprimantes;
    report::setPrintBackend(&imprimantes);
    fixtures::ScriptImpression(app.fenetres);
    app.prompts.answers = {ui::Answer::Yes};
    ProposeAttestation(c, QStringLiteral("Jean DUPONT"));
    report::setPrintBackend(nullptr);
    QCOMPARE(imprimantes.jobs.size(), size_t(1));
    // The printed job carries the name passed to ProposeAttestation in its QRNomResident item.
    QCOMPARE(imprimantes.jobs[0].document.pages[0].item("QRNomResident")->text, "Jean DUPONT");
    QVERIFY(app.prompts.last().startsWith("Et voila le patient a été oublié"));
}

void TestRgpd::portabilite()
{
    const QByteArray xml = FichierPortabilite(FicheComplete());
    QFile golden(QFINDTESTDATA("donnees/portabilite.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray attendu = golden.readAll();
    // On mismatch the produced bytes are saved to the temporary folder for diffing before the
    // QCOMPARE fails.
    if (xml != attendu) {
        QFile obtenu(QDir::temp().filePath("portabilite.xml.obtenu"));
        if (obtenu.open(QIODevice::WriteOnly))
            obtenu.write(xml);
    }
    QCOMPARE(xml, attendu);

    // Read back as XML, with the same values.
    const FichePortabilite f = FicheComplete();
    QXmlStreamReader r(xml);
    QMap<QString, QString> valeurs;
    QString logiciel;
    // Logiciel is read on its own, and the Patient and Portabilite wrappers are skipped. Every
    // other element's text is stored under its name; readElementText moves past the element's end
    // tag.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Logiciel"))
            logiciel = r.readElementText();
        else if (r.isStartElement() && r.name() != QLatin1String("Patient") && r.name() != QLatin1String("Portabilite"))
            valeurs.insert(r.name().toString(), r.readElementText());
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QCOMPARE(logiciel, "Velmaquorin");
    QCOMPARE(valeurs.value("Nom"), f.nom);
    QCOMPARE(valeurs.value("Prenom"), f.prenom);
    QCOMPARE(valeurs.value("Jeunefille"), f.jeuneFille);
    QCOMPARE(valeurs.value("Datenaissance"), f.dateNaissance);
    QCOMPARE(valeurs.value("Datesortie"), QString());
    QCOMPARE(valeurs.value("Medecin"), f.medecin);
    // The CRLF in the field comes back as LF, because an XML reader normalises line endings.
    QCOMPARE(valeurs.value("Allergies"), "Pénicilline\nAspirine");
    QCOMPARE(valeurs.value("Commentaires"), f.commentaires);
    QCOMPARE(valeurs.value("Commentaires2"), f.commentaireCourt);
    // Fourteen distinct data elements besides Logiciel; a duplicate name would overwrite in the
    // map and lower the count.
    QCOMPARE(valeurs.size(), 14);
}

// Slashes, backslashes and colons are dropped while dots stay, so "../../etc" becomes "....etc"
// and an empty name stays empty.
void TestRgpd::nomFichier_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("simple") << "DUPONT" << "DUPONT";
    QTest::newRow("séparateurs") << "DU/PONT\\A:B" << "DUPONTAB";
    QTest::newRow("chemin") << "../../etc" << "....etc";
    QTest::newRow("vide") << "" << "";
}

void TestRgpd::nomFichier()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(NomFichierPortabilite(nom), attendu);
}

void TestRgpd::fenetrePortabilite()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    // The doubled quote in the SQL literal stores a single apostrophe. The name also carries a
    // slash and non-ASCII letters, and the comment carries < and >.
    c.exec("insert into T_PATIENT (NOPATIENT, NOM, PRENOM, SEXE, DATENAISSANCE, COMMENTAIRES) values "
           "(7, 'L''HÔTE/ROY', 'Œdipe', 'M', :d, 'Voir <dossier>')",
           {rtl::fromDate(QDate(1930, 2, 1))});
    ui::ScriptedFileDialogs dialogues;
    ui::setFileDialogs(&dialogues);
    const QString chemin = app.fichier("export.xml");
    dialogues.answers = {chemin};
    TFRGPDportabilite w(*dm, 7);
    w.BtnFabrication->click();
    ui::setFileDialogs(nullptr);
    QCOMPARE(dialogues.shown.size(), size_t(1));
    QCOMPARE(dialogues.shown[0].kind, "save");
    // The suggested name is the last name with the slash removed plus ".xml": "L'HÔTE/ROY" becomes
    // "L'HÔTEROY.xml".
    QCOMPARE(dialogues.shown[0].folder, "L'HÔTEROY.xml");
    QCOMPARE(dialogues.shown[0].filter, "Fichier XML (*.xml)");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    // The expected bytes show the file is not UTF-8: the Ô is one escaped byte and the Œ a numeric
    // character reference. Lines end in CRLF, < and > are escaped, and an empty date is still
    // written as an empty element.
    QVERIFY(octets.contains("<Nom>L'H\xd4TE/ROY</Nom>\r\n"));
    QVERIFY(octets.contains("<Prenom>&#338;dipe</Prenom>\r\n"));
    QVERIFY(octets.contains("<Datenaissance>01/02/1930</Datenaissance>\r\n"));
    QVERIFY(octets.contains("<Dateentree></Dateentree>\r\n"));
    QVERIFY(octets.contains("<Commentaires>Voir &lt;dossier&gt;</Commentaires>\r\n"));
    // The trace keeps the name as stored, slash included.
    QCOMPARE(Traces(c), QStringList{"Exportation RGPD portabilité client L'HÔTE/ROY"});
    QCOMPARE(app.prompts.last(), "Vous pouvez maintenant transmettre ce fichier au patient sous forme numérique");
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // Cancelled: nothing written, nothing traced.
    dialogues.answers = {std::nullopt};
    // The empty answer cancels the save dialog; the trace count staying at 1 shows that cancelling
    // records nothing.
    ui::setFileDialogs(&dialogues);
    TFRGPDportabilite w2(*dm, 7);
    w2.BtnFabrication->click();
    ui::setFileDialogs(nullptr);
    QCOMPARE(Traces(c).size(), 1);
}

void TestRgpd::ecritureRefusee()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    c.exec("insert into T_PATIENT (NOPATIENT, NOM) values (7, 'DUPONT')");
    ui::ScriptedFileDialogs dialogues;
    ui::setFileDialogs(&dialogues);
    // The folder does not exist, so writing fails. Exactly one error or warning must follow, with
    // no trace, no file, and the window not accepted.
    dialogues.answers = {app.fichier("absent/DUPONT.xml")};
    TFRGPDportabilite w(*dm, 7);
    w.BtnFabrication->click();
    ui::setFileDialogs(nullptr);
    QCOMPARE(app.prompts.count("error") + app.prompts.count("warning"), 1);
    QVERIFY2(app.prompts.last().contains("n'a pas pu être écrit"), qPrintable(app.prompts.last()));
    QVERIFY(Traces(c).isEmpty());
    QVERIFY(!QFileInfo::exists(app.fichier("absent/DUPONT.xml")));
    QVERIFY(w.result() != int(QDialog::Accepted));
}

void TestRgpd::fenetres()
{
    // The window on a real patient only; its look with the portability
    // window beside it.
    Application app;
    auto dm = app.ouvreDossier();
    dm->ADOConnection1.exec("insert into T_PATIENT (NOPATIENT, NOM) values (7, 'DUPONT')");
    // Unknown number 8 and number 0 open no window; only the existing patient 7 opens Frgpd.
    OuvreRgpd(*dm, 8, nullptr);
    OuvreRgpd(*dm, 0, nullptr);
    QVERIFY(app.fenetres.ouvertes.isEmpty());
    OuvreRgpd(*dm, 7, nullptr);
    QCOMPARE(app.fenetres.ouvertes, QStringList{"Frgpd"});

    TFrgpd w(*dm, 7);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The screenshots saved to the temporary folder are for inspection by eye; nothing compares
    // them.
    w.grab().save(QDir::temp().filePath("velma-rgpd.png"));
    TFRGPDportabilite p(*dm, 7);
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    p.grab().save(QDir::temp().filePath("velma-rgpd-portabilite.png"));
}

QTEST_MAIN(TestRgpd)
#include "test_rgpd.moc"
