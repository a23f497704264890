// The week of a patient: which lines are given on which day, the organizer
// and outside-organizer tables, the slot order and the T_PRINT rows of the
// by-number model.
#include "data/datamodule1.h"
#include "data/dossierschema.h"
#include "data/globals.h"
#include "platform/db/schema.h"
#include "platform/db/dataset.h"
#include "print/organizer/semainier.h"
#include "print/weekly/semainiernumero.h"

#include "data/datamoduledib.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::encodeDate;
using rtl::encodeTime;

namespace {

QString drapeaux(const std::array<bool, 7> &a)
{
    QString s;
    for (bool b : a)
        s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

} // namespace

// Each test gets a fresh application and opened dossier from init(), and cleanup() releases them.
// Tests add lines for DURAND with essai::AjouteLigne, compute the week, and check the slots or the
// printed rows.
class TestSemainier : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    // cleanup() resets this before app, the reverse of the order in which init() creates them.
    std::unique_ptr<TDatamodule1> dm;
    // Holds the id of DURAND, looked up in init(). calcule() and every test that adds a line read
    // it.
    int patient = 0;

    // Computes the week for the patient with every day present, starting at essai::Lundi. No drug
    // base is passed here; textesDeLaBaseMedicaments passes an open one instead.
    SemaineCalculee calcule()
    {
        JourSemainier j(*dm, nullptr);
        return j.calcule(patient, PresenceSemaine::tousLesJours(), essai::Lundi);
    }
    // hor is copied into the writing context and supplement is set by LignesNumero. s is taken by
    // non-const reference because LignesNumero can change the week: discontinu shows Discontinu
    // set on a slot only after this call.
    std::vector<LignePrint> lignes(SemaineCalculee &s, std::array<int, 8> hor, bool &supplement)
    {
        JourSemainier j(*dm, nullptr);
        ContexteEcriture c;
        c.hor = hor;
        return LignesNumero(s, j, c, supplement);
    }

private slots:
    void init()
    {
        // The application must exist before ouvreDossier() can give the module, and the patient
        // lookup needs that module.
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        patient = essai::Patient(*dm, QStringLiteral("DURAND"));
    }
    void cleanup()
    {
        dm.reset();
        app.reset();
    }

    // With index 3 the first day loses dose times 1 and 2 and the last day loses 3 and 4. Index 1
    // and index 0 rows show a full day where index 3 would cut one.
    void doseDuJour_data()
    {
        // A line from Wednesday 20 to Friday 22, starting and stopping at the evening (3).
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("jour");
        QTest::addColumn<QString>("doses");   // dose times 1 to 8 given that day
        QTest::newRow("premier jour") << 3 << 3 << QStringLiteral("00111111");
        QTest::newRow("jour ordinaire") << 3 << 4 << QStringLiteral("11111111");
        QTest::newRow("dernier jour") << 3 << 5 << QStringLiteral("11001111");
        QTest::newRow("index 1 : dernier jour entier") << 1 << 5 << QStringLiteral("11111111");
        QTest::newRow("index 0 : premier jour entier") << 0 << 3 << QStringLiteral("11111111");
    }
    void doseDuJour()
    {
        QFETCH(int, index);
        QFETCH(int, jour);
        QFETCH(QString, doses);
        LigneSemainier l;
        // The start carries a time of 8:00 while the end is the bare date of day 5. The rows check
        // that only the index, not that hour, decides which dose times are cut.
        l.DateDebut = essai::Jour(3) + encodeTime(8, 0);
        l.DateFin = essai::Jour(5);
        l.IndexDebut = index;
        QString vu;
        // Builds the same kind of 0/1 string as doses, dose time 1 first.
        for (int t = 1; t <= 8; ++t)
            vu += DoseDuJour(l, essai::Jour(jour), t) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(vu, doses);
    }

