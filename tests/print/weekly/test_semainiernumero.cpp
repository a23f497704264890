// The print step of the by-number model: sheet, supplement, history row and
// PDF copy, with a recording print backend in place of the printers.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/weekly/qrsemaine.h"
#include "print/weekly/commandesemainier.h"

#include "controlefeuilles.h"
#include "fixtures/dossiers.h"
#include "fixtures/ecrivain.h"
#include "feuillesimple.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include "fixtures/debordement.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"

using rtl::encodeTime;

namespace {

// Returns the whole extracted text of a PDF file, for tests that only search it for words.
QString pdfTexte(const QString &chemin) { return fixtures::TextePdf(chemin); }

} // namespace

// Test fixture for the by-number print command. It owns its own application, dossier and recording
// backend, and installs the backend as the global print target for the length of each test.
class TestSemainierNumero : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    // Opened by app, so it is reset before app in cleanup.
    std::unique_ptr<TDatamodule1> dm;
    // Installed with report::setPrintBackend in init and removed in cleanup. jobs and refusal are
    // cleared for each test.
    report::RecordingPrintBackend backend;
    int patient = 0;
    std::vector<int> attentes;

    // Builds the by-number command with its delays recorded in attentes instead of waited out.
    std::unique_ptr<SemainierNumero> commande()
    {
        auto c = std::make_unique<SemainierNumero>(*dm, nullptr);
        c->attente = [this](int ms) { attentes.push_back(ms); };
        return c;
    }
    // One history row is written for each sheet that was printed. Supplements, previews, refused
    // jobs and empty weeks write none.
    int historiques()
    {
        return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
    }
    // PDF copies of the test dossier, sorted by name. The count equals the number of printed
    // sheets.
    QStringList pdfs()
    {
        QDir d(QDir(RepApplication).filePath(QStringLiteral("piluliers/Essai")));
        return d.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    // Adds n organizer lines with orders 1 to n and default quantities, which gives slots 1 to n.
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
        // The command prints through this global backend, so it must be set before any
        // PrepareSemaine.
        report::setPrintBackend(&backend);
        backend.jobs.clear();
        // An empty refusal lets jobs through. Tests set it to make the backend refuse.
        backend.refusal.clear();
        attentes.clear();
        TemporisationImprimante = 250;
        // The supplement is off by default. Tests that need it switch it on.
        ImpressionFeuilleSupplement = false;
        // Default top margin. septJoursNeTiennentPas raises it to push the days over the page, and
        // cleanup restores it.
        Margehaut = 8;
        // The patient's label, as the command shows it, is "surname first-name (room)". Positionne
        // makes it the current patient.
        patient = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        essai::Positionne(*dm, patient);
        // Without this option no PDF copy is written, and the pdfs() checks would be meaningless.
        essai::Option(*dm, QStringLiteral("EXPORTPDFACTIF"), true);
    }
    void cleanup()
    {
        // Unhooks the global backend before the fixture member it points to goes away.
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
        // -1 means no delay is expected at all.
        QTest::newRow("aperçu fermé") << true << false << 0 << -1;
        QTest::newRow("imprimé depuis l'aperçu") << true << true << 1 << -1;
        // Only a direct print waits for the printer delay set in init.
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
        // Scripts the preview window: whether it opens and whether the print button is used.
        fixtures::ScriptImpression(app->fenetres, apercu, imprimeDepuisApercu);
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));

        QCOMPARE(app->fenetres.count(QStringLiteral("Apercu")), apercu ? 1 : 0);
        QCOMPARE(int(backend.jobs.size()), travaux);
        // Global flag that is set only when a job was accepted.
        QCOMPARE(ImpressionFaite, travaux == 1);
        QCOMPARE(historiques(), travaux);
        QCOMPARE(int(pdfs().size()), travaux);
        QCOMPARE(attentes, attente < 0 ? std::vector<int>{} : std::vector<int>{attente});
        if (travaux == 0)
            return;

        // Reads the first history row, the only one after a single print.
        db::Dataset h(&dm->ADOConnection1);
        h.setTable(QStringLiteral("T_HISTOIMPRESSION"));
        h.Open();
        QCOMPARE(h.FieldByName(QStringLiteral("NOMPATIENT")).asString(), QStringLiteral("DURAND Jean (12)"));
        QCOMPARE(h.FieldByName(QStringLiteral("NOPATIENT")).asInteger(), patient);
        QCOMPARE(h.FieldByName(QStringLiteral("DATESEMAINIER")).asDateTime(), essai::Lundi);
        // The print time comes from the application clock, not from system time.
        QCOMPARE(h.FieldByName(QStringLiteral("DATEIMPRESSION")).asDateTime(), app->horloge.now());
        QCOMPARE(h.FieldByName(QStringLiteral("PSEUDO")).asString(), QStringLiteral("TEST"));
        // A weekly sheet covers 7 days and is not flagged as monthly.
        QCOMPARE(h.FieldByName(QStringLiteral("NBJOUR")).asInteger(), 7);
        QVERIFY(!h.FieldByName(QStringLiteral("MENSUEL")).asBoolean());

        // The copy is named "S", then a timestamp from the clock, then "-" and the patient number
        // padded with zeros to 5 digits, for example "-00007.pdf" for patient 7.
        QCOMPARE(pdfs().first(), QStringLiteral("S20240315103000-%1.pdf").arg(patient, 5, 10, QLatin1Char('0')));
        const QString texte = pdfTexte(c->NomFichierPdf);
        QVERIFY2(texte.contains(QStringLiteral("MEDICAMENT 2")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Période du 18/03/2024 au 24/03/2024")));
        QVERIFY(texte.contains(QStringLiteral("dimanche 24 mars 2024")));
        // PDF extraction may change the run of spaces, so one or more are accepted. The laid-out
        // item has exactly two.
        QVERIFY(texte.contains(QRegularExpression(QStringLiteral("Pr : +1-2"))));
        // The copy shows what was printed.
        QCOMPARE(backend.jobs[0].document.pageCount(), 1);
        QVERIFY(backend.jobs[0].document.pages[0].texts().contains(QStringLiteral("Pr :  1-2")));
    }

    void deuxSemaines()
    {
        // The two weeks are printed back to back, within the same second of the clock.
        lignesOrganiseur(1);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7));
        QCOMPARE(int(backend.jobs.size()), 2);
        QCOMPARE(historiques(), 2);
        // The newest history row is for the second week.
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
        // An outside line alone gives no organizer content, so the week counts as empty.
        essai::Ligne hp;
        hp.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, hp);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // An empty week prints nothing and records nothing, yet PrepareSemaine still returns true.
        QCOMPARE(int(backend.jobs.size()), 0);
        QCOMPARE(historiques(), 0);

        // With empty organizers allowed, the same week prints one sheet and writes one history
        // row.
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        QCOMPARE(historiques(), 1);
    }

    void travailRefuse()
    {
        lignesOrganiseur(1);
        // Any non-empty refusal makes the backend reject the job with this message.
        backend.refusal = QStringLiteral("Imprimante hors ligne.");
        auto c = commande();
        // A refused job makes PrepareSemaine return false.
        QVERIFY(!c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(historiques(), 0);
        // No copy is written for a sheet that did not print.
        QVERIFY(pdfs().isEmpty());
        // The refusal is shown as exactly one error.
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
    }

    void secondePageForcee()
    {
        lignesOrganiseur(16);
        // Overrides the sheet factory so that layout can be tested apart from the real form.
        auto c = commande();
        // A form with short day rows: eight would fit on the first page.
        c->feuille = [](const ContexteFeuille &ctx) {
            auto f = FeuilleNumeroSimple(ctx);
            f->detail().height = 15;
            return f;
        };
        // With 16 lines the slots split 15 and 1, so the whole week is laid out again on a second
        // page.
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        const report::Document &doc = backend.jobs[0].document;
        QCOMPARE(doc.pageCount(), 2);
        // Each page repeats all seven days.
        QCOMPARE(int(doc.pages[0].named(QStringLiteral("date")).size()), 7);
        QCOMPARE(int(doc.pages[1].named(QStringLiteral("date")).size()), 7);
        QVERIFY(doc.pages[1].texts().contains(QStringLiteral("Pr :  16")));
        QVERIFY(doc.pages[1].texts().filter(QStringLiteral("MEDICAMENT 16")).size() == 1);
        QVERIFY(doc.pages[0].texts().filter(QStringLiteral("MEDICAMENT 16")).isEmpty());
        // A planned second page is not a layout problem and raises no warning.
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
    }

    void septJoursNeTiennentPas()
    {
        lignesOrganiseur(1);
        // A 40-point top margin leaves too little room for seven day rows on one page.
        Margehaut = 40;
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7));
        // The warning is given once over both weeks printed by the same command.
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(app->prompts.last().contains(QStringLiteral("sept jours")));
        QCOMPARE(int(backend.jobs.size()), 2);
        // The sheet still prints, spread over more than one page.
        QVERIFY(backend.jobs[0].document.pageCount() > 1);
    }

    void archiveIllisible()
    {
        lignesOrganiseur(1);
        essai::Ligne l;
        l.nom = QStringLiteral("ANCIEN");
        // A line whose prescription number makes it unreadable to the week computation.
        l.numeroOrdo = QStringLiteral("ORD 2023/45");
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7));
        // One warning over both runs, with "illisible" in its text.
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(app->prompts.last().contains(QStringLiteral("illisible")));
        // Only the readable organizer line makes it into the week.
        QCOMPARE(int(c->semaine.tabdis.size()), 1);
        QCOMPARE(int(backend.jobs.size()), 2);
    }

    void feuilleSupplement()
    {
        essai::Ligne l;
        // A morning dose plus one at the first extra time, which needs the supplement.
        l.qte = {1, 0, 0, 0, 1, 0, 0, 0};
        l.heures[0] = encodeTime(21, 0);
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // The request is raised even while the setting keeps the supplement from printing.
        QVERIFY(c->DemandeSupplement);
        QCOMPARE(int(backend.jobs.size()), 1);   // the setting is off

        ImpressionFeuilleSupplement = true;
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // The second call adds a sheet and a supplement, so jobs[2] is the supplement.
        QCOMPARE(int(backend.jobs.size()), 3);
        // The entry may be laid out on two lines of its compartment.
        QStringList textes = backend.jobs[2].document.pages[0].texts();
        for (QString &t : textes)
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The by-number supplement writes "Qté" with a capital letter, unlike the mixed model's
        // "qté".
        QVERIFY2(textes.contains(QStringLiteral("(Ref 1 Qté:1 à 21:00)")), qPrintable(textes.join('|')));
        QCOMPARE(historiques(), 2);   // none for the supplement
        // Two sheets give two copies. The supplement has no copy of its own.
        QCOMPARE(int(pdfs().size()), 2);
    }

    void quantiteInconnueSurLaFeuille()
    {
        essai::Ligne l;
        l.qte = {999, 0, 0, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        const report::Page &p = backend.jobs[0].document.pages[0];
        QCOMPARE(p.item(QStringLiteral("QRcpt1"))->text, QStringLiteral("??"));
        QCOMPARE(p.item(QStringLiteral("QRDBdetail1"))->text, QStringLiteral("Pr :  1") + MarqueQuantiteInconnue);
        // The noon compartment has no dose, so it reads "NEANT".
        QCOMPARE(p.item(QStringLiteral("QRDBdetail2"))->text, QStringLiteral("NEANT"));
    }

    // A long name (double surname, three first names) prints whole, on two
    // lines where its box is short, and never runs into another box.
    void nomLongDansSesCases()
    {
        // Surname and first names with spaces, hyphens and accents, to stretch every name box.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set NOM = ?, PRENOM = ? where NOPATIENT = ?"),
                                {QStringLiteral("DE LA ROCHEFOUCAULD-SAINT-EXUPERY DES ETANGS"),
                                 QStringLiteral("Marie-Thérèse éléonore Françoise"), patient});
        // Reloads the patient so the sheet uses the new names.
        essai::Positionne(*dm, patient);
        lignesOrganiseur(3);
        essai::Ligne hp;
        hp.nom = QStringLiteral("LOVENOX 4000 UI");
        hp.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, hp);
        // The label passed to the command; it matches the stored names joined with a space.
        const QString nom = QStringLiteral("DE LA ROCHEFOUCAULD-SAINT-EXUPERY DES ETANGS Marie-Thérèse éléonore Françoise");
        auto c = commande();
        QVERIFY(c->PrepareSemaine(nom, essai::Lundi));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(int(backend.jobs.size()), 1);
        const report::Document &doc = backend.jobs[0].document;
        essai::Images(doc, QStringLiteral("numero-nom-long"));
        const QStringList d = fixtures::Debordements(doc)
            + DefautsFeuilles(backend, app->dossier(), QStringLiteral("DE LA ROCHEFOUCAULD-SAINT-EXUPERY DES ETANGS"), {});
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const report::Page &p = doc.pages[0];
        // True when r lies inside the frame, allowing 0.01 point so that floating-point rounding
        // of the edges does not fail the check.
        auto dedans = [](const QRectF &r, const QRectF &cadre) { return cadre.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r); };
        // The header's name stops before the outside-organizer box and the picture.
        const report::PageItem *entete = p.item(QStringLiteral("QRDBText1"));
        QVERIFY(entete);
        // Compared without blanks, because the long name may wrap onto two lines.
        QCOMPARE(essai::SansBlancs(entete->text), essai::SansBlancs(nom));
        for (const char *autre : {"cadreHP", "QRImagePatient", "QRperiode", "QRcouleurPatient"}) {
            // Items left empty are not on the page.
            if (const report::PageItem *item = p.item(QLatin1String(autre)))
                QVERIFY2(!entete->rect.intersects(item->rect), autre);
        }
        // Each compartment keeps the name inside its frame, apart from the date,
        // the numbers, the picture and the code (the room does not fit beside
        // such a name: it stays in the header).
        for (int k = 1; k <= 4; ++k) {
            const auto cadres = p.named(QStringLiteral("cadre%1").arg(k));
            const auto noms = p.named(QStringLiteral("QRpatient%1").arg(k));
            const auto dates = p.named(QStringLiteral("QRdate%1").arg(k));
            const auto contenus = p.named(QStringLiteral("QRDBdetail%1").arg(k));
            const auto images = p.named(QStringLiteral("QRImageP%1").arg(k));
            // Codes and images may be absent, so they are only checked where present.
            const auto codes = p.named(QStringLiteral("QRcode%1").arg(k));
            QCOMPARE(noms.size(), cadres.size());
            for (size_t i = 0; i < cadres.size(); ++i) {
                QCOMPARE(essai::SansBlancs(noms[i]->text), essai::SansBlancs(nom));
                QVERIFY(dedans(noms[i]->rect, cadres[i]->rect));
                QVERIFY(!noms[i]->rect.intersects(dates[i]->rect));
                QVERIFY(!noms[i]->rect.intersects(contenus[i]->rect));
                // There may be fewer pictures than frames, so the index is guarded.
                if (i < images.size())
                    QVERIFY(!noms[i]->rect.intersects(images[i]->rect));
                if (i < codes.size())
                    QVERIFY(!noms[i]->rect.intersects(codes[i]->rect));
            }
        }
        // What the printed page says at those spots: the whole name.
        for (const report::PageItem *item : {entete, p.named(QStringLiteral("QRpatient4")).back()}) {
            // The rectangle is widened half a point to each side and downward, so that glyphs on
            // the box edge are still extracted.
            const QString lu = fixtures::TextePdfZone(c->NomFichierPdf, 1, item->rect.adjusted(-0.5, 0, 0.5, 0.5));
            QCOMPARE(essai::SansBlancs(lu), essai::SansBlancs(nom));
        }
    }

    // The fullest weeks of the sheet: every number and every entry stays on
    // the page, whole, where the person filling the organizer reads it.
    void rienNeDeborde_data()
    {
        // Cases 0 and 1 fill the morning of page 1 or page 2, case 2 fills one extra-time box of
        // the supplement, and case 3 fills the outside-organizer box.
        QTest::addColumn<int>("cas");
        QTest::newRow("15 cases le matin, page 1") << 0;
        QTest::newRow("15 cases le matin, page 2") << 1;
        QTest::newRow("quatre horaires en plus dans une case") << 2;
        QTest::newRow("neuf lignes hors pilulier") << 3;
    }
    void rienNeDeborde()
    {
        QFETCH(int, cas);
        ImpressionFeuilleSupplement = true;
        // Case 0 has 15 lines, case 1 has 30, and cases 2 and 3 have 4.
        const int lignes = cas == 1 ? 30 : cas == 0 ? 15 : 4;
        for (int i = 1; i <= lignes; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
            l.ordre = i;
            if (cas == 2) {
                l.qte = {1, 0, 0, 0, i == 4 ? 0.5 : 1, 0, 0, 0};
                l.heures[0] = encodeTime(13 + i, 30);
            }
            essai::AjouteLigne(*dm, patient, l);
        }
        if (cas == 3)
            for (int i = 1; i <= 9; ++i) {
                essai::Ligne hp;
                hp.nom = QStringLiteral("HORS PILULIER NUMERO %1").arg(i);
                hp.horsPilulier = true;
                hp.aubesoin = i % 3 == 0;
                hp.remarque = QStringLiteral("1 le matin si douleur");
                essai::AjouteLigne(*dm, patient, hp);
            }
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QVERIFY(!backend.jobs.empty());
        const QString images = qEnvironmentVariable("VELMA_IMAGES");
        for (size_t j = 0; j < backend.jobs.size(); ++j) {
            const report::Document &doc = backend.jobs[j].document;
            const QStringList d = fixtures::Debordements(doc);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            // Set VELMA_IMAGES to a folder to look at the pages.
            for (int p = 0; !images.isEmpty() && p < doc.pageCount(); ++p)
                report::renderPage(doc.pages[size_t(p)], 100)
                    .save(QDir(images).filePath(QStringLiteral("plein-%1-%2-%3.png").arg(cas).arg(j).arg(p + 1)));
        }
        // Only the surname is checked on this sheet, with no establishment name.
        const QStringList defauts = DefautsFeuilles(backend, app->dossier(), QStringLiteral("DURAND"), {});
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));

        // Read back from the printed pages, at the spot of the box.
        auto sansBlancs = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const report::Document &feuille = backend.jobs[0].document;
        if (cas <= 1) {
            // Case 0 reads page 1 and case 1 reads page 2, each listing its own 15 slots.
            const int page = cas + 1;
            const report::PageItem *boite = feuille.pages[size_t(page - 1)].item(QStringLiteral("QRDBdetail1"));
            QVERIFY(boite);
            QStringList numeros;
            // For example, case 1 expects "Pr:16-17-…-30" once the blanks are gone.
            for (int n = cas * 15 + 1; n <= cas * 15 + 15; ++n)
                numeros << QString::number(n);
            const QString lu = fixtures::TextePdfZone(c->NomFichierPdf, page, boite->rect);
            QCOMPARE(sansBlancs(lu), QStringLiteral("Pr:") + numeros.join(QLatin1Char('-')));
        } else if (cas == 2) {
            // The extra times need a supplement, which is the second job.
            QCOMPARE(int(backend.jobs.size()), 2);
            // The command writes no copy of the supplement, so one is written here to read its
            // text back.
            const QString pdf = app->fichier(QStringLiteral("supplement.pdf"));
            QVERIFY(report::writePdf(backend.jobs[1].document, pdf));
            // The box of the first extra-time column.
            const report::PageItem *boite = backend.jobs[1].document.pages[0].item(QStringLiteral("QRdbDet5"));
            QVERIFY(boite);
            const QString lu = sansBlancs(fixtures::TextePdfZone(pdf, 1, boite->rect));
            for (int i = 1; i <= 4; ++i)
                QVERIFY2(lu.contains(QStringLiteral("(Ref%1Qté:%2à%3:30)").arg(i).arg(i == 4 ? "0,5" : "1").arg(13 + i)),
                         qPrintable(lu));
        } else {
            const report::PageItem *boite = feuille.pages[0].item(QStringLiteral("QRRich"));
            QVERIFY(boite);
            const QString lu = fixtures::TextePdfZone(c->NomFichierPdf, 1, boite->rect);
            for (int i = 1; i <= 9; ++i)
                QVERIFY2(lu.contains(QStringLiteral("HORS PILULIER NUME")), qPrintable(lu));
            // Each of the nine remarks must be printed whole.
            QCOMPARE(lu.count(QStringLiteral("1 le matin si douleur")), 9);
        }
    }

    void texteTropLongRefuse()
    {
        // A compartment that cannot hold its numbers even in small print: the
        // week is not printed rather than printed with a drug missing.
        lignesOrganiseur(15);
        auto c = commande();
        c->feuille = [](const ContexteFeuille &ctx) {
            auto f = CreeTQRSEMAINE(ctx, false);
            // The morning detail box is cut to a quarter of its height, too short for 15 slot
            // numbers.
            if (auto *boite = dynamic_cast<report::TextElement *>(f->detail().find(QStringLiteral("QRDBdetail1"))))
                boite->height = boite->height / 4;
            return f;
        };
        // The sheet is left out, the run goes on, and the residents left out
        // are told once, at the end of the run.
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QVERIFY(backend.jobs.empty());
        QCOMPARE(historiques(), 0);
        QVERIFY(pdfs().isEmpty());
        // Refusees collects the label of each patient whose sheet or supplement was left out.
        QCOMPARE(c->Refusees, QStringList{QStringLiteral("DURAND Jean (12)")});
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        // signaleRefus turns the collected refusals into the single message at the end of the run.
        c->signaleRefus();
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        const QString m = app->prompts.last();
        QVERIFY2(m.startsWith(QStringLiteral("La feuille de ce patient n'est pas imprimée")), qPrintable(m));
        // The message quotes the start of the text that did not fit, after the patient's label.
        QVERIFY2(m.contains(QStringLiteral("- DURAND Jean (12) : « Pr : ")), qPrintable(m));
    }

    void supplementRefuseDitCeQuiManque()
    {
        // The sheet prints; its supplement cannot hold an entry even in small
        // print. The end of the run says truly what is missing: the
        // supplement, not the sheet.
        essai::Ligne l;
        l.qte = {1, 0, 0, 0, 1, 0, 0, 0};
        l.heures[0] = encodeTime(21, 0);
        essai::AjouteLigne(*dm, patient, l);
        ImpressionFeuilleSupplement = true;
        auto c = commande();
        c->supplement = [](const ContexteFeuille &ctx) {
            auto f = CreeTQRsupplement(ctx, false);
            for (int k = 5; k <= 8; ++k)
                if (auto *boite = dynamic_cast<report::TextElement *>(f->detail().find(QStringLiteral("QRdbDet%1").arg(k))))
                    boite->width = 1;
            return f;
        };
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        // The sheet printed, so its history row is written even though the supplement was refused.
        QCOMPARE(historiques(), 1);
        QCOMPARE(c->Refusees, QStringList{QStringLiteral("DURAND Jean (12)")});
        c->signaleRefus();
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        const QString m = app->prompts.last();
        QVERIFY2(m.startsWith(QStringLiteral("Des feuilles de ce patient ne sont pas imprimées")), qPrintable(m));
        // The entry names the supplement sheet, not the weekly sheet.
        QVERIFY2(m.contains(QStringLiteral("- DURAND Jean (12), feuille supplémentaire : « ")), qPrintable(m));
    }

    void copieEtImpressionUneSeuleMiseEnPage()
    {
        lignesOrganiseur(3);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        // DocumentCopie is the layout used for the PDF copy.
        QCOMPARE(c->DocumentCopie.pageCount(), 1);
        QCOMPARE(c->DocumentCopie.pages[0].items.size(), backend.jobs[0].document.pages[0].items.size());
        for (size_t i = 0; i < c->DocumentCopie.pages[0].items.size(); ++i)
            QVERIFY(c->DocumentCopie.pages[0].items[i] == backend.jobs[0].document.pages[0].items[i]);
    }

    void copieImpossible()
    {
        // A copy that cannot be written is told; the printed sheet and its history row stay.
        lignesOrganiseur(1);
        // A plain file where the copy folder should be, so the folder cannot be created.
        QFile bloque(QDir(RepApplication).filePath(QStringLiteral("piluliers")));
        QVERIFY(bloque.open(QIODevice::WriteOnly));
        bloque.close();
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend.jobs.size()), 1);
        QCOMPARE(historiques(), 1);
        // No copy path is recorded when the write fails.
        QVERIFY(c->FichiersPdf.isEmpty());
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        // The error says that the sheet did print, and only its copy is missing.
        QVERIFY(app->prompts.last().startsWith(QStringLiteral("Le semainier est imprimé, mais sa copie PDF")));
    }

    void plusDeTrenteCases()
    {
        // Numbers 31 and up would name no drug: nothing of that week prints,
        // not even the supplement.
        ImpressionFeuilleSupplement = true;
        // 31 lines, each with an extra time, so that both the sheet and the supplement would have
        // content.
        for (int i = 1; i <= 31; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
            l.ordre = i;
            l.qte = {1, 0, 0, 0, 1, 0, 0, 0};
            l.heures[0] = encodeTime(15, 0);
            essai::AjouteLigne(*dm, patient, l);
        }
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // Neither job reaches the backend.
        QVERIFY(backend.jobs.empty());
        QCOMPARE(historiques(), 0);
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        // The warning names the patient's label after a line break.
        QCOMPARE(app->prompts.last(), QStringLiteral("Attention, le patient a trop de médicaments. Faites le ménage "
                                                     "dans les historiques\n(DURAND Jean (12))"));
    }

    void pageEnImage()
    {
        lignesOrganiseur(3);
        essai::Ligne hp;
        hp.nom = QStringLiteral("DOLIPRANE");
        // An as-needed line that is not marked outside-organizer.
        hp.aubesoin = true;
        essai::AjouteLigne(*dm, patient, hp);
        auto c = commande();
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // Set VELMA_IMAGES to a folder to look at the page.
        const QString dossier = qEnvironmentVariable("VELMA_IMAGES");
        if (!dossier.isEmpty())
            QVERIFY(report::renderPage(backend.jobs[0].document.pages[0], 96)
                        .save(QDir(dossier).filePath(QStringLiteral("semainier-numero.png"))));
        // The line appears once on the page, not repeated per day.
        QVERIFY(backend.jobs[0].document.pages[0].texts().filter(QStringLiteral("DOLIPRANE")).size() == 1);
    }

    void autrePosteEntreEcritureEtFeuille()
    {
        // Another workstation of the pharmacy prints MARTIN Paul's week in
        // the same dossier, between this one's staging of DURAND Jean and
        // the layout of his sheet: it empties the print tables it sees and
        // fills them with its own resident's compartments.
        lignesOrganiseur(2);
        // A second connection to the same database file, standing in for the other workstation.
        fixtures::Ecrivain autre(CheminBase);
        QVERIFY(autre.ouvert());
        auto c = commande();
        // The real factory is kept so the wrapper can call it after tampering with the tables.
        const FabriqueFeuille feuille = c->feuille;
        QStringList reponses;
        // Runs just before the sheet is laid out, after this command has staged its rows.
        c->feuille = [&](const ContexteFeuille &ctx) {
            // Each execute returns text starting with "ok" on success. The replies are checked
            // after the run.
            reponses << autre.execute(QStringLiteral("delete from T_PRINT"))
                     << autre.execute(QStringLiteral("delete from T_DETAILPRINT"));
            for (int j = 1; j <= 14; ++j)
                reponses << autre.execute(QStringLiteral("insert into T_PRINT (NUMERO, DATEETIQ, DETAIL1, DETAIL2, DETAIL3, "
                                                         "DETAIL4, NBCACHET1) values (%1, %2, 'MARTIN-PAUL', "
                                                         "'MARTIN-PAUL', 'MARTIN-PAUL', 'MARTIN-PAUL', 9)")
                                              .arg(j)
                                              .arg(essai::Jour(1)));
            // Lays out the real sheet once the other connection has written its rows.
            return feuille(ctx);
        };
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        for (const QString &r : reponses)
            QVERIFY2(r.startsWith(QStringLiteral("ok")), qPrintable(r));

        const QString texte = pdfTexte(c->NomFichierPdf);
        QVERIFY2(texte.contains(QStringLiteral("DURAND")), qPrintable(texte));
        QVERIFY2(texte.contains(QStringLiteral("MEDICAMENT 2")), qPrintable(texte));
        // None of the foreign marker text reaches this sheet.
        QVERIFY2(!texte.contains(QStringLiteral("MARTIN-PAUL")), qPrintable(texte));
        // The sheet reads this workstation's rows; the other one's stay as it wrote them.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT where DETAIL1 = 'MARTIN-PAUL'")).toInt(), 0);
        // The other connection still sees its 14 rows; its reply has the form "ok <count>".
        QCOMPARE(autre.execute(QStringLiteral("select count(*) from T_PRINT where DETAIL1 = 'MARTIN-PAUL'")), QStringLiteral("ok 14"));
        // Exactly one history row, for this workstation's sheet.
        QCOMPARE(historiques(), 1);
    }

    void uneEcritureDuDossierParFeuille()
    {
        // Staging writes nothing to the shared file: the one write of an
        // accepted sheet is its history row, committed on its own. The
        // file's change counter (bytes 24-27 of its header) counts the
        // commits that reached the dossier.
        lignesOrganiseur(3);
        // Reads the counter as a big-endian 32-bit number from the first 28 bytes. It returns -1
        // when the file cannot be opened or is shorter than that.
        const auto compteur = [] {
            QFile f(CheminBase);
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            const QByteArray h = f.read(28);
            return h.size() < 28 ? -1 : int(quint32(quint8(h[24])) << 24 | quint32(quint8(h[25])) << 16
                                            | quint32(quint8(h[26])) << 8 | quint32(quint8(h[27])));
        };
        const int avant = compteur();
        QVERIFY(avant >= 0);
        auto c = commande();
        // Four consecutive weeks, each printed once.
        for (int s = 0; s < 4; ++s)
            QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 7 * s));
        QCOMPARE(historiques(), 4);
        // One commit per printed week, from its history row alone.
        QCOMPARE(compteur() - avant, 4);
        // A refused job leaves no row and writes nothing.
        backend.refusal = QStringLiteral("Imprimante hors ligne");
        // A refused job returns false and leaves both the history and the counter unchanged.
        QVERIFY(!c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 28));
        QCOMPARE(historiques(), 4);
        QCOMPARE(compteur() - avant, 4);
    }
};

VELMA_MAIN_AVEC_ECRIVAIN(TestSemainierNumero)
#include "test_semainiernumero.moc"
