// "Historique des patients": the lines of a period read from the dossier, the
// report of each ticked patient (its header with the patient's own doctor,
// an archived line with its date), and the window's list of every patient
// with its two sorts and the service box.
#include "data/datamodule1.h"
#include "data/preferences.h"
#include "reports/histopatients.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "listesessai.h"
#include "rapportessai.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QtTest>

namespace {

rtl::TDateTime J(int jour, int mois = 3) { return rtl::encodeDate(2024, mois, jour); }

} // namespace

class TestHistoPatients : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    int martin = 0, ancien = 0;

    TDatamodule1 &dm() { return *banc->dm; }
    int ligne(int patient, const QString &nom, rtl::TDateTime debut, rtl::TDateTime fin = 0, const QString &archive = {})
    {
        essai::Ligne l;
        l.nom = nom;
        l.debut = debut;
        l.fin = fin;
        l.numeroOrdo = archive;
        return essai::AjouteLigne(dm(), patient, l);
    }
    /// "patient: lines" of each printed report.
    QStringList travaux()
    {
        QStringList t;
        for (const auto &job : banc->backend.jobs)
            t << listes::Textes(job.document, "QRNom").join("") + ": " + listes::Textes(job.document, "QRNomMed").join(", ");
        return t;
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        martin = essai::Patient(dm(), "MARTIN", "Paul", "2");
        ancien = essai::Patient(dm(), "ANCIEN", "Louis", "9");
        dm().ADOConnection1.exec("update T_PATIENT set SERVICE = 'Les Lilas' where NOPATIENT in (?, ?)", {martin, banc->patient});
        dm().ADOConnection1.exec("update T_PATIENT set ACTIF = 0, SERVICE = 'Le Cèdre' where NOPATIENT = ?", {ancien});
        dm().ADOConnection1.exec("update T_PATIENT set MEDECIN = ?, ALLERGIES = 'Pénicilline' where NOPATIENT = ?",
                                 {"Dr D'Amico", banc->patient});
    }
    void cleanup() { banc.reset(); }

    void lignesDeLaPeriode()
    {
        ligne(banc->patient, "AVANT EN COURS", J(1, 1));
        ligne(banc->patient, "ZOCOR", J(1, 2), J(10, 3), "10/03/2024");
        const int debutJour = ligne(banc->patient, "DERNIER JOUR", J(15) + 0.4);
        ligne(banc->patient, "APRES", J(16));
        ligne(banc->patient, "ARCHIVEE", J(1, 2), J(28, 2), "28/02/2024");
        rapport::Colonnes(dm(), debutJour, {{"AUBESOIN", -1}, {"COMMENTAIREAUBESOIN", "si douleur"}, {"QTE2", 999},
                                            {"REMARQUE", "écraser"}});
        // From the first day to the last, both included, by label.
        const auto lignes = LitHistorique(dm(), banc->patient, J(1, 2), J(15));
        QStringList noms;
        for (const LigneHisto &l : lignes)
            noms << l.nomMed;
        QCOMPARE(noms, (QStringList{"ARCHIVEE", "DERNIER JOUR", "ZOCOR"}));
        QCOMPARE(lignes[0].numeroOrdo, "28/02/2024");
        QVERIFY(lignes[1].auBesoin);
        QCOMPARE(lignes[1].doses[1], "??");
    }

    void rapport()
    {
        essai::EntetePleine(dm(), banc->patient);
        const int zocor = ligne(banc->patient, "ZOCOR 20MG CPR", J(1, 2), J(10, 3), "10/03/2024");
        rapport::Colonnes(dm(), zocor, {{"CODAGEPRESCRIPTION", 0}});
        const int n = ligne(banc->patient, "DOLIPRANE 1000MG COMPRIMÉ PELLICULÉ SÉCABLE, UN LIBELLÉ LONG", J(11));
        rapport::Colonnes(dm(), n, {{"HORSPILULIER", -1}, {"COMMENTAIREAUBESOIN", "1 comprimé si douleur, 3 par jour au plus"},
                                    {"REMARQUE", "Remarque de la pharmacie"}, {"NOORDO", 12}, {"CODAGEPRESCRIPTION", 5}});
        TQRHisto etat(dm(), banc->patient, J(1, 1), J(15));
        const report::Document doc = etat.run();
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
        essai::Images(doc, "historique");
        QCOMPARE(listes::Textes(doc, "QRMedecin"), QStringList{"Dr MARTIN-DELACROIX"});
        QCOMPARE(listes::Textes(doc, "QRNumeroOrdo"), (QStringList{"", "10/03/2024"}));
        QCOMPARE(listes::Textes(doc, "QRHorsPilulier"), (QStringList{"X", " "}));
        QCOMPARE(listes::Textes(doc, "QRFin"), (QStringList{" ", "10/03/2024"}));
        QCOMPARE(listes::Textes(doc, "QRNoOrdo").first(), "12");
        const report::Page tout = rapport::Tout(doc);
        // The rhythm mark on the Doliprane's row only (the other line is a manual sequence).
        std::vector<double> marques;
        for (const report::PageItem *i : tout.named("QRRythme"))
            if (!i->picture.isNull())
                marques.push_back(i->rect.top());
        QCOMPARE(marques.size(), size_t(1));
        QCOMPARE(marques[0], tout.named("QRNomMed")[0]->rect.top());
        const QString pdf = essai::SansBlancs(listes::TextePdf(doc));
        QVERIFY(pdf.contains("Médecin:DrMARTIN-DELACROIX"));
        QVERIFY(pdf.contains("ZOCOR20MGCPR"));
        QVERIFY(pdf.contains("10/03/2024"));
    }

    void fenetre()
    {
        fixtures::DialogueImpression dialogue;
        ligne(banc->patient, "DOLIPRANE", J(1));
        ligne(banc->patient, "ZOCOR", J(1, 2), J(10, 3), "10/03/2024");
        ligne(banc->patient, "ANCIENNE", J(1, 1));
        TFhisto w(dm());
        w.show();
        // Every patient, the inactive one too, by name; none ticked.
        QCOMPARE(w.cadre->ComboTri->count(), 2);
        QCOMPARE(w.liste.Lignes, (QStringList{"ANCIEN Louis (9)", "DURAND Jean (12)", "MARTIN Paul (2)"}));
        QVERIFY(w.liste.patientsCoches().empty());
        QCOMPARE(w.DateDu->date(), QDate(2024, 3, 15).addDays(-180));
        QCOMPARE(w.DateAu->date(), QDate(2024, 3, 15));
        w.cadre->ComboTri->setCurrentIndex(1);
        QCOMPARE(w.liste.Lignes, (QStringList{"DURAND Jean (12)", "MARTIN Paul (2)", "ANCIEN Louis (9)"}));
        w.cadre->ComboTri->setCurrentIndex(0);

        // "Service...": the typed name in any case.
        banc->app->prompts.inputs.push_back(QString("LES LILAS"));
        w.BtnService->click();
        QCOMPARE(banc->app->prompts.shown.back().text, "Sélection d'un service|Tapez le nom du service :");
        QVERIFY(!w.cadre->coche(0) && w.cadre->coche(1) && w.cadre->coche(2));
        w.DateDu->setDate(QDate(2024, 2, 1));
        fixtures::ScriptImpression(banc->app->fenetres);
        w.BtnImprimer->click();
        // One report per ticked patient, in list order; one without a line still prints its header.
        QCOMPARE(travaux(), (QStringList{"DURAND Jean: DOLIPRANE, ZOCOR", "MARTIN Paul: "}));
        QVERIFY(w.isVisible());
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath("historique-fenetre.png")));

        // A service nobody has unticks every line; a cancelled dialog prints nothing.
        banc->app->prompts.inputs.push_back(QString("Inconnu"));
        w.BtnService->click();
        QVERIFY(w.liste.patientsCoches().empty());
        banc->backend.jobs.clear();
        w.cadre->Button4->click();
        fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
        w.BtnImprimer->click();
        QVERIFY(banc->backend.jobs.empty());
    }

    // A long name is shown whole in the window's list while the list has
    // room for it: its two columns share the list's width as every print
    // window's do, a column taking the whole width while one holds the list;
    // only when the list needs both is a longer line cut in its middle.
    void nomLongEntierDansLaListe_data()
    {
        QTest::addColumn<int>("autres");
        QTest::addColumn<bool>("entier");
        QTest::newRow("trois résidents") << 0 << true;
        QTest::newRow("une colonne pleine") << 12 << true;
        QTest::newRow("deux colonnes") << 60 << false;
    }
    void nomLongEntierDansLaListe()
    {
        QFETCH(int, autres);
        QFETCH(bool, entier);
        const QString nom = "BOURGUIGNON-D'ESPAGNAC DE LA ROCHEFOUCAULD-MONTMORENCY";
        const QString prenom = "Jean-Baptiste-Emmanuel Marie-Joseph";
        essai::Patient(dm(), nom, prenom, "E-214 bis");
        for (int i = 0; i < autres; ++i)
            essai::Patient(dm(), QStringLiteral("RESIDENT %1").arg(i, 2, 10, QLatin1Char('0')), "Anne",
                           QString::number(100 + i));
        TFhisto w(dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        int ligne = -1;
        for (int i = 0; i < w.liste.count(); ++i)
            if (w.cadre->texte(i).startsWith(nom))
                ligne = i;
        QVERIFY(ligne >= 0);
        QCOMPARE(w.cadre->texte(ligne), nom + ' ' + prenom + " (E-214 bis)");
        // What the style needs to draw the line whole, against the room its column gives it.
        const int besoin = w.cadre->tailleLigne(ligne).width();
        const int place = w.cadre->CBListe->visualRect(w.cadre->modele->index(ligne)).width();
        QVERIFY2((place >= besoin) == entier, qPrintable(QStringLiteral("%1 / %2").arg(place).arg(besoin)));
        // Never narrower than half the list: two columns whatever the window.
        QVERIFY(w.cadre->CBListe->gridSize().width() >= (w.cadre->CBListe->viewport()->width() - 8) / 2);
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath());
        QVERIFY(w.grab().save(QDir(dir).filePath(QStringLiteral("historique-liste-%1.png").arg(autres))));
    }

    void seulPatientNonCoche()
    {
        banc->app->prompts.clear();
        dm().ADOConnection1.exec("delete from T_PATIENT where NOPATIENT <> ?", {banc->patient});
        TFhisto w(dm());
        QCOMPARE(w.liste.count(), 1);
        QVERIFY(!w.cadre->coche(0));
        // An empty list: "Service..." asks nothing.
        dm().ADOConnection1.exec("delete from T_PATIENT");
        TFhisto vide(dm());
        vide.BtnService->click();
        QVERIFY(banc->app->prompts.shown.empty());
    }
};

QTEST_MAIN(TestHistoPatients)
#include "test_histopatients.moc"
