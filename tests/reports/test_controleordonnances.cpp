// "Gestion des ordonnances": the three control lists read from a dossier
// (their lines, groups and order), the doctor of the main list's filter, the
// lines never verified, a renewed line's successor, and the window's choice
// of list.
#include "data/datamodule1.h"
#include "platform/rtl/format.h"
#include "platform/ui/champdate.h"
#include "reports/controleordonnances.h"
#include "reports/renouvellement.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "listesessai.h"
#include "rapportessai.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>

#include <QtTest>

namespace {

rtl::TDateTime J(int jour, int mois = 3) { return rtl::encodeDate(2024, mois, jour); }

} // namespace

class TestControleOrdonnances : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    int dupont = 0, martin = 0, inactif = 0;
    QMap<QString, int> n;

    TDatamodule1 &dm() { return *banc->dm; }
    void ligne(int patient, const QString &nom, const QString &prescripteur, const QVariant &alerte,
               const QVariant &verification, const QString &archive = {})
    {
        essai::Ligne l;
        l.nom = nom;
        l.numeroOrdo = archive;
        l.qte = {1, 0.5, 0, 999, 2, 0, 0, 0};
        l.fin = J(31);
        const int no = essai::AjouteLigne(dm(), patient, l);
        rapport::Colonnes(dm(), no, {{"MEDECIN", prescripteur}, {"DATERENOUVELLE", alerte},
                                     {"DATEVERIFICATION", verification}});
        n[nom] = no;
    }
    /// "groupe|nom|date|médicament|doses|prescripteur" of each line.
    static QStringList textes(const std::vector<LigneControle> &lignes)
    {
        QStringList t;
        for (const LigneControle &l : lignes)
            t << QStringList{l.groupe, l.nom, l.date ? rtl::DateToStr(l.date) : QString(), l.nomMed,
                             QStringList(l.doses.begin(), l.doses.end()).join(' '), l.prescripteur}
                     .join('|');
        return t;
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        n.clear();
        dupont = essai::Patient(dm(), "DUPONT", "Jean", "3");
        martin = essai::Patient(dm(), "MARTIN", "Paul", "4");
        inactif = essai::Patient(dm(), "ANCIEN", "Louis", "5");
        dm().ADOConnection1.exec("update T_PATIENT set ACTIF = -1, MEDECIN = ? where NOPATIENT = ?", {"Dr D'Amico", dupont});
        dm().ADOConnection1.exec("update T_PATIENT set ACTIF = -1, MEDECIN = ? where NOPATIENT = ?", {"Dr Bernard", martin});
        dm().ADOConnection1.exec("update T_PATIENT set ACTIF = 0, MEDECIN = ? where NOPATIENT = ?", {"Dr Bernard", inactif});
        ligne(dupont, "ALERTE DEBUT", "Dr Zola", J(15), J(1));
        ligne(dupont, "ALERTE FIN", "Dr Zola", J(25) + 0.4, J(14) + 0.4);
        ligne(dupont, "ALERTE APRES", "Dr Zola", J(26), J(20));
        ligne(dupont, "ARCHIVEE", "Dr Zola", J(16), QVariant(), "10/03/2024");
        ligne(martin, "MARTIN ALERTE", "Dr Abel", J(20), 0);
        ligne(martin, "MARTIN AVANT", "Dr Abel", J(14), J(8));
        ligne(inactif, "INACTIF", "Dr Abel", J(20), 0);
    }
    void cleanup() { banc.reset(); }

    void alerte()
    {
        DemandeControle d{TypeControle::Alerte, J(15), J(25), {}};
        // By the patient's doctor, then the patient; the prescriber beside; "??" for a missing quantity;
        // the last day included, its time whatever; the archived line keeps its alert.
        QCOMPARE(textes(LitControle(dm(), d)),
                 (QStringList{"Dr Bernard|MARTIN|20/03/2024|MARTIN ALERTE|1 0,5 0 ?? 2|Dr Abel",
                              "Dr D'Amico|DUPONT|15/03/2024|ALERTE DEBUT|1 0,5 0 ?? 2|Dr Zola",
                              "Dr D'Amico|DUPONT|25/03/2024|ALERTE FIN|1 0,5 0 ?? 2|Dr Zola",
                              "Dr D'Amico|DUPONT|16/03/2024|ARCHIVEE|1 0,5 0 ?? 2|Dr Zola"}));
        // The main list shows one doctor: an apostrophe in his name is a value like any other.
        d.medecin = "Dr D'Amico";
        TQRcontrole etat(dm(), d);
        const report::Document doc = etat.run();
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        essai::Images(doc, "alerte");
        QCOMPARE(listes::Textes(doc, "QRMedecin"), QStringList{"Dr D'Amico"});
        QCOMPARE(listes::Textes(doc, "QRNomMed"), (QStringList{"ALERTE DEBUT", "ALERTE FIN", "ARCHIVEE"}));
        QCOMPARE(listes::Textes(doc, "QRPeriode"), QStringList{"Période du 15/03/2024 au 25/03/2024"});
        QCOMPARE(listes::Textes(doc, "QRPrescripteur"), (QStringList{"Dr Zola", "Dr Zola", "Dr Zola"}));
        QCOMPARE(listes::Textes(doc, "QRQte4"), (QStringList{"??", "??", "??"}));
        QVERIFY(doc.pages.front().sizeMm.width() > doc.pages.front().sizeMm.height());
        const QString pdf = essai::SansBlancs(listes::TextePdf(doc));
        QVERIFY(pdf.contains("Alertedesordonnancesquiarriventàterme"));
        QVERIFY(pdf.contains("DrD'Amico"));
    }

    void successeurAbsentDesAlertes()
    {
        // Renewing the line whose alert is in the period: the archived line stays listed, its successor not.
        DemandeRenouvellement r;
        r.noPatient = martin;
        QCOMPARE(RenouvelleLignes(dm(), r), 2);
        DemandeControle d{TypeControle::Alerte, J(15), J(25), {}};
        QStringList noms;
        for (const LigneControle &l : LitControle(dm(), d))
            noms << l.nomMed;
        QCOMPARE(noms.count("MARTIN ALERTE"), 1);
        QCOMPARE(dm().ADOConnection1.scalar("select count(*) from T_PRESCRIPTION where NOMMED = 'MARTIN ALERTE'").toInt(), 2);
    }

    void nonVerifiees()
    {
        // One line of an import that left the date empty.
        dm().ADOConnection1.exec("update T_PRESCRIPTION set DATEVERIFICATION = NULL where NOPRESCRIP = ?", {n["ALERTE APRES"]});
        DemandeControle d{TypeControle::NonVerifiees, J(14), 0, {}};
        // By prescriber; never verified (0 or empty) with a blank date; the date itself included.
        QCOMPARE(textes(LitControle(dm(), d)),
                 (QStringList{"Dr Abel|MARTIN||MARTIN ALERTE|1 0,5 0 ?? 2|Dr Abel",
                              "Dr Abel|MARTIN|08/03/2024|MARTIN AVANT|1 0,5 0 ?? 2|Dr Abel",
                              "Dr Zola|DUPONT|01/03/2024|ALERTE DEBUT|1 0,5 0 ?? 2|Dr Zola",
                              "Dr Zola|DUPONT|14/03/2024|ALERTE FIN|1 0,5 0 ?? 2|Dr Zola",
                              "Dr Zola|DUPONT||ALERTE APRES|1 0,5 0 ?? 2|Dr Zola",
                              "Dr Zola|DUPONT||ARCHIVEE|1 0,5 0 ?? 2|Dr Zola"}));
        TQRcontrole etat(dm(), d);
        const report::Document doc = etat.run();
        essai::Images(doc, "nonverifiees");
        QCOMPARE(listes::Textes(doc, "QRTitre"), QStringList{"Ordonnances non vérifiées depuis le "});
        QCOMPARE(listes::Textes(doc, "QRPeriode"), QStringList{"Période du 14/03/2024"});
        QCOMPARE(listes::Textes(doc, "QRMedecin"), (QStringList{"Dr Abel", "Dr Zola"}));
        QCOMPARE(listes::Textes(doc, "QRDate").count(" "), 3);
        QVERIFY(listes::Textes(doc, "QRPrescripteur").isEmpty());
        QVERIFY(doc.pages.front().sizeMm.width() < doc.pages.front().sizeMm.height());
    }

    // A doctor's lines carried over to the next page are named there: the
    // group's header prints again at the top, above them, as on the first.
    void groupeNommeSurLaPageSuivante()
    {
        for (int i = 0; i < 70; ++i)
            ligne(dupont, QStringLiteral("KARDEGIC %1").arg(i, 2, 10, QLatin1Char('0')), "Dr Zola", J(20), J(2));
        DemandeControle d{TypeControle::NonVerifiees, J(14), 0, {}};
        TQRcontrole etat(dm(), d);
        const report::Document doc = etat.run();
        QVERIFY(doc.pageCount() >= 2);
        essai::Images(doc, "nonverifiees-suite");
        for (int p = 0; p < doc.pageCount(); ++p) {
            const report::Page &page = doc.pages[size_t(p)];
            const auto lignes = page.named("QRNomMed");
            QVERIFY(!lignes.empty());
            const auto medecins = page.named("QRMedecin");
            QVERIFY2(!medecins.empty() && medecins.front()->rect.top() < lignes.front()->rect.top(),
                     qPrintable(QStringLiteral("page %1 : %2 sous aucun nom").arg(p + 1).arg(lignes.front()->text)));
        }
        // Page 2 opens under the column titles with the doctor of its first line.
        const report::Page &deux = doc.pages[1];
        QCOMPARE(deux.named("QRMedecin").front()->text, QStringLiteral("Dr Zola"));
        QVERIFY(deux.named("QRMedecin").front()->rect.top() > deux.item("QRLibPatient")->rect.top());
        QVERIFY(deux.named("QRNomMed").front()->text.startsWith("KARDEGIC"));
        QVERIFY(fixtures::Debordements(doc).isEmpty());
    }

    void verifiees()
    {
        DemandeControle d{TypeControle::Verifiees, J(8), J(14), {}};
        // By name; no line without a date, whatever the period.
        QCOMPARE(textes(LitControle(dm(), d)),
                 (QStringList{"|DUPONT|14/03/2024|ALERTE FIN|1 0,5 0 ?? 2|Dr Zola",
                              "|MARTIN|08/03/2024|MARTIN AVANT|1 0,5 0 ?? 2|Dr Abel"}));
        d.debut = J(1, 1);
        d.fin = J(31, 12);
        QCOMPARE(LitControle(dm(), d).size(), size_t(4));
        TQRcontrole etat(dm(), d);
        const report::Document doc = etat.run();
        QVERIFY(listes::Textes(doc, "QRMedecin").isEmpty());
        QCOMPARE(listes::Textes(doc, "QRTitre"), QStringList{"Médicaments vérifiés"});
    }

    void fenetre()
    {
        fixtures::DialogueImpression dialogue;
        TFprintRenouvelle w(dm(), "Dr D'Amico");
        w.show();
        QVERIFY(w.RGtype[0]->isChecked());
        QVERIFY(w.GBperiode->isVisible() && !w.GBdate->isVisible() && !w.GBverif->isVisible());
        QCOMPARE(w.DateDebut->date(), QDate(2024, 3, 15));
        QCOMPARE(w.DateFin->date(), QDate(2024, 3, 25));
        QCOMPARE(w.DateCalcul->date(), QDate(2024, 3, 8));
        if (const QString dir = qEnvironmentVariable("VELMA_PNG_DIR"); !dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath("gestionordonnances-fenetre.png")));
        w.RGtype[2]->setChecked(true);
        QVERIFY(!w.GBperiode->isVisible() && w.GBverif->isVisible());

        // The verification period is not given yet: said, nothing printed.
        fixtures::ScriptImpression(banc->app->fenetres);
        w.BtnImprimer->click();
        QCOMPARE(banc->app->prompts.texts().size(), 1);
        QVERIFY(banc->backend.jobs.empty());
        QVERIFY(w.isVisible());

        // The two empty boxes typed into key by key, each left with Tab.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (ui::ChampDate *e : {w.VerifDebut, w.VerifFin}) {
            QVERIFY(e->vide());
            e->setFocus();
            QTest::keyClicks(e, e == w.VerifDebut ? "08/03/2024" : "14/03/2024");
            QTest::keyClick(e, Qt::Key_Tab);
        }
        QCOMPARE(w.VerifDebut->date(), QDate(2024, 3, 8));
        QCOMPARE(w.VerifFin->date(), QDate(2024, 3, 14));
        QCOMPARE(banc->app->prompts.texts().size(), 1);   // no word about the dates typed

        // Cancelled: the window stays, on the same choice.
        fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
        w.BtnImprimer->click();
        QVERIFY(w.isVisible());
        QVERIFY(w.RGtype[2]->isChecked());
        fixtures::ScriptImpression(banc->app->fenetres);
        w.BtnImprimer->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(banc->backend.jobs.size(), size_t(1));
        QCOMPARE(listes::Textes(banc->backend.jobs.front().document, "QRTitre"), QStringList{"Médicaments vérifiés"});
    }
};

QTEST_MAIN(TestControleOrdonnances)
#include "test_controleordonnances.moc"
