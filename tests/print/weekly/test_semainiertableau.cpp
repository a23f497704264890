// The table models ("Semainier Tableau", "Semainier personnalisable"): their
// staging rows written by the table writer, against a table of cases, and
// the table sheet: the drawn drug table of fifteen rows over the mixed
// sheet's day rows, its second page, its supplement.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/report/report.h"
#include "print/weekly/feuillesemaine.h"
#include "print/common/pictogrammes.h"
#include "print/weekly/commandesemainier.h"

#include "controlefeuilles.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::encodeTime;

namespace {

/// The lines of a staging case, set up in the test dossier.
enum Cas {
    // Each value picks one branch of the switch in etage, which adds that case's lines to the test
    // dossier. The data table carries the value as an int, and etage casts it back with Cas(cas).
    DixLignes, OnzeLignes, QuinzeLignes, SeizeLignes, NonRenouvelable, FinJour5, FinJour7, Manuel05,
    AuBesoinHorsPilulier, AuBesoinDansLePilulier, HorsPilulier14h, Slots1Et12A12h, Hor7Mensuel, HorsPilulier999,
};

} // namespace

// Each test function runs against a new essai::Banc, built in init and dropped in cleanup. Dossier
// lines, staged T_PRINT rows and recorded print jobs therefore never carry over from one test or
// data row to the next.
class TestSemainierTableau : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // app, dm and backend point into banc and are reassigned in init. They are valid only while
    // banc lives, between init and cleanup.
    fixtures::Application *app = nullptr;
    TDatamodule1 *dm = nullptr;
    report::RecordingPrintBackend *backend = nullptr;
    int patient = 0;
    // Every pause length the command asks for through its attente hook, in call order. It lives on
    // the test object, not on banc, so init clears it by hand.
    std::vector<int> attentes;

    // Builds a week command on the bench's datamodule, with Tableau as the default model. Its
    // attente hook is replaced so that pause requests are recorded in attentes, where
    // feuilleLaPlusPleine and supplementSeul check them.
    std::unique_ptr<CommandeSemainier> commande(ModeleSemainier m = ModeleSemainier::Tableau)
    {
        auto c = std::make_unique<CommandeSemainier>(*dm, nullptr, m);
        c->attente = [this](int ms) { attentes.push_back(ms); };
        return c;
    }
    // qte holds eight quantities, one per dose time. Index 4 feeds DETAIL5/NBCACHET5 and index 5
    // feeds DETAIL6, as the etage cases show. All flags default to off and the order number to 1.
    // The result is whatever essai::AjouteLigne returns.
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
    // Adds n lines named MEDICAMENT 1 to MEDICAMENT n with order numbers 1 to n. With sixteen of
    // them, slot 16 lands on page 2, so the order number is the slot number. By default each line
    // has one unit at the first dose time.
    void lignes(int n, std::array<double, 8> qte = {1, 0, 0, 0, 0, 0, 0, 0})
    {
        for (int i = 1; i <= n; ++i)
            ligne(QStringLiteral("MEDICAMENT %1").arg(i), qte, i);
    }
    // Counts print history rows. The tests expect one row for a printed sheet and none for a
    // warned week or for the supplement.
    int historiques()
    {
        return dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt();
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        app = banc->app.get();
        dm = banc->dm.get();
        // A missing datamodule stops the test function here, before any member function
        // dereferences dm.
        QVERIFY(dm);
        backend = &banc->backend;
        patient = banc->patient;
        attentes.clear();
    }
    // Destroys the bench. app, dm and backend then dangle until the next init reassigns them.
    void cleanup() { banc.reset(); }

    void etage_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addColumn<int>("modele");
        // What the staged week shows: "<NUMERO> <COLUMN>=<value>" for a T_PRINT
        // column, "<NUMERO> LIGNES=a;b" for its T_DETAILPRINT lines, "RANGS=n"
        // for the number of day rows, "MARQUES<slot>=..." for a slot's marks,
        // "SUPPLEMENT=0/1" for the supplement request.
        QTest::addColumn<QStringList>("attendu");
        // QTest columns are declared as int, so the models travel as ints and etage casts them
        // back to ModeleSemainier.
        const int tableau = int(ModeleSemainier::Tableau), perso = int(ModeleSemainier::Personnalisable);
        // The customizable page holds ten slots, so ten lines fit one page of seven day rows, and
        // DETAIL1 lists slots 1 to 10.
        QTest::newRow("personnalisable, 10 lignes: une page")
            << int(DixLignes) << perso << QStringList{"RANGS=7", "1 DETAIL1= 1-2-3-4-5-6-7-8-9-10"};
        // Eleven lines need a second page, which makes 14 rows. Row 8, the first day of page 2,
        // carries slot 11 and counts one piece, while row 1 counts the other ten.
        QTest::newRow("personnalisable, 11 lignes: la case 11 en page 2")
            << int(OnzeLignes) << perso << QStringList{"RANGS=14", "1 DETAIL1= 1-2-3-4-5-6-7-8-9-10", "8 DETAIL1= 11",
                                                       "8 NBCACHET1=1", "1 NBCACHET1=10"};
        QTest::newRow("tableau, 15 lignes: une page") << int(QuinzeLignes) << tableau << QStringList{"RANGS=7"};
        // The table page holds fifteen slots, so slot 16 moves to page 2. It appears on both its
        // first day (row 8) and its last day (row 14).
        QTest::newRow("tableau, 16 lignes: la case 16 en page 2")
            << int(SeizeLignes) << tableau << QStringList{"RANGS=14", "8 DETAIL1= 16", "14 DETAIL1= 16"};
        // The non-renewable KARDEGIC in slot 2 gets the "*" mark. DOLIPRANE in slot 1 gets no
        // mark.
        QTest::newRow("non renouvelable: discontinu") << int(NonRenouvelable) << tableau
                                                      << QStringList{"MARQUES2=*", "MARQUES1="};
        // An end on day 5 falls inside the week and marks slot 2 with "!". An end on day 7, the
        // week's last day, marks nothing.
        QTest::newRow("fin le 5e jour: arrêt en cours") << int(FinJour5) << tableau << QStringList{"MARQUES2=!"};
        QTest::newRow("fin le 7e jour: pas d'arrêt") << int(FinJour7) << tableau << QStringList{"MARQUES2="};
        // The outside manual line of 0.5 sets OBS1 to HP and NBMANUEL1 to 0.5 on the first and
        // last day. It is not counted in NBCACHET1, which stays at DOLIPRANE's single piece.
        QTest::newRow("hors pilulier manuel 0,5: la quantité")
            << int(Manuel05) << tableau
            << QStringList{"1 OBS1=HP", "1 NBMANUEL1=0.5", "7 NBMANUEL1=0.5", "1 LIGNES=1|0,5 INSULINE|0.5|HP M|-",
                           "1 NBCACHET1=1"};
        QTest::newRow("au besoin hors pilulier, sur l'alvéole")
            << int(AuBesoinHorsPilulier) << tableau
            << QStringList{"1 OBS1=HP", "1 LIGNES=1|(AB) 1 SPASFON|1|HP AB|-"};
        // An as-needed line kept inside the organizer still sets OBS1 to HP but writes no
        // T_DETAILPRINT line, which the empty value after LIGNES= checks.
        QTest::newRow("au besoin dans le pilulier: les marques seules")
            << int(AuBesoinDansLePilulier) << tableau << QStringList{"1 OBS1=HP", "1 LIGNES="};
        // A single outside line at an extra dose time prints its text on every day row. It counts
        // one piece at dose time 6 and does not ask for the supplement.
        QTest::newRow("hors pilulier à 14:00 en 6, une page")
            << int(HorsPilulier14h) << tableau
            << QStringList{"1 DETAIL6= (1 INSULINE RAPIDE à 14:00)\r", "7 DETAIL6= (1 INSULINE RAPIDE à 14:00)\r",
                           "1 NBCACHET6=1", "SUPPLEMENT=0"};
        // Slot 1 has 2 and slot 12 has 1 at dose time 5, both at 12:00. So NBCACHET5 is 2 + 1 = 3,
        // both references are listed in slot order, and the supplement is requested.
        QTest::newRow("cases 1 et 12 à 12:00 en 5")
            << int(Slots1Et12A12h) << tableau
            << QStringList{"1 DETAIL1= 1-12", "1 DETAIL5=(Ref 1 Qté:2 à 12:00)\r(Ref 12 Qté:1 à 12:00)\r",
                           "1 NBCACHET5=3", "SUPPLEMENT=1"};
        QTest::newRow("HOR7 mensuel") << int(Hor7Mensuel) << tableau
                                      << QStringList{"1 DETAIL7=Voir Mensuel", "7 DETAIL7=Voir Mensuel"};
        // With INSULINE at 999 and LOVENOX at 1, both manual and outside the organizer, NBMANUEL1
        // is 1, not 1000. The 999 is left out of the count and flagged in ManuelsInconnus instead.
        QTest::newRow("hors pilulier manuel 999: jamais compté")
            << int(HorsPilulier999) << tableau << QStringList{"1 OBS1=HP", "1 NBMANUEL1=1", "INCONNU1=1"};
    }
    void etage()
    {
        QFETCH(int, cas);
        QFETCH(int, modele);
        QFETCH(QStringList, attendu);
        // The as-needed rows expect their lines on the slot. This global is set at the start of
        // every row, so the result does not depend on which rows ran before.
        ImpressionAuBesoinSurAlveole = true;
        switch (Cas(cas)) {
        case DixLignes: lignes(10); break;
        case OnzeLignes: lignes(11); break;
        case QuinzeLignes: lignes(15); break;
        case SeizeLignes: lignes(16); break;
        case NonRenouvelable:
        case FinJour5:
        case FinJour7: {
            // DOLIPRANE in slot 1 is the unmarked reference. KARDEGIC in slot 2 carries the case's
            // end or renewal setting.
            ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
            essai::Ligne l;
            l.nom = QStringLiteral("KARDEGIC");
            l.ordre = 2;
            l.nonRenouvelable = cas == NonRenouvelable;
            // NonRenouvelable leaves fin at 0. The two end cases stop on day 5 or day 7 of the
            // week.
            l.fin = cas == FinJour5 ? essai::Jour(5) : cas == FinJour7 ? essai::Jour(7) : 0;
            essai::AjouteLigne(*dm, patient, l);
            break;
        }
        case Manuel05:
            ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
            // Arguments after the order number are horsPilulier, aubesoin and manuel. INSULINE is
            // therefore outside the organizer and manual, at 0.5 for dose time 1.
            ligne(QStringLiteral("INSULINE"), {0.5, 0, 0, 0, 0, 0, 0, 0}, 2, true, false, true);
            break;
        case AuBesoinHorsPilulier:
            ligne(QStringLiteral("SPASFON"), {1, 0, 0, 0, 0, 0, 0, 0}, 1, true, true);
            break;
        case AuBesoinDansLePilulier:
            ligne(QStringLiteral("SPASFON"), {1, 0, 0, 0, 0, 0, 0, 0}, 1, false, true);
            break;
        case HorsPilulier14h: {
            lignes(2);
            essai::Ligne l;
            l.nom = QStringLiteral("INSULINE RAPIDE ASPART");
            l.qte = {0, 0, 0, 0, 0, 1, 0, 0};
            // heures[1] goes with dose time 6, the quantity at index 5, which is why the expected
            // DETAIL6 text reads "à 14:00".
            l.heures[1] = encodeTime(14, 0);
            l.horsPilulier = true;
            l.ordre = 20;
            essai::AjouteLigne(*dm, patient, l);
            break;
        }
        case Slots1Et12A12h:
            for (int i = 1; i <= 12; ++i) {
                essai::Ligne l;
                l.nom = QStringLiteral("MEDICAMENT %1").arg(i);
                l.ordre = i;
                // Only slots 1 and 12 have a dose at dose time 1, so DETAIL1 reads " 1-12". At
                // dose time 5, slot 1 has 2 and slot 12 has 1, both at the 12:00 set in heures[0].
                l.qte = {i == 1 || i == 12 ? 1.0 : 0, 0, 0, 0, i == 1 ? 2.0 : i == 12 ? 1.0 : 0, 0, 0, 0};
                l.heures[0] = encodeTime(12, 0);
                essai::AjouteLigne(*dm, patient, l);
            }
            break;
        case Hor7Mensuel:
            // HOR7 is written straight into T_PATIENT before essai::Positionne is called and the
            // line is added. The expected "Voir Mensuel" in DETAIL7 on rows 1 and 7 rests on this
            // value.
            dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set HOR7 = 2 where NOPATIENT = ?"), {patient});
            essai::Positionne(*dm, patient);
            lignes(1);
            break;
        case HorsPilulier999:
            ligne(QStringLiteral("DOLIPRANE"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
            ligne(QStringLiteral("INSULINE"), {999, 0, 0, 0, 0, 0, 0, 0}, 2, true, false, true);
            ligne(QStringLiteral("LOVENOX"), {1, 0, 0, 0, 0, 0, 0, 0}, 3, true, false, true);
            break;
        }
        auto c = commande(ModeleSemainier(modele));
        // On failure, the last prompt the application showed becomes the test message.
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi), qPrintable(app->prompts.last()));
        for (const QString &a : attendu) {
            // The key is the text before the first "=". The value is everything after it, leading
            // spaces and any further "=" included, so " 1-12" keeps its leading blank.
            const QString cle = a.section(QLatin1Char('='), 0, 0);
            const QString valeur = a.section(QLatin1Char('='), 1);
            if (cle == QLatin1String("RANGS")) {
                // T_PRINT holds one row per day of each page: 7 for one page, 14 for two.
                QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select count(*) from T_PRINT")).toString(), valeur);
            } else if (cle == QLatin1String("SUPPLEMENT")) {
                QCOMPARE(c->DemandeSupplement, valeur == QLatin1String("1"));
            } else if (cle.startsWith(QLatin1String("MARQUES"))) {
                // The number after the seven letters of MARQUES is a 1-based slot. For example,
                // MARQUES2 reads tabdis[1].
                const T_distri &e = c->semaine.tabdis.at(size_t(cle.mid(7).toInt() - 1));
                QCOMPARE(MarquesSlot(e, QString(), true), valeur);
            } else if (cle.startsWith(QLatin1String("INCONNU"))) {
                // INCONNU is also seven letters long: INCONNU1 reads index 0 of the first staged
                // line's ManuelsInconnus.
                QCOMPARE(c->lignes.at(0).ManuelsInconnus[size_t(cle.mid(7).toInt() - 1)], valeur == QLatin1String("1"));
            } else {
                // Any other key reads "<row> <column>". For example, "8 DETAIL1" compares column
                // DETAIL1 of row 8.
                const int numero = cle.section(QLatin1Char(' '), 0, 0).toInt();
                const QString colonne = cle.section(QLatin1Char(' '), 1);
                // The details written for that row are joined with ";". An empty expected value
                // means nothing was written.
                if (colonne == QLatin1String("LIGNES"))
                    QCOMPARE(essai::DetailsEcrits(*dm, numero).join(QLatin1Char(';')), valeur);
                else
                    QCOMPARE(essai::ColonnePrint(*dm, numero, colonne), valeur);
            }
        }
    }

    void horsPilulierEnHeurePlusSurLesDeuxPages()
    {
        // An outside line at an extra dose time stands on the rows of both
        // pages; the supplement is asked for only with IMPRIMERPILULIERVIDE.
        lignes(16);
        essai::Ligne l;
        l.nom = QStringLiteral("INSULINE");
        l.qte = {0, 0, 0, 0, 0, 1, 0, 0};
        l.heures[1] = encodeTime(14, 0);
        l.horsPilulier = true;
        l.ordre = 30;
        essai::AjouteLigne(*dm, patient, l);
        // Each pass sets the option before building a new command and restages the week. Only the
        // supplement request changes between passes, while rows 1 and 8, the first day of each
        // page, carry the outside text both times.
        for (bool vide : {false, true}) {
            essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), vide);
            auto c = commande();
            QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
            QCOMPARE(c->DemandeSupplement, vide);
            for (int numero : {1, 8})
                QCOMPARE(essai::ColonnePrint(*dm, numero, QStringLiteral("DETAIL6")),
                         QStringLiteral(" (1 INSULINE à 14:00)\r"));
        }
    }

    // This test calls EcritPrintTableau directly on in-memory rows, with no staging or database,
    // so the order of writes is fully controlled.
    void douzeEcritAvantUn()
    {
        // Written in any order, slot 1 is still listed after slot 12, and
        // both pieces of the extra dose time stand; the pieces count each time.
        SemaineCalculee s;
        s.JourDepartSemaine = essai::Lundi;
        s.tabdis.resize(12);
        // Slot i+1 gets prescription 101+i, and ligneDuSlot uses 100+slot. For example, slot 12
        // matches NoPresc 112 in tabdis[11].
        for (int i = 0; i < 12; ++i) {
            s.tabdis[size_t(i)].NoPresc = 100 + i + 1;
            s.tabdis[size_t(i)].Nomedic = 100001 + i;
        }
        // Each line has one unit at dose time 1 and q5 units at dose time 5, at 12:00. Dose time 5
        // is the one that produces the "(Ref …)" text and the supplement.
        auto ligneDuSlot = [](int slot, double q5) {
            LigneSemainier l;
            l.NoPrescrip = 100 + slot;
            l.Qte = {1, 0, 0, 0, q5, 0, 0, 0};
            l.HeureDiv[0] = encodeTime(12, 0);
            return l;
        };
        ContexteEcriture c;
        c.casesParPage = CasesParPagePersonnalisable;
        LignePrint page1, page2;
        page1.DateEtiq = page2.DateEtiq = essai::Lundi;
        bool supplement = false;
        // Both rows get the same three writes, differing only in the page number. Slot 1 is
        // written twice, so the repeat on the same row can be checked.
        for (LignePrint *row : {&page1, &page2}) {
            const int page = row == &page1 ? 1 : 2;
            EcritPrintTableau(*row, ligneDuSlot(12, 1), s, c, page, supplement);
            EcritPrintTableau(*row, ligneDuSlot(1, 2), s, c, page, supplement);
            EcritPrintTableau(*row, ligneDuSlot(1, 2), s, c, page, supplement);
        }
        // The customizable page holds slots 1 to 10: slot 12 goes to page 2.
        QCOMPARE(page1.Detail[0], QStringLiteral(" 1"));
        QCOMPARE(page2.Detail[0], QStringLiteral(" 12"));
        // The dose-time-5 text for slot 1 stands once on page 1, while its piece count below adds
        // up on every write.
        QCOMPARE(page1.Detail[4], QStringLiteral("(Ref 1 Qté:2 à 12:00)\r"));
        // Two writes of slot 1 at 2 pieces each give 2 + 2 = 4. Slot 12 belongs to page 2 and adds
        // nothing here.
        QCOMPARE(*page1.NbCachet[4], 4.0);
        // With the table model's page size, both slots fit page 1. They are listed in write order,
        // so slot 12 comes first.
        c.casesParPage = CasesParPage;
        LignePrint une;
        une.DateEtiq = essai::Lundi;
        EcritPrintTableau(une, ligneDuSlot(12, 1), s, c, 1, supplement);
        EcritPrintTableau(une, ligneDuSlot(1, 2), s, c, 1, supplement);
        QCOMPARE(une.Detail[0], QStringLiteral(" 12-1"));
        QCOMPARE(une.Detail[4], QStringLiteral("(Ref 12 Qté:1 à 12:00)\r(Ref 1 Qté:2 à 12:00)\r"));
        // supplement is shared across every write in this test. It only shows that some
        // dose-time-5 write set it.
        QVERIFY(supplement);
    }

    void tropDeCases_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<int>("cases");
        QTest::addColumn<bool>("averti");
        // The limits are two pages' worth of slots: 2 × 10 for the customizable model and 2 × 15
        // for the table.
        QTest::newRow("personnalisable, 20") << int(ModeleSemainier::Personnalisable) << 20 << false;
        QTest::newRow("personnalisable, 21") << int(ModeleSemainier::Personnalisable) << 21 << true;
        QTest::newRow("tableau, 30") << int(ModeleSemainier::Tableau) << 30 << false;
        QTest::newRow("tableau, 31") << int(ModeleSemainier::Tableau) << 31 << true;
    }
    void tropDeCases()
    {
        // Numbers that no row of the table would name: warned, no sheet that week.
        QFETCH(int, modele);
        QFETCH(int, cases);
        QFETCH(bool, averti);
        lignes(cases);
        auto c = commande(ModeleSemainier(modele));
        // PrepareSemaine still returns true on the over-limit week. The warning shows only as a
        // prompt, with no job and no history row.
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), averti ? 1 : 0);
        QCOMPARE(int(backend->jobs.size()), averti ? 0 : 1);
        QCOMPARE(historiques(), averti ? 0 : 1);
        if (averti)
            QVERIFY(app->prompts.last().contains(QStringLiteral("trop de médicaments")));
    }

    void feuilleTableau()
    {
        // The drawn table: letters of the days from the start date, marks of
        // the days, quantities, "Non distribué"; page 2 lists 16 to 30, and a
        // name bold on page 1 is not bold in the same row of page 2.
        essai::Ligne l;
        l.nom = QStringLiteral("AMOXICILLINE");
        l.ordre = 1;
        l.qte = {1, 1, 1, 0, 0, 0, 0, 0};
        // The week printed below starts on Lundi + 2. Marks for this line fill the first three day
        // columns, then stop.
        l.debut = essai::Jour(3);
        l.indexDebut = 2;
        l.fin = essai::Jour(5);
        l.nonRenouvelable = true;
        essai::AjouteLigne(*dm, patient, l);
        essai::Ligne un;
        un.nom = QStringLiteral("FOSFOMYCINE");
        un.ordre = 2;
        un.qte = {1, 1, 0, 0, 0, 0, 0, 0};
        // Beginning and ending on the same day, this line shows only the last-day mark in its
        // single column.
        un.debut = essai::Jour(4);
        un.fin = essai::Jour(4);
        un.indexDebut = 2;
        essai::AjouteLigne(*dm, patient, un);
        essai::Ligne dix;
        dix.nom = QStringLiteral("LEVOTHYROX");
        dix.ordre = 3;
        // One dose at dose time 5 at 10:00 prints its hour, "10h", in row 3's column 5.
        dix.qte = {0, 0, 0, 0, 1, 0, 0, 0};
        dix.heures[0] = encodeTime(10, 0);
        essai::AjouteLigne(*dm, patient, dix);
        essai::Ligne deux;
        deux.nom = QStringLiteral("INSULINE");
        deux.ordre = 4;
        // Two extra dose times on one line print ">>" instead of an hour.
        deux.qte = {0, 0, 0, 0, 1, 1, 0, 0};
        deux.heures[0] = encodeTime(8, 0);
        deux.heures[1] = encodeTime(16, 0);
        essai::AjouteLigne(*dm, patient, deux);
        // Never given this week: its only day falls before its first dose time on its last day.
        essai::Ligne jamais;
        jamais.nom = QStringLiteral("NEXIUM");
        jamais.ordre = 5;
        jamais.fin = essai::Jour(3);
        jamais.indexDebut = 3;
        // Its only dose is at dose time 3, on its last day. The sheet writes "Non distribué" for
        // row 5 and leaves its dose-time-3 cell empty.
        jamais.qte = {0, 0, 1, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, jamais);
        // Only dose time 6, at half past eight.
        essai::Ligne huit;
        huit.nom = QStringLiteral("MEDICAMENT 6");
        huit.ordre = 6;
        huit.qte = {0, 0, 0, 0, 0, 1, 0, 0};
        // A dose at dose time 6 alone still prints its hour in column 5. The minutes are dropped:
        // 8:30 shows as "08h".
        huit.heures[1] = encodeTime(8, 30);
        essai::AjouteLigne(*dm, patient, huit);
        for (int i = 7; i <= 15; ++i)
            ligne(QStringLiteral("MEDICAMENT %1").arg(i), {1, 0, 0, 0, 0, 0, 0, 0}, i);
        // Slot 16 given every day, in the first row of page 2 (under AMOXICILLINE, bold on page 1).
        ligne(QStringLiteral("SEIZIEME"), {1, 0, 0, 0, 0, 0, 0, 0}, 16);

        auto c = commande();
        // Starting two days after Lundi makes the week begin on a Wednesday, which the day letters
        // below confirm.
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi + 2),
                 qPrintable(app->prompts.last()));
        const report::Document &doc = backend->jobs.at(0).document;
        QCOMPARE(doc.title, QStringLiteral("Semainier Tableau"));
        QCOMPARE(doc.pageCount(), 2);
        const report::Page &p = doc.pages[0];
        const auto texte = [&](const report::Page &page, const QString &n) {
            return page.item(n) ? page.item(n)->text : QStringLiteral("<absent>");
        };
        QStringList lettres;
        for (int i = 1; i <= 7; ++i)
            lettres << texte(p, QStringLiteral("Qj%1").arg(i));
        // A week starting on a Wednesday.
        QCOMPARE(lettres.join(QString()), QStringLiteral("MJVSDLM"));
        // Returns a null image when the item is missing, so an isNull check accepts either no item
        // or no picture.
        const auto marque = [&](int n, int i) {
            const report::PageItem *it = p.item(QStringLiteral("QRJ%1_%2").arg(n).arg(i));
            return it ? it->picture : QImage();
        };
        // Wednesday to Friday: first day, given, last day.
        QCOMPARE(marque(1, 1), PictoJourDebut());
        QCOMPARE(marque(1, 2), PictoJourDonne());
        QCOMPARE(marque(1, 3), PictoJourFin());
        QVERIFY(marque(1, 4).isNull());
        // One day, both its first and its last: the last-day mark.
        QCOMPARE(marque(2, 2), PictoJourFin());
        QCOMPARE(texte(p, QStringLiteral("QRQ3_5")), QStringLiteral("10h"));
        QCOMPARE(texte(p, QStringLiteral("QRQ4_5")), QStringLiteral(">>"));
        QCOMPARE(texte(p, QStringLiteral("QRQ6_5")), QStringLiteral("08h"));
        QCOMPARE(texte(p, QStringLiteral("QRND5")), QStringLiteral("Non distribué"));
        QCOMPARE(texte(p, QStringLiteral("QRQ5_3")), QString());
        QCOMPARE(texte(p, QStringLiteral("QRM1")), QStringLiteral("AMOXICILLINE"));
        QVERIFY(p.item(QStringLiteral("QRM1"))->font.bold);
        // AMOXICILLINE is non-renewable and ends within the week, so its row shows both marks,
        // "*!".
        QCOMPARE(texte(p, QStringLiteral("qrs01")), QStringLiteral("*!"));
        const report::Page &p2 = doc.pages[1];
        QCOMPARE(texte(p2, QStringLiteral("QRN1")), QStringLiteral("16"));
        QCOMPARE(texte(p2, QStringLiteral("QRM1")), QStringLiteral("SEIZIEME"));
        QVERIFY(!p2.item(QStringLiteral("QRM1"))->font.bold);
        // Page 2 has only slot 16, so its second row prints the empty placeholder.
        QCOMPARE(texte(p2, QStringLiteral("QRM2")), QStringLiteral("---"));
        // The PDF copy is the printed pages.
        const QString pdf = fixtures::TextePdf(c->NomFichierPdf);
        QVERIFY2(pdf.contains(QStringLiteral("SEIZIEME")) && pdf.contains(QStringLiteral("AMOXICILLINE")), qPrintable(pdf));
        // Two printed pages make one history row, since the count is per sheet.
        QCOMPARE(historiques(), 1);
        essai::Images(doc, QStringLiteral("tableau"));
    }

    void feuilleLaPlusPleine()
    {
        // Thirty drugs with long names, seven lines outside the organizer at
        // noon, extra dose times, the fullest header: every text whole, and
        // the supplement after its pause, its days under the header of their slots.
        ImpressionFeuilleSupplement = true;
        ImpressionAuBesoinSurAlveole = true;
        TemporisationImprimante = 250;
        essai::EntetePleine(*dm, patient);
        for (int i = 1; i <= 30; ++i) {
            essai::Ligne l;
            l.nom = QStringLiteral("MEDICAMENT AU NOM TRES LONG NUMERO %1 COMPRIME SECABLE").arg(i);
            l.ordre = i;
            // The 999 quantity at dose time 4 falls on slots 4, 11, 18 and 25. Dose time 5 is used
            // by slots 1 to 4 and slot 20, each with one unit.
            l.qte = {1, 1, 0.5, i % 7 == 4 ? 999 : 1.0, i <= 4 || i == 20 ? 1.0 : 0, 0, 0, 0};
            // The hour cycles with i % 8, giving times from 14:30 to 21:30.
            l.heures[0] = encodeTime(14 + i % 8, 30);
            l.apiler = i % 5 == 0;
            l.manuel = i == 7;
            l.nonRenouvelable = i == 16;
            essai::AjouteLigne(*dm, patient, l);
        }
        for (int i = 1; i <= 7; ++i) {
            essai::Ligne hp;
            hp.nom = QStringLiteral("HORS PILULIER AU NOM LONG %1 SOLUTION BUVABLE").arg(i);
            hp.remarque = QStringLiteral("si douleur");
            hp.qte = {0, 1, 0, 0, 0, 0, i == 1 ? 2.0 : 0, 0};
            hp.heures[2] = encodeTime(22, 0);
            hp.ordre = 40 + i;
            hp.horsPilulier = true;
            hp.aubesoin = i % 3 == 0;
            hp.manuel = i % 2 == 0;
            essai::AjouteLigne(*dm, patient, hp);
        }
        essai::Reglage(*dm, QStringLiteral("LOGOALVEOLE"), 4);
        auto c = commande();
        QVERIFY2(c->PrepareSemaine(QStringLiteral("DE LA FONTAINE-MARTIN Marie-Christine (12)"), essai::Lundi),
                 qPrintable(app->prompts.last()));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 0);
        // Two jobs are printed: the two-page sheet, then the supplement.
        QCOMPARE(int(backend->jobs.size()), 2);
        // The command asks for these pauses, in this order: the printer wait, the supplement
        // pause, then the printer wait again.
        QCOMPARE(attentes, (std::vector<int>{250, PauseSupplementMixte, 250}));
        for (const auto &job : backend->jobs) {
            const QStringList d = fixtures::Debordements(job.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        }
        const QStringList defauts = DefautsFeuilles(*backend, app->dossier(), QStringLiteral("DE LA FONTAINE-MARTIN"),
                                                    QStringLiteral("Les Glycines"));
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
        const report::Document &doc = backend->jobs[0].document;
        QCOMPARE(doc.pageCount(), 2);
        essai::Images(doc, QStringLiteral("tableau-plein"));
        const report::Document &sup = backend->jobs[1].document;
        QCOMPARE(sup.title, QStringLiteral("Suppléments"));
        essai::Images(sup, QStringLiteral("tableau-supplement"));
        // The supplement's days print under the header that names their slots:
        // those of slot 20 under slots 16 to 30, those of slot 1 under 1 to 15.
        bool vu20 = false;
        for (const report::Page &page : sup.pages) {
            const QString textes = page.texts().join(QLatin1Char(' '));
            // Slot 20 sits on page 2 of the table, whose first slot is 16. So its name is on row
            // 20 − 16 + 1 = 5.
            if (textes.contains(QStringLiteral("(Ref 20 Qté:1"))) {
                vu20 = true;
                QCOMPARE(page.item(QStringLiteral("QRN1"))->text, QStringLiteral("16"));
                // The long name wraps on the sheet, so line breaks are turned into spaces before
                // comparing.
                QCOMPARE(QString(page.item(QStringLiteral("QRM5"))->text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                         QStringLiteral("MEDICAMENT AU NOM TRES LONG NUMERO 20 COMPRIME SECABLE"));
            }
            if (textes.contains(QStringLiteral("(Ref 1 Qté:1")))
                QCOMPARE(page.item(QStringLiteral("QRN1"))->text, QStringLiteral("1"));
        }
        QVERIFY(vu20);
        // The outside line of 2 at dose time 7 counts its pieces; no history for the supplement.
        QCOMPARE(essai::ColonnePrint(*dm, 1, QStringLiteral("NBCACHET7")), QStringLiteral("2"));
        QCOMPARE(historiques(), 1);
        // The two jobs produce a single PDF file.
        QCOMPARE(c->FichiersPdf.size(), 1);
    }

    void supplementSeul()
    {
        // A week whose only extra-time line is outside the organizer: no
        // sheet, but the supplement (IMPRIMERPILULIERVIDE asks for it), after its pause.
        ImpressionFeuilleSupplement = true;
        essai::Ligne l;
        l.nom = QStringLiteral("INSULINE");
        l.qte = {0, 0, 0, 0, 0, 1, 0, 0};
        l.heures[1] = encodeTime(14, 0);
        l.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, l);
        // With the option off, a week holding only the outside line prints nothing at all, not
        // even the supplement.
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), false);
        auto c = commande(ModeleSemainier::Personnalisable);
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        QCOMPARE(int(backend->jobs.size()), 0);
        essai::Option(*dm, QStringLiteral("IMPRIMERPILULIERVIDE"), true);
        // The same command object stages the week again, now with the option on.
        QVERIFY(c->PrepareSemaine(QStringLiteral("DURAND Jean (12)"), essai::Lundi));
        // The empty sheet (the dossier asks for it), then the supplement.
        QCOMPARE(int(backend->jobs.size()), 2);
        QCOMPARE(backend->jobs[1].document.title, QStringLiteral("Suppléments"));
        QVERIFY(backend->jobs[1].document.pages[0].texts().join(QLatin1Char(' ')).contains(QStringLiteral("INSULINE")));
        // Only the presence of the supplement pause is checked here, not its position in the
        // sequence.
        QVERIFY(std::find(attentes.begin(), attentes.end(), PauseSupplementMixte) != attentes.end());
    }
};

QTEST_MAIN(TestSemainierTableau)
#include "test_semainiertableau.moc"
