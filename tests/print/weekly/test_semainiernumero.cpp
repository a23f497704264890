// The print step of the by-number model: sheet, supplement, history row and
// PDF copy, with a recording print backend in place of the printers.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/weekly/semainiernumero.h"

#include "fixtures/dossiers.h"
#include "feuillesimple.h"
#include "semaineessai.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include "fixtures/pdf.h"

using rtl::encodeTime;

namespace {

QString pdfTexte(const QString &chemin) { return fixtures::TextePdf(chemin); }

} // namespace

class TestSemainierNumero : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    report::RecordingPrintBackend backend;
    int patient = 0;
    std::vector<int> attentes;

    std::unique_ptr<SemainierNumero> commande()
    {
        auto c = std::make_unique<SemainierNumero>(*dm, nullptr);
        c->attente = [this](int ms) { attentes.push_back(ms); };
        return c;
    }
    int historiques()
    {
        return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
    }
    QStringList pdfs()
    {
        QDir d(QDir(RepApplication).filePath(QStringLiteral("piluliers/Essai")));
        return d.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    void lignesOrganiseur(int n)
    {
        for (int i = 1; i <= n; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
            l.ordre = i;
            essai::AjouteLigne(*dm, patient, l);
        }
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        report::setPrintBackend(&backend);
        backend.jobs.clear();
        backend.refusal.clear();
        attentes.clear();
        TemporisationImprimante = 250;
        ImpressionFeuilleSupplement = false;
        Margehaut = 8;
        patient = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        essai::Positionne(*dm, patient);
        essai::Option(*dm, QStringLiteral("EXPORTPDFACTIF"), true);
    }
    void cleanup()
    {
        report::setPrintBackend(nullptr);
        TemporisationImprimante = 0;
        Margehaut = 8;
        dm.reset();
        app.reset();
    }

    void protocole_data()
    {
        QTest::addColumn<bool>("apercu");
        QTest::addColumn<bool>("imprimeDepuisApercu");
        QTest::addColumn<int>("travaux");
        QTest::addColumn<int>("attente");
        QTest::newRow("aperçu fermé") << true << false << 0 << -1;
        QTest::newRow("imprimé depuis l'aperçu") << true << true << 1 << -1;
        QTest::newRow("impression directe") << false << false << 1 << 250;
    }
    void protocole()
    {
        QFETCH(bool, apercu);
        QFETCH(bool, imprimeDepuisApercu);
        QFETCH(int, travaux);
        QFETCH(int, attente);
        lignesOrganiseur(2);
        auto c = commande();
        c->Apercu = apercu;
        int apercus = 0;
        c->apercu = [&](report::Report &r) {
            ++apercus;
            if (imprimeDepuisApercu)
                QVERIFY(r.printFromPreview());
        };
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));

        QCOMPARE(apercus, apercu ? 1 : 0);
        QCOMPARE(int(backend.jobs.size()), travaux);
        QCOMPARE(ImpressionFaite, travaux == 1);
        QCOMPARE(historiques(), travaux);
        QCOMPARE(int(pdfs().size()), travaux);
        QCOMPARE(attentes, attente < 0 ? std::vector<int>{} : std::vector<int>{attente});
        if (travaux == 0)
            return;

        db::Dataset h(&dm->ADOConnection1);
        h.setTable(QStringLiteral("T_HISTOIMPRESSION"));
        h.Open();
        QCOMPARE(h.FieldByName(QStringLiteral("NOMPATIENT")).asString(), QStringLiteral("DURAND Jean (12)"));
        QCOMPARE(h.FieldByName(QStringLiteral("NOPATIENT")).asInteger(), patient);
        QCOMPARE(h.FieldByName(QStringLiteral("DATESEMAINIER")).asDateTime(), essai::Lundi);
        QCOMPARE(h.FieldByName(QStringLiteral("DATEIMPRESSION")).asDateTime(), app->horloge.now());
        QCOMPARE(h.FieldByName(QStringLiteral("PSEUDO")).asString(), QStringLiteral("TEST"));
        QCOMPARE(h.FieldByName(QStringLiteral("NBJOUR")).asInteger(), 7);
        QVERIFY(!h.FieldByName(QStringLiteral("MENSUEL")).asBoolean());

        QCOMPARE(pdfs().first(), QStringLiteral("S20240315103000-%1.pdf").arg(patient, 5, 10, QLatin1Char('0')));
        const QString texte = pdfTexte(c->NomFichierPdf);
        QVERIFY2(texte.contains(QStringLiteral("MEDICAMENT 2")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Période du 18/03/2024 au 24/03/2024")));
        QVERIFY(texte.contains(QStringLiteral("dimanche 24 mars 2024")));
        QVERIFY(texte.contains(QRegularExpression(QStringLiteral("Pr : +1-2"))));
        // The copy shows what was printed.
        QCOMPARE(backend.jobs[0].document.pageCount(), 1);
        QVERIFY(backend.jobs[0].document.pages[0].texts().contains(QStringLiteral("Pr :  1-2")));
    }

    void deuxSemaines()
    {
        lignesOrganiseur(1);
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7));
        QCOMPARE(int(backend.jobs.size()), 2);
        QCOMPARE(historiques(), 2);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select max(DATESEMAINIER) from T_HISTOIMPRESSION")).toDouble(),
                 essai::Lundi + 7);
        // Same second, two copies: neither overwrites the other.
        const QStringList fichiers = pdfs();
        QCOMPARE(fichiers.size(), 2);
        QCOMPARE(c->FichiersPdf.size(), 2);
        QVERIFY(pdfTexte(c->FichiersPdf[0]).contains(QStringLiteral("18/03/2024")));
        QVERIFY(pdfTexte(c->FichiersPdf[1]).contains(QStringLiteral("25/03/2024")));
        // The staging rows hold the last week.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select min(DATEETIQ) from T_PRINT")).toDouble(),
                 essai::Lundi + 7);
    }

    void semaineVide()
    {
        essai::Ligne hp;
        hp.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, hp);
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 0);
        QCOMPARE(historiques(), 0);

        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        QCOMPARE(historiques(), 1);
    }

    void travailRefuse()
    {
        lignesOrganiseur(1);
        backend.refusal = QStringLiteral("Imprimante hors ligne.");
        auto c = commande();
        QVERIFY(!c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(historiques(), 0);
        QVERIFY(pdfs().isEmpty());
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
    }

    void secondePageForcee()
    {
        lignesOrganiseur(16);
        auto c = commande();
        // A form with short day rows: eight would fit on the first page.
        c->feuille = [](const ContexteFeuille &ctx) {
            auto f = FeuilleNumeroSimple(ctx);
            f->detail().height = 15;
            return f;
        };
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        const report::Document &doc = backend.jobs[0].document;
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(int(doc.pages[0].named(QStringLiteral("date")).size()), 7);
        QCOMPARE(int(doc.pages[1].named(QStringLiteral("date")).size()), 7);
        QVERIFY(doc.pages[1].texts().contains(QStringLiteral("Pr :  16")));
        QVERIFY(doc.pages[1].texts().filter(QStringLiteral("MEDICAMENT 16")).size() == 1);
        QVERIFY(doc.pages[0].texts().filter(QStringLiteral("MEDICAMENT 16")).isEmpty());
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
    }

    void septJoursNeTiennentPas()
    {
        lignesOrganiseur(1);
        Margehaut = 40;
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7));
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(app->prompts.last().contains(QStringLiteral("sept jours")));
        QCOMPARE(int(backend.jobs.size()), 2);
        QVERIFY(backend.jobs[0].document.pageCount() > 1);
    }

    void archiveIllisible()
    {
        lignesOrganiseur(1);
        essai::Ligne l;
        l.nom = QStringLiteral("ANCIEN");
        l.numeroOrdo = QStringLiteral("ORD 2023/45");
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7));
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(app->prompts.last().contains(QStringLiteral("illisible")));
        QCOMPARE(int(c->semaine.tabdis.size()), 1);
        QCOMPARE(int(backend.jobs.size()), 2);
    }

    void feuilleSupplement()
    {
        essai::Ligne l;
        l.qte = {1, 0, 0, 0, 1, 0, 0, 0};
        l.heures[0] = encodeTime(21, 0);
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->DemandeSupplement);
        QCOMPARE(int(backend.jobs.size()), 1);   // the setting is off

        ImpressionFeuilleSupplement = true;
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 3);
        // The entry may be laid out on two lines of its compartment.
        QStringList textes = backend.jobs[2].document.pages[0].texts();
        for (QString &t : textes)
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QVERIFY2(textes.contains(QStringLiteral("(Ref 1 Qté:1 à 21:00)")), qPrintable(textes.join('|')));
        QCOMPARE(historiques(), 2);   // none for the supplement
        QCOMPARE(int(pdfs().size()), 2);
    }

    void quantiteInconnueSurLaFeuille()
    {
        essai::Ligne l;
        l.qte = {999, 0, 0, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        const report::Page &p = backend.jobs[0].document.pages[0];
        QCOMPARE(p.item(QStringLiteral("QRcpt1"))->text, QStringLiteral("??"));
        QCOMPARE(p.item(QStringLiteral("QRDBdetail1"))->text, QStringLiteral("Pr :  1") + MarqueQuantiteInconnue);
        QCOMPARE(p.item(QStringLiteral("QRDBdetail2"))->text, QStringLiteral("NEANT"));
    }

    void pageEnImage()
    {
        lignesOrganiseur(3);
        essai::Ligne hp;
        hp.nom = QStringLiteral("DOLIPRANE");
        hp.aubesoin = true;
        essai::AjouteLigne(*dm, patient, hp);
        auto c = commande();
        QVERIFY(c->PrepareSemainierNumero(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // Set VELMA_IMAGES to a folder to look at the page.
        const QString dossier = qEnvironmentVariable("VELMA_IMAGES");
        if (!dossier.isEmpty())
            QVERIFY(report::renderPage(backend.jobs[0].document.pages[0], 96)
                        .save(QDir(dossier).filePath(QStringLiteral("semainier-numero.png"))));
        QVERIFY(backend.jobs[0].document.pages[0].texts().filter(QStringLiteral("DOLIPRANE")).size() == 1);
    }
};

QTEST_MAIN(TestSemainierNumero)
#include "test_semainiernumero.moc"
