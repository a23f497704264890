// The "Semainier par numéro + HP" model: its staging rows (the slot numbers
// and the lines given outside the organizer in their compartments), its
// sheet with the coloured compartment lines and the manual counts, and its
// print step, read back from the printed pages and their PDF copy.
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
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using rtl::encodeTime;

// Test fixture for the mixed organizer model. Each test gets its own bench from init, and
// everything it staged or printed is torn down in cleanup.
class TestSemainierMixte : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // Borrowed from banc and valid only between init and cleanup. After cleanup resets banc, this
    // pointer and dm and backend all point into freed objects.
    fixtures::Application *app = nullptr;
    TDatamodule1 *dm = nullptr;
    // Collects every print job that the command hands over. Tests read the laid-out pages from
    // backend->jobs instead of from a printer.
    report::RecordingPrintBackend *backend = nullptr;
    int patient = 0;
    // Delays the command asked for, in milliseconds, in the order asked. The hook set in commande
    // records them instead of sleeping, so a sequence like {250, PauseSupplementMixte, 250} can be
    // compared exactly.
    std::vector<int> attentes;

    // Builds a command for the given model, defaulting to the mixed one. Its attente callback is
    // replaced so that printer delays and the supplement pause are appended to attentes rather
    // than waited out.
    std::unique_ptr<CommandeSemainier> commande(ModeleSemainier m = ModeleSemainier::Mixte)
    {
        auto c = std::make_unique<CommandeSemainier>(*dm, nullptr, m);
        c->attente = [this](int ms) { attentes.push_back(ms); };
        return c;
    }
    /// Stages the week as the model's engine does and writes it to the staging tables.
    std::vector<LignePrint> etage(ModeleSemainier m, const ContexteEcriture &c, bool &supplement,
                                  SemaineCalculee &s)
    {
        // Computes the week from essai::Lundi for the fixture patient, with the presence taken
        // from the context. The result goes into the caller's s so tests can query slots and
        // tabdis afterwards.
        JourSemainier j(*dm, nullptr);
        s = j.calcule(patient, c.presence, essai::Lundi);
        // The mixed model writes with EcritPrintMixte and every other model with EcritPrintNumero.
        // The writer sets supplement when a line has doses at extra times, as
        // numerosEtHeuresEnPlus shows.
        std::vector<LignePrint> rows
            = LignesNumero(s, j, c, supplement, m == ModeleSemainier::Mixte ? EcrivainLigne(EcritPrintMixte)
                                                                            : EcrivainLigne(EcritPrintNumero));
        // Writes the rows into the staging tables T_PRINT and T_DETAILPRINT. The rows are also
        // returned, so tests can check Detail and NbCachet without reading them back from the
        // database.
        EcritTPrint(*dm, rows);
        return rows;
    }
    // Adds one prescription line for the fixture patient and returns the id AjouteLigne gives it,
    // which s.slot later maps to a slot number. The eight quantities follow the compartments from
    // index 0. Index 4 is the first extra time, paired with heures[0], as the supplement tests
    // show.
    int ligne(const QString &nom, std::array<double, 8> qte, int ordre = 1, bool horsPilulier = false,
              bool aubesoin = false, bool manuel = false)
    {
        essai::Ligne l;
        l.nom = nom;
        l.qte = qte;
        l.ordre = ordre;
        l.horsPilulier = horsPilulier;
        l.aubesoin = aubesoin;
        l.manuel = manuel;
        return essai::AjouteLigne(*dm, patient, l);
    }

