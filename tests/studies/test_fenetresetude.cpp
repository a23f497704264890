// The study windows on a real dossier, the user played through the scripted
// windows and prompts: the list and the record (a record without patient
// refused, a patient enrolled twice refused, the length kept within 1 to 16,
// the test's score stored from its answers), the identity reminder, the
// weekly entry grid (its rows, the cycle, "Tout valider à Oui", the colours
// read back and looked at), the analysis window.
#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/ui/champdate.h"
#include "platform/ui/opener.h"
#include "studies/analyseetude.h"
#include "studies/cadresetude.h"
#include "studies/detetude.h"
#include "studies/etude.h"
#include "studies/listeetude.h"
#include "studies/saisiesuivi.h"
#include "studies/testevaluation.h"

#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

using rtl::TDateTime;
using rtl::encodeDate;

namespace {

/// Monday 11 March 2024: the organizer period of the entry tests starts on
/// it; the test clock stands on Friday 15 March.
const TDateTime Debut = encodeDate(2024, 3, 11);

int compte(db::Connection &c, const QString &sql, const QVariantList &v = {}) { return c.scalar(sql, v).toInt(); }

qint64 etudePour(TDatamodule1 &dm, int patient, const QString &nom, TDateTime p2, int duree)
{
    dm.ADOConnection1.exec(QStringLiteral("insert into T_ETUDEPATIENT (NOPATIENT, NOMPATIENT, P2DATEDEBUT, P2DUREE, "
                                          "P1DATEDEBUT) values (?, ?, ?, ?, ?)"),
                           {patient, nom, p2, duree, p2 == 0 ? 0.0 : p2 - 180});
    return dm.ADOConnection1.lastInsertId();
}

/// Where the pictures of the windows go: VELMA_PNG_DIR, else the temporary folder.
QString image(const QString &nom)
{
    const QString dossier = qEnvironmentVariableIsEmpty("VELMA_PNG_DIR") ? QDir::tempPath()
                                                                          : qEnvironmentVariable("VELMA_PNG_DIR");
    return QDir(dossier).filePath(nom + QStringLiteral(".png"));
}

} // namespace

