// The audit-trail viewer and its printed list: the period it opens on, the
// period kept across the print dialog and the preview, and the list printed
// to PDF and read back.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "platform/db/datasetmodel.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "shell/listeevenement.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using fixtures::Application;

namespace {

// Today for the fixed clock of fixtures::Application: 15/03/2024 10:30.
const QDate kAujourdhui(2024, 3, 15);

// Inserts one trail row directly, converting the timestamp with rtl::fromDateTime; the user
// defaults to ADMIN.
void Evenement(db::Connection &c, const QDateTime &quand, const QString &texte, const QString &qui = "ADMIN")
{
    c.exec("insert into T_trace (DATEEVEN, LIBELLE, NOMUTIL) values (:d, :l, :u)",
           {rtl::fromDateTime(quand), texte, qui});
}

// Labels of column 1 in the model's row order, which the checks below expect to be newest first.
QStringList Grille(TFlistEvenement &w)
{
    QStringList l;
    for (int r = 0; r < w.Modele->rowCount(); ++r)
        l << w.Modele->data(w.Modele->index(r, 1)).toString();
    return l;
}

QString Capture(const QString &nom)
{
    return QDir::temp().filePath(nom);
}

} // namespace

class TestListeEvenement : public QObject {
    Q_OBJECT
private slots:
    void periodeParDefaut();
    void periodeGardee();
    void listeImprimee();
    void periodeVide();
};

void TestListeEvenement::periodeParDefaut()
{
    Application app;
    auto dm = app.ouvreDossier();
    // AjoutTrace records the global current user, which is cleared at the end.
    UtilisateurCourant = "MARIE";
    // Written now, at 10:30 today, through the module: in the default period.
    dm->AjoutTrace("Modification du patient DUPONT Jean");
    // These bracket the default range of 365 days back to tomorrow. The event at exactly midnight
    // 365 days back is included, one at 23:00 the day before is not, and one second past midnight
    // at the upper date is also excluded.
    Evenement(dm->ADOConnection1, QDateTime(kAujourdhui.addDays(-365), QTime(0, 0)), "Il y a un an, à minuit");
    Evenement(dm->ADOConnection1, QDateTime(kAujourdhui.addDays(-366), QTime(23, 0)), "Avant la période");
    Evenement(dm->ADOConnection1, QDateTime(kAujourdhui.addDays(1), QTime(0, 0, 1)), "Après la période");

    TFlistEvenement w(*dm);
    QCOMPARE(w.Jvdate1->date(), kAujourdhui.addDays(-365));
    QCOMPARE(w.Jvdate2->date(), kAujourdhui.addDays(1));
    QCOMPARE(Grille(w), (QStringList{"Modification du patient DUPONT Jean", "Il y a un an, à minuit"}));
    // The date column shows minutes without seconds.
    QCOMPARE(w.Modele->data(w.Modele->index(0, 0)).toString(), QString("15/03/2024 10:30"));
    QCOMPARE(w.Modele->data(w.Modele->index(0, 2)).toString(), QString("MARIE"));
    QCOMPARE(w.Grille->columnWidth(0), 200);
    QCOMPARE(w.Modele->headerData(1, Qt::Horizontal).toString(), QString("Evènement"));
    UtilisateurCourant.clear();
}

