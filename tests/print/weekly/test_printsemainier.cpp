// The weekly print window: its list, ticks and sort orders, the model menu,
// and whole prints of a small dossier through the recording backend, with
// the history rows and the PDF copies read back; a sheet that cannot be
// printed left out of a run of twenty residents.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/printbackend.h"
#include "print/weekly/printsemainier.h"

#include "fixtures/bancimpression.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include "fixtures/pdf.h"

namespace {

// Extracts the text of a PDF file so that a test can search it.
QString pdfTexte(const QString &chemin) { return fixtures::TextePdf(chemin); }

} // namespace

// The bench owns the application, the dossier and the recording backend, and the members below are
// references into it, so they always point at what banc.ouvre() opened last.
class TestPrintSemainier : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    // Patient numbers, filled in by init and used by the tests that tick or filter patients.
    int durand = 0, martin = 0, bernard = 0, petit = 0;

    // Builds a print window over the dossier with no parent and a base query on every patient. It
    // scripts the print dialogs and makes the command's wait do nothing, so a run never pauses. It
    // uses the week of 18 March 2024, which the prints show as 18/03/2024 to 24/03/2024.
    std::unique_ptr<TFprintSemainier> fenetre()
    {
        auto w = std::make_unique<TFprintSemainier>(*dm, nullptr);
        w->travail.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        fixtures::ScriptImpression(app->fenetres);
        w->travail.prepareCommande = [](CommandeSemainier &c) { c.attente = [](int) {}; };
        w->JvDate->setDate(QDate(2024, 3, 18));
        TypeSemainier = 0;   // the window read the workstation's settings
        return w;
    }
    // Number of history rows; the tests expect one for each sheet that was printed.
    int historiques()
    {
        return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
    }
    // Adds one drug line for a patient, by default with one unit in the first dose slot and none
    // in the others.
    void ligne(int patient, const QString &nom, int ordre, std::array<double, 8> qte = {1, 0, 0, 0, 0, 0, 0, 0})
    {
        essai::Ligne l;
        l.nom = nom;
        l.ordre = ordre;
        l.qte = qte;
        essai::AjouteLigne(*dm, patient, l);
    }