    // Each row adds one line. jour, debutFlags and finFlags are read left to right from the first
    // day. A jour of "0000000" means the line must not appear in the week at all.
    void jours_data()
    {
        QTest::addColumn<double>("debut");
        QTest::addColumn<double>("fin");
        QTest::addColumn<QString>("numeroOrdo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<double>>("qte");   // QTE1..QTE3
        QTest::addColumn<QString>("jour");
        QTest::addColumn<QString>("debutFlags");
        QTest::addColumn<QString>("finFlags");

        // A start before the week, so the line covers the week from its first day.
        const double avant = encodeDate(2024, 3, 1);
        QTest::newRow("sans fin") << avant << 0.0 << QString() << 0 << QList<double>{1, 0, 0} << "1111111"
                                  << "0000000" << "0000000";
        QTest::newRow("fin le 3e jour") << avant << essai::Jour(3) << QString() << 0 << QList<double>{1, 0, 0}
                                        << "1110000" << "0000000" << "0000000";
        // A readable archive date ends the line, with its day still given: 1111000 keeps the
        // fourth day. A number that does not read as a date leaves no day at all.
        QTest::newRow("archivée le 4e jour") << avant << 0.0 << QStringLiteral("21/03/2024") << 0
                                             << QList<double>{1, 0, 0} << "1111000" << "0000000" << "0000000";
        QTest::newRow("archive illisible") << avant << 0.0 << QStringLiteral("ORD-2024-12") << 0
                                           << QList<double>{1, 0, 0} << "0000000" << "0000000" << "0000000";
        // Index 3 with QTE1 and QTE3 set sets the Debut flag on the starting day only.
        QTest::newRow("début 3e jour au soir") << essai::Jour(3) << 0.0 << QString() << 3 << QList<double>{1, 0, 1}
                                               << "0011111" << "0010000" << "0000000";
        // Ending on day 6 with a morning dose keeps that day and flags it in Fin. With only QTE3
        // set (next row) day 6 is dropped and no Fin flag is set.
        QTest::newRow("fin 6e jour, matin donné") << avant << essai::Jour(6) << QString() << 3
                                                  << QList<double>{1, 0, 1} << "1111110" << "0000000" << "0000010";
        QTest::newRow("fin 6e jour, rien avant le soir") << avant << essai::Jour(6) << QString() << 3
                                                         << QList<double>{0, 0, 1} << "1111100" << "0000000"
                                                         << "0000000";
        QTest::newRow("premier et dernier jour, matin donné")
            << essai::Jour(2) << essai::Jour(6) << QString() << 3 << QList<double>{1, 0, 1} << "0111110" << "0100000"
            << "0000010";
        QTest::newRow("premier et dernier jour, rien avant le soir")
            << essai::Jour(2) << essai::Jour(6) << QString() << 3 << QList<double>{0, 0, 1} << "0111100" << "0100000"
            << "0000000";
        // With index 1 neither flag is set. Day 6 stays even though only the evening dose is
        // given, unlike the same line at index 3.
        QTest::newRow("index 1: jamais de drapeau") << essai::Jour(2) << essai::Jour(6) << QString() << 1
                                                    << QList<double>{0, 0, 1} << "0111110" << "0000000" << "0000000";
    }
    // Expects exactly one slot whenever the line is given on any day. TabHP must stay empty
    // because these lines are not outside the organizer.
    void jours()
    {
        QFETCH(double, debut);
        QFETCH(double, fin);
        QFETCH(QString, numeroOrdo);
        QFETCH(int, index);
        QFETCH(QList<double>, qte);
        QFETCH(QString, jour);
        QFETCH(QString, debutFlags);
        QFETCH(QString, finFlags);

        essai::Ligne l;
        l.debut = debut;
        l.fin = fin;
        l.numeroOrdo = numeroOrdo;
        l.indexDebut = index;
        // Only QTE1 to QTE3 come from the row; the other quantities keep the essai::Ligne
        // defaults.
        for (int i = 0; i < 3; ++i)
            l.qte[size_t(i)] = qte[i];
        essai::AjouteLigne(*dm, patient, l);

        const SemaineCalculee s = calcule();
        if (jour == QLatin1String("0000000")) {
            QVERIFY(s.tabdis.empty());
            QCOMPARE(s.NbCases, 0);
            return;
        }
        QCOMPARE(int(s.tabdis.size()), 1);
        QCOMPARE(s.NbCases, 1);
        QCOMPARE(drapeaux(s.tabdis[0].Jour), jour);
        QCOMPARE(drapeaux(s.tabdis[0].Debut), debutFlags);
        QCOMPARE(drapeaux(s.tabdis[0].Fin), finFlags);
        QVERIFY(s.TabHP.empty());
    }

    // An as-needed line outside the organizer goes only to TabHP. With no CIP, CodeCIP is the
    // number AjouteLigne returned.
    void horsPilulierEtSiBesoin()
    {
        essai::Ligne l;
        l.nom = QStringLiteral("DOLIPRANE");
        l.aubesoin = true;
        l.horsPilulier = true;
        l.qte = {1, 0, 0.5, 0, 2, 0, 0, 0};
        l.heures[0] = encodeTime(21, 0);
        l.remarque = QStringLiteral("si douleur");
        const int no = essai::AjouteLigne(*dm, patient, l);

        const SemaineCalculee s = calcule();
        QVERIFY(s.tabdis.empty());
        QCOMPARE(int(s.TabHP.size()), 1);
        QCOMPARE(s.TabHP[0].CodeCIP, QString::number(no));
        QCOMPARE(s.TabHP[0].NomMedicament, QStringLiteral("DOLIPRANE si douleur"));
        // In the expected posology, Matin:1 and Soir:0,5 come from qte[0] and qte[2], and the zero
        // midday dose is left out. The extra dose time qte[4] appears with its hour from
        // heures[0], followed by "Si besoin" and the remark.
        QCOMPARE(s.TabHP[0].Posologie, QStringLiteral("Matin:1 Soir:0,5  (21:00 Qté:2)  Si besoin si douleur"));
        QVERIFY(s.TabHP[0].Aubesoin);
    }

    // With a drug base open, DCI and Aspect come from it for the first slot. A T_BCBSUPP
    // complement makes both Aspect and ObsMedoc of the Kardegic slot, which is second because
    // b.ordre is 2.
    void textesDeLaBaseMedicaments()
    {
        auto dib = app->ouvreBaseDib();
        QVERIFY(dib && dib->Ouverte());
        essai::Ligne a;
        a.cip = fixtures::kDoliprane.cip;
        essai::Ligne b;
        b.cip = fixtures::kKardegic.cip;
        b.ordre = 2;
        essai::AjouteLigne(*dm, patient, a);
        essai::AjouteLigne(*dm, patient, b);
        dib->ADOMyConnection.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, COMPLEMENT) values (?, ?)"),
                                  {fixtures::kKardegic.cip, QStringLiteral("Sachet à diluer")});
        JourSemainier j(*dm, dib.get());
        const SemaineCalculee s = j.calcule(patient, PresenceSemaine::tousLesJours(), essai::Lundi);
        QCOMPARE(s.tabdis[0].DCI, QStringLiteral("PARACETAMOL"));
        QCOMPARE(s.tabdis[0].Aspect, fixtures::kDoliprane.aspect);
        QVERIFY(s.tabdis[0].ObsMedoc.isEmpty());
        QCOMPARE(s.tabdis[1].Aspect, QStringLiteral("Sachet à diluer"));
        QCOMPARE(s.tabdis[1].ObsMedoc, QStringLiteral("Sachet à diluer"));
        QCOMPARE(DonneAspect(*dib, QStringLiteral("0000000")), QStringLiteral(" "));
    }

    void triParEchange()
    {
        // Equal orders may change places: 2, 2, 1 met as A, B, C gives C, B, A.
        std::vector<T_distri> t(3);
        t[0].NomMedicament = QStringLiteral("A"), t[0].Ordre = 2;
        t[1].NomMedicament = QStringLiteral("B"), t[1].Ordre = 2;
        t[2].NomMedicament = QStringLiteral("C"), t[2].Ordre = 1;
        // Sorts in place by Ordre.
        Tridestableaux(t);
        QCOMPARE(t[0].NomMedicament + t[1].NomMedicament + t[2].NomMedicament, QStringLiteral("CBA"));
    }

    // Slots come out by ordre whatever order the lines are met in. The test also expects Nomedic
    // 100001 on the VINGT slot.
    void slotsDansLOrdre()
    {
        essai::Ligne a;
        a.nom = QStringLiteral("VINGT");
        a.ordre = 20;
        essai::Ligne b;
        b.nom = QStringLiteral("DIX");
        b.ordre = 10;
        b.fin = essai::Jour(3);   // first met after VINGT, going back from the last day
        essai::AjouteLigne(*dm, patient, a);
        essai::AjouteLigne(*dm, patient, b);
        const SemaineCalculee s = calcule();
        QCOMPARE(int(s.tabdis.size()), 2);
        QCOMPARE(s.tabdis[0].NomMedicament, QStringLiteral("DIX"));
        QCOMPARE(s.tabdis[1].NomMedicament, QStringLiteral("VINGT"));
        QCOMPARE(s.tabdis[1].Nomedic, 100001);
    }

    void selectionDeLignes()
    {
        essai::Ligne a;
        // The kept line is in the organizer; the second copy differs only by being outside it.
        const int gardee = essai::AjouteLigne(*dm, patient, a);
        a.horsPilulier = true;
        essai::AjouteLigne(*dm, patient, a);
        JourSemainier j(*dm, nullptr);
        // Selection alone still leaves the outside-organizer line in TabHP. Only once
        // FiltrePatient is set to the patient does TabHP empty, leaving one slot in tabdis.
        j.Selection = std::vector<int>{gardee};
        QCOMPARE(int(j.calcule(patient, PresenceSemaine::tousLesJours(), essai::Lundi).TabHP.size()), 1);
        j.FiltrePatient = patient;
        const SemaineCalculee s = j.calcule(patient, PresenceSemaine::tousLesJours(), essai::Lundi);
        QVERIFY(s.TabHP.empty());
        QCOMPARE(int(s.tabdis.size()), 1);
    }

    void textesDesCases()
    {
        for (int n = 1; n <= 12; ++n) {
            essai::Ligne l;
            l.ordre = n;
            l.qte = {0, 1, 0, 0, 0, 0, 0, 0};
            if (n == 1 || n == 3 || n == 12)
                l.qte = {1, 0, 0, 0, 0, 0, 0, 0};
            if (n == 3)
                l.qte[0] = 0.5;
            essai::AjouteLigne(*dm, patient, l);
        }
        SemaineCalculee s = calcule();
        bool supplement = false;
        // Passing all zero hours gives seven rows, one per day, with the last day first.
        const auto rows = lignes(s, {}, supplement);
        QCOMPARE(int(rows.size()), 7);
        for (const LignePrint &r : rows) {
            QCOMPARE(r.Detail[0], QStringLiteral(" 1-3-12"));
            // Worked example: 1 + 1 for the half + 1 makes 3.
            QCOMPARE(r.NbCachet[0].value_or(-1), 3.0);   // a started half counts as one piece
            QVERIFY(r.Detail[1].startsWith(QStringLiteral(" 2-4-5")));
            QVERIFY(!r.NbCachet[2].has_value());
        }
        QCOMPARE(rows[0].Numero, 1);
        // Rows run backwards in date: row 0 is day 7 and row 6 is day 1.
        QCOMPARE(rows[0].DateEtiq, essai::Jour(7));
        QCOMPARE(rows[6].DateEtiq, essai::Jour(1));
        QVERIFY(!supplement);
    }

    // Fifteen lines fit in one set of seven rows; a sixteenth adds a second set of seven.
    void secondePage_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::newRow("15 lignes") << 15;
        QTest::newRow("16 lignes") << 16;
    }
    void secondePage()
    {
        QFETCH(int, nombre);
        for (int n = 1; n <= nombre; ++n) {
            essai::Ligne l;
            l.ordre = n;
            essai::AjouteLigne(*dm, patient, l);
        }
        SemaineCalculee s = calcule();
        bool supplement = false;
        const auto rows = lignes(s, {}, supplement);
        QCOMPARE(int(rows.size()), nombre > 15 ? 14 : 7);
        for (int i = 0; i < 7; ++i) {
            QVERIFY(rows[size_t(i)].Detail[0].startsWith(QStringLiteral(" 1-2-3")));
            QVERIFY(rows[size_t(i)].Detail[0].endsWith(QStringLiteral("-15")));
            QCOMPARE(rows[size_t(i)].NbCachet[0].value_or(0), 15.0);
        }
        for (size_t i = 7; i < rows.size(); ++i) {
            QCOMPARE(rows[i].Numero, int(i) + 1);
            QCOMPARE(rows[i].Detail[0], QStringLiteral(" 16"));
            // Row i of the second set has the same date as row i of the first set, and Numero
            // keeps counting from 8.
            QCOMPARE(rows[i].DateEtiq, rows[i - 7].DateEtiq);
        }
    }

    // Both lines give dose time 1 and the extra dose time 5 at 21:00. The manual line gives a
    // quarter at dose time 5.
    void supplement()
    {
        essai::Ligne a;
        a.ordre = 1;
        a.qte = {1, 0, 0, 0, 1, 0, 0, 0};
        a.heures[0] = encodeTime(21, 0);
        essai::Ligne b = a;
        b.ordre = 2;
        b.qte[4] = 0.25;
        b.manuel = true;
        essai::AjouteLigne(*dm, patient, a);
        essai::AjouteLigne(*dm, patient, b);
        SemaineCalculee s = calcule();
        bool demande = false;
        // Dose time 6 is served by the monthly card.
        const auto rows = lignes(s, {0, 0, 0, 0, 1, 2, 0, 0}, demande);
        QVERIFY(demande);
        // The extra dose time lists each line with its reference, quantity and hour. 0.25 is
        // written as 1/4.
        QCOMPARE(rows[0].Detail[4], QStringLiteral("(Ref 1 Qté:1 à 21:00)\r(Ref 2 Qté:1/4 à 21:00)\r"));
        QCOMPARE(rows[0].NbCachet[4].value_or(0), 1.0);
        QCOMPARE(rows[0].NbManuel[4].value_or(0), 1.0);
        QCOMPARE(rows[0].Detail[5], QStringLiteral("Voir Mensuel"));
        QVERIFY(rows[0].Detail[6].isEmpty());
        QCOMPARE(rows[0].NbManuel[0].value_or(0), 1.0);

        // A monthly-only extra dose time asks for no supplement.
        bool sansDemande = false;
        // This call differs from the first only in giving dose time 5 the value 2 instead of 1,
        // and it raises no request.
        lignes(s, {0, 0, 0, 0, 2, 2, 2, 2}, sansDemande);
        QVERIFY(!sansDemande);
    }

    void quantiteInconnue()
    {
        essai::Ligne a;
        // A quantity of 999 is shown as unknown rather than counted.
        a.qte = {999, 0, 0, 0, 999, 0, 0, 0};
        a.heures[0] = encodeTime(20, 0);
        essai::Ligne b;
        b.ordre = 2;
        b.qte = {2, 0, 0, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, a);
        essai::AjouteLigne(*dm, patient, b);
        SemaineCalculee s = calcule();
        bool demande = false;
        const auto rows = lignes(s, {}, demande);
        QCOMPARE(rows[0].Detail[0], QStringLiteral(" 1") + MarqueQuantiteInconnue + QStringLiteral("-2"));
        QCOMPARE(rows[0].NbCachet[0].value_or(0), 2.0);   // only the known line
        QVERIFY(rows[0].quantiteInconnue(1));
        QCOMPARE(rows[0].Detail[4], QStringLiteral("(Ref 1 Qté:?? à 20:00)\r"));
        QVERIFY(!rows[0].NbCachet[4].has_value());
    }

    // A manual line outside the organizer that starts on day 5 marks HP on days 5 to 7 only. Its
    // two pieces go to NbManuel and leave Detail empty.
    void marquesHorsPilulier()
    {
        essai::Ligne l;
        l.horsPilulier = true;
        l.manuel = true;
        l.qte = {2, 0, 0, 0, 0, 0, 0, 0};
        l.debut = essai::Jour(5);
        essai::AjouteLigne(*dm, patient, l);
        SemaineCalculee s = calcule();
        bool demande = false;
        const auto rows = lignes(s, {}, demande);
        QCOMPARE(rows[0].Obs[0], QStringLiteral("HP"));   // day 7
        QCOMPARE(rows[2].Obs[0], QStringLiteral("HP"));   // day 5
        QVERIFY(rows[3].Obs[0].isEmpty());                // day 4
        QCOMPARE(rows[0].NbManuel[0].value_or(0), 2.0);
        QVERIFY(rows[0].Detail[0].isEmpty());
    }

    // Starting on day 3 at index 3 drops the morning dose on that day only. Day 2, before the
    // start, gets nothing.
    void debutAuSoirDansLesCases()
    {
        essai::Ligne l;
        l.debut = essai::Jour(3);
        l.indexDebut = 3;
        l.qte = {1, 0, 1, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, patient, l);
        SemaineCalculee s = calcule();
        bool demande = false;
        const auto rows = lignes(s, {}, demande);
        // Row 5 is the third day.
        QVERIFY(rows[4].Detail[0].isEmpty());
        // Row index is 7 minus the day, so row 4 is day 3 and row 3 is day 4.
        QCOMPARE(rows[4].Detail[2], QStringLiteral(" 1"));
        QCOMPARE(rows[3].Detail[0], QStringLiteral(" 1"));
        QCOMPARE(rows[3].Detail[2], QStringLiteral(" 1"));
        QVERIFY(rows[5].Detail[2].isEmpty());
    }

    void discontinu()
    {
        essai::Ligne l;
        l.codage = 7;   // Mondays only
        essai::AjouteLigne(*dm, patient, l);
        SemaineCalculee s = calcule();
        // calcule() alone leaves Discontinu unset; it is set on s by the LignesNumero call below.
        QVERIFY(!s.tabdis[0].Discontinu);
        bool demande = false;
        lignes(s, {}, demande);
        QVERIFY(s.tabdis[0].Discontinu);
        QCOMPARE(drapeaux(s.tabdis[0].Jour), QStringLiteral("1000000"));
    }

    void ancienDossierAuxCasesEtroites()
    {
        // A dossier of the time when compartment texts were TEXT(255) opens
        // after the upgrade, with its rows, and then keeps long texts whole.
        dm.reset();
        // Builds the current dossier schema with every DETAIL column of T_PRINT turned into
        // TEXT(255).
        db::Schema ancien = SchemaDossier();
        for (db::Table &t : ancien.tables)
            if (t.name == QLatin1String("T_PRINT"))
                for (db::Column &c : t.columns)
                    if (c.name.startsWith(QLatin1String("DETAIL"))) {
                        c.type = db::JetType::Text;
                        c.width = 255;
                    }
        // Removes any file at CheminBase so DossierSelon writes the old layout fresh. dm was reset
        // just before this.
        QFile::remove(CheminBase);
        fixtures::DossierSelon(CheminBase, ancien);
        {
            db::Connection c;
            c.open(CheminBase);
            c.exec(QStringLiteral("insert into T_PRINT (NUMERO, DETAIL1) values (1, ' 1-2')"));
        }
        dm = app->module();
        // Opening through the module must keep the row written under the old layout. It must also
        // leave DETAIL8 read back as MEMO.
        QVERIFY(dm->Ouvre_BaseSQL());
        db::Connection &c = dm->ADOConnection1;
        QCOMPARE(c.scalar(QStringLiteral("select DETAIL1 from main.T_PRINT")).toString(), QStringLiteral(" 1-2"));
        const db::Schema apres = db::readSchema(c);
        QCOMPARE(apres.find(QStringLiteral("T_PRINT"))->column(QStringLiteral("DETAIL8"))->jetName(),
                 QStringLiteral("MEMO"));
    }

    void longsTextesEntiers()
    {
        // Thirty lines at one extra dose time: far more than 255 characters, all kept.
        for (int n = 1; n <= 30; ++n) {
            essai::Ligne l;
            l.ordre = n;
            l.qte = {0, 0, 0, 0, 1, 0, 0, 0};
            l.heures[0] = encodeTime(22, 30);
            essai::AjouteLigne(*dm, patient, l);
        }
        SemaineCalculee s = calcule();
        bool demande = false;
        const auto rows = lignes(s, {}, demande);
        // Writes the rows into T_PRINT so the stored text can be compared with the computed one.
        EcritTPrint(*dm, rows);
        db::Dataset p(&dm->ADOConnection1);
        p.setSql(QStringLiteral("select * from T_PRINT order by NUMERO"));
        p.Open();
        QCOMPARE(p.RecordCount(), 14);
        // Record numbers start at 1 here, so record 8 is rows[7], the first row of the second set.
        p.setRecNo(8);
        const QString texte = p.FieldByName(QStringLiteral("DETAIL5")).asString();
        QCOMPARE(texte, rows[7].Detail[4]);
        QVERIFY(texte.size() > 255);
        QVERIFY(texte.endsWith(QStringLiteral("(Ref 30 Qté:1 à 22:30)\r")));
        QVERIFY(p.FieldByName(QStringLiteral("NBCACHET1")).isNull());
        QCOMPARE(p.FieldByName(QStringLiteral("NBCACHET5")).asFloat(), 15.0);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestSemainier)
#include "test_semainier.moc"