void TestListeEvenement::periodeGardee()
{
    Application app;
    auto dm = app.ouvreDossier();
    Evenement(dm->ADOConnection1, QDateTime(QDate(2024, 2, 10), QTime(9, 0)), "Février");
    Evenement(dm->ADOConnection1, QDateTime(QDate(2024, 3, 10), QTime(9, 0)), "Mars");
    fixtures::DialogueImpression dialogue;
    report::RecordingPrintBackend backend;
    report::setPrintBackend(&backend);
    TFlistEvenement w(*dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Jvdate1->setDate(QDate(2024, 2, 1));
    w.Jvdate2->setDate(QDate(2024, 2, 28));
    w.BtnAfficher->click();
    QCOMPARE(Grille(w), QStringList{"Février"});

    // The preview, then the print dialog cancelled: the window comes back
    // active on the period the pharmacist chose.
    fixtures::ScriptImpression(app.fenetres, true);
    w.ActImprimer->trigger();
    fixtures::ScriptImpressionAnnulee(app.fenetres);
    w.ActImprimer->trigger();
    w.activateWindow();
    QApplication::processEvents();
    QCOMPARE(w.Jvdate1->date(), QDate(2024, 2, 1));
    QCOMPARE(w.Jvdate2->date(), QDate(2024, 2, 28));
    QCOMPARE(Grille(w), QStringList{"Février"});
    QCOMPARE(app.fenetres.ouvertes, (QStringList{"TFprintDialog", "Apercu", "TFprintDialog"}));
    // Neither a preview nor a cancelled dialog sends a job to the backend.
    QVERIFY(backend.jobs.empty());
    report::setPrintBackend(nullptr);
}

void TestListeEvenement::listeImprimee()
{
    Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    // Two months of a busy dossier, some long texts, users of every length.
    const QString longue = "Modification de la prescription de DE LA ROCHEFOUCAULD-LIANCOURT Marie-Thérèse : "
                           "DOLIPRANE 1000MG CPR 1/2 matin, 3/4 soir, du 01/03/2024 au 31/03/2024, "
                           "remarque : à écraser dans la compote, ne pas donner sous 38,5 °C, prévenir l'IDE";
    // The long label is asserted to fit in 255 characters.
    QVERIFY(longue.size() <= 255);
    for (int i = 0; i < 90; ++i) {
        // Two events per day, at 8 h and 14 h, with the minute taken from i%60 and 15 seconds. For
        // example, i=89 gives day offset 44 at 14:29:15, the newest event.
        const QDateTime quand(QDate(2024, 1, 10).addDays(i / 2), QTime(8 + (i % 2) * 6, i % 60, 15));
        // When i%7 is 3, the long text is used; the other labels are numbered from 001, padded to
        // three digits. Every fifth event uses the hyphenated user name.
        Evenement(c, quand, i % 7 == 3 ? longue : QString("Evènement n° %1").arg(i + 1, 3, 10, QChar('0')),
                  i % 5 == 0 ? "PHARMACIEN-REMPLAÇANT" : "ADMIN");
    }
    Evenement(c, QDateTime(QDate(2023, 12, 31), QTime(23, 0)), "Hors période");
    fixtures::DialogueImpression dialogue;
    // Ticking duplex in the fixture dialog must reach the job's settings.
    dialogue.dialogue().CBrectoVerso->setChecked(true);
    report::RecordingPrintBackend backend;
    report::setPrintBackend(&backend);
    fixtures::ScriptImpression(app.fenetres);
    TFlistEvenement w(*dm);
    w.Jvdate1->setDate(QDate(2024, 1, 1));
    w.Jvdate2->setDate(QDate(2024, 3, 16));
    w.BtnAfficher->click();
    QCOMPARE(w.Modele->rowCount(), 90);
    const SortieImpression s = w.Imprimer();
    report::setPrintBackend(nullptr);
    QVERIFY(s.imprime());
    QCOMPARE(int(backend.jobs.size()), 1);
    const report::Document &doc = backend.jobs[0].document;
    QVERIFY(backend.jobs[0].settings.duplex);
    QVERIFY(doc.pageCount() >= 2);
    const QStringList d = fixtures::Debordements(doc);
    QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
    QCOMPARE(doc.pages.front().named("QRtitre").size(), size_t(1));
    // The first page is A4 in millimetres.
    QCOMPARE(doc.pages.front().sizeMm, QSizeF(210, 297));

    const QString pdf = Capture("velma-liste-evenements.pdf");
    QVERIFY(report::writePdf(doc, pdf));
    const QString texte = fixtures::TextePdf(pdf);
    QVERIFY2(texte.contains("Evenements"), qPrintable(texte.left(400)));
    QVERIFY(texte.contains("Période du 01/01/2024 au 16/03/2024"));
    QVERIFY(texte.contains("Evènement"));
    QVERIFY(texte.contains("Utilisateur"));
    QVERIFY(texte.contains("Page 1"));
    QVERIFY(texte.contains("Page 2"));
    QVERIFY(texte.contains("15/03/2024"));   // the date at the foot
    // A long user name goes on two lines, broken after its hyphen.
    QVERIFY(texte.contains("PHARMACIEN-"));
    QVERIFY(texte.contains("REMPLAÇANT"));
    QVERIFY(!texte.contains("Hors période"));
    // Newest first: the 90th event (23/02/2024 14:29:15) before the first.
    const qsizetype dernier = texte.indexOf("23/02/2024 14:29:15"), premier = texte.indexOf("10/01/2024 08:00:15");
    QVERIFY2(dernier >= 0 && premier > dernier, qPrintable(texte.left(800)));
    QVERIFY(texte.indexOf("Evènement n° 090") < texte.indexOf("Evènement n° 089"));
    QVERIFY(texte.indexOf("Evènement n° 002") < texte.indexOf("Evènement n° 001"));
    // Every event once.
    for (int i = 1; i <= 90; ++i)
        if ((i - 1) % 7 != 3)
            QCOMPARE(int(texte.count(QString("Evènement n° %1").arg(i, 3, 10, QChar('0')))), 1);

    // A look at the first page, and at the window.
    QImage page = report::renderPage(doc.pages.front(), 96);
    QVERIFY(page.save(Capture("velma-liste-evenements.png")));
    w.resize(900, 500);
    QVERIFY(w.grab().save(Capture("velma-fenetre-evenements.png")));
}

void TestListeEvenement::periodeVide()
{
    Application app;
    auto dm = app.ouvreDossier();
    Evenement(dm->ADOConnection1, QDateTime(QDate(2024, 3, 10), QTime(9, 0)), "Mars");
    fixtures::DialogueImpression dialogue;
    report::RecordingPrintBackend backend;
    report::setPrintBackend(&backend);
    fixtures::ScriptImpression(app.fenetres);
    TFlistEvenement w(*dm);
    w.Jvdate1->setDate(QDate(2023, 1, 1));
    w.Jvdate2->setDate(QDate(2023, 2, 1));
    w.BtnAfficher->click();
    QCOMPARE(w.Modele->rowCount(), 0);
    // Triggering the action on an empty grid still sends one job: a single page with the title and
    // period, and no label or date fields.
    w.ActImprimer->trigger();
    report::setPrintBackend(nullptr);
    QCOMPARE(int(backend.jobs.size()), 1);
    const report::Document &doc = backend.jobs[0].document;
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.pages.front().named("QRtitre").front()->text, QString("Evenements"));
    QCOMPARE(doc.pages.front().named("QRperiode").front()->text, QString("Période du 01/01/2023 au 01/02/2023"));
    QVERIFY(doc.pages.front().named("QRLibelle").empty());
    QVERIFY(doc.pages.front().named("QRDate").empty());
}

QTEST_MAIN(TestListeEvenement)
#include "test_listeevenement.moc"
