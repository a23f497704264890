// The lab model "Modèle Biogaran": the list staging laid out for the lab's
// organizer, eleven drugs in its table without numbers or marks, turned
// captions and dates, the QR Code read from "serveurs.ini", its supplement.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/weekly/qrtableau.h"
#include "print/weekly/commandesemainier.h"

#include "controlefeuilles.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using rtl::encodeTime;

// Each test slot gets a new essai::Banc in init and loses it in cleanup, so app, dm, backend and
// patient are copied out of it and are valid only between those two calls.
class TestQrLabo : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Borrowed from banc and not owned here; after cleanup resets banc these pointers dangle until
    // the next init overwrites them.
    fixtures::Application *app = nullptr;
    TDatamodule1 *dm = nullptr;
    report::RecordingPrintBackend *backend = nullptr;
    int patient = 0;

    // Builds a Biogaran-model command with no drug-base module (nullptr), so nothing in these
    // tests can read drug photos.
    std::unique_ptr<CommandeSemainier> commande()
    {
        auto c = std::make_unique<CommandeSemainier>(*dm, nullptr, ModeleSemainier::Biogaran);
        // The wait callback is replaced by a lambda that ignores its int, so whatever the command
        // passes to it has no effect in the test.
        c->attente = [](int) {};
        return c;
    }
    // By default a line has one unit at the first of its eight times and nothing elsewhere, e.g.
    // {1,0,0,0,0,0,0,0}, and is neither outside the organizer nor manual.
    int ligne(const QString &nom, int ordre, std::array<double, 8> qte = {1, 0, 0, 0, 0, 0, 0, 0},
              bool horsPilulier = false, bool manuel = false)
    {
        essai::Ligne l;
        l.nom = nom;
        l.ordre = ordre;
        l.qte = qte;
        l.horsPilulier = horsPilulier;
        l.manuel = manuel;
        return essai::AjouteLigne(*dm, patient, l);
    }
    // Returns "<absent>" when no item has that name, so a missing item and an item with empty text
    // compare differently.
    static QString texte(const report::Page &p, const QString &nom)
    {
        const report::PageItem *it = p.item(nom);
        return it ? it->text : QStringLiteral("<absent>");
    }
    // Opening with WriteOnly truncates any previous serveurs.ini in RepApplication; a QVERIFY
    // failure here returns from this helper only, although the failure is still recorded for the
    // slot.
    void serveurs(const QByteArray &contenu)
    {
        QFile f(QDir(RepApplication).filePath(QStringLiteral("serveurs.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        app = banc->app.get();
        dm = banc->dm.get();
        QVERIFY(dm);
        backend = &banc->backend;
        patient = banc->patient;
    }
    void cleanup() { banc.reset(); }

    // With no extra-time quantities, only one print job is expected from this week.
    void onzeMedicaments()
    {
        // Slots 1 to 11 by name, slot 12 on no one-page sheet; no numbers, no marks.
        for (int i = 1; i <= 12; ++i)
            ligne(QStringLiteral("MEDICAMENT %1").arg(i), i, {i <= 9 ? 1.0 : 0, i > 9 ? 1.0 : 0, 0, 0, 0, 0, 0, 0});
        // Slots 1 to 9 get their unit at the first time and slots 10 to 12 at the second, e.g. i =
        // 10 gives {0,1,0,0,0,0,0,0}, so every slot is in use.
        auto c = commande();
        // On failure the last prompt the command showed becomes the message, which names why the
        // week was not prepared.
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        QCOMPARE(int(backend->jobs.size()), 1);
        const report::Document &doc = backend->jobs[0].document;
        QCOMPARE(doc.title, QStringLiteral("Modèle Biogaran"));
        QCOMPARE(doc.pageCount(), 1);
        const report::Page &p = doc.pages[0];
        QStringList noms;
        for (int n = 1; n <= 11; ++n)
            noms << texte(p, QStringLiteral("QRM%1").arg(n));
        QCOMPARE(noms.size(), 11);
        // "---" is the filler text of an unused slot, so none of the eleven names may be filler.
        QVERIFY2(!noms.contains(QStringLiteral("---")), qPrintable(noms.join('|')));
        QCOMPARE(texte(p, QStringLiteral("QRM12")), QStringLiteral("<absent>"));
        // No number items and no mark items are laid out on this model, so named() finds none of
        // them.
        QVERIFY(p.named(QStringLiteral("QRN1")).empty());
        QVERIFY(p.named(QStringLiteral("qrs01")).empty());
        // Turned captions and dates, read from top to bottom; the first row is the last day.
        const report::PageItem *legende = p.item(QStringLiteral("QRlegende1"));
        QVERIFY(legende);
        QCOMPARE(legende->text, QStringLiteral("MATIN"));
        QCOMPARE(legende->rotation, 270);
        // essai::Lundi starts the week of 18/03/2024, so its last day prints as "DIM. 24 03",
        // turned 270 degrees like the captions.
        const report::PageItem *date = p.item(QStringLiteral("QRdate4"));
        QVERIFY(date);
        QCOMPARE(date->text, QStringLiteral("DIM. 24 03"));
        QCOMPARE(date->rotation, 270);
        // Without "serveurs.ini": no QR Code.
        QVERIFY(p.named(QStringLiteral("QRCode")).empty());
        // The PDF written by the command must carry the drug names as text, checked here with the
        // ninth.
        QVERIFY(fixtures::TextePdf(c->NomFichierPdf).contains(QStringLiteral("MEDICAMENT 9")));
        essai::Images(doc, QStringLiteral("labo"));
    }

    // Three serveurs.ini contents: a Biogaran section with a URL, the same section with an empty
    // key, and another section only; the last two must give an empty text and no QR Code.
    void qrCode_data()
    {
        QTest::addColumn<QByteArray>("fichier");
        QTest::addColumn<QString>("texte");
        QTest::newRow("configuré") << QByteArray("[Biogaran]\nqrcode=https://www.example.org/pilulier\n")
                                   << QStringLiteral("https://www.example.org/pilulier");
        QTest::newRow("clé vide") << QByteArray("[Biogaran]\nqrcode=\n") << QString();
        QTest::newRow("autre service seulement") << QByteArray("[ftp]\nhote=ftp.example.org\n") << QString();
    }
    void qrCode()
    {
        QFETCH(QByteArray, fichier);
        QFETCH(QString, texte);
        serveurs(fichier);
        // The reader is checked on its own first, so a failure tells whether the text read from
        // the file or its use on the page differs.
        QCOMPARE(TexteQRCodeLabo(RepApplication), texte);
        ligne(QStringLiteral("DOLIPRANE"), 1);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi),
                 qPrintable(app->prompts.texts().join(QLatin1Char('|'))));
        const auto codes = backend->jobs.at(0).document.pages[0].named(QStringLiteral("QRCode"));
        // A QRCode item exists exactly when the configured text is non-empty.
        QCOMPARE(!codes.empty(), !texte.isEmpty());
        if (!texte.isEmpty()) {
            QCOMPARE(codes.front()->text, texte);
            QCOMPARE(codes.front()->barcode, report::BarcodeKind::QrCode);
        }
    }

    void compartiments()
    {
        // Morning: 0.5 and 1 make 2 pieces, a manual 2 beside them "+2" in
        // green; noon served by the monthly card: "Voir Mensuel" and crossed
        // out; evening empty: "NEANT", crossed out, count "0". A label of 60
        // characters after its prefixes prints its first 50.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set HOR2 = 2 where NOPATIENT = ?"), {patient});
        essai::Positionne(*dm, patient);
        ligne(QStringLiteral("DEMI"), 1, {0.5, 0, 0, 0, 0, 0, 0, 0});
        ligne(QStringLiteral("UN"), 2, {1, 0, 0, 0, 0, 0, 0, 0});
        // Morning count "2" rather than 1.5 shows the half counts as one piece, and the manual 2
        // is kept out of the count and shown apart as "+2".
        ligne(QStringLiteral("MANUEL"), 3, {2, 0, 0, 0, 0, 0, 0, 0}, true, true);
        // The night line is outside the organizer, hence its "(HP) 1 " prefix of 7 characters; 7
        // plus the 43 label characters kept make the 50 expected after simplified().
        ligne(QStringLiteral("ABCDEFGHIJ KLMNOPQRST UVWXYZ0123 456789ABCD EFGHIJKLMN OPQRSTUV"), 4,
              {0, 0, 0, 1, 0, 0, 0, 0}, true);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi),
                 qPrintable(app->prompts.texts().join(QLatin1Char('|'))));
        const report::Page &p = backend->jobs.at(0).document.pages[0];
        QCOMPARE(texte(p, QStringLiteral("QRcpt1")), QStringLiteral("2"));
        const report::PageItem *manuel = p.item(QStringLiteral("QRNbM1"));
        QVERIFY(manuel);
        QCOMPARE(manuel->text, QStringLiteral("+2"));
        QCOMPARE(manuel->pen.color, QColor(0, 128, 0));
        QCOMPARE(texte(p, QStringLiteral("QRfond2")), QStringLiteral("Voir Mensuel"));
        QVERIFY(!p.named(QStringLiteral("QRBarre2")).empty());
        QCOMPARE(texte(p, QStringLiteral("QRfond3")), QStringLiteral("NEANT"));
        QCOMPARE(texte(p, QStringLiteral("QRcpt3")), QStringLiteral("0"));
        // Only the noon compartment, served by the monthly card, is crossed out; the morning one
        // has doses and none.
        QVERIFY(p.named(QStringLiteral("QRBarre1")).empty());
        const QString nuit = texte(p, QStringLiteral("QRlignes4"));
        QCOMPARE(nuit.simplified(), QStringLiteral("(HP) 1 ABCDEFGHIJ KLMNOPQRST UVWXYZ0123 456789ABCD"));
    }

    void supplement()
    {
        // The supplement: blank captions, the day's date, labels cut at 40,
        // every line of times 5 to 8 marked VALIDE; an unknown quantity is
        // never counted: "??".
        ImpressionFeuilleSupplement = true;
        ligne(QStringLiteral("DOLIPRANE"), 1);
        essai::Ligne l;
        l.nom = QStringLiteral("ABCDEFGHIJ KLMNOPQRST UVWXYZ0123 456789ABCD");
        l.ordre = 2;
        // Quantity at index 4 pairs with heures[0]; 15:00 is that line's extra hour, shown as
        // "15h".
        l.qte = {0, 0, 0, 0, 1, 0, 0, 0};
        l.heures[0] = encodeTime(15, 0);
        essai::AjouteLigne(*dm, patient, l);
        // 999 at index 5 with no hour set gives the quantity nobody can count.
        ligne(QStringLiteral("INCONNU"), 3, {0, 0, 0, 0, 0, 999, 0, 0});
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi),
                 qPrintable(app->prompts.texts().join(QLatin1Char('|'))));
        // Job 0 is the weekly sheet, job 1 the supplement.
        QCOMPARE(int(backend->jobs.size()), 2);
        // The "+" column of the sheet's drug table: the hour of the extra
        // time, the supplement's "??" for the line that gives none.
        const report::Page &feuille = backend->jobs[0].document.pages[0];
        QCOMPARE(texte(feuille, QStringLiteral("QRQ2_5")), QStringLiteral("15h"));
        QCOMPARE(texte(feuille, QStringLiteral("QRQ3_5")), QStringLiteral("??"));
        const report::Page &p = backend->jobs[1].document.pages[0];
        QCOMPARE(texte(p, QStringLiteral("QRlegende1")), QStringLiteral(" "));
        QCOMPARE(texte(p, QStringLiteral("QRdate1")), QStringLiteral("DIM. 24 03"));
        // The supplement keeps 40 characters: "1 " plus 38 of the label, cut inside "456789ABCD".
        QCOMPARE(texte(p, QStringLiteral("QRlignes1")).simplified(), QStringLiteral("1 ABCDEFGHIJ KLMNOPQRST UVWXYZ0123 45678"));
        QCOMPARE(texte(p, QStringLiteral("QRcpt1")), QStringLiteral("1"));
        QCOMPARE(texte(p, QStringLiteral("QRcpt2")), QStringLiteral("??"));
        // Two lines use times 5 to 8 over seven days: 2 × 7 = 14 detail lines marked V.
        QCOMPARE(essai::DetailsEcrits(*dm).filter(QStringLiteral("|V|")).size(), 14);
        // No printed detail row of times 5 and beyond may be left with VALIDE = 0.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_DETAILPRINT where NODISTRI >= 5 "
                                                          "and VALIDE = 0")).toInt(), 0);
    }

    void feuilleLaPlusPleine()
    {
        // Nine lines of forty characters in every compartment, eleven drugs,
        // seven lines outside the organizer, the supplement with six lines a
        // compartment: every text whole in its box.
        ImpressionFeuilleSupplement = true;
        ImpressionAuBesoinSurAlveole = true;
        essai::EntetePleine(*dm, patient);
        // A configured QR Code is part of the fullest sheet, so its item must fit too.
        serveurs("[Biogaran]\nqrcode=https://www.example.org/pilulier\n");
        for (int i = 1; i <= 11; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("PARACETAMOL BIOGARAN %1 MG CPR SECABLE").arg(1000 + i);
            l.ordre = i;
            // i ≤ 9 fill the morning, every line the noon (eleven there), half at evening, two at
            // night, and i ≤ 6 a dose at time 5, which brings the supplement.
            l.qte = {i <= 9 ? 1.0 : 0, 1, 0.5, 2, i <= 6 ? 1.0 : 0, 0, 0, 0};
            l.heures[0] = encodeTime(15, 0);
            l.manuel = i == 2;
            l.apiler = i == 3;
            essai::AjouteLigne(*dm, patient, l);
        }
        for (int i = 1; i <= 7; ++i) {
            essai::Ligne hp;
            hp.nom = QStringLiteral("HORS PILULIER AU NOM LONG %1 SOLUTION").arg(i);
            hp.qte = {0, 0, 0, 0, 0, 0, 1, 0};
            hp.ordre = 40 + i;
            hp.horsPilulier = true;
            hp.aubesoin = i % 3 == 0;
            essai::AjouteLigne(*dm, patient, hp);
        }
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine (12)"), essai::Lundi),
                 qPrintable(app->prompts.last()));
        // A warning prompt would mean something was cut or refused while printing.
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
        // Two pages of compartment lines (eleven at noon), then the supplement.
        QCOMPARE(int(backend->jobs.size()), 3);
        for (const auto &job : backend->jobs) {
            QCOMPARE(job.document.pageCount(), 1);
            // Debordements lists the texts that do not fit their boxes; any entry fails the slot
            // with the list.
            const QStringList d = fixtures::Debordements(job.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        }
        const QStringList defauts = DefautsFeuilles(*backend, app->dossier(), QStringLiteral("DE LA FONTAINE-MARTIN"),
                                                    QStringLiteral("Les Glycines"));
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        essai::Images(backend->jobs[0].document, QStringLiteral("labo-plein"));
        essai::Images(backend->jobs[2].document, QStringLiteral("labo-supplement"));
        // Only two PDF files are expected though three jobs are printed; the first holds the drug
        // names and the patient's full label.
        QCOMPARE(c->FichiersPdf.size(), 2);
        const QString pdf = fixtures::TextePdf(c->FichiersPdf.value(0));
        QVERIFY2(pdf.contains(QStringLiteral("PARACETAMOL BIOGARAN 1011")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine")));
    }
};

QTEST_MAIN(TestQrLabo)
#include "test_qrlabo.moc"