private slots:
    void init()
    {
        // A fresh bench per test, so no staged rows, jobs or history from an earlier test are
        // visible.
        banc = std::make_unique<essai::Banc>();
        app = banc->app.get();
        dm = banc->dm.get();
        QVERIFY(dm);
        backend = &banc->backend;
        patient = banc->patient;
        // attentes is a fixture member, so it must be emptied by hand between tests.
        attentes.clear();
        // Global printer delay. A direct print shows up in attentes as 250, which is the value the
        // supplement test compares against.
        TemporisationImprimante = 250;
    }
    // Destroying the bench also ends the lifetime of app, dm and backend.
    void cleanup() { banc.reset(); }

    void etageHorsPilulier_data()
    {
        // Selects which outside-organizer line etageHorsPilulier builds; see its switch.
        QTest::addColumn<int>("cas");
        QTest::addColumn<int>("modele");
        QTest::addColumn<bool>("nePasHP");
        QTest::addColumn<bool>("besoinSurAlveole");
        // One-based day of the week whose staging row is inspected. NumeroDuJour turns it into the
        // row number.
        QTest::addColumn<int>("jour");
        // The four OBS columns of that row joined with '|', one per compartment. For example,
        // "HP||HP|" marks compartments 1 and 3.
        QTest::addColumn<QString>("obs");
        // The compartment lines written for the row, as DetailsEcrits renders them. The first
        // field follows the quantity index plus one: a line with qte {1,0,1,…} gives entries
        // starting with 1 and with 3.
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("nbManuel1");
        QTest::addColumn<bool>("supplement");
        const int mixte = int(ModeleSemainier::Mixte), numero = int(ModeleSemainier::Numero);
        // Expected entry for the morning compartment. The evening one differs only in its leading
        // 3.
        const QString lovenox = QStringLiteral("1|1 LOVENOX|1|HP|-");
        QTest::newRow("matin et soir: deux lignes") << 0 << mixte << false << false << 1 << "HP||HP|"
                                                    << QStringList{lovenox, QStringLiteral("3|1 LOVENOX|1|HP|-")}
                                                    << QString() << false;
        // With nePasImprimerHP set, the compartments are still marked HP, but no line text is
        // written beside them.
        QTest::newRow("NePasImprimerlesHP: les marques seules") << 0 << mixte << true << false << 1 << "HP||HP|"
                                                                << QStringList{} << QString() << false;
        // The by-number writer marks the compartments and never writes outside lines into them.
        QTest::newRow("par numéro: les marques seules") << 0 << numero << false << false << 1 << "HP||HP|"
                                                        << QStringList{} << QString() << false;
        // An as-needed line placed on the compartment gets the "(AB) " prefix and the "HP AB"
        // mark. It also sets the supplement flag, and only compartment 1 is marked.
        QTest::newRow("au besoin sur l'alvéole") << 1 << mixte << false << true << 4 << "HP|||"
                                                 << QStringList{QStringLiteral("1|(AB) 1 SPASFON|1|HP AB|-")}
                                                 << QString() << true;
        // The same as-needed line with the setting off: the mark stays and nothing is written.
        QTest::newRow("au besoin, réglage éteint") << 1 << mixte << false << false << 4 << "HP|||" << QStringList{}
                                                   << QString() << false;
        // The line starts on day 2 at quantity index 3. On that day all three compartments are
        // marked, but only the evening one gets its text.
        QTest::newRow("départ le 2e jour au soir") << 2 << mixte << false << false << 2 << "HP|HP|HP|"
                                                   << QStringList{QStringLiteral("3|1 ARIXTRA|1|HP|-")} << QString()
                                                   << false;
        // From day 3 on, the same line fills all three compartments.
        QTest::newRow("départ le 2e jour, le 3e jour") << 2 << mixte << false << false << 3 << "HP|HP|HP|"
                                                       << QStringList{QStringLiteral("1|1 ARIXTRA|1|HP|-"),
                                                                      QStringLiteral("2|1 ARIXTRA|1|HP|-"),
                                                                      QStringLiteral("3|1 ARIXTRA|1|HP|-")}
                                                       << QString() << false;
        // A manual half quantity is printed with a decimal comma, as "0,5". It carries the "HP M"
        // mark, and NBMANUEL1 holds 0.5 with a point.
        QTest::newRow("manuel 0,5: la quantité") << 3 << mixte << false << false << 7 << "HP|||"
                                                 << QStringList{QStringLiteral("1|0,5 INSULINE|0.5|HP M|-")}
                                                 << QStringLiteral("0.5") << false;
        // The by-number model counts the same half dose as 1 in NBMANUEL1 and writes no line text.
        QTest::newRow("manuel 0,5 par numéro: les pièces") << 3 << numero << false << false << 7 << "HP|||"
                                                           << QStringList{} << QStringLiteral("1") << false;
        // The 40-character name keeps its first 30 characters in the compartment text.
        QTest::newRow("nom de 40 caractères coupé à 30")
            << 4 << mixte << false << false << 5 << "HP|||"
            << QStringList{QStringLiteral("1|1 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123|1|HP|-")} << QString() << false;
    }
    void etageHorsPilulier()
    {
        QFETCH(int, cas);
        QFETCH(int, modele);
        QFETCH(bool, nePasHP);
        QFETCH(bool, besoinSurAlveole);
        QFETCH(int, jour);
        QFETCH(QString, obs);
        QFETCH(QStringList, details);
        QFETCH(QString, nbManuel1);
        QFETCH(bool, supplement);

        essai::Ligne l;
        l.horsPilulier = true;
        // Cases 1 and 4 set no quantities, so they rely on the Ligne defaults.
        switch (cas) {
        case 0:
            l.nom = QStringLiteral("LOVENOX");
            l.qte = {1, 0, 1, 0, 0, 0, 0, 0};
            break;
        case 1:
            l.nom = QStringLiteral("SPASFON");
            l.aubesoin = true;
            break;
        case 2:
            l.nom = QStringLiteral("ARIXTRA");
            l.debut = essai::Jour(2);
            l.indexDebut = 3;
            l.qte = {1, 1, 1, 0, 0, 0, 0, 0};
            break;
        case 3:
            l.nom = QStringLiteral("INSULINE");
            l.manuel = true;
            l.qte = {0.5, 0, 0, 0, 0, 0, 0, 0};
            break;
        case 4:
            l.nom = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");
            break;
        }
        // The outside line is added first, with order 1 by default, so it comes before the
        // organizer line below.
        essai::AjouteLigne(*dm, patient, l);
        // An organizer line with order 2. It still gets slot 1, because outside lines take no slot
        // number, which is what the DETAIL1 check relies on.
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0}, 2);

        ContexteEcriture c;
        c.nePasImprimerHP = nePasHP;
        c.auBesoinSurAlveole = besoinSurAlveole;
        bool demande = false;
        SemaineCalculee s;
        // The returned rows are not needed here; the checks read the staging tables.
        etage(ModeleSemainier(modele), c, demande, s);
        // Row number in the staging tables for the chosen day.
        const int n = essai::NumeroDuJour(jour);
        QStringList marques;
        // OBS1 to OBS4 hold one mark per compartment, read in compartment order.
        for (int i = 1; i <= 4; ++i)
            marques << essai::ColonnePrint(*dm, n, QStringLiteral("OBS%1").arg(i));
        QCOMPARE(marques.join(QLatin1Char('|')), obs);
        QCOMPARE(essai::DetailsEcrits(*dm, n), details);
        QCOMPARE(essai::ColonnePrint(*dm, n, QStringLiteral("NBMANUEL1")), nbManuel1);
        // Only the as-needed line with the compartment setting turns on the supplement request.
        QCOMPARE(demande, supplement);
        // The organizer line keeps its number in the compartment, with the outside lines beside it.
        QCOMPARE(essai::ColonnePrint(*dm, n, QStringLiteral("DETAIL1")), QStringLiteral(" 1"));
    }

    void marquesDesCases_data()
    {
        // End date of the second line. 0.0 means no end.
        QTest::addColumn<double>("fin");
        QTest::addColumn<bool>("nonRenouvelable");
        QTest::addColumn<bool>("discontinu");
        QTest::addColumn<bool>("arret");
        // With no end and a renewable prescription, neither mark is set.
        QTest::newRow("sans fin") << 0.0 << false << false << false;
        // A non-renewable line is flagged Discontinu even without an end date.
        QTest::newRow("non renouvelable") << 0.0 << true << true << false;
        // Ending on day 5 sets StopEnCours. Ending on day 7, the last day of the week, does not.
        QTest::newRow("fin le 5e jour") << essai::Jour(5) << false << false << true;
        QTest::newRow("fin le 7e jour") << essai::Jour(7) << false << false << false;
        // Ended before the week starts, the line is left out of the week entirely.
        QTest::newRow("fin la semaine d'avant") << essai::Lundi - 1 << false << false << false;
    }
    void marquesDesCases()
    {
        QFETCH(double, fin);
        QFETCH(bool, nonRenouvelable);
        QFETCH(bool, discontinu);
        QFETCH(bool, arret);
        // Takes slot 1, so the line under test lands in slot 2 and in tabdis[1].
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
        essai::Ligne l;
        l.nom = QStringLiteral("KARDEGIC");
        l.ordre = 2;
        l.fin = fin;
        l.nonRenouvelable = nonRenouvelable;
        const int no = essai::AjouteLigne(*dm, patient, l);
        bool demande = false;
        SemaineCalculee s;
        etage(ModeleSemainier::Mixte, ContexteEcriture{}, demande, s);
        // slot returns 0 for a line that is not in the computed week.
        const int r = s.slot(no);
        if (fin != 0 && fin < essai::Lundi) {
            QCOMPARE(r, 0);
            return;
        }
        QCOMPARE(r, 2);
        QCOMPARE(s.tabdis[1].Discontinu, discontinu);
        QCOMPARE(s.tabdis[1].StopEnCours, arret);
        // The marks of one line must not spill onto its neighbour in tabdis.
        QVERIFY(!s.tabdis[0].Discontinu && !s.tabdis[0].StopEnCours);
    }

    void ecritureEnUneTransaction()
    {
        // The day rows and their compartment lines are written together: when
        // a line cannot be written, the week staged before stays whole.
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0});
        // Outside line with morning quantity 1. It gives one compartment line for each of the
        // seven days, hence the count of 7 below.
        ligne(QStringLiteral("LOVENOX"), {1, 0, 0, 0, 0, 0, 0, 0}, 2, true);
        bool demande = false;
        SemaineCalculee s;
        etage(ModeleSemainier::Mixte, ContexteEcriture{}, demande, s);
        const QStringList lignesAvant = essai::DetailsEcrits(*dm);
        QCOMPARE(lignesAvant.size(), 7);
        // A SQLite trigger that aborts every insert into T_DETAILPRINT, so the next staging fails
        // partway through.
        dm->ADOConnection1.exec(QStringLiteral("create trigger refus before insert on T_DETAILPRINT "
                                               "begin select raise(abort, 'disque plein'); end"));
        JourSemainier j(*dm, nullptr);
        // The following week, with the patient present every day, gives rows that differ from the
        // staged ones.
        SemaineCalculee suivante = j.calcule(patient, PresenceSemaine::tousLesJours(), essai::Lundi + 7);
        // demande is reused here. The test only cares about the rows.
        const std::vector<LignePrint> rows = LignesNumero(suivante, j, ContexteEcriture{}, demande, EcritPrintMixte);
        bool refuse = false;
        try {
            EcritTPrint(*dm, rows);
        } catch (const std::exception &) {
            refuse = true;
        }
        QVERIFY(refuse);
        // The earlier detail lines are unchanged, so the deletion of the old week was rolled back
        // together with the failed inserts.
        QCOMPARE(essai::DetailsEcrits(*dm), lignesAvant);
        // Still seven day rows, and the earliest one is the first week's Monday, not a day of the
        // following week.
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT")).toInt(), 7);
        QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select min(DATEETIQ) from T_PRINT")).toDouble(),
                 essai::Lundi);
    }

    void numerosEtHeuresEnPlus()
    {
        // The extra dose times read " qté:", and a slot is listed once whatever its number.
        for (int i = 1; i <= 12; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
            l.ordre = i;
            l.qte = {i == 1 || i == 12 ? 1.0 : 0, 0, 0, 0, i == 1 ? 2.0 : 0, 0, 0, 0};
            l.heures[0] = encodeTime(22, 0);
            essai::AjouteLigne(*dm, patient, l);
        }
        bool demande = false;
        SemaineCalculee s;
        const auto rows = etage(ModeleSemainier::Mixte, ContexteEcriture{}, demande, s);
        QVERIFY(demande);
        // Slot numbers in a compartment are joined with '-', after a leading space.
        QCOMPARE(rows[0].Detail[0], QStringLiteral(" 1-12"));
        // The extra time is written into Detail[4] as "(Ref slot qté:n à hh:mm)", ending with
        // "\r".
        QCOMPARE(rows[0].Detail[4], QStringLiteral("(Ref 1 qté:2 à 22:00)\r"));
        // NbCachet[4] carries the quantity of that extra time, here 2.
        QCOMPARE(*rows[0].NbCachet[4], 2.0);

        // A slot already listed is not listed again, numbers compared whole:
        // slot 1 after slot 12 is a new number; its pieces count in any case.
        LignePrint row;
        // A row built by hand, whose morning compartment already lists slot 12.
        row.DateEtiq = essai::Lundi;
        row.Detail[0] = QStringLiteral(" 12");
        // Minimal week with one prescription. NoPresc 77 matches l.NoPrescrip, so the writer maps
        // the line to slot 1.
        SemaineCalculee un;
        un.JourDepartSemaine = essai::Lundi;
        un.tabdis.resize(1);
        un.tabdis[0].NoPresc = 77;
        un.tabdis[0].Nomedic = 100001;
        LigneSemainier l;
        l.NoPrescrip = 77;
        l.Qte[0] = 1;
        // The first call appends "-1", because "1" is not the whole number "12".
        EcritPrintMixte(row, l, un, ContexteEcriture{}, 1, demande);
        QCOMPARE(row.Detail[0], QStringLiteral(" 12-1"));
        // Writing the same slot again leaves the text alone but adds to the count: 1 + 1 gives 2
        // pieces.
        EcritPrintMixte(row, l, un, ContexteEcriture{}, 1, demande);
        QCOMPARE(row.Detail[0], QStringLiteral(" 12-1"));
        QCOMPARE(*row.NbCachet[0], 2.0);
    }

    void nomEtImagesDesCompartiments_data()
    {
        QTest::addColumn<QString>("prenom");
        // Value of the LOGOALVEOLE setting. 1 expects no picture in the compartments; 2 and 4
        // expect one.
        QTest::addColumn<int>("logo");
        // Expected point size of the name in compartment 1. With the "DURAND " prefix the names
        // are 15, 16 and 21 characters long, and the sizes are 9, 8 and 6.
        QTest::addColumn<double>("taille");
        QTest::addColumn<bool>("image");
        QTest::newRow("15 caractères, codes barres") << QStringLiteral("Jean-Pie") << 1 << 9.0 << false;
        QTest::newRow("16 caractères, photo") << QStringLiteral("Jean-Pier") << 2 << 8.0 << true;
        QTest::newRow("21 caractères, pictogrammes") << QStringLiteral("Jean-Pierre Ma") << 4 << 6.0 << true;
    }
    void nomEtImagesDesCompartiments()
    {
        // The patient's name shrinks as it grows; bar codes never print on
        // this sheet, the photo and the pictograms fill all four compartments.
        QFETCH(QString, prenom);
        QFETCH(int, logo);
        QFETCH(double, taille);
        QFETCH(bool, image);
        // A 60 by 80 JPEG, so that the photo setting has an actual picture to print.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        photo.save(&b, "JPG");
        // The values are bound as parameters, so the JPEG bytes go into PHOTOPATIENT unchanged.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set PRENOM = ?, PHOTOPATIENT = ? where NOPATIENT = ?"),
                                {prenom, jpeg, patient});
        // Reloads the patient so the sheet reads the new first name and photo.
        essai::Positionne(*dm, patient);
        essai::Reglage(*dm, QStringLiteral("LOGOALVEOLE"), logo);
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0});
        auto c = commande();
        // Prints as the sheet and expects it to be accepted. The last prompt is shown if it is
        // not.
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND ") + prenom, essai::Lundi), qPrintable(app->prompts.last()));
        const report::Page &p = backend->jobs.at(0).document.pages[0];
        QCOMPARE(p.item(QStringLiteral("QRpatient1"))->font.sizePt, taille);
        // No bar code item at all, whatever LOGOALVEOLE says.
        QVERIFY(p.named(QStringLiteral("QRcode1")).empty());
        for (int k = 1; k <= 4; ++k) {
            const auto images = p.named(QStringLiteral("QRImageP%1").arg(k));
            // All four compartments must agree: a non-null picture when one is expected, and none
            // otherwise.
            QCOMPARE(!images.empty() && !images.front()->picture.isNull(), image);
        }
    }

    void quantiteInconnue_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<QList<double>>("manuels");   // morning quantities of manual outside-organizer lines
        QTest::addColumn<QString>("nbManuel1");
        QTest::addColumn<QString>("compte");         // the manual count the mixed sheet prints
        QTest::newRow("999 seul") << int(ModeleSemainier::Mixte) << QList<double>{999} << QString() << "??";
        QTest::newRow("999 et 1") << int(ModeleSemainier::Mixte) << QList<double>{999, 1} << "1" << "??";
        // Both quantities are summed: 1 + 0.5 is staged as "1.5" and printed as "+1,5".
        QTest::newRow("1 et 0,5") << int(ModeleSemainier::Mixte) << QList<double>{1, 0.5} << "1.5" << "+1,5";
        // The by-number sheet has no manual count box, so an empty compte skips the read-back.
        QTest::newRow("par numéro, 999 et 1") << int(ModeleSemainier::Numero) << QList<double>{999, 1} << "1"
                                               << QString();
    }
    void quantiteInconnue()
    {
        // Never counted: the count says it does not know.
        QFETCH(int, modele);
        QFETCH(QList<double>, manuels);
        QFETCH(QString, nbManuel1);
        QFETCH(QString, compte);
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0});
        // Manual outside lines with orders 10, 11 and so on, so they follow the organizer line.
        for (int i = 0; i < manuels.size(); ++i)
            ligne(QStringLiteral("INSULINE %1").arg(i + 1), {manuels[i], 0, 0, 0, 0, 0, 0, 0}, 10 + i, true, false,
                  true);
        auto c = commande(ModeleSemainier(modele));
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        // Row 1 is the first day of the week.
        QCOMPARE(essai::ColonnePrint(*dm, 1, QStringLiteral("NBMANUEL1")), nbManuel1);
        // The per-compartment flag is set exactly when one of the manual quantities is 999.
        QCOMPARE(c->lignes[0].ManuelsInconnus[0], manuels.contains(999));
        if (compte.isEmpty())
            return;
        // The box of the manual count for the morning compartment.
        const report::PageItem *boite = backend->jobs.at(0).document.pages[0].item(QStringLiteral("QRNbM1"));
        QVERIFY(boite);
        // The text is read from the PDF copy at the box's rectangle, with blanks removed, to check
        // what actually printed.
        QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(c->NomFichierPdf, 1, boite->rect)), compte);
        QCOMPARE(boite->frame.any(), true);
    }

    void septLignesAMidi()
    {
        // Five coloured lines, then one " +++ Voir tableau" for the two others
        // (one mark each would push the compartment past its box).
        ImpressionAuBesoinSurAlveole = true;
        for (int i = 1; i <= 7; ++i)
            ligne(QStringLiteral("HORS %1").arg(i), {0, 1, 0, 0, 0, 0, 0, 0}, i, true, i == 2, i == 3);
        // There is no organizer line, so the sheet prints only because empty organizers are
        // allowed.
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        // No extra times, so there is no supplement job.
        QCOMPARE(int(backend->jobs.size()), 1);
        const report::Page &p = backend->jobs[0].document.pages[0];
        // The noon compartment's rich-text box.
        const report::PageItem *midi = p.item(QStringLiteral("QRRT2"));
        QVERIFY(midi);
        const QString lu = fixtures::TextePdfZone(c->NomFichierPdf, 1, midi->rect);
        // PDF extraction can break or pad lines, so empty pieces are dropped and the whitespace
        // inside each line is collapsed.
        QStringList lignes = lu.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &l : lignes)
            l = l.simplified();
        // The lines in the order of the line query: the as-needed one last.
        QCOMPARE(lignes.mid(0, 5), (QStringList{QStringLiteral("1 HORS 1"), QStringLiteral("1 HORS 3"),
                                                QStringLiteral("1 HORS 4"), QStringLiteral("1 HORS 5"),
                                                QStringLiteral("1 HORS 6")}));
        // The overflow marker may be split across extracted lines, so the tail is joined before
        // counting it once.
        QCOMPARE(lignes.mid(5).join(QLatin1Char(' ')).count(QStringLiteral("+++ Voir tableau")), 1);
        QVERIFY(!lu.contains(QStringLiteral("HORS 7")) && !lu.contains(QStringLiteral("HORS 2")));
        // Green manual, red otherwise.
        QVERIFY(midi->html.contains(QStringLiteral("#008000"), Qt::CaseInsensitive));
        QVERIFY(midi->html.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
        // Each day row is a label high.
        const auto cadres = p.named(QStringLiteral("cadre1"));
        QCOMPARE(int(cadres.size()), 7);
        // Distance in points between the tops of two consecutive day rows.
        QCOMPARE(cadres[1]->rect.top() - cadres[0]->rect.top(), 28.4);
    }

    void chevronsDansLesNoms()
    {
        // A name with "<" or ">" is printed as written, and the lines after it too.
        ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0});
        // Both lines are outside-organizer lines, so they land in the compartment text and in the
        // outside box.
        ligne(QStringLiteral("GEL <5%> BRAS"), {1, 0, 0, 0, 0, 0, 0, 0}, 2, true);
        ligne(QStringLiteral("COLLYRE"), {1, 0, 0, 0, 0, 0, 0, 0}, 3, true);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        const report::Page &p = backend->jobs.at(0).document.pages[0];
        // QRRich is the outside-organizer box and QRRT1 the morning compartment text. Both must
        // show the name.
        for (const QString &nom : {QStringLiteral("QRRich"), QStringLiteral("QRRT1")}) {
            const report::PageItem *it = p.item(nom);
            QVERIFY(it);
            // The brackets come out as the single angle quotation marks U+2039 and U+203A. That
            // keeps the rich text from taking them as markup and dropping what follows.
            QVERIFY2(it->text.contains(QStringLiteral("GEL \u20395%\u203A BRAS")), qPrintable(it->text));
            QVERIFY2(it->text.contains(QStringLiteral("COLLYRE")), qPrintable(it->text));
        }
    }

    void feuilleEtSupplement()
    {
        // The mixed model waits a second before its supplement, preview or print.
        ImpressionFeuilleSupplement = true;
        essai::Ligne l;
        l.nom = QStringLiteral("LEVOTHYROX");
        // A morning dose plus one at the first extra time, set to 21:00 below, which fills the
        // supplement.
        l.qte = {1, 0, 0, 0, 1, 0, 0, 0};
        l.heures[0] = encodeTime(21, 0);
        essai::AjouteLigne(*dm, patient, l);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        // The sheet job and then the supplement job.
        QCOMPARE(int(backend->jobs.size()), 2);
        // Printer delay for the sheet, then the mixed model's pause, then the printer delay for
        // the supplement.
        QCOMPARE(attentes, (std::vector<int>{250, PauseSupplementMixte, 250}));
        QCOMPARE(backend->jobs[1].document.title, QStringLiteral("Suppléments"));
        QStringList textes = backend->jobs[1].document.pages[0].texts();
        for (QString &t : textes)
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QVERIFY2(textes.contains(QStringLiteral("(Ref 1 qté:1 à 21:00)")), qPrintable(textes.join('|')));
        const int historiques
            = dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
        // Only the sheet writes a history row; the supplement writes none.
        QCOMPARE(historiques, 1);
        // One PDF copy, of the sheet only.
        QCOMPARE(c->FichiersPdf.size(), 1);

        // In preview: the pause, no printer delay, nothing recorded.
        attentes.clear();
        c->Apercu = true;
        // Both preview windows are closed without printing.
        fixtures::ScriptImpression(app->fenetres, true, false);
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        // The pause still runs, but there is no printer delay because nothing reaches a printer.
        QCOMPARE(attentes, std::vector<int>{PauseSupplementMixte});
        QCOMPARE(app->fenetres.count(QStringLiteral("Apercu")), 2);
        // Still the single file from the printed run: a preview adds no copy.
        QCOMPARE(c->FichiersPdf.size(), 1);
    }

    void feuilleLaPlusPleine()
    {
        // Fifteen numbers and seven outside lines at noon, long names
        // everywhere: every text stays whole in its box.
        ImpressionFeuilleSupplement = true;
        ImpressionAuBesoinSurAlveole = true;
        // Fills the header fields with long values.
        essai::EntetePleine(*dm, patient);
        for (int i = 1; i <= 30; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT AU NOM TRES LONG NUMERO %1 COMPRIME SECABLE").arg(i);
            l.ordre = i;
            l.qte = {1, 1, 0.5, i % 7 == 4 ? 999 : 1.0, i <= 4 ? 1.0 : 0, 0, 0, 0};
            l.heures[0] = encodeTime(14 + i, 30);
            // Every fifth line sets apiler, which prints "P" in its slot header.
            l.apiler = i % 5 == 0;
            l.manuel = i == 7;
            l.fin = i == 3 ? essai::Jour(4) : 0;
            essai::AjouteLigne(*dm, patient, l);
        }
        // Seven noon outside lines with orders 41 to 47. Every third one is as-needed, and the
        // even ones are manual.
        for (int i = 1; i <= 7; ++i) {
            essai::Ligne hp;
            hp.nom = QStringLiteral("HORS PILULIER AU NOM LONG %1 SOLUTION BUVABLE").arg(i);
            hp.remarque = QStringLiteral("si douleur");
            hp.qte = {0, 1, 0, 0, 0, 0, 0, 0};
            hp.ordre = 40 + i;
            hp.horsPilulier = true;
            hp.aubesoin = i % 3 == 0;
            hp.manuel = i % 2 == 0;
            essai::AjouteLigne(*dm, patient, hp);
        }
        // Pictograms in every compartment, the widest picture setting checked in
        // nomEtImagesDesCompartiments.
        essai::Reglage(*dm, QStringLiteral("LOGOALVEOLE"), 4);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
        // Sheet and supplement.
        QCOMPARE(int(backend->jobs.size()), 2);
        for (const auto &job : backend->jobs) {
            // Reports every text that overflows its box on any page of the job. The list must be
            // empty.
            const QStringList d = fixtures::Debordements(job.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        }
        // Sheet checks against the dossier, the patient's surname and the establishment name
        // expected on the sheet.
        const QStringList defauts = DefautsFeuilles(*backend, app->dossier(), QStringLiteral("DE LA FONTAINE-MARTIN"),
                                                    QStringLiteral("Les Glycines"));
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        const report::Document &doc = backend->jobs[0].document;
        // Thirty slots on a sheet that holds 15 per page need two pages.
        QCOMPARE(doc.pageCount(), 2);
        // Renders the pages under these names for a visual check.
        essai::Images(doc, QStringLiteral("mixte-plein"));
        essai::Images(backend->jobs[1].document, QStringLiteral("mixte-supplement"));
        // Read back at the spot of the noon numbers of the first and the second page.
        for (int page = 1; page <= 2; ++page) {
            // Monday, the last row of the page: every line is given.
            const report::PageItem *boite = doc.pages[size_t(page - 1)].named(QStringLiteral("QRDBdetail2")).back();
            QStringList numeros;
            // Page 1 lists slots 1 to 15 and page 2 slots 16 to 30.
            for (int n = (page - 1) * 15 + 1; n <= page * 15; ++n)
                numeros << QString::number(n);
            QCOMPARE(essai::SansBlancs(fixtures::TextePdfZone(c->NomFichierPdf, page, boite->rect)),
                     QStringLiteral("Pr:") + numeros.join(QLatin1Char('-')));
        }
        // The page header lists the slots of its rows: 16 to 30 on page 2, the stopping line marked "!".
        QCOMPARE(doc.pages[1].item(QStringLiteral("QRN1"))->text, QStringLiteral("16"));
        // Stopping on the fourth day: "!", not "*" (the days after its end are not within its dates).
        QCOMPARE(doc.pages[0].item(QStringLiteral("qrs03"))->text, QStringLiteral("   !"));
        // Slot 5 has apiler set.
        QCOMPARE(doc.pages[0].item(QStringLiteral("qrs05"))->text, QStringLiteral("   P"));
        QCOMPARE(doc.pages[0].item(QStringLiteral("QRcpt4"))->text, QStringLiteral("??"));
    }
};

QTEST_MAIN(TestSemainierMixte)
#include "test_semainiermixte.moc"
