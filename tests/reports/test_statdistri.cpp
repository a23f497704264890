// "Statistiques de distribution": which lines count and how many pieces
// over a period, the drug base's codes, the tab-separated file against its
// golden copy, a file that cannot be written, the report "Produits
// distribués" through the recording backend.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/db/connection.h"
#include "platform/rtl/cp1252.h"
#include "platform/ui/commande.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/opener.h"
#include "reports/fstatdistri.h"
#include "reports/statdistri.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/pages.h"
#include "fixtures/semaineessai.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The period used throughout, 1 to 8 March 2024, both days included, so 8 days.
const rtl::TDateTime Premier = rtl::encodeDate(2024, 3, 1);
const rtl::TDateTime Huitieme = rtl::encodeDate(2024, 3, 8);

// One tablet morning and evening every day since the start, no end.
essai::Ligne matinSoir(rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1), const QString &cip = fixtures::kDoliprane.cip)
{
    // Slots 0 and 2 hold one tablet each, so two pieces a day: 16 over the 8-day period.
    essai::Ligne l;
    l.nom = QStringLiteral("DOLIPRANE 1000MG CPR");
    l.cip = cip;
    l.debut = debut;
    l.qte = {1, 0, 1, 0, 0, 0, 0, 0};
    return l;
}

RequeteListe toutLeMonde()
{
    // Every patient, with the select and order parts as separate pieces and no parameters;
    // listeFiltree adds a where piece and a named parameter.
    return {{QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")}, {}};
}

// VELMA_SOURCE_DIR is a compile-time macro, so the golden files are read from the source tree.
QString dossierDonnees() { return QStringLiteral(VELMA_SOURCE_DIR "/tests/reports/donnees"); }

} // namespace

class TestStatDistri : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    std::unique_ptr<TDataModuleDib> dib;
    // Answers file dialogs from its answers queue and records each dialog in shown; an empty queue
    // acts as a cancel.
    ui::ScriptedFileDialogs dialogues;
    // Records the paths the program asks the desktop to open, in opened, instead of opening them.
    ui::RecordingOpener ouvreur;
    TDatamodule1 &dm() { return *banc->dm; }
    db::Connection &c() { return banc->dm->ADOConnection1; }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
        // Both scripted objects are reset before being installed, so answers or records left by a
        // previous test do not carry over.
        dialogues = {};
        ouvreur = {};
        ui::setFileDialogs(&dialogues);
        ui::setOpener(&ouvreur);
    }
    void cleanup()
    {
        // The global hooks are removed before the bench goes, so they never point to objects of a
        // finished test.
        ui::setFileDialogs(nullptr);
        ui::setOpener(nullptr);
        dib.reset();
        banc.reset();
    }

    // One line of the main list's patient over a period: its count of lines
    // and its total, from the first day to the last inclusive.
    void uneLigne_data()
    {
        QTest::addColumn<double>("debut");
        QTest::addColumn<QVariant>("fin");          // a date, 0, or null
        QTest::addColumn<QString>("archive");       // NUMEROORDO
        QTest::addColumn<double>("q1");
        QTest::addColumn<double>("dernier");
        QTest::addColumn<int>("lignes");            // 0: the drug is not listed
        QTest::addColumn<QString>("total");
        const double jan = rtl::encodeDate(2024, 1, 1);
        // Worked totals at two pieces a day: no end gives 8 days × 2 = 16. A start on the 2nd
        // gives 7 × 2 = 14, and a start on the last day gives 2.
        QTest::newRow("sans fin (0), 1er au 8") << jan << QVariant(0.0) << QString() << 1.0 << Huitieme << 1 << "16";
        QTest::newRow("sans fin (NULL)") << jan << QVariant() << QString() << 1.0 << Huitieme << 1 << "16";
        QTest::newRow("commence le 2e jour") << Premier + 1 << QVariant(0.0) << QString() << 1.0 << Huitieme << 1
                                             << "14";
        QTest::newRow("commence le dernier jour") << Huitieme << QVariant(0.0) << QString() << 1.0 << Huitieme << 1
                                                  << "2";
        QTest::newRow("période d'un jour") << jan << QVariant(0.0) << QString() << 1.0 << Premier << 1 << "2";
        // An end on the 3rd counts 1 to 3 March, 6 pieces; an end the day before the period means
        // the drug is not listed.
        QTest::newRow("finit le 3") << jan << QVariant(Premier + 2) << QString() << 1.0 << Huitieme << 1 << "6";
        QTest::newRow("finie la veille") << jan << QVariant(Premier - 1) << QString() << 1.0 << Huitieme << 0 << "";
        QTest::newRow("commence après") << Huitieme + 1 << QVariant(0.0) << QString() << 1.0 << Huitieme << 0 << "";
        // An archive date of 04/03/2024 counts up to the 4th included, 4 days × 2 = 8; archived
        // before the period, the line is not counted.
        QTest::newRow("archivée le 4") << jan << QVariant(0.0) << QStringLiteral("04/03/2024") << 1.0 << Huitieme << 1
                                       << "8";
        QTest::newRow("archivée avant") << jan << QVariant(0.0) << QStringLiteral("29/02/2024") << 1.0 << Huitieme << 0
                                        << "";
        QTest::newRow("999 n'ajoute rien") << jan << QVariant(0.0) << QString() << 999.0 << Huitieme << 1 << "8 (?" "?)";
        // A quarter in the morning plus one in the evening: 8 × 1.25 = 10.
        QTest::newRow("demi-comprimés arrondis") << jan << QVariant(0.0) << QString() << 0.25 << Huitieme << 1 << "10";
    }
    void uneLigne()
    {
        QFETCH(double, debut);
        QFETCH(QVariant, fin);
        QFETCH(QString, archive);
        QFETCH(double, q1);
        QFETCH(double, dernier);
        QFETCH(int, lignes);
        QFETCH(QString, total);
        essai::Ligne l = matinSoir(debut);
        l.numeroOrdo = archive;
        l.qte[0] = q1;
        const int no = essai::AjouteLigne(dm(), banc->patient, l);
        // DATEFIN is written after the insert so that the column can hold a date, 0 or SQL NULL,
        // as the row's QVariant gives.
        c().exec(QStringLiteral("update T_PRESCRIPTION set DATEFIN = ? where NOPRESCRIP = ?"), {fin, no});
        // The patient list query, the drug base and the inclusive period together give one result
        // line per drug.
        const Distribution d = CalculeDistribution(dm(), dib.get(), toutLeMonde(), Premier, dernier);
        if (lignes == 0) {
            QVERIFY(d.lignes.empty());
            return;
        }
        QCOMPARE(int(d.lignes.size()), 1);
        QCOMPARE(d.lignes[0].lignes, lignes);
        QCOMPARE(d.lignes[0].texteTotal(), total);
        // The 13-digit code comes from the drug base for Doliprane's code.
        QCOMPARE(d.lignes[0].cip13, fixtures::kDoliprane.cip13);
    }

    // Only the main list's patients count, for the list of drugs and for
    // their lines alike; a patient's absent weekdays give nothing.
    void listeFiltree()
    {
        const int martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"));
        essai::AjouteLigne(dm(), banc->patient, matinSoir());
        essai::AjouteLigne(dm(), martin, matinSoir());
        essai::Ligne autre = matinSoir();
        autre.nom = QStringLiteral("ATARAX 25MG");
        autre.cip = QStringLiteral("3000001");
        essai::AjouteLigne(dm(), martin, autre);

        // The where piece sits between select and order, and :nom is bound from the parameter map;
        // only DURAND's 16 are counted.
        RequeteListe seulDurand{{QStringLiteral("select * from T_patient"), QStringLiteral("where NOM = :nom"),
                                 QStringLiteral("order by Nom,prenom")},
                                {{QStringLiteral("nom"), QStringLiteral("DURAND")}}};
        Distribution d = CalculeDistribution(dm(), dib.get(), seulDurand, Premier, Huitieme);
        QCOMPARE(int(d.lignes.size()), 1);
        QCOMPARE(d.lignes[0].lignes, 1);
        QCOMPARE(d.lignes[0].texteTotal(), QStringLiteral("16"));

        // Everyone; MARTIN away on Saturdays and Sundays (2, 3 March).
        c().exec(QStringLiteral("update T_PATIENT set RES61 = 0, RES71 = 0 where NOPATIENT = ?"), {martin});
        d = CalculeDistribution(dm(), dib.get(), toutLeMonde(), Premier, Huitieme);
        QCOMPARE(int(d.lignes.size()), 2);
        // Lines are sorted by label, so ATARAX comes before DOLIPRANE; its code is not in the drug
        // base and its 13-digit code is empty.
        QCOMPARE(d.lignes[0].libelle, QStringLiteral("ATARAX 25MG"));   // by label
        QCOMPARE(d.lignes[0].cip13, QString());                        // not in the drug base
        QCOMPARE(d.lignes[0].texteTotal(), QStringLiteral("12"));
        QCOMPARE(d.lignes[1].lignes, 2);
        QCOMPARE(d.lignes[1].texteTotal(), QStringLiteral("28"));
    }

    // The file through the window, byte for byte against its golden copy;
    // then opened with the desktop's program.
    void fichier()
    {
        const int martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"));
        essai::AjouteLigne(dm(), banc->patient, matinSoir());
        // MARTIN's Doliprane starts on the 2nd (14 pieces), added to DURAND's 16 in the same drug
        // line.
        essai::AjouteLigne(dm(), martin, matinSoir(Premier + 1));
        essai::Ligne inconnue = matinSoir();
        // A label with a tab and accented letters and a 999 quantity, so the golden copy fixes how
        // the export writes each of these.
        inconnue.nom = QStringLiteral("ÉFFERALGAN\tCODÉINE");
        inconnue.cip = QStringLiteral("1234567");
        inconnue.qte = {999, 1, 0, 0, 0, 0, 0, 0};
        essai::AjouteLigne(dm(), martin, inconnue);

        // The path is answered without an extension; the export appends .xls, which is the path
        // checked and opened.
        const QString chemin = banc->app->fichier(QStringLiteral("distribution"));
        dialogues.answers.push_back(chemin);
        TFstatDistri w(dm(), dib.get(), toutLeMonde());
        w.DateDebut->setDate(QDate(2024, 3, 1));
        w.DateFin->setDate(QDate(2024, 3, 8));
        w.Exporter();
        QCOMPARE(dialogues.shown.size(), size_t(1));
        QCOMPARE(dialogues.shown[0].filter, FiltreFichierDistribution);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString ecrit = chemin + QStringLiteral(".xls");   // the default extension
        QFile f(ecrit), attendu(dossierDonnees() + QStringLiteral("/distribution.tsv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(attendu.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), attendu.readAll());
        QCOMPARE(banc->app->prompts.last(), QStringLiteral("Traitement terminé"));
        QCOMPARE(ouvreur.opened, QStringList{ecrit});
        // The work table holds the list.
        QCOMPARE(c().scalar(QStringLiteral("select count(*) from T_LISTEMEDOC")).toInt(), 2);
        // Nothing but the file is left in the folder.
        QCOMPARE(QDir(banc->app->dossier()).entryList({QStringLiteral("distribution*")}, QDir::Files),
                 QStringList{QStringLiteral("distribution.xls")});
    }

    // A file that cannot be written: the message, no file, nothing opened,
    // the window still open; a file already there stays as it was.
    void fichierImpossible_data()
    {
        QTest::addColumn<QString>("chemin");
        // Three ways to fail: a folder that does not exist, a folder already using the file's
        // name, and an existing file made unwritable.
        QTest::newRow("dossier absent") << QStringLiteral("absent/liste.xls");
        QTest::newRow("un dossier") << QStringLiteral("sousdossier.xls");
        QTest::newRow("fichier protégé") << QStringLiteral("protege.xls");
    }
    void fichierImpossible()
    {
        QFETCH(QString, chemin);
        essai::AjouteLigne(dm(), banc->patient, matinSoir());
        QDir(banc->app->dossier()).mkdir(QStringLiteral("sousdossier.xls"));
        const QString protege = banc->app->fichier(QStringLiteral("protege.xls"));
        {
            QFile f(protege);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ancien");
        }
        // Makes the existing file unwritable for the scope of the test; where that cannot be done,
        // only the protected-file row is skipped.
        fixtures::FichierProtege protection(protege);
        if (chemin == QStringLiteral("protege.xls") && !protection.actif())
            QSKIP("the file cannot be made unwritable here");
        // The folder listing taken before the export must match the one after it, so a failed
        // export leaves no file behind.
        const QStringList avant = QDir(banc->app->dossier()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        dialogues.answers.push_back(banc->app->fichier(chemin));
        TFstatDistri w(dm(), dib.get(), toutLeMonde());
        w.DateDebut->setDate(QDate(2024, 3, 1));
        w.DateFin->setDate(QDate(2024, 3, 8));
        // The export runs inside ui::execute, which must return false here. The failure also gives
        // exactly one error prompt with MessageEcritureImpossible, and nothing is opened.
        QVERIFY(!ui::execute([&] { w.Exporter(); }));
        QCOMPARE(banc->app->prompts.count(QStringLiteral("error")), 1);
        QCOMPARE(banc->app->prompts.last(), MessageEcritureImpossible);
        QVERIFY(ouvreur.opened.isEmpty());
        QCOMPARE(w.result(), 0);
        QCOMPARE(QDir(banc->app->dossier()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), avant);
        QFile f(protege);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("ancien"));
    }

    // A period that ends before it starts is refused; a cancelled dialog closes.
    void periodeInverseeEtAnnulation()
    {
        TFstatDistri w(dm(), dib.get(), toutLeMonde());
        // The start date is set after the end, which the export must refuse with a message
        // containing "précède" before any file is written.
        w.DateDebut->setDate(QDate(2024, 3, 8));
        w.DateFin->setDate(QDate(2024, 3, 1));
        dialogues.answers.push_back(banc->app->fichier(QStringLiteral("x.xls")));
        QVERIFY(!ui::execute([&] { w.Exporter(); }));
        QVERIFY(banc->app->prompts.last().contains(QStringLiteral("précède")));
        QVERIFY(!QFile::exists(banc->app->fichier(QStringLiteral("x.xls"))));
        // With the answer queue now empty, the file dialog is cancelled and the window ends as
        // Rejected.
        w.Exporter();   // the queue is empty: the dialog is cancelled
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // The report: the same lines and totals as the file, the period, long
    // labels within their boxes.
    void rapport()
    {
        essai::AjouteLigne(dm(), banc->patient, matinSoir());
        // Sixty long labels with distinct codes: k = 7 gives "4000007", since arg pads k to two
        // digits with zeros.
        for (int k = 0; k < 60; ++k) {
            essai::Ligne l = matinSoir();
            l.nom = QStringLiteral("MEDICAMENT AU NOM TRES LONG AVEC SON DOSAGE ET SA FORME GALENIQUE %1 MG").arg(k);
            l.cip = QStringLiteral("40000%1").arg(k, 2, 10, QLatin1Char('0'));
            // 1.5 + 0.5 + 0.25 + 1 = 3.25 a day, 26 over the 8 days, which is the second QRPrises
            // value.
            l.qte = {1.5, 0.5, 0.25, 1, 0, 0, 0, 0};
            essai::AjouteLigne(dm(), banc->patient, l);
        }
        fixtures::DialogueImpression dialogue;
        // The print dialog is scripted, so Imprimer sends exactly one job to the recording backend
        // instead of a printer.
        fixtures::ScriptImpression(banc->app->fenetres);
        TFstatDistri w(dm(), dib.get(), toutLeMonde());
        w.DateDebut->setDate(QDate(2024, 3, 1));
        w.DateFin->setDate(QDate(2024, 3, 8));
        w.Imprimer();
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const report::Document &doc = banc->backend.jobs.front().document;
        // Sixty-one rows are expected to run onto a second page at least.
        QVERIFY(doc.pages.size() >= 2);
        QCOMPARE(doc.pages.front().item(QStringLiteral("QRPeriode"))->text,
                 QStringLiteral("Période du 01/03/2024 au 08/03/2024"));
        // A long label may wrap with newlines inside its box; they are removed before the label is
        // compared.
        QCOMPARE(QString(doc.pages.front().named(QStringLiteral("QRMedicament")).front()->text).remove(QLatin1Char('\n')),
                 QStringLiteral("DOLIPRANE 1000MG CPR"));
        QCOMPARE(doc.pages.front().named(QStringLiteral("QRPrises")).front()->text, QStringLiteral("16"));
        QCOMPARE(doc.pages.front().named(QStringLiteral("QRPrises"))[1]->text, QStringLiteral("26"));
        QCOMPARE(fixtures::Debordements(doc), QStringList());
        essai::Images(doc, QStringLiteral("produits-distribues"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestStatDistri)
#include "test_statdistri.moc"
