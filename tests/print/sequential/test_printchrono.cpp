// The sequential print window: its period, the print run through the
// recording backend with the history rows and the "C" PDF copies read back,
// the preview closed without printing, and the label-height warning.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/printbackend.h"
#include "platform/report/preview.h"
#include "print/sequential/printchrono.h"

#include "chronoessai.h"
#include "fixtures/bancimpression.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QtTest>

class TestPrintChrono : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    int durand = 0, martin = 0, vide = 0;

    std::unique_ptr<ImpressionChrono> travail(rtl::TDateTime debut, rtl::TDateTime fin)
    {
        auto w = std::make_unique<ImpressionChrono>(*dm, nullptr);
        w->liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        w->liste.Charger();
        w->liste.toutCocher(true);
        w->JvDate1 = debut;
        w->JvDate2 = fin;
        w->prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
        return w;
    }
    int historiques()
    {
        return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
    }
    QStringList pdfs()
    {
        QStringList out;
        QDirIterator it(app->dossier() + QStringLiteral("/piluliers"), {QStringLiteral("*.pdf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        banc.reglagesTirage();

        durand = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        essai::Ligne a;
        a.nom = QStringLiteral("DOLIPRANE 500");
        a.qte = {1, 0, 1, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, durand, a);
        martin = essai::Patient(*dm, QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("3"));
        essai::Ligne b;
        b.nom = QStringLiteral("KARDEGIC 75");
        essai::AjouteLigne(*dm, martin, b);
        // Only a drug outside the organizer: no card.
        vide = essai::Patient(*dm, QStringLiteral("PETIT"), QStringLiteral("Anne"), QStringLiteral("1"));
        essai::Ligne c;
        c.nom = QStringLiteral("LOVENOX");
        c.horsPilulier = true;
        essai::AjouteLigne(*dm, vide, c);
    }
    void cleanup()
    {
        banc.ferme();
        Etiquettehauteur = 28.4f;
    }

    void periode_data()
    {
        QTest::addColumn<int>("ecart");
        QTest::addColumn<int>("nbJour");   // 0: refused
        QTest::newRow("un jour") << 0 << 1;
        QTest::newRow("27 jours d'écart") << 27 << 28;
        QTest::newRow("28 jours d'écart") << 28 << 0;
        QTest::newRow("à l'envers") << -1 << 0;
    }
    void periode()
    {
        QFETCH(int, ecart);
        QFETCH(int, nbJour);
        fixtures::ScriptImpression(app->fenetres);
        auto w = travail(chrono::Debut, chrono::Debut + ecart);
        w->Imprime();
        if (nbJour == 0) {
            // Refused before anything else: no dialog, nothing printed.
            QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
            QCOMPARE(app->prompts.last(), QStringLiteral("La date de fin n'est pas correcte"));
            QCOMPARE(app->fenetres.count(QStringLiteral("TFprintDialog")), 0);
            QCOMPARE(historiques(), 0);
            return;
        }
        QCOMPARE(w->NbJour(), nbJour);
        QCOMPARE(w->CartesImprimees, 2);
        QCOMPARE(int(backend.jobs.size()), 2);
        db::Dataset h(&dm->ADOConnection1);
        h.setSql(QStringLiteral("select * from T_HISTOIMPRESSION order by NOIMPRESSION"));
        h.Open();
        QCOMPARE(h.RecordCount(), 2);
        QCOMPARE(h.FieldByName(QStringLiteral("NOMPATIENT")).asString(), QStringLiteral("DURAND Jean (12)"));
        QCOMPARE(h.FieldByName(QStringLiteral("NOPATIENT")).asInteger(), durand);
        QCOMPARE(h.FieldByName(QStringLiteral("DATESEMAINIER")).asDateTime(), chrono::Debut);
        QCOMPARE(h.FieldByName(QStringLiteral("MENSUEL")).asBoolean(), false);
        QCOMPARE(h.FieldByName(QStringLiteral("EXPORT")).asBoolean(), false);
        QCOMPARE(h.FieldByName(QStringLiteral("NBJOUR")).asInteger(), nbJour);
        QCOMPARE(h.FieldByName(QStringLiteral("PSEUDO")).asString(), UtilisateurCourant);
    }

    void impressionDirecte()
    {
        // A direct print: a history row and a "C" copy per card; the patient
        // without an organizer drug gets neither.
        fixtures::ScriptImpression(app->fenetres);
        auto w = travail(chrono::Debut, chrono::Debut + 6);
        w->Imprime();
        QCOMPARE(historiques(), 2);
        QCOMPARE(w->FichiersPdf.size(), 2);
        QCOMPARE(pdfs().size(), 2);
        for (const QString &f : w->FichiersPdf)
            QVERIFY2(QFileInfo(f).fileName().startsWith(QLatin1Char('C')), qPrintable(f));
        const QString texte = fixtures::TextePdf(w->FichiersPdf[0]);
        QVERIFY(texte.contains(QStringLiteral("DURAND")));
        QVERIFY(texte.contains(QStringLiteral("DOLIPRANE 500")));
        QVERIFY(texte.contains(QStringLiteral("Chronologique")));
        // The copy is the card printed.
        QCOMPARE(backend.jobs[0].document.pageCount(), 1);
    }

    void carteRefuseeLaisseeDeCote()
    {
        // Twenty residents; the fifth has a label of figures only that no size
        // nor wrapping can hold: his card is left out, the nineteen others print with their
        // rows and copies, and the end of the run names him.
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PATIENT"));
        for (int i = 1; i <= 20; ++i) {
            const int no = essai::Patient(*dm, QStringLiteral("RESIDENT %1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("Jean"), QString::number(100 + i));
            essai::Ligne l;
            l.nom = i == 5 ? QStringLiteral("1234567890").repeated(40) : QStringLiteral("ATARAX");
            essai::AjouteLigne(*dm, no, l);
        }
        fixtures::ScriptImpression(app->fenetres);
        auto w = travail(chrono::Debut, chrono::Debut + 6);
        w->Imprime();
        QCOMPARE(int(backend.jobs.size()), 19);
        QCOMPARE(historiques(), 19);
        QCOMPARE(w->FichiersPdf.size(), 19);
        QCOMPARE(pdfs().size(), 19);
        QCOMPARE(w->Refusees, QStringList{QStringLiteral("RESIDENT 05 Jean (105)")});
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QVERIFY2(app->prompts.last().contains(QStringLiteral("- RESIDENT 05 Jean (105) : « ")),
                 qPrintable(app->prompts.last()));
    }

    void apercuFerme()
    {
        // The first card printed from its preview, the second preview closed:
        // one row and one copy, none for the second card.
        int apercus = 0;
        fixtures::ScriptImpression(app->fenetres, true);
        app->fenetres.script(QStringLiteral("Apercu"), [&apercus](QDialog &d) {
            if (++apercus == 1)
                static_cast<report::PreviewWindow &>(d).printDocument();
            return int(QDialog::Rejected);
        });
        auto w = travail(chrono::Debut, chrono::Debut + 6);
        w->Imprime();
        QCOMPARE(apercus, 2);
        QCOMPARE(historiques(), 1);
        QCOMPARE(pdfs().size(), 1);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select NOPATIENT from T_HISTOIMPRESSION")).toInt(), durand);
    }

    void finOrdonnance_data()
    {
        QTest::addColumn<int>("renouvellement");   // days after the first day
        QTest::addColumn<int>("alertes");
        // Tested at the 28th day, whatever the last day chosen.
        QTest::newRow("avant le 28e jour") << 26 << 1;
        QTest::newRow("le 28e jour") << 27 << 0;
    }
    void finOrdonnance()
    {
        QFETCH(int, renouvellement);
        QFETCH(int, alertes);
        essai::Option(*dm, QStringLiteral("NEPASTESTERFINORDO"), false);
        dm->ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set DATERENOUVELLE = ? where NOPATIENT = ?"),
                                {chrono::Debut + renouvellement, durand});
        fixtures::ScriptImpressionAnnulee(app->fenetres);
        auto w = travail(chrono::Debut, chrono::Debut);
        w->Imprime();
        QCOMPARE(app->fenetres.count(QStringLiteral("TFtestfinOrdo")), alertes);
        QCOMPARE(app->fenetres.count(QStringLiteral("TFprintDialog")), 1);
    }

    void dialogueAnnule()
    {
        fixtures::ScriptImpressionAnnulee(app->fenetres);
        auto w = travail(chrono::Debut, chrono::Debut + 6);
        w->Imprime();
        QCOMPARE(historiques(), 0);
        QVERIFY(backend.jobs.empty());
    }

    void hauteurEtiquette()
    {
        // Compartments 40 mm high: seven do not fit a column; told once before printing.
        Etiquettehauteur = 40;
        fixtures::ScriptImpression(app->fenetres);
        auto w = travail(chrono::Debut, chrono::Debut + 6);
        w->Imprime();
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(app->prompts.last().contains(QStringLiteral("sept alvéoles")));
        QCOMPARE(historiques(), 2);
    }

    // Another workstation renamed a resident after this one loaded its
    // patients: the window opens on the dossier as it is now, and the card
    // carries the new name.
    void patientsRelusALOuverture()
    {
        {
            db::Connection autre;
            autre.open(CheminBase);
            autre.exec(QStringLiteral("update T_PATIENT set NOM = 'MARTIN-DUVAL' where NOPATIENT = ?"), {martin});
        }
        fixtures::ScriptImpression(app->fenetres);
        DateDebutImpression = chrono::Debut;
        TFprintChrono w(*dm, nullptr);
        w.travail.liste.RequeteDeBase = {QStringLiteral("select * from T_patient where NOM like 'MARTIN%'")};
        w.travail.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
        w.show();
        QCOMPARE(w.cadre->liste.count(), 1);
        w.cadre->coche(0, true);
        w.BtnPrint->click();
        QCOMPARE(w.travail.FichiersPdf.size(), 1);
        const QString texte = fixtures::TextePdf(w.travail.FichiersPdf[0]);
        QVERIFY2(texte.contains(QStringLiteral("MARTIN-DUVAL")), qPrintable(texte));
        DateDebutImpression = 0;
    }

    void fenetre()
    {
        DateDebutImpression = chrono::Debut;
        int lectures = 0;
        TFprintChrono w(*dm, nullptr);
        w.travail.liste.source = [&lectures] {
            ++lectures;
            return RequeteListe{{QStringLiteral("select * from T_patient"), QStringLiteral("where NOM = :nom")},
                                {{QStringLiteral("nom"), QStringLiteral("DURAND")}}};
        };
        w.show();
        // A week from the last first day; a lone patient is not ticked.
        QCOMPARE(w.JvDate1->date(), QDate(2024, 3, 1));
        QCOMPARE(w.JvDate2->date(), QDate(2024, 3, 7));
        QCOMPARE(w.cadre->liste.count(), 1);
        QVERIFY(!w.cadre->coche(0));
        QCOMPARE(w.cadre->texte(0), QStringLiteral("DURAND Jean (12)"));
        QCOMPARE(lectures, 1);
        // The main list's query is read again at every load.
        w.cadre->ComboTri->setCurrentIndex(1);
        QCOMPARE(lectures, 2);
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(QStringLiteral("tfprintchrono.png")));
        // Only the first day goes back for the next window.
        w.JvDate1->setDate(QDate(2024, 4, 2));
        w.reject();
        QCOMPARE(DateDebutImpression, rtl::encodeDate(2024, 4, 2));
    }
};

QTEST_MAIN(TestPrintChrono)
#include "test_printchrono.moc"