private slots:
    // The print settings are globals that outlive a test, so each one is reset here, the recorded
    // jobs are cleared and PDF export is turned on.
    void init()
    {
        QVERIFY(banc.ouvre());
        backend.jobs.clear();
        TemporisationImprimante = 0;
        ImpressionFeuilleSupplement = false;
        TypeSemainier = 0;
        Margehaut = 8;
        essai::Option(*dm, QStringLiteral("EXPORTPDFACTIF"), true);

        // Ordinary lines, one every other day, one crushed, outside the organizer, as needed.
        durand = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        // Doses in the first and third slots.
        ligne(durand, QStringLiteral("DOLIPRANE 500"), 1, {1, 0, 1, 0, 0, 0, 0, 0});
        essai::Ligne pair;
        pair.nom = QStringLiteral("LASILIX 40");
        pair.ordre = 2;
        pair.codage = RythmeJoursPairs;
        essai::AjouteLigne(*dm, durand, pair);
        essai::Ligne piler;
        piler.nom = QStringLiteral("KARDEGIC 75");
        piler.ordre = 3;
        piler.apiler = true;
        essai::AjouteLigne(*dm, durand, piler);
        essai::Ligne hp;
        hp.nom = QStringLiteral("LOVENOX");
        hp.horsPilulier = true;
        essai::AjouteLigne(*dm, durand, hp);
        essai::Ligne besoin;
        besoin.nom = QStringLiteral("SPASFON");
        besoin.aubesoin = true;
        essai::AjouteLigne(*dm, durand, besoin);

        // Seventeen drugs: two pages.
        martin = essai::Patient(*dm, QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("3"));
        for (int i = 1; i <= 17; ++i)
            ligne(martin, QStringLiteral("MEDICAMENT %1").arg(i), i);

        // Every dose time served by the monthly card: no weekly sheet.
        bernard = essai::Patient(*dm, QStringLiteral("BERNARD"), QStringLiteral("Luc"), QStringLiteral("7"),
                                 {2, 2, 2, 2, 2, 2, 2, 2});
        ligne(bernard, QStringLiteral("ASPIRINE"), 1);
        petit = essai::Patient(*dm, QStringLiteral("PETIT"), QStringLiteral("Anne"), QStringLiteral("1"));
        ligne(petit, QStringLiteral("ATARAX"), 1);
        // DURAND is moved to service Z, so in the service sort he comes after the other three
        // patients.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set SERVICE = 'Z' where NOPATIENT = ?"), {durand});
    }
    void cleanup()
    {
        banc.ferme();
    }

    // Sort index against the row to check: alphabetical puts BERNARD first, by room puts PETIT
    // (room 1) first, and by service puts DURAND last, at row 3.
    void listeEtTris_data()
    {
        QTest::addColumn<int>("tri");
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("texte");
        QTest::newRow("alphabétique") << 0 << 0 << QStringLiteral("BERNARD Luc (7)");
        QTest::newRow("chambre") << 1 << 0 << QStringLiteral("PETIT Anne (1)");
        QTest::newRow("service") << 2 << 3 << QStringLiteral("DURAND Jean (12)");
    }
    void listeEtTris()
    {
        QFETCH(int, tri);
        QFETCH(int, ligne);
        QFETCH(QString, texte);
        auto w = fenetre();
        w->show();
        // All four patients are listed, BERNARD included, and none is ticked at first.
        QCOMPARE(w->cadre->liste.count(), 4);
        w->ComboTri->setCurrentIndex(tri);
        QCOMPARE(w->cadre->texte(ligne), texte);
        QVERIFY(!w->cadre->coche(0));
        // Button4 ticks every row; Button5 then clears the ticks, checked here on the last row.
        w->Button4->click();
        for (int i = 0; i < 4; ++i)
            QVERIFY(w->cadre->coche(i));
        w->Button5->click();
        QVERIFY(!w->cadre->coche(3));
    }

    void unPatientOuPlanification()
    {
        auto w = fenetre();
        // With a patient filter, only that patient is listed, and he is already ticked.
        w->travail.FiltrePatient = martin;
        w->show();
        QCOMPARE(w->cadre->liste.count(), 1);
        QVERIFY(w->cadre->coche(0));

        // From the planning, every number in TableauPlanif that is in the list gets ticked, and an
        // unknown number is skipped.
        auto p = fenetre();
        p->travail.AppelDepuisPlanification = true;
        p->travail.TableauPlanif = {petit, 9999, durand};   // 9999: not in the list
        p->show();
        QStringList coches;
        for (int i = 0; i < p->cadre->liste.count(); ++i)
            if (p->cadre->coche(i))
                coches << p->cadre->texte(i);
        // The ticked rows follow the list's alphabetical order, not the order of TableauPlanif.
        QCOMPARE(coches, (QStringList{QStringLiteral("DURAND Jean (12)"), QStringLiteral("PETIT Anne (1)")}));
    }

    // Every patient is ticked and printed, and each printed sheet gets its own job, history row
    // and PDF copy.
    void impressionDuDossier()
    {
        auto w = fenetre();
        w->show();
        w->Button4->click();
        w->JvBoutonPrint->click();
        // Bernard's dose times are all monthly: three sheets, three history rows.
        QCOMPARE(int(backend.jobs.size()), 3);
        QCOMPARE(historiques(), 3);
        QCOMPARE(w->travail.FichiersPdf.size(), 3);
        QStringList textes;
        for (const QString &f : w->travail.FichiersPdf) {
            QVERIFY(QFileInfo::exists(f));
            textes << pdfTexte(f);
        }
        // The texts are joined with form feeds so that one search covers every copy.
        const QString tout = textes.join(QStringLiteral("\f"));
        QVERIFY(tout.contains(QStringLiteral("Période du 18/03/2024 au 24/03/2024")));
        QVERIFY(tout.contains(QStringLiteral("DURAND Jean")));
        // The page header gives the range of slots on the page; the pattern accepts any number of
        // spaces before the range.
        QVERIFY(tout.contains(QRegularExpression(QStringLiteral("Pr : +1-3"))));
        // Martin's second page lists slots 16 and 17.
        const QString martinPdf = textes.filter(QStringLiteral("MARTIN Paul")).value(0);
        QVERIFY2(martinPdf.contains(QStringLiteral("MEDICAMENT 17")), qPrintable(martinPdf));
        QVERIFY(martinPdf.contains(QRegularExpression(QStringLiteral("Pr : +16-17"))));
        // Four pages in all: two for MARTIN and one each for DURAND and PETIT.
        QCOMPARE(backend.jobs[1].document.pageCount() + backend.jobs[0].document.pageCount()
                     + backend.jobs[2].document.pageCount(),
                 4);
        // Let the pages and the window be looked at.
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
        // Window screenshot, saved only when VELMA_PNG_DIR is set.
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("fenetre.png"))));
    }

    void copiesImpossiblesDansLaTournee()
    {
        // The run lays the next sheet out while a copy is written: a copy
        // that cannot be written is told once for each sheet, and every sheet
        // is printed and keeps its history row.
        QFile bloque(QDir(RepApplication).filePath(QStringLiteral("piluliers")));
        // An ordinary file named piluliers is created in the application directory, so that the
        // PDF copies cannot be written there.
        QVERIFY(bloque.open(QIODevice::WriteOnly));
        bloque.close();
        auto w = fenetre();
        w->show();
        w->Button4->click();
        w->JvBoutonPrint->click();
        QCOMPARE(int(backend.jobs.size()), 3);
        QCOMPARE(historiques(), 3);
        // No copy is recorded, yet all three sheets are printed and recorded, and the error is
        // shown once for each sheet.
        QVERIFY(w->travail.FichiersPdf.isEmpty());
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 3);
        QVERIFY(app->prompts.last().startsWith(QStringLiteral("Le semainier est imprimé, mais sa copie PDF")));
    }

    void deuxSemainesEtEnchainement()
    {
        // The ENCHAINEMENT option is set to false, while the chaining type 2 is written straight
        // into the ADOmisc record.
        essai::Option(*dm, QStringLiteral("ENCHAINEMENT"), false);
        dm->ADOmisc.First();
        dm->ADOmisc.Edit();
        dm->ADOmisc.FieldByName(QStringLiteral("ENCHAINEMENT")).setValue(2);
        dm->ADOmisc.Post();
        auto w = fenetre();
        std::vector<int> chaines;
        int appels = 0;
        // The chained-report hook is replaced, so the test records how many times it is called and
        // what it is given; it expects type 2 and the Monday of the week.
        w->travail.rapportsEnchaines = [&](int type, const std::vector<int> &patients, rtl::TDateTime date) {
            ++appels;
            QCOMPARE(type, 2);
            QCOMPARE(date, essai::Lundi);
            chaines = patients;
        };
        w->show();
        for (int i = 0; i < w->cadre->liste.count(); ++i)
            if (w->cadre->texte(i).startsWith(QStringLiteral("DURAND"))
                || w->cadre->texte(i).startsWith(QStringLiteral("BERNARD")))
                w->cadre->coche(i, true);
        // Index 1 of the duration combo prints two weeks: DURAND's two history rows are a week
        // apart, and the latest is dated Monday + 7.
        w->ComboDureeSemaine->setCurrentIndex(1);
        w->JvBoutonPrint->click();
        QCOMPARE(historiques(), 2);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select max(DATESEMAINIER) from T_HISTOIMPRESSION")).toDouble(),
                 essai::Lundi + 7);
        // The chained reports once, for every ticked patient, the monthly-only one too.
        QCOMPARE(appels, 1);
        QCOMPARE(int(chaines.size()), 2);
    }

    // Whether a preview opens and whether it prints, against the jobs and previews expected:
    // direct gives 2 and 0, a closed preview 0 and 2, printing from the preview 2 and 2.
    void listeParLaFenetre_data()
    {
        QTest::addColumn<bool>("apercu");
        QTest::addColumn<bool>("imprimeDepuisApercu");
        QTest::addColumn<int>("travaux");
        QTest::addColumn<int>("apercus");
        QTest::newRow("impression directe") << false << false << 2 << 0;
        QTest::newRow("aperçu fermé") << true << false << 0 << 2;
        QTest::newRow("imprimé depuis l'aperçu") << true << true << 2 << 2;
    }
    void listeParLaFenetre()
    {
        // Ten morning lines: two pages, each printed, recorded and copied on its own.
        QFETCH(bool, apercu);
        QFETCH(bool, imprimeDepuisApercu);
        QFETCH(int, travaux);
        QFETCH(int, apercus);
        // Ten lines in the first slot alone, for a patient added only for this test.
        const int zola = essai::Patient(*dm, QStringLiteral("ZOLA"), QStringLiteral("Emile"), QStringLiteral("5"));
        for (int i = 1; i <= 10; ++i)
            ligne(zola, QStringLiteral("MEDICAMENT %1").arg(i), i);
        // Both printer names are emptied, so the name kept afterwards is the one the scripted
        // dialog fell back on.
        ImprimanteEtiquette.clear();
        Imprimantepardefaut.clear();
        auto w = fenetre();
        // Scripts the dialogs again, this time with the preview choices of the row, in place of
        // the script fenetre() set up.
        fixtures::ScriptImpression(app->fenetres, apercu, imprimeDepuisApercu);
        w->show();
        for (int i = 0; i < w->cadre->liste.count(); ++i)
            if (w->cadre->texte(i).startsWith(QStringLiteral("ZOLA")))
                w->cadre->coche(i, true);
        // Menu action 1 selects the list model, saves it in TypeSemainier and prints at once.
        w->PopupMenu1->actions().at(1)->trigger();
        QCOMPARE(TypeSemainier, quint8(1));
        QVERIFY(w->JvBoutonPrint->text().contains(QStringLiteral("Semainier en liste")));
        QCOMPARE(int(backend.jobs.size()), travaux);
        QCOMPARE(historiques(), travaux);
        QCOMPARE(app->fenetres.count(QStringLiteral("Apercu")), apercus);
        QCOMPARE(w->travail.FichiersPdf.size(), travaux);
        if (travaux == 2) {
            QVERIFY(w->travail.FichiersPdf[0] != w->travail.FichiersPdf[1]);
            QVERIFY(pdfTexte(w->travail.FichiersPdf[1]).contains(QStringLiteral("1 MEDICAMENT 10")));
            QVERIFY(!pdfTexte(w->travail.FichiersPdf[1]).contains(QStringLiteral("1 MEDICAMENT 9")));
        }
        // The list model keeps the printer the dialog fell back on.
        QCOMPARE(ImprimanteEtiquette, QStringLiteral("Imprimante A"));
    }

    void pageZeroSupplementSeul()
    {
        // A list week with nothing in compartments 1 to 4: no sheet, but the supplement.
        const int zola = essai::Patient(*dm, QStringLiteral("ZOLA"), QStringLiteral("Emile"), QStringLiteral("5"));
        essai::Ligne l;
        l.nom = QStringLiteral("LEVOTHYROX");
        // The single dose is in the fifth slot at 16:00, so compartments 1 to 4 stay empty.
        l.qte = {0, 0, 0, 0, 1, 0, 0, 0};
        l.heures[0] = rtl::encodeTime(16, 0);
        essai::AjouteLigne(*dm, zola, l);
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        auto w = fenetre();
        // Set after the window is built, and reset at the end because it is a global.
        ImpressionFeuilleSupplement = true;   // the window read the workstation's settings
        w->show();
        for (int i = 0; i < w->cadre->liste.count(); ++i)
            if (w->cadre->texte(i).startsWith(QStringLiteral("ZOLA")))
                w->cadre->coche(i, true);
        w->PopupMenu1->actions().at(1)->trigger();
        QCOMPARE(int(backend.jobs.size()), 1);
        // The supplement is printed as one job, but it adds no history row and no PDF copy.
        QCOMPARE(historiques(), 0);
        QVERIFY(w->travail.FichiersPdf.isEmpty());
        // The drug name appears more than once on the supplement's first page.
        QVERIFY(backend.jobs[0].document.pages[0].texts().filter(QStringLiteral("LEVOTHYROX")).size() > 1);
        ImpressionFeuilleSupplement = false;
    }

    void mixteParLaFenetre()
    {
        auto w = fenetre();
        w->show();
        for (int i = 0; i < w->cadre->liste.count(); ++i)
            if (w->cadre->texte(i).startsWith(QStringLiteral("DURAND")))
                w->cadre->coche(i, true);
        // Menu action 2 prints the numbered model with the lines outside the organizer; DURAND's
        // LOVENOX line shows up on the copy.
        w->PopupMenu1->actions().at(2)->trigger();
        QCOMPARE(int(backend.jobs.size()), 1);
        QCOMPARE(historiques(), 1);
        QCOMPARE(backend.jobs[0].document.title, QStringLiteral("Semainier par numéro + HP"));
        const QString texte = pdfTexte(w->travail.FichiersPdf.value(0));
        QVERIFY2(texte.contains(QStringLiteral("1 LOVENOX")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("18/03/2024 - 24/03/2024")));
    }

    // Model index, button title, expected sheet count, and a text to find in DURAND's copy; the
    // lab model adds a sheet because MARTIN needs two pages.
    void modelesTableauEtLabo_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<int>("feuilles");
        QTest::addColumn<QString>("lu");   // read back from DURAND's PDF copy
        // Seventeen lines at the morning make two lab pages for MARTIN.
        QTest::newRow("tableau") << 3 << QStringLiteral("Semainier Tableau") << 3 << QStringLiteral("KARDEGIC 75");
        QTest::newRow("personnalisable") << 4 << QStringLiteral("Semainier personnalisable") << 3
                                         << QStringLiteral("LASILIX 40");
        QTest::newRow("labo, modèle enregistré") << 5 << QStringLiteral("Modèle Biogaran") << 4
                                                 << QStringLiteral("(HP) 1 LOVENOX");
    }
    void modelesTableauEtLabo()
    {
        // Each model prints through the window: one history row and one PDF
        // copy of its own per sheet printed.
        QFETCH(int, modele);
        QFETCH(QString, titre);
        QFETCH(int, feuilles);
        QFETCH(QString, lu);
        auto w = fenetre();
        w->show();
        w->Button4->click();
        // Without biogaran.txt menu action 5 is hidden, so the saved type is set directly and the
        // print button is used.
        if (modele == 5) {
            // Without the marker file the lab model is hidden; a saved choice still prints from the button.
            QVERIFY(!w->PopupMenu1->actions().at(5)->isVisible());
            TypeSemainier = 5;
            w->JvBoutonPrint->click();
        } else {
            w->PopupMenu1->actions().at(modele)->trigger();
        }
        QCOMPARE(TypeSemainier, quint8(modele));
        QVERIFY(w->JvBoutonPrint->text().contains(titre));
        QCOMPARE(app->prompts.count(QStringLiteral("information")), 0);
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(int(backend.jobs.size()), feuilles);
        for (const auto &job : backend.jobs)
            QCOMPARE(job.document.title, titre);
        QCOMPARE(historiques(), feuilles);
        const QStringList pdf = w->travail.FichiersPdf;
        QCOMPARE(pdf.size(), feuilles);
        // The copies have distinct file names, one for each sheet.
        QCOMPARE(QSet<QString>(pdf.begin(), pdf.end()).size(), feuilles);
        for (const QString &f : pdf)
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
        const QString texte = pdfTexte(pdf.value(0));
        QVERIFY2(texte.contains(lu), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("18/03/2024 - 24/03/2024")));
        QVERIFY2(texte.contains(QStringLiteral("DURAND Jean")), qPrintable(texte));
        // Writes images of the first job's pages under a name built from the model number.
        essai::Images(backend.jobs[0].document, QStringLiteral("fenetre-modele%1").arg(modele));
    }

    void feuilleRefuseeLaisseeDeCote_data()
    {
        QTest::addColumn<int>("modele");
        // One row for each model from 0 to 5.
        for (int m = 0; m <= 5; ++m)
            QTest::newRow(qPrintable(QStringLiteral("modèle %1").arg(m))) << m;
    }
    void feuilleRefuseeLaisseeDeCote()
    {
        // Twenty residents; the fifth has a label of figures only that no size
        // nor wrapping can hold, and which a cut would turn into another
        // number. On every model his sheet is left out, the nineteen others
        // print with their rows and copies, and the end of the run names him.
        QFETCH(int, modele);
        // All patients are removed first, so the run holds exactly these twenty.
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PATIENT"));
        for (int i = 1; i <= 20; ++i) {
            // Names are padded to two digits and rooms are 100 plus the index, so the fifth
            // resident is "RESIDENT 05 Jean (105)".
            const int no = essai::Patient(*dm, QStringLiteral("RESIDENT %1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("Jean"), QString::number(100 + i));
            // The fifth resident's label is ten digits repeated forty times, 400 figures in all.
            ligne(no, i == 5 ? QStringLiteral("1234567890").repeated(40) : QStringLiteral("ATARAX"), 1);
        }
        auto w = fenetre();
        w->show();
        w->Button4->click();
        TypeSemainier = quint8(modele);
        w->JvBoutonPrint->click();
        // The refused sheet gets no job, no history row and no copy, so each count is 19.
        QCOMPARE(int(backend.jobs.size()), 19);
        QCOMPARE(historiques(), 19);
        QCOMPARE(w->travail.FichiersPdf.size(), 19);
        QCOMPARE(w->travail.Refusees, QStringList{QStringLiteral("RESIDENT 05 Jean (105)")});
        QCOMPARE(dm->ADOConnection1
                     .scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION where NOMPATIENT like 'RESIDENT 05%'"))
                     .toInt(),
                 0);
        // A single error is shown at the end of the run, naming the refused resident.
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QVERIFY2(app->prompts.last().contains(QStringLiteral("- RESIDENT 05 Jean (105) : « ")),
                 qPrintable(app->prompts.last()));
        // The fifth copy, at index 4, belongs to RESIDENT 06 because RESIDENT 05 was skipped.
        QVERIFY(pdfTexte(w->travail.FichiersPdf[4]).contains(QStringLiteral("RESIDENT 06")));
    }

    void modeleLaboAvecSonFichier()
    {
        // An empty biogaran.txt in the application directory is enough to make the lab model's
        // menu entry visible.
        QFile f(QDir(RepApplication).filePath(QStringLiteral("biogaran.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto w = fenetre();
        w->show();
        QVERIFY(w->PopupMenu1->actions().at(5)->isVisible());
    }
};

QTEST_MAIN(TestPrintSemainier)
#include "test_printsemainier.moc"
