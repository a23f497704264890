// The monthly print window, offscreen with the recording print backend:
// preview closed or printed from, direct prints of several dose times,
// eight sheets in one second, a refused job, a sheet left out of the run, a cancelled dialog, the
// end-of-prescription check on the 28th day, and the window's own choices.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/printbackend.h"
#include "platform/rtl/format.h"
#include "print/monthly/printmensuel.h"

#include "fixtures/bancimpression.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pages.h"
#include "fixtures/pdf.h"
#include "mensuelessai.h"
#include "fixtures/semaineessai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QtTest>

using rtl::encodeDate;
using rtl::encodeTime;

namespace {

using mensuel::Debut;
using mensuel::Jour;

} // namespace

class TestPrintMensuel : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    // These references alias banc's members, so they follow whatever banc.ouvre sets up in init.
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    // Patient numbers, set again in each init.
    int durand = 0, martin = 0;

    std::unique_ptr<TFprintMensuel> fenetre()
    {
        // Builds a window that lists every patient and whose steps do not wait. Its start date is
        // 1 March 2021, which the expected history rows show as 01/03/2021.
        auto w = std::make_unique<TFprintMensuel>(*dm, nullptr);
        w->travail.liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        w->travail.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
        w->JvDate->setDate(QDate(2021, 3, 1));
        return w;
    }
    void coche(TFprintMensuel &w, const QString &debut)
    {
        // Ticks every patient whose label starts with debut. "MARTIN" would also tick
        // "MARTIN-DUVAL".
        for (int i = 0; i < w.travail.liste.count(); ++i)
            if (w.cadre->texte(i).startsWith(debut))
                w.cadre->coche(i, true);
    }
    QStringList historiques()
    {
        db::Dataset q(&dm->ADOConnection1);
        q.setSql(QStringLiteral("select * from T_HISTOIMPRESSION order by NOIMPRESSION"));
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.FieldByName(QStringLiteral("NOMPATIENT")).asString())
                     .arg(rtl::DateToStr(q.FieldByName(QStringLiteral("DATESEMAINIER")).asDateTime()))
                     .arg(q.FieldByName(QStringLiteral("MENSUEL")).asInteger())
                     .arg(q.FieldByName(QStringLiteral("NBJOUR")).asInteger());
        return l;
    }
    /// Only the morning and evening boxes ticked.
    static void matinEtSoir(TFprintMensuel &w)
    {
        // Unticks every dose-time box first, as choixDeLaFenetre checks, then ticks boxes 0 and 2
        // only.
        w.BtnDecocher->click();
        w.CBhoraires[0]->setChecked(true);
        w.CBhoraires[2]->setChecked(true);
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        banc.reglagesTirage();
        // The refusal and the two globals are reset here and again in cleanup, so no test inherits
        // another's printer refusal, start date or order.
        backend.refusal.clear();
        DateDebutImpression = 0;
        OrdrePilulierMensuel = 1;

        // Morning and evening, twelve lines: each sheet is followed by a supplement.
        durand = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        for (int i = 1; i <= 12; ++i)
            essai::AjouteLigne(*dm, durand, mensuel::Ligne(QStringLiteral("MEDICAMENT %1").arg(i), i, {1, 0, 1, 0, 0, 0, 0, 0}));
        // One morning line only, so MARTIN gets a single sheet.
        martin = essai::Patient(*dm, QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("3"));
        essai::AjouteLigne(*dm, martin, mensuel::Ligne(QStringLiteral("ATARAX"), 1, {1, 0, 0, 0, 0, 0, 0, 0}));
    }
    void cleanup()
    {
        banc.ferme();
        DateDebutImpression = 0;
        OrdrePilulierMensuel = 1;
    }

    void apercuEtImpression_data()
    {
        QTest::addColumn<bool>("apercu");
        QTest::addColumn<bool>("imprimeDepuisApercu");
        QTest::addColumn<int>("rangs");
        // rangs is the count of history rows and PDF copies: none when the preview is closed
        // without printing, one per sheet otherwise.
        QTest::newRow("aperçu fermé") << true << false << 0;
        QTest::newRow("imprimé depuis l'aperçu") << true << true << 2;
        QTest::newRow("impression directe") << false << false << 2;
    }
    void apercuEtImpression()
    {
        QFETCH(bool, apercu);
        QFETCH(bool, imprimeDepuisApercu);
        QFETCH(int, rangs);
        // Scripts the preview windows: shown or not, and printed from or closed.
        fixtures::ScriptImpression(app->fenetres, apercu, imprimeDepuisApercu);
        auto w = fenetre();
        w->show();
        coche(*w, QStringLiteral("DURAND"));
        matinEtSoir(*w);
        w->BImprimer->click();
        // Morning and evening sheets, each with its supplement.
        QCOMPARE(app->fenetres.count(QStringLiteral("Apercu")), apercu ? 4 : 0);
        QCOMPARE(int(backend.jobs.size()), apercu && !imprimeDepuisApercu ? 0 : 4);
        // Two supplements are counted whether or not anything reached the printer.
        QCOMPARE(w->travail.Supplements, 2);
        const QStringList h = historiques();
        QCOMPARE(h.size(), rangs);
        QCOMPARE(w->travail.FichiersPdf.size(), rangs);
        if (rangs == 0)
            return;
        // One row per sheet, none for the supplements.
        const QString rang = QStringLiteral("DURAND Jean (12) (Mensuel)|01/03/2021|-1|28");
        QCOMPARE(h, (QStringList{rang, rang}));
        const QString matin = fixtures::TextePdf(w->travail.FichiersPdf[0]);
        const QString soir = fixtures::TextePdf(w->travail.FichiersPdf[1]);
        QVERIFY2(matin.contains(QStringLiteral("MATIN")), qPrintable(matin));
        QVERIFY(soir.contains(QStringLiteral("SOIR")));
        QVERIFY(!soir.contains(QStringLiteral("MATIN")));
        QVERIFY(matin.contains(QStringLiteral("Page 1/2")));
        // The morning copy's file name starts with 'M'.
        QVERIFY(QFileInfo(w->travail.FichiersPdf[0]).fileName().startsWith(QLatin1Char('M')));
    }

    // Another workstation renamed a resident after this one loaded its
    // patients: the window opens on the dossier as it is now, and the card
    // carries the new name.
    void patientsRelusALOuverture()
    {
        {
            // The other connection is scoped, so it is closed before the window loads its
            // patients.
            db::Connection autre;
            autre.open(CheminBase);
            autre.exec(QStringLiteral("update T_PATIENT set NOM = 'MARTIN-DUVAL' where NOPATIENT = ?"), {martin});
        }
        auto w = fenetre();
        w->show();
        coche(*w, QStringLiteral("MARTIN-DUVAL"));
        w->BImprimer->click();
        QCOMPARE(w->travail.FichiersPdf.size(), 1);
        const QString texte = fixtures::TextePdf(w->travail.FichiersPdf[0]);
        QVERIFY2(texte.contains(QStringLiteral("MARTIN-DUVAL")), qPrintable(texte));
    }

    void huitFeuillesDansLaSeconde()
    {
        // Every dose time, the extra ones at their hours; the clock stands still.
        essai::Ligne l = mensuel::Ligne(QStringLiteral("TOUT"), 1, {1, 1, 1, 1, 1, 1, 1, 1});
        l.heures = {encodeTime(10, 0), encodeTime(15, 0), encodeTime(17, 0), encodeTime(22, 30)};
        essai::AjouteLigne(*dm, martin, l);
        auto w = fenetre();
        w->show();
        coche(*w, QStringLiteral("MARTIN"));
        w->BImprimer->click();
        QCOMPARE(int(backend.jobs.size()), 8);
        QCOMPARE(historiques().size(), 8);
        const QStringList pdfs = w->travail.FichiersPdf;
        QCOMPARE(pdfs.size(), 8);
        // Eight distinct paths: files made within the same second must still get different names.
        QCOMPARE(QSet<QString>(pdfs.begin(), pdfs.end()).size(), 8);
        // Titles in the order of the files: the four named times, then the hours in rising order.
        const QStringList titres{"MATIN", "MIDI", "SOIR", "NUIT", "10:00", "15:00", "17:00", "22:30"};
        for (int i = 0; i < 8; ++i) {
            QVERIFY(QFileInfo::exists(pdfs[i]));
            QVERIFY2(fixtures::TextePdf(pdfs[i]).contains(titres[i]), qPrintable(titres[i]));
        }
    }

    void travailRefuse()
    {
        // The printer refuses: told once, no row, no copy, nothing more sent.
        backend.refusal = QStringLiteral("Imprimante hors ligne.");
        auto w = fenetre();
        w->show();
        // Button4 ticks both patients, as choixDeLaFenetre shows.
        w->cadre->Button4->click();
        w->BImprimer->click();
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QCOMPARE(app->prompts.last(), QStringLiteral("Imprimante hors ligne."));
        QVERIFY(historiques().isEmpty());
        QVERIFY(w->travail.FichiersPdf.isEmpty());
        // No supplement is counted when the job is refused.
        QCOMPARE(w->travail.Supplements, 0);
    }

    void feuilleRefuseeLaisseeDeCote()
    {
        // Twenty residents; the fifth has a label of figures only that no size
        // nor wrapping can hold, and which a cut would turn into another
        // number. His sheet is left out, the others print, with their rows
        // and copies, and the end of the run names him and the sheet.
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PATIENT"));
        for (int i = 1; i <= 20; ++i) {
            // Zero-padded names RESIDENT 01 to RESIDENT 20, so "RESIDENT 05" matches no other
            // name. Label numbers are 101 to 120, 105 for the fifth.
            const int no = essai::Patient(*dm, QStringLiteral("RESIDENT %1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("Jean"), QString::number(100 + i));
            // The fifth drug name is "1234567890" repeated forty times, 400 characters.
            const QString nom = i == 5 ? QStringLiteral("1234567890").repeated(40) : QStringLiteral("ATARAX");
            essai::AjouteLigne(*dm, no, mensuel::Ligne(nom, 1));
        }
        auto w = fenetre();
        w->show();
        w->cadre->Button4->click();
        matinEtSoir(*w);
        w->BImprimer->click();
        // Nineteen jobs: one sheet for each of the other nineteen residents.
        QCOMPARE(int(backend.jobs.size()), 19);
        const QStringList h = historiques();
        QCOMPARE(h.size(), 19);
        QVERIFY(!h.join(QLatin1Char('\n')).contains(QStringLiteral("RESIDENT 05")));
        QCOMPARE(w->travail.FichiersPdf.size(), 19);
        QCOMPARE(w->travail.FeuillesImprimees, 19);
        QCOMPARE(w->travail.Refusees, QStringList{QStringLiteral("RESIDENT 05 Jean (105)")});
        // Told once, at the end: the run was not held up.
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QVERIFY2(app->prompts.last().startsWith(QStringLiteral("La feuille de ce patient n'est pas imprimée")),
                 qPrintable(app->prompts.last()));
        QVERIFY2(QRegularExpression(QStringLiteral("\\n- RESIDENT 05 Jean \\(105\\), feuille « [^»]+ » : « 1234567890"))
                     .match(app->prompts.last())
                     .hasMatch(),
                 qPrintable(app->prompts.last()));
        // Index 4 holds RESIDENT 06: the fifth left no file, and the others keep their order.
        QVERIFY(fixtures::TextePdf(w->travail.FichiersPdf[4]).contains(QStringLiteral("RESIDENT 06")));
    }

    void dossierVerrouille()
    {
        // Another workstation holds the dossier: one message, nothing printed, the dossier unchanged.
        db::Connection::setBusyTimeoutMs(50);
        auto w = fenetre();
        w->show();
        coche(*w, QStringLiteral("DURAND"));
        // Snapshot of the base taken before the click, compared after the lock is gone.
        const QString avant = fixtures::Releve(CheminBase);
        {
            db::Connection autre;
            autre.open(CheminBase);
            QSqlQuery q(autre.database());
            // The other connection holds an exclusive transaction during the click and rolls it
            // back before its scope ends.
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            w->BImprimer->click();
            q.exec(QStringLiteral("ROLLBACK"));
        }
        db::Connection::setBusyTimeoutMs(5000);
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QVERIFY2(app->prompts.last().contains(QStringLiteral("un autre poste")), qPrintable(app->prompts.last()));
        QVERIFY(backend.jobs.empty());
        QCOMPARE(fixtures::Releve(CheminBase), avant);
    }

    void dialogueAnnule()
    {
        // A cancelled dialog: nothing sent, no history row, no message at all.
        fixtures::ScriptImpressionAnnulee(app->fenetres);
        auto w = fenetre();
        w->show();
        w->cadre->Button4->click();
        w->BImprimer->click();
        QVERIFY(backend.jobs.empty());
        QVERIFY(historiques().isEmpty());
        QVERIFY(app->prompts.texts().isEmpty());
    }

    void finOrdonnanceAuVingtHuitiemeJour_data()
    {
        // The renewal date falls on day 27 of the card, with one alert, or on day 28, the card's
        // last day, with none.
        QTest::addColumn<int>("jour");   // day of the card of the renewal date
        QTest::addColumn<int>("alertes");
        QTest::newRow("avant le dernier jour") << 27 << 1;
        QTest::newRow("le dernier jour") << 28 << 0;
    }
    void finOrdonnanceAuVingtHuitiemeJour()
    {
        QFETCH(int, jour);
        QFETCH(int, alertes);
        // Turned off so the end-of-prescription check runs.
        essai::Option(*dm, QStringLiteral("NEPASTESTERFINORDO"), false);
        essai::Ligne l = mensuel::Ligne(QStringLiteral("RENOUVELER"), 2, {1, 0, 0, 0, 0, 0, 0, 0});
        // Day 1 is Debut itself, so day 28 is Debut + 27.
        l.dateRenouvelle = Debut + (jour - 1);
        essai::AjouteLigne(*dm, martin, l);
        auto w = fenetre();
        w->show();
        coche(*w, QStringLiteral("MARTIN"));
        w->BImprimer->click();
        QCOMPARE(app->fenetres.count(QStringLiteral("TFtestfinOrdo")), alertes);
        QCOMPARE(int(backend.jobs.size()), 1);   // the check never stops the run
    }

    void choixDeLaFenetre()
    {
        {
            auto w = fenetre();
            w->show();
            QCOMPARE(w->windowTitle(), QStringLiteral("Pilulier mensuel"));
            QCOMPARE(w->cadre->ComboTri->itemText(1), QStringLiteral("Trier par numéro de chambre"));
            QVERIFY(w->RGordre[1]->isChecked());   // the default order: right, then up
            for (QCheckBox *b : w->CBhoraires)
                QVERIFY(b->isChecked());
            w->cadre->Button4->click();
            w->BtnDecocher->click();
            for (QCheckBox *b : w->CBhoraires)
                QVERIFY(!b->isChecked());
            QVERIFY(w->cadre->coche(0) && w->cadre->coche(1));   // patient ticks stay
            w->JvDate->setDate(QDate(2021, 4, 5));
            w->RGordre[0]->setChecked(true);
            // A picture is saved only when VELMA_PNG_DIR is set.
            const QString dir = qEnvironmentVariable("VELMA_PNG_DIR");
            if (!dir.isEmpty())
                QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("fenetre-mensuel.png"))));
            // The date and order chosen above are checked in a new window after this one is
            // rejected.
            w->reject();
        }
        // Built directly, not with fenetre(), which would set the date back to 1 March.
        TFprintMensuel again(*dm, nullptr);
        QCOMPARE(again.JvDate->date(), QDate(2021, 4, 5));
        QVERIFY(again.RGordre[0]->isChecked());
    }
};

QTEST_MAIN(TestPrintMensuel)
#include "test_printmensuel.moc"
