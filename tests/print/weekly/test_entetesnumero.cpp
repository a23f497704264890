// The page header of the sheets by number (the numbers alone, and with the
// lines outside the organizer in the compartments) and of their supplement,
// for a resident whose every stored text is at its full length: the service
// and room line, the doctor, the pharmacy and the short comment each keep to
// a box of their own, clear of the outside-organizer box, the colour disc,
// the header picture and the page number, and read back from the printed
// page whole or cut after a word with "…".
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/ink.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/weekly/commandesemainier.h"

#include "fixtures/controlepages.h"
#include "fixtures/dossiers.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QtTest>

namespace {

/// The ink of a page's item, all its lines in one rectangle; empty when it prints none.
QRectF EncreDe(const report::PageItem &item)
{
    QRectF r;
    for (const QRectF &l : report::textInkMm(item))
        r |= l;
    return r;
}

/// Whether a rectangle lies within another, give or take the page check's tolerance.
bool Dedans(const QRectF &r, const QRectF &cadre)
{
    const double t = fixtures::kToleranceEncreMm;
    return cadre.adjusted(-t, -t, t, t).contains(r);
}

} // namespace

class TestEntetesNumero : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    essai::Resident resident;

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        TDatamodule1 &dm = *banc->dm;
        for (const char *option : {"IMPRIMERCHAMBRESERVICE", "IMPRIMERDATEPREPARATION", "IMPRIMERNAISSANCESEXE",
                                   "IMPRIMERNOMPHARMACIE"})
            essai::Option(dm, QLatin1String(option), true);
        essai::Reglage(dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls de la Vallée de la Loire"));
        essai::Reglage(dm, QStringLiteral("PHARMACIE"), QStringLiteral("Pharmacie du Centre et de la Gare"));
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        resident = essai::ResidentPleineLongueur(dm, medicaments, 0);
        essai::Positionne(dm, resident.no);
        ImpressionFeuilleSupplement = true;
        TemporisationImprimante = 0;
    }
    void cleanup()
    {
        ImpressionFeuilleSupplement = false;
        banc.reset();
    }

    void lignesEntete_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<bool>("logo");
        for (bool logo : {false, true}) {
            const char *avec = logo ? ", logo" : "";
            QTest::newRow(qPrintable(QStringLiteral("par numéro%1").arg(QLatin1String(avec))))
                << int(ModeleSemainier::Numero) << logo;
            QTest::newRow(qPrintable(QStringLiteral("par numéro + HP%1").arg(QLatin1String(avec))))
                << int(ModeleSemainier::Mixte) << logo;
        }
    }
    void lignesEntete()
    {
        QFETCH(int, modele);
        QFETCH(bool, logo);
        TDatamodule1 &dm = *banc->dm;
        if (logo) {
            QImage image(240, 160, QImage::Format_RGB32);
            image.fill(QColor(40, 90, 160));
            const QString fichier = banc->app->fichier(QStringLiteral("logo.png"));
            QVERIFY(image.save(fichier));
            essai::Reglage(dm, QStringLiteral("LOGODOSSIER"), fichier);
            essai::Reglage(dm, QStringLiteral("LOGOENTETE"), 2);
        }
        CommandeSemainier c(dm, nullptr, ModeleSemainier(modele));
        c.attente = [](int) {};
        QVERIFY(c.PrepareSemaine(resident.nomPrenom(), essai::Lundi));
        QVERIFY2(c.Refusees.isEmpty(), qPrintable(banc->app->prompts.texts().join(QLatin1Char('\n'))));
        // The sheet and its supplement: nothing over anything, nothing off the paper.
        QCOMPARE(int(banc->backend.jobs.size()), 2);
        for (size_t j = 0; j < 2; ++j) {
            const report::Document &doc = banc->backend.jobs[j].document;
            essai::Images(doc, QStringLiteral("entete-modele%1%2-%3").arg(modele).arg(logo ? "-logo" : "").arg(j + 1));
            const QStringList d = fixtures::DefautsPages(doc);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        }

        // The sheet: its identity lines left of the outside-organizer box,
        // beside no picture, disc or page number.
        const report::Page &p = banc->backend.jobs[0].document.pages[0];
        const report::PageItem *cadreHP = p.item(QStringLiteral("cadreHP"));
        QVERIFY(cadreHP);
        for (const char *nom : {"QRDBText32", "QRservice", "QRmedecin", "QRcommentaire"}) {
            const report::PageItem *ligne = p.item(QLatin1String(nom));
            QVERIFY2(ligne, nom);
            const QRectF encre = EncreDe(*ligne);
            QVERIFY2(!encre.isEmpty(), nom);
            QVERIFY2(Dedans(encre, ligne->rect), nom);
            QVERIFY2(Dedans(encre, QRectF(QPointF(0, 0), p.sizeMm)), nom);
            for (const char *autre : {"QRRich", "titreHP", "QRnumeroPage"})
                if (const report::PageItem *a = p.item(QLatin1String(autre)))
                    QVERIFY2(!encre.intersects(EncreDe(*a)), qPrintable(QStringLiteral("%1 / %2").arg(nom, autre)));
            for (const char *autre : {"QRImagePatient", "QRcouleurPatient"})
                if (const report::PageItem *a = p.item(QLatin1String(autre)))
                    QVERIFY2(!encre.intersects(a->rect), qPrintable(QStringLiteral("%1 / %2").arg(nom, autre)));
            // Beside the outside-organizer box, not into it; the mixed sheet's
            // comment stands above it.
            if (QLatin1String(nom) != QLatin1String("QRcommentaire") || modele != int(ModeleSemainier::Mixte))
                QVERIFY2(encre.right() <= cadreHP->rect.left(), nom);
        }
        QCOMPARE(p.item(QStringLiteral("QRcommentaire"))->cutFrom, resident.commentaire);

        // What the printed copy shows there: the whole service line, the
        // comment's beginning up to a word and its mark.
        auto relu = [&](const QString &pdf, const report::Page &page, int numero, const char *nom, const QString &texte) {
            const report::PageItem *item = page.item(QLatin1String(nom));
            return fixtures::RelitTexte(fixtures::TextePdfZone(pdf, numero, item->rect.adjusted(-0.3, -0.3, 0.3, 0.3)),
                                        texte);
        };
        const fixtures::TexteRelu service = relu(c.NomFichierPdf, p, 1, "QRservice", resident.service);
        QVERIFY2(service.etat == fixtures::Relecture::Entier, qPrintable(service.lu));
        const fixtures::TexteRelu commentaire = relu(c.NomFichierPdf, p, 1, "QRcommentaire", resident.commentaire);
        QVERIFY2(commentaire.etat == fixtures::Relecture::CoupeAuMot, qPrintable(commentaire.lu));

        // The supplement: its lines left of the title, its comment under the picture.
        const report::Document &supplement = banc->backend.jobs[1].document;
        const report::Page &s = supplement.pages[0];
        const report::PageItem *titre = s.item(QStringLiteral("titre"));
        QVERIFY(titre);
        for (const char *nom : {"QRchambre", "QRservice", "QRmedecin", "QRPrepare", "QRcommentaire"}) {
            const report::PageItem *ligne = s.item(QLatin1String(nom));
            QVERIFY2(ligne, nom);
            const QRectF encre = EncreDe(*ligne);
            QVERIFY2(Dedans(encre, ligne->rect), nom);
            QVERIFY2(Dedans(encre, QRectF(QPointF(0, 0), s.sizeMm)), nom);
            QVERIFY2(!encre.intersects(EncreDe(*titre)), nom);
            if (const report::PageItem *photo = s.item(QStringLiteral("QRImagePatient")))
                QVERIFY2(!encre.intersects(photo->rect), nom);
        }
        const QString pdf = QDir(banc->app->dossier()).filePath(QStringLiteral("supplement.pdf"));
        QVERIFY(report::writePdf(supplement, pdf));
        QVERIFY(relu(pdf, s, 1, "QRservice", resident.service).etat == fixtures::Relecture::Entier);
        QVERIFY(relu(pdf, s, 1, "QRcommentaire", resident.commentaire).etat == fixtures::Relecture::CoupeAuMot);
    }
};

QTEST_MAIN(TestEntetesNumero)
#include "test_entetesnumero.moc"