class TestFenetresEtude : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { etude::Crochets = {}; }

    /// "Ajouter patient" confirmed without a patient is refused and stores
    /// nothing; with one chosen it is stored with its week dates.
    void ajoutSansPatient()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        TFetudeARS liste(*b.dm, {}, {});
        int refus = 0;
        QString message;
        b.app->fenetres.script(QStringLiteral("TFdetEtude"), [&](QDialog &d) {
            auto &w = static_cast<TFdetEtude &>(d);
            w.BtnOk->click();
            if (w.result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            ++refus;
            message = b.app->prompts.last();
            w.BtnAnnuler->click();
            return w.result();
        });
        liste.Ajouter();
        QCOMPARE(refus, 1);
        QCOMPARE(message, etude::MessageSansPatient());
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT")), 0);
        QCOMPARE(liste.Etudes().state(), db::Dataset::State::Browse);

        // The same, with the patient chosen in the chooser.
        c.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        b.app->fenetres.script(QStringLiteral("TFchoixpatients"), [](QDialog &d) {
            auto &w = static_cast<TFchoixpatients &>(d);
            w.Liste->setCurrentRow(0);
            w.BtnChoisir->click();
            return w.result();
        });
        QString nom;
        b.app->fenetres.script(QStringLiteral("TFdetEtude"), [&](QDialog &d) {
            auto &w = static_cast<TFdetEtude &>(d);
            w.BtnChoisir->click();
            nom = w.ENomPatient->text();
            etude::EcritDate(w.DateP2, Debut);
            w.BtnOk->click();
            return w.result();
        });
        liste.Ajouter();
        QCOMPARE(nom, QStringLiteral("DURAND Jean"));
        QCOMPARE(liste.Etudes().FieldByName(QStringLiteral("NOMPATIENT")).asString(), QStringLiteral("DURAND Jean"));
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT where NOPATIENT = ? and P2DUREE = 12 "
                                          "and S01DATE = ? and S12DATE = ? and S13DATE is null"),
                        {b.patient, Debut, Debut + 77}),
                 1);
    }

    /// The chooser refuses a patient already in the study, but takes back
    /// the row's own patient.
    void choixDejaInscrit()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        const int martin = essai::Patient(*b.dm, QStringLiteral("MARTIN"), QStringLiteral("Paul"));
        essai::Patient(*b.dm, QStringLiteral("ANCIEN"), QStringLiteral("Parti"));   // not active: not offered
        c.exec(QStringLiteral("update T_PATIENT set ACTIF = -1 where NOM <> 'ANCIEN'"));
        const qint64 cle = etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        TFchoixpatients choix(c, 0);
        QCOMPARE(choix.Liste->count(), 2);
        QCOMPARE(choix.Liste->item(0)->text(), QStringLiteral("DURAND Jean"));
        QCOMPARE(int(choix.tab.size()), 2);
        choix.Liste->setCurrentRow(0);
        choix.Choisir();
        QCOMPARE(b.app->prompts.last(), etude::MessageDejaInscrit());
        QVERIFY(choix.result() != QDialog::Accepted);
        choix.Liste->setCurrentRow(1);
        choix.Choisir();
        QCOMPARE(choix.result(), int(QDialog::Accepted));
        QCOMPARE(choix.NoChoisi(), qint64(martin));
        b.app->prompts.clear();
        TFchoixpatients memeLigne(c, cle);
        memeLigne.Liste->setCurrentRow(0);
        memeLigne.Choisir();
        QCOMPARE(memeLigne.result(), int(QDialog::Accepted));
        QVERIFY(b.app->prompts.texts().isEmpty());
    }

    void duree_data()
    {
        QTest::addColumn<int>("saisie");
        QTest::addColumn<int>("garde");
        QTest::addColumn<bool>("message");
        QTest::newRow("1") << 1 << 1 << false;
        QTest::newRow("16") << 16 << 16 << false;
        QTest::newRow("17") << 17 << 16 << true;
        QTest::newRow("0") << 0 << 16 << true;
        QTest::newRow("-3") << -3 << 16 << true;
    }
    void duree()
    {
        QFETCH(int, saisie);
        QFETCH(int, garde);
        QFETCH(bool, message);
        essai::Banc b;
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        TFetudeARS liste(*b.dm, {}, {});
        liste.Etudes().Edit();
        TFdetEtude w(*b.dm, liste.Etudes());
        QCOMPARE(w.EDuree->value(), 12);
        w.EDuree->setValue(saisie);
        QCOMPARE(w.EDuree->value(), garde);
        QCOMPARE(b.app->prompts.count(QStringLiteral("warning")), message ? 1 : 0);
        if (message)
            QCOMPARE(b.app->prompts.last(), etude::MessageDuree());
        liste.Etudes().Cancel();
    }

    /// "Modifier", the first test answered (question 5 ticked) and confirmed,
    /// then OK: the score of the answers (8) is stored, and the study is sent
    /// at once without an announcement.
    void modifierEtTest()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        QList<bool> envois;
        etude::Crochets.EnvoiEtude = [&](TDatamodule1 &, QWidget *, bool annonce) { envois << annonce; };
        QStringList vu;   // score shown at opening|item 8|score after|rate|rate colour
        b.app->fenetres.script(QStringLiteral("TFdetmorisky"), [&](QDialog &d) {
            auto &t = static_cast<TFdetmorisky &>(d);
            vu << t.LScore->text() << QString::number(t.Question8->currentIndex());
            t.Questions[4]->click();
            t.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
            return t.result();
        });
        b.app->fenetres.script(QStringLiteral("TFdetEtude"), [&](QDialog &d) {
            auto &w = static_cast<TFdetEtude &>(d);
            w.SaisieTest(1);
            vu << w.LScore1->text();
            w.EAPrendre->setText(QStringLiteral("10"));
            w.EPris->setText(QStringLiteral("9"));
            vu << w.LTaux->text() << w.LTaux->palette().color(QPalette::WindowText).name();
            w.BtnOk->click();
            return w.result();
        });
        TFetudeARS liste(*b.dm, {}, {});
        liste.Modifier();
        // Never taken: no score shown, "Jamais rarement" preselected; the
        // fifth question ticked: 8, stored.
        QCOMPARE(vu, (QStringList{QString(), QStringLiteral("0"), QStringLiteral("8"),
                                  QStringLiteral("90,00 % (Observant)"), report::colorFromBgr(0x0000FF).name()}));
        QCOMPARE(envois, (QList<bool>{false}));
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT where MOR1SCORE = 8 and MOR1Q8 = 0 "
                                          "and MOR1Q5 = -1 and P1APRENDRE = 10 and P1PRIS = 9 "
                                          "and MOR2SCORE is null")),
                 1);
        // Cancelled: nothing written, nothing sent.
        b.app->fenetres.script(QStringLiteral("TFdetEtude"), [](QDialog &d) {
            auto &w = static_cast<TFdetEtude &>(d);
            w.EPris->setText(QStringLiteral("1"));
            w.BtnAnnuler->click();
            return w.result();
        });
        liste.Modifier();
        QCOMPARE(envois.size(), 1);
        QCOMPARE(compte(c, QStringLiteral("select P1PRIS from T_ETUDEPATIENT")), 9);
    }

    /// "Saisie du test" confirmed without an answer: a test never taken
    /// opens without a score, and "&Ok" is refused with a message, nothing
    /// stored (not even the answers' score of the boxes as they opened); a
    /// stored score is shown and kept as it is, even where it differs from
    /// the answers. `stocke` -1: the column left empty.
    void testConfirmeSansClic_data()
    {
        QTest::addColumn<QString>("avant");    // the row's columns of the first test
        QTest::addColumn<QString>("montre");
        QTest::addColumn<double>("stocke");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("never taken") << QStringLiteral("MOR1SCORE = null") << QString() << -1.0 << true;
        QTest::newRow("never taken, answers") << QStringLiteral("MOR1SCORE = null, MOR1Q1 = -1, MOR1Q8 = 2")
                                              << QString() << -1.0 << true;
        QTest::newRow("stored") << QStringLiteral("MOR1SCORE = 5.75, MOR1Q5 = -1, MOR1Q8 = 2")
                                << QStringLiteral("5,75") << 5.75 << false;
        QTest::newRow("stored 0") << QStringLiteral("MOR1SCORE = 0") << QString() << 0.0 << false;
    }
    void testConfirmeSansClic()
    {
        QFETCH(QString, avant);
        QFETCH(QString, montre);
        QFETCH(double, stocke);
        QFETCH(bool, refuse);
        essai::Banc b;
        const qint64 cle = etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        auto &c = b.dm->ADOConnection1;
        c.exec(QStringLiteral("update T_ETUDEPATIENT set %1 where NOETUDEPATIENT = ?").arg(avant), {cle});
        const QString colonnes = QStringLiteral("select quote(MOR1SCORE) || '|' || MOR1Q1 || MOR1Q5 || '|' || "
                                                "quote(MOR1Q8) from T_ETUDEPATIENT");
        const QString lu = c.scalar(colonnes).toString();
        QString vu;
        int resultat = -1;
        b.app->fenetres.script(QStringLiteral("TFdetmorisky"), [&](QDialog &d) {
            auto &t = static_cast<TFdetmorisky &>(d);
            vu = t.LScore->text();
            t.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
            resultat = t.result();
            return resultat;
        });
        TFetudeARS liste(*b.dm, {}, {});
        liste.Etudes().First();
        liste.Etudes().Edit();
        TFdetEtude w(*b.dm, liste.Etudes());
        w.SaisieTest(1);
        QCOMPARE(vu, montre);
        QCOMPARE(resultat, int(refuse ? QDialog::Rejected : QDialog::Accepted));
        QCOMPARE(b.app->prompts.count(QStringLiteral("warning")), refuse ? 1 : 0);
        QCOMPARE(w.LScore1->text(), montre);
        const db::Field score = liste.Etudes().FieldByName(QStringLiteral("MOR1SCORE"));
        QCOMPARE(score.isNull(), stocke < 0);
        QCOMPARE(score.asFloat(), std::max(stocke, 0.0));
        liste.Etudes().Post();
        QCOMPARE(c.scalar(colonnes).toString(), lu);   // the row as it was
    }

    /// A test never taken, answered key by key: the score appears with the
    /// first answer and is the one stored.
    void testRepondu()
    {
        essai::Banc b;
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        TFetudeARS liste(*b.dm, {}, {});
        liste.Etudes().First();
        TFdetmorisky t(etude::LitTest(liste.Etudes(), 1), etude::ScoreStocke(liste.Etudes(), 1));
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QVERIFY(t.grab().toImage().save(image(QStringLiteral("test-evaluation-vide"))));
        QCOMPARE(t.LScore->text(), QString());
        QVERIFY(!t.Score());
        // Question 8 reached by the keyboard, its next item chosen.
        t.Question8->setFocus();
        QTest::keyClick(t.Question8, Qt::Key_Down);
        QCOMPARE(t.Question8->currentText(), QStringLiteral("De temps en temps"));
        QCOMPARE(t.LScore->text(), QStringLiteral("6,75"));
        t.Questions[0]->setFocus();
        QTest::keyClick(t.Questions[0], Qt::Key_Space);
        QCOMPARE(t.LScore->text(), QStringLiteral("5,75"));
        QVERIFY(t.Repondu());
        QTest::keyClick(&t, Qt::Key_Return);
        QCOMPARE(t.result(), int(QDialog::Accepted));
        QCOMPARE(t.Score().value_or(-1), 5.75);
    }

    /// The doses due of the control period, counted from the record's dates.
    void automatiqueAPrendre()
    {
        essai::Banc b;
        essai::Ligne l;
        l.debut = encodeDate(2023, 1, 1);
        essai::AjouteLigne(*b.dm, b.patient, l);
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        TFetudeARS liste(*b.dm, {}, {});
        liste.Etudes().Edit();
        TFdetEtude w(*b.dm, liste.Etudes());
        etude::EcritDate(w.DateP1, Debut - 30);
        w.CalculeAPrendre();
        QCOMPARE(w.EAPrendre->text(), QStringLiteral("30"));
        etude::EcritDate(w.DateP1, 0);
        w.CalculeAPrendre();
        QCOMPARE(b.app->prompts.last(), QStringLiteral("Les dates ne sont pas renseignées"));
        liste.Etudes().Cancel();
    }

    /// The exact start dates of phases 1 and 3, typed key by key into their
    /// empty boxes: Enter reads the date and the record stays open ("&Ok" is
    /// its default button); "&Ok" stores the date typed.
    void dateTapeeDansUneBoiteVide_data()
    {
        QTest::addColumn<QString>("boite");
        QTest::addColumn<QString>("colonne");
        QTest::newRow("phase 1") << QStringLiteral("DateP1") << QStringLiteral("P1DATEDEBUT");
        QTest::newRow("phase 3") << QStringLiteral("DateP2") << QStringLiteral("P2DATEDEBUT");
    }
    void dateTapeeDansUneBoiteVide()
    {
        QFETCH(QString, boite);
        QFETCH(QString, colonne);
        essai::Banc b;
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), 0, 12);
        TFetudeARS liste(*b.dm, {}, {});
        liste.Etudes().First();
        liste.Etudes().Edit();
        TFdetEtude w(*b.dm, liste.Etudes());
        auto *champ = w.findChild<ui::ChampDate *>(boite);
        QVERIFY(champ);
        QVERIFY(champ->vide());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (int i = 0; i < w.Onglets->count() && !champ->isVisible(); ++i)
            w.Onglets->setCurrentIndex(i);
        champ->setFocus();
        QTest::keyClicks(champ, QStringLiteral("15/06/2026"));
        QCOMPARE(champ->text(), QStringLiteral("15/06/2026"));
        QVERIFY(w.grab().toImage().save(image(QStringLiteral("etude-date-tapee-") + boite)));
        QTest::keyClick(champ, Qt::Key_Return);
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), 0);
        QCOMPARE(champ->date(), QDate(2026, 6, 15));
        w.BtnOk->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(liste.Etudes().FieldByName(colonne).asDateTime(), encodeDate(2026, 6, 15));
        liste.Etudes().Cancel();
    }

    /// The reminder of the pharmacy's name and identifier at each activation.
    void rappelIdentite()
    {
        essai::Banc b;
        int identites = 0;
        etude::Crochets.Identite = [&](TDatamodule1 &dm, QWidget *) {
            ++identites;
            dm.ADOConnection1.exec(QStringLiteral("update T_MISC set PHARMACIE = 'Pharmacie du Centre', "
                                                  "IDPHARMACIE = '750012345'"));
            return true;
        };
        b.dm->ADOConnection1.exec(QStringLiteral("update T_MISC set PHARMACIE = '', IDPHARMACIE = ''"));
        TFetudeARS liste(*b.dm, {}, {});
        liste.Activation();
        QCOMPARE(b.app->prompts.last(),
                 QStringLiteral("ATTENTION ! Vous n'avez pas paramétré le nom de la pharmacie et votre Finess"));
        QCOMPARE(identites, 1);
        b.app->prompts.clear();
        liste.Activation();
        QCOMPARE(identites, 1);
        QVERIFY(b.app->prompts.texts().isEmpty());
    }

    /// "Impression Courrier information patient": the document of the
    /// application folder, or a message when it is missing.
    void noteInformation()
    {
        essai::Banc b;
        ui::RecordingOpener ouvreur;
        ui::setOpener(&ouvreur);
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        TFetudeARS liste(*b.dm, {}, {});
        liste.Etudes().Edit();
        TFdetEtude w(*b.dm, liste.Etudes());
        w.NoteInformation();
        QVERIFY(ouvreur.opened.isEmpty());
        QVERIFY(b.app->prompts.last().contains(QStringLiteral("PDA-noteinfo.pdf")));
        QFile f(b.app->fichier(QStringLiteral("PDA-noteinfo.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.close();
        w.NoteInformation();
        QCOMPARE(ouvreur.opened, QStringList{b.app->fichier(QStringLiteral("PDA-noteinfo.pdf"))});
        ui::setOpener(nullptr);
        liste.Etudes().Cancel();
    }

    /// The entry grid: 57 columns, a row per line due in the week and the
    /// empty last row, the cycle saved at each step, "Tout valider à Oui"
    /// writing seven rows a line; reopened, the same codes in the same colours.
    void grilleSuivi()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        b.dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set NOM = 'DE LA FONTAINE-MARTIN', "
                                                 "PRENOM = 'Marie-Christine' where NOPATIENT = ?"),
                                  {b.patient});
        const QStringList noms = {
            QStringLiteral("KARDEGIC 75MG PDR SOL BUV SACHET"), QStringLiteral("LASILIX 40MG CPR SECABLE"),
            QStringLiteral("DOLIPRANE 1000MG CPR"), QStringLiteral("LEVOTHYROX 75µG CPR SECABLE"),
            QStringLiteral("XARELTO 15MG CPR PELLICULE"), QStringLiteral("FORLAX 10G PDR SOL BUV SACHET"),
        };
        std::vector<int> lignes;
        for (int i = 0; i < noms.size(); ++i) {
            essai::Ligne l;
            l.nom = noms.at(i);
            l.ordre = i + 1;
            l.debut = encodeDate(2024, 1, 1);
            l.qte = {1, i % 2 ? 0.5 : 0.0, i % 3 ? 1.0 : 0.0, i == 2 ? 0.25 : 0.0, 0, i == 4 ? 2.0 : 0.0, 0, 0};
            if (i == 5) {
                l.debut = Debut + 2;   // from the evening of Wednesday
                l.indexDebut = 3;
                l.qte = {1, 0, 1, 0, 0, 0, 0, 0};
            }
            lignes.push_back(essai::AjouteLigne(*b.dm, b.patient, l));
        }
        etudePour(*b.dm, b.patient, QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine"), Debut, 12);
        QStringList questions;
        {
            TFsaisieSuivi w(*b.dm);
            QCOMPARE(w.ListeSemaines->count(), 12);
            QCOMPARE(w.ListeSemaines->currentRow(), 0);   // the week holding Friday 15 March
            QCOMPARE(w.Jours[0]->text(), QStringLiteral("lun. 11/03/24"));
            QCOMPARE(w.Grille->model()->columnCount(), 57);
            QCOMPARE(w.Grille->model()->rowCount(), 6 + 1);
            QCOMPARE(w.Grille->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("S"));
            const int derniere = 5;
            // Wednesday morning of the line started that evening holds nothing, its evening a dose.
            QVERIFY(!w.Semaine().cellule(derniere, 3, 1).quantite);
            QCOMPARE(w.Semaine().cellule(derniere, 3, 3).quantite, 1.0);

            // The cycle on Tuesday morning of the first line.
            const int col = etude::SemaineSuivi::Colonne(2, 1);
            QList<int> codes;
            for (int i = 0; i < 4; ++i) {
                w.AvanceCode(0, col);
                codes << compte(c, QStringLiteral("select P1 from T_SUIVI where NOPRESCRIP = ? and DATESUIVI = ?"),
                                {lignes[0], Debut + 1});
            }
            QCOMPARE(codes, (QList<int>{1, 2, 3, 0}));
            // A cell without a dose takes no code and writes nothing.
            w.SauveCode(0, etude::SemaineSuivi::Colonne(2, 2), etude::CodeOui);
            w.SauveCode(derniere, etude::SemaineSuivi::Colonne(3, 1), etude::CodeOui);
            QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 1);

            w.BtnOui->click();
            QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 6 * 7);
            for (int no : lignes)
                QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI where NOPRESCRIP = ?"), {no}), 7);
            QCOMPARE(compte(c, QStringLiteral("select P1 from T_SUIVI where NOPRESCRIP = ? and DATESUIVI = ?"),
                            {lignes[5], Debut + 2}),
                     0);
            w.SauveCode(1, etude::SemaineSuivi::Colonne(4, 2), etude::CodeNon);
            w.SauveCode(2, etude::SemaineSuivi::Colonne(5, 4), etude::CodePartiel);   // a quarter tablet
            QCOMPARE(w.Grille->model()->data(w.Grille->model()->index(3, etude::SemaineSuivi::Colonne(5, 4)))
                         .toString(),
                     QString());
            b.app->prompts.answers.push_back(ui::Answer::No);
            w.BtnFermer->click();
            questions = b.app->prompts.texts();
        }
        QCOMPARE(questions, QStringList{QStringLiteral("Envoi de l'étude URPS ?")});

        // Reopened: the same codes, in the same colours, on the picture too.
        TFsaisieSuivi w(*b.dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAbstractItemModel *m = w.Grille->model();
        auto fond = [&](int ligne, int jour, int prise) {
            return m->data(m->index(ligne, etude::SemaineSuivi::Colonne(jour, prise)), Qt::BackgroundRole)
                .value<QBrush>()
                .color();
        };
        QCOMPARE(fond(0, 1, 1), report::colorFromBgr(0x00FF00));
        QCOMPARE(fond(1, 4, 2), report::colorFromBgr(0x0000FF));
        QCOMPARE(fond(2, 5, 4), report::colorFromBgr(0x00FFFF));
        QCOMPARE(fond(0, 1, 2), report::colorFromBgr(etude::CouleurJourImpair));   // no dose, day 1 shaded
        QCOMPARE(fond(0, 2, 2), QColor(Qt::white));
        const QImage photo = w.grab().toImage();
        QVERIFY(photo.save(image(QStringLiteral("saisie-suivi"))));
        auto pixel = [&](int ligne, int jour, int prise) {
            const QRect r = w.Grille->visualRect(m->index(ligne, etude::SemaineSuivi::Colonne(jour, prise)));
            const QPoint p = w.Grille->viewport()->mapTo(&w, r.topLeft() + QPoint(3, 3));
            return photo.pixelColor(p * photo.devicePixelRatio());
        };
        QCOMPARE(pixel(0, 1, 1), report::colorFromBgr(0x00FF00));
        QCOMPARE(pixel(1, 4, 2), report::colorFromBgr(0x0000FF));
        QCOMPARE(pixel(2, 5, 4), report::colorFromBgr(0x00FFFF));
        b.app->prompts.answers.push_back(ui::Answer::No);
        w.close();
    }

    /// The real grid: the space bar cycles the current cell, the menu's
    /// items set their code; both saved at once.
    void grilleClavierEtMenu()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        essai::Ligne l;
        l.debut = encodeDate(2024, 1, 1);
        const int no = essai::AjouteLigne(*b.dm, b.patient, l);
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        TFsaisieSuivi w(*b.dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto code = [&](TDateTime jour) {
            return compte(c, QStringLiteral("select P1 from T_SUIVI where NOPRESCRIP = ? and DATESUIVI = ?"), {no, jour});
        };
        w.Grille->setFocus();
        w.Grille->setCurrentIndex(w.Grille->model()->index(0, etude::SemaineSuivi::Colonne(3, 1)));
        QTest::keyClick(w.Grille, Qt::Key_Space);
        QCOMPARE(code(Debut + 2), 1);
        QTest::keyClick(w.Grille, Qt::Key_Space);
        QCOMPARE(code(Debut + 2), 2);
        const QList<QAction *> items = w.MenuCodes->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(2)->text(), QStringLiteral("Partiel"));
        items.at(2)->trigger();
        QCOMPARE(code(Debut + 2), 3);
        items.at(3)->trigger();   // "Ne sait pas"
        QCOMPARE(code(Debut + 2), 0);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 1);
        // Another week chosen: its own days, the cell empty again.
        w.ListeSemaines->setCurrentRow(3);
        QCOMPARE(w.Jours[0]->text(), QStringLiteral("lun. 01/04/24"));
        QCOMPARE(w.Semaine().cellule(0, 3, 1).code, 0);
        b.app->prompts.answers.push_back(ui::Answer::No);
        w.close();
    }

    /// "Supprimer" after a yes removes the study row only.
    void supprimer()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        etudePour(*b.dm, b.patient, QStringLiteral("DURAND Jean"), Debut, 12);
        c.exec(QStringLiteral("insert into T_SUIVI (NOPATIENT, NOPRESCRIP, DATESUIVI, P1) values (?, 1, ?, 1)"),
               {b.patient, Debut});
        c.exec(QStringLiteral("insert into T_EVENEMENT (NOPATIENT, DATEEVEN, TYPEEVEN) values (?, ?, 1)"),
               {b.patient, Debut});
        TFetudeARS liste(*b.dm, {}, {});
        liste.Supprimer();   // answered No
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT")), 1);
        b.app->prompts.answers.push_back(ui::Answer::Yes);
        liste.Supprimer();
        QCOMPARE(b.app->prompts.last(), QStringLiteral("Voulez vous supprimer ce patient ?"));
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT")), 0);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 1);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_EVENEMENT")), 1);
        liste.Supprimer();   // empty: nothing asked
        QCOMPARE(b.app->prompts.count(QStringLiteral("yesNo")), 2);
    }

    /// Closing the entry window with Yes sends the study with its announcement.
    void envoiALaFermeture()
    {
        essai::Banc b;
        QList<bool> envois;
        etude::Crochets.EnvoiEtude = [&](TDatamodule1 &, QWidget *, bool annonce) { envois << annonce; };
        TFsaisieSuivi w(*b.dm);
        QCOMPARE(w.Grille->model()->rowCount(), 1);   // no study row: only the empty row
        b.app->prompts.answers.push_back(ui::Answer::Yes);
        w.BtnFermer->click();
        QCOMPARE(envois, (QList<bool>{true}));
    }


    /// The list, the four tabs of a full record and the test window, as
    /// pictures to look at; the record shows what the row holds.
    void images()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        const qint64 cle = etudePour(*b.dm, b.patient,
                                     QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine Bernadette"), Debut, 12);
        c.exec(QStringLiteral("update T_ETUDEPATIENT set NOMIDEL = 'Mme LEFEBVRE-DUPONT Anne-Sophie ADELI 759876543', "
                              "MOR1SCORE = 5.75, MOR2SCORE = 0.75, P1APRENDRE = 1260, P1PRIS = 1113, P1Q1 = 3, "
                              "P2Q3 = 1, P175 = -1, P1CHRONIQUE = -1, MOR1Q5 = -1, MOR1Q8 = 2, P1HOSPIT = 12 "
                              "where NOETUDEPATIENT = ?"),
               {cle});
        etudePour(*b.dm, essai::Patient(*b.dm, QStringLiteral("MARTIN")), QStringLiteral("MARTIN Jean"), 0, 12);
        TFetudeARS liste(*b.dm, {}, {});
        liste.show();
        QVERIFY(QTest::qWaitForWindowExposed(&liste));
        QVERIFY(liste.grab().toImage().save(image(QStringLiteral("etudes"))));
        QCOMPARE(liste.Grille->model()->data(liste.Grille->model()->index(0, 4)).toString(), QStringLiteral("5,75"));
        liste.Etudes().First();
        liste.Etudes().Edit();
        TFdetEtude w(*b.dm, liste.Etudes());
        QCOMPARE(w.LScore1->text(), QStringLiteral("5,75"));
        QCOMPARE(w.LScore2->text(), QStringLiteral(",75"));
        QCOMPARE(w.LTaux->text(), QStringLiteral("88,33 % (Observant)"));
        QCOMPARE(w.CBP1Q1->currentText(), QStringLiteral("Ne sait pas"));
        QCOMPARE(w.CBP2Q3->currentText(), QStringLiteral("Satisfait"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i < 4; ++i) {
            w.Onglets->setCurrentIndex(i);
            QVERIFY(w.grab().toImage().save(image(QStringLiteral("etude-phase%1").arg(i + 1))));
        }
        TFdetmorisky t(etude::LitTest(liste.Etudes(), 1), etude::ScoreStocke(liste.Etudes(), 1));
        QCOMPARE(t.LScore->text(), QStringLiteral("5,75"));   // as stored, not recomputed
        t.Questions[0]->click();
        QCOMPARE(t.LScore->text(), QStringLiteral("6,5"));   // question 5 and "Parfois" with the first ticked
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QVERIFY(t.grab().toImage().save(image(QStringLiteral("test-evaluation"))));
        liste.Etudes().Cancel();
    }

    void analyse()
    {
        essai::Banc b;
        TFanalyseEtude w(*b.dm);
        QCOMPARE(w.Grille->rowCount() + 1, 20);
        QCOMPARE(w.Grille->columnCount() + 1, 3);
        w.Calculer();
        QCOMPARE(b.app->prompts.last(), QStringLiteral("En cours"));
        const QString html = w.TableHtml();
        QVERIFY(html.contains(QStringLiteral("<th>Période Témoin</th><th>Période Piluliers</th>")));
        QVERIFY(html.contains(QStringLiteral("<td>Effet indésirable relevé par patient</td>")));
        QCOMPARE(w.Grille->item(0, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        w.show();
        QVERIFY(w.grab().toImage().save(image(QStringLiteral("analyse-etude"))));
    }
};

QTEST_MAIN(TestFenetresEtude)
#include "test_fenetresetude.moc"
