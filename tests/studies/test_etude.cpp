// The study's rules on a real dossier: the adherence test's score, the
// intake rate, the doses due in both periods, the weeks and the week each
// window opens on, the weekly follow-up table and its rows in T_SUIVI, and
// the automatic enrolment.
#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "studies/etude.h"

#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QtTest>

using rtl::TDateTime;
using rtl::encodeDate;

namespace {

// The control period runs from Monday 1 January 2024 to Sunday 14 January,
// the organizer period of 2 weeks from Monday 15 January to Sunday 28.
const TDateTime P1 = encodeDate(2024, 1, 1);
// P2 - P1 = 14 days: the control period is two weeks.
const TDateTime P2 = encodeDate(2024, 1, 15);
// Weeks of the organizer period: P2 + 7 * Duree (29 January) is the first day after it.
constexpr int Duree = 2;

// The given quantities fill the first times of day in order; the remaining times stay 0.
std::array<double, 8> qtes(std::initializer_list<double> q)
{
    std::array<double, 8> a{};
    std::copy(q.begin(), q.end(), a.begin());
    return a;
}

// The first column of the first row, as an int.
int compte(db::Connection &c, const QString &sql, const QVariantList &v = {})
{
    return c.scalar(sql, v).toInt();
}

} // namespace

using Qtes = std::array<double, 8>;
Q_DECLARE_METATYPE(Qtes)

class TestEtude : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ score
    void score_data()
    {
        QTest::addColumn<QString>("coches");   // the ticked questions among 1..7
        QTest::addColumn<int>("item8");
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("texte");
        // Read together, the rows give one point to each unticked question among 1 to 4, 6 and 7,
        // one point to question 5 when ticked, and 1, 0.75, 0.5 or 0 for an eighth answer of 0, 1,
        // 2 or 4, nothing for -1. TexteScore uses a decimal comma, drops a leading zero (",75")
        // and gives an empty text for 0.
        QTest::newRow("rien de coché, jamais") << "" << 0 << 7.0 << "7";
        QTest::newRow("tout coché, tout le temps") << "1234567" << 4 << 1.0 << "1";
        QTest::newRow("la cinquième seule, jamais") << "5" << 0 << 8.0 << "8";
        QTest::newRow("tout coché, parfois") << "1234567" << 2 << 1.5 << "1,5";
        QTest::newRow("tout sauf la cinquième, de temps en temps") << "123467" << 1 << 0.75 << ",75";
        QTest::newRow("tout sauf la cinquième, tout le temps: vide") << "123467" << 4 << 0.0 << "";
        QTest::newRow("rien de coché, aucun item") << "" << -1 << 6.0 << "6";
    }
    void score()
    {
        QFETCH(QString, coches);
        QFETCH(int, item8);
        QFETCH(double, score);
        QFETCH(QString, texte);
        etude::ReponsesTest r;
        for (QChar c : coches)
            r.coche[size_t(c.digitValue() - 1)] = true;
        r.question8 = item8;
        QCOMPARE(etude::ScoreTest(r), score);
        QCOMPARE(etude::TexteScore(score), texte);
    }

    /// The answers written with the score computed from them (7 for no box
    /// ticked and "Jamais rarement"), each test in its own columns; a score
    /// never written stays empty.
    void ecritTest()
    {
        essai::Banc b;
        db::Dataset e(&b.dm->ADOConnection1);
        e.setTable(QStringLiteral("T_ETUDEPATIENT"));
        e.Open();
        e.Append();
        // The defaults leave no score stored; the eighth answer read back is 0.
        etude::DefautsEtude(e);
        e.Post();
        QVERIFY(!etude::ScoreStocke(e, 1));
        const etude::ReponsesTest lu = etude::LitTest(e, 1);
        QCOMPARE(lu.question8, 0);   // an empty eighth answer preselects "Jamais rarement"
        e.Edit();
        etude::EcritTest(e, 1, lu);
        e.Post();
        // Refreshed so the checks read what was stored, not the edited buffer.
        e.Refresh();
        QCOMPARE(etude::ScoreStocke(e, 1).value_or(-1), 7.0);
        QCOMPARE(e.FieldByName(QStringLiteral("MOR1Q8")).asInteger(), 0);
        QVERIFY(!etude::ScoreStocke(e, 2));
        // The second test's columns, with every box ticked and "Parfois".
        etude::ReponsesTest r;
        r.coche.fill(true);
        r.question8 = 2;
        e.Edit();
        etude::EcritTest(e, 2, r);
        e.Post();
        e.Refresh();
        QCOMPARE(etude::ScoreStocke(e, 2).value_or(-1), 1.5);
        QVERIFY(e.FieldByName(QStringLiteral("MOR2Q5")).asBoolean());
        QCOMPARE(e.FieldByName(QStringLiteral("MOR2Q8")).asInteger(), 2);
        // Writing the second test's columns left the first test's score as it was.
        QCOMPARE(etude::ScoreStocke(e, 1).value_or(-1), 7.0);
    }

    // ------------------------------------------------------------ rate
    void taux_data()
    {
        QTest::addColumn<QString>("aPrendre");
        QTest::addColumn<QString>("pris");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<qint64>("couleur");
        // The rate is pris / aPrendre × 100 with two decimals and a comma; zero, empty or
        // unreadable doses due give " 0,00 %" and colour 0. Colours are in BGR order, so 0x0000FF
        // is the red the row names.
        QTest::newRow("rien à prendre") << "0" << "8" << " 0,00 %" << qint64(0);
        QTest::newRow("boîtes vides") << "" << "" << " 0,00 %" << qint64(0);
        QTest::newRow("80: non observant, en vert") << "10" << "8" << "80,00 % (Non Observant)" << qint64(0x008000);
        QTest::newRow("90: observant, en rouge") << "10" << "9" << "90,00 % (Observant)" << qint64(0x0000FF);
        QTest::newRow("texte illisible") << "abc" << "9" << " 0,00 %" << qint64(0);
        // 2 / 3 = 66.666…, shown as 66,67.
        QTest::newRow("décimales") << "3" << "2" << "66,67 % (Non Observant)" << qint64(0x008000);
    }
    void taux()
    {
        QFETCH(QString, aPrendre);
        QFETCH(QString, pris);
        QFETCH(QString, texte);
        QFETCH(qint64, couleur);
        const etude::TauxPrise t = etude::TauxDePrise(aPrendre, pris);
        QCOMPARE(t.texte, texte);
        QCOMPARE(t.couleur, couleur);
    }

    // ------------------------------------------------------------ doses due
    void aPrendre_data()
    {
        QTest::addColumn<TDateTime>("debut");
        QTest::addColumn<TDateTime>("fin");
        QTest::addColumn<int>("indexDebut");
        QTest::addColumn<Qtes>("qte");
        QTest::addColumn<bool>("aubesoin");
        QTest::addColumn<bool>("horsPilulier");
        QTest::addColumn<qint64>("phase1");
        QTest::addColumn<qint64>("phase3");
        // Worked numbers: a daily morning dose gives 14 in each two-week period; end dates count,
        // so ending on P1 gives 1 and ending on P2 - 1 gives the full 14. An evening start on
        // index 3 with {1, 0, 1} gives 1 on the first day, then 2 a day: 1 + 13 × 2 = 27. Phase 1
        // sums quantities and drops the fraction (0.25 × 14 = 3.5 gives 3; 999 adds nothing, so
        // 0.5 × 14 = 7); phase 3 counts each time of day with a dose as one (999 and 0.5 give 2 a
        // day, 28). As-needed and outside-the-pillbox lines count only in phase 3.
        const TDateTime avant = encodeDate(2023, 12, 1);
        const auto matin = qtes({1});
        QTest::newRow("tous les jours") << avant << 0.0 << 0 << matin << false << false << qint64(14) << qint64(14);
        QTest::newRow("commence le premier jour des piluliers")
            << P2 << 0.0 << 0 << matin << false << false << qint64(0) << qint64(14);
        QTest::newRow("finit le premier jour de la phase 1")
            << avant << P1 << 0 << matin << false << false << qint64(1) << qint64(0);
        QTest::newRow("finit la veille des piluliers")
            << avant << P2 - 1 << 0 << matin << false << false << qint64(14) << qint64(0);
        QTest::newRow("dernier jour des piluliers")
            << P2 + 7 * Duree - 1 << 0.0 << 0 << matin << false << false << qint64(0) << qint64(1);
        QTest::newRow("lendemain des piluliers")
            << P2 + 7 * Duree << 0.0 << 0 << matin << false << false << qint64(0) << qint64(0);
        QTest::newRow("à partir du soir, le premier jour des piluliers")
            << P2 << 0.0 << 3 << qtes({1, 0, 1}) << false << false << qint64(0) << qint64(1 + 13 * 2);
        QTest::newRow("à partir du soir, le premier jour de la phase 1")
            << P1 << 0.0 << 3 << qtes({1, 0, 1}) << false << false << qint64(1 + 13 * 2) << qint64(28);
        QTest::newRow("999 ne compte pas de comprimés")
            << avant << 0.0 << 0 << qtes({999, 0.5}) << false << false << qint64(7) << qint64(28);
        QTest::newRow("quarts, fractions perdues")
            << avant << 0.0 << 0 << qtes({0.25}) << false << false << qint64(3) << qint64(14);
        QTest::newRow("au besoin: hors phase 1") << avant << 0.0 << 0 << matin << true << false << qint64(0)
                                                 << qint64(14);
        QTest::newRow("hors pilulier: hors phase 1") << avant << 0.0 << 0 << matin << false << true << qint64(0)
                                                     << qint64(14);
        QTest::newRow("huit prises") << avant << 0.0 << 0 << qtes({1, 1, 1, 1, 1, 1, 1, 1}) << false << false
                                     << qint64(112) << qint64(112);
    }
    void aPrendre()
    {
        QFETCH(TDateTime, debut);
        QFETCH(TDateTime, fin);
        QFETCH(int, indexDebut);
        QFETCH(Qtes, qte);
        QFETCH(bool, aubesoin);
        QFETCH(bool, horsPilulier);
        QFETCH(qint64, phase1);
        QFETCH(qint64, phase3);
        essai::Banc b;
        essai::Ligne l;
        l.debut = debut;
        l.fin = fin;
        l.indexDebut = indexDebut;
        l.qte = qte;
        l.aubesoin = aubesoin;
        l.horsPilulier = horsPilulier;
        // The line is written for the Banc patient and read back as the study code reads it, with
        // the presence data both counts take.
        essai::AjouteLigne(*b.dm, b.patient, l);
        const etude::LignesPatient lp = etude::LitLignesPatient(*b.dm, b.patient);
        QCOMPARE(etude::APrendrePhase1(lp.lignes, lp.presence, P1, P2), phase1);
        QCOMPARE(etude::APrendrePhase3(lp.lignes, lp.presence, P2, Duree), phase3);
    }

    /// Every line of the table at once, and the dates that are not set.
    void aPrendreEnsemble()
    {
        essai::Banc b;
        const TDateTime avant = encodeDate(2023, 12, 1);
        auto ligne = [&](TDateTime debut, TDateTime fin, int index, std::array<double, 8> q, bool ab = false) {
            essai::Ligne l;
            l.debut = debut;
            l.fin = fin;
            l.indexDebut = index;
            l.qte = q;
            l.aubesoin = ab;
            essai::AjouteLigne(*b.dm, b.patient, l);
        };
        ligne(P2, 0, 0, qtes({1}));
        ligne(avant, P1, 0, qtes({1}));
        ligne(P2, 0, 3, qtes({1, 0, 1}));
        ligne(avant, 0, 0, qtes({999, 0.5}));
        ligne(avant, 0, 0, qtes({1}), true);
        const etude::LignesPatient lp = etude::LitLignesPatient(*b.dm, b.patient);
        // Each term is what the matching single-line row of aPrendre_data gives; the totals are
        // their sums.
        QCOMPARE(etude::APrendrePhase1(lp.lignes, lp.presence, P1, P2), qint64(0 + 1 + 0 + 7 + 0));
        QCOMPARE(etude::APrendrePhase3(lp.lignes, lp.presence, P2, Duree), qint64(14 + 0 + 27 + 28 + 14));
        // A period date of 0 (not set) gives no doses due.
        QCOMPARE(etude::APrendrePhase1(lp.lignes, lp.presence, 0, P2), qint64(0));
        QCOMPARE(etude::APrendrePhase1(lp.lignes, lp.presence, P1, 0), qint64(0));
        QCOMPARE(etude::APrendrePhase3(lp.lignes, lp.presence, 0, Duree), qint64(0));
        // A length read outside 1 to 16 counts 16 weeks.
        QCOMPARE(etude::APrendrePhase3(lp.lignes, lp.presence, P2, 40),
                 etude::APrendrePhase3(lp.lignes, lp.presence, P2, 16));
    }

    // ------------------------------------------------------------ weeks
    void semaines_data()
    {
        // With 12 weeks: day 7 starts the second week, so entry opens on index 1 and the sheet one
        // week further on, 2. The sheet stops at 11, the last index. One day past the end both are
        // still 11; from the second day after, both fall back to 0, as they are the day before the
        // start.
        QTest::addColumn<int>("jour");        // days from the first day of the organizer period
        QTest::addColumn<int>("saisie");      // the week the entry window opens on (index)
        QTest::addColumn<int>("feuille");     // the week the sheet window opens on
        // 12 weeks from Friday 1 March 2024.
        QTest::newRow("la veille") << -1 << 0 << 0;
        QTest::newRow("premier jour") << 0 << 0 << 1;
        QTest::newRow("septième jour") << 6 << 0 << 1;
        QTest::newRow("deuxième semaine") << 7 << 1 << 2;
        QTest::newRow("dans la dernière semaine") << 7 * 12 - 3 << 11 << 11;
        QTest::newRow("dernier jour") << 7 * 12 - 1 << 11 << 11;
        QTest::newRow("le lendemain du dernier jour") << 7 * 12 << 11 << 11;
        QTest::newRow("deux jours après") << 7 * 12 + 1 << 0 << 0;
        QTest::newRow("avant-dernière semaine") << 7 * 10 << 10 << 11;
    }
    void semaines()
    {
        QFETCH(int, jour);
        QFETCH(int, saisie);
        QFETCH(int, feuille);
        const TDateTime debut = encodeDate(2024, 3, 1);
        QCOMPARE(etude::SemaineDeSaisie(debut, 12, debut + jour), saisie);
        QCOMPARE(etude::SemaineDeFeuille(debut, 12, debut + jour), feuille);
        // The time of day of "now" does not move the week.
        QCOMPARE(etude::SemaineDeSaisie(debut, 12, debut + jour + 0.9), saisie);
    }
    void listeSemaines()
    {
        const TDateTime debut = encodeDate(2024, 3, 1);
        const QStringList s = etude::SemainesEtude(debut, 12);
        QCOMPARE(s.size(), 12);
        // One date a week in dd/MM/yyyy: the twelfth is 1 March + 77 days, 17/05/2024.
        QCOMPARE(s.first(), QStringLiteral("01/03/2024"));
        QCOMPARE(s.at(1), QStringLiteral("08/03/2024"));
        QCOMPARE(s.last(), QStringLiteral("17/05/2024"));
        // Lengths outside 1 to 16 list 16 weeks, the same bounds DureeHorsLimites tests.
        QCOMPARE(etude::SemainesEtude(debut, 0).size(), 16);
        QCOMPARE(etude::SemainesEtude(debut, 17).size(), 16);
        QCOMPARE(etude::SemainesEtude(debut, 1).size(), 1);
        // "S", the week on two digits, then the suffix.
        QCOMPARE(etude::ColonneSemaine(1, QStringLiteral("LIVR")), QStringLiteral("S01LIVR"));
        QCOMPARE(etude::ColonneSemaine(16, QStringLiteral("DATE")), QStringLiteral("S16DATE"));
        QVERIFY(etude::DureeHorsLimites(0));
        QVERIFY(etude::DureeHorsLimites(17));
        QVERIFY(!etude::DureeHorsLimites(1));
        QVERIFY(!etude::DureeHorsLimites(16));
    }
    void datesSemaines()
    {
        essai::Banc b;
        db::Dataset e(&b.dm->ADOConnection1);
        e.setTable(QStringLiteral("T_ETUDEPATIENT"));
        e.Open();
        e.Append();
        etude::DefautsEtude(e);
        e.FieldByName(QStringLiteral("P1DATEDEBUT")).setValue(P1);
        e.FieldByName(QStringLiteral("P2DATEDEBUT")).setValue(P2);
        e.FieldByName(QStringLiteral("P2DUREE")).setValue(3);
        // With P2DUREE 3, S01 to S03 get P2, P2 + 7 and P2 + 14; S04 stays null.
        etude::EcritDatesSemaines(e);
        e.Post();
        e.Refresh();
        QCOMPARE(e.FieldByName(QStringLiteral("S01DATE")).asDateTime(), P2);
        QCOMPARE(e.FieldByName(QStringLiteral("S03DATE")).asDateTime(), P2 + 14);
        QVERIFY(e.FieldByName(QStringLiteral("S04DATE")).isNull());
    }

    // ------------------------------------------------------------ follow-up table
    /// The week of 15 January: rows for the lines due that week only, the
    /// first day's cut of a line started in the evening, codes only in cells
    /// that hold a dose, one T_SUIVI row per line and day saved, read back.
    void semaineSuivi()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        auto ligne = [&](const QString &nom, TDateTime debut, TDateTime fin, int index, std::array<double, 8> q,
                         int ordre) {
            essai::Ligne l;
            l.nom = nom;
            l.debut = debut;
            l.fin = fin;
            l.indexDebut = index;
            l.qte = q;
            l.ordre = ordre;
            return essai::AjouteLigne(*b.dm, b.patient, l);
        };
        // KARDEGIC runs on; LASILIX runs from the evening of P2 + 2 to P2 + 4; FINI ends before
        // the week; SANS DOSE has no quantity.
        const int kardegic = ligne(QStringLiteral("KARDEGIC 75"), encodeDate(2023, 12, 1), 0, 0, qtes({1}), 1);
        const int soir = ligne(QStringLiteral("LASILIX 40"), P2 + 2, P2 + 4, 3, qtes({1, 0, 0.5}), 2);
        ligne(QStringLiteral("FINI"), encodeDate(2023, 12, 1), P2 - 1, 0, qtes({1}), 3);
        const int vide = ligne(QStringLiteral("SANS DOSE"), encodeDate(2023, 12, 1), 0, 0, qtes({}), 4);

        etude::SemaineSuivi s;
        s.Charge(*b.dm, b.patient, P2);
        // FINI is left out; SANS DOSE stays although it has no dose. The lines come in their ordre
        // values, 1, 2, 4.
        QCOMPARE(int(s.lignes().size()), 3);
        QCOMPARE(s.lignes()[0].noPrescrip, kardegic);
        QCOMPARE(s.lignes()[1].noPrescrip, soir);
        QCOMPARE(s.lignes()[2].noPrescrip, vide);
        // Started in the evening of day 3: nothing in the morning of that day,
        // the morning but not the evening of its last day (day 5).
        QCOMPARE(s.cellule(1, 3, 1).quantite, 0.0);
        QCOMPARE(s.cellule(1, 3, 3).quantite, 0.5);
        QCOMPARE(s.cellule(1, 4, 1).quantite, 1.0);
        QCOMPARE(s.cellule(1, 5, 1).quantite, 1.0);
        QCOMPARE(s.cellule(1, 5, 3).quantite, 0.0);
        QCOMPARE(s.cellule(1, 6, 1).quantite, 0.0);

        // The cycle: four steps back to "Ne sait pas", each saved.
        QList<int> vus;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(s.Avance(0, 2, 1));
            etude::EcritJourSuivi(c, s, 0, 2);
            vus << compte(c, QStringLiteral("select P1 from T_SUIVI where NOPRESCRIP = ? and DATESUIVI = ?"),
                          {kardegic, P2 + 1});
        }
        QCOMPARE(vus, (QList<int>{1, 2, 3, 0}));
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 1);
        // A cell without a dose takes no code.
        QVERIFY(!s.ChangeCode(0, 2, 2, etude::CodeOui));
        QVERIFY(!s.Avance(2, 1, 1));
        QCOMPARE(s.cellule(0, 2, 2).code, 0);
        QVERIFY(s.ChangeCode(1, 3, 3, etude::CodePartiel));
        QVERIFY(s.ChangeCode(0, 1, 1, etude::CodeNon));
        etude::EcritJourSuivi(c, s, 1, 3);
        etude::EcritJourSuivi(c, s, 0, 1);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 3);

        // "Tout valider à Oui": seven rows a line, codes only where a dose is.
        s.AffecteMemeCode(etude::CodeOui);
        etude::EcritSemaineSuivi(c, s);
        // Three lines × seven days, SANS DOSE and the days outside LASILIX's dates included.
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 3 * 7);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI where NOPATIENT = ? and NOPRESCRIP = ?"),
                        {b.patient, soir}),
                 7);
        const etude::ComptesCodes n = etude::CompteCodesSuivi(c, b.patient);
        // The four LASILIX doses: evening of day 3, both on day 4, morning of day 5.
        QCOMPARE(n.pris, qint64(7 + 4));   // every morning, and the four doses of the evening line
        QCOMPARE(n.nonPris + n.partiel, qint64(0));
        // These lines have doses at times 1 and 3 only, so P2, P4 and P8 stay 0.
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI where P2 <> 0 or P4 <> 0 or P8 <> 0")), 0);

        // Read back the way the window opens: the same codes.
        s.ChangeCode(1, 4, 1, etude::CodeNon);
        etude::EcritJourSuivi(c, s, 1, 4);
        etude::SemaineSuivi relue;
        relue.Charge(*b.dm, b.patient, P2);
        QCOMPARE(relue.cellule(0, 7, 1).code, int(etude::CodeOui));
        QCOMPARE(relue.cellule(1, 4, 1).code, int(etude::CodeNon));
        QCOMPARE(relue.cellule(1, 3, 3).code, int(etude::CodeOui));
        // The morning of LASILIX's first day holds no dose, so no code is read back there.
        QCOMPARE(relue.cellule(1, 3, 1).code, 0);
        // The next week holds only the lines due in it, without codes.
        etude::SemaineSuivi suivante;
        suivante.Charge(*b.dm, b.patient, P2 + 7);
        // LASILIX ended on P2 + 4, so the next week keeps KARDEGIC and SANS DOSE.
        QCOMPARE(int(suivante.lignes().size()), 2);
        QCOMPARE(suivante.cellule(0, 1, 1).code, 0);
    }

    /// A code left by an older version in a cell without a dose is not
    /// shown nor written back; a code outside 0 to 3 has its own colour.
    void codesAnciens()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        essai::Ligne l;
        l.debut = encodeDate(2023, 12, 1);
        const int no = essai::AjouteLigne(*b.dm, b.patient, l);
        // An old row with 7 at P1 and codes 1, 2, 3 at P2 to P4.
        c.exec(QStringLiteral("insert into T_SUIVI (NOPATIENT, NOPRESCRIP, DATESUIVI, P1, P2, P3, P4, P5, P6, P7, P8) "
                              "values (?, ?, ?, 7, 1, 2, 3, 0, 0, 0, 0)"),
               {b.patient, no, P2});
        etude::SemaineSuivi s;
        s.Charge(*b.dm, b.patient, P2);
        QCOMPARE(s.cellule(0, 1, 1).code, 7);
        // The code kept at the dose cell is 7; the codes of cells without a dose are dropped on
        // load.
        QCOMPARE(s.cellule(0, 1, 2).code, 0);
        QCOMPARE(etude::CouleurCodeSuivi(7), qint64(0xC0C0C0));
        // The cycle from a code outside 0 to 3 goes back to 0.
        QCOMPARE(etude::CodeSuivant(7), 0);
        etude::EcritJourSuivi(c, s, 0, 1);
        // Writing the day back keeps the 7 and clears P2 to P4 (sum 7), still in a single row.
        QCOMPARE(compte(c, QStringLiteral("select P1 + P2 + P3 + P4 from T_SUIVI")), 7);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_SUIVI")), 1);
    }

    void couleurs_data()
    {
        QTest::addColumn<int>("code");
        // In BGR order, as the column name says: 0x0000FF is red and 0x00FFFF yellow.
        QTest::addColumn<qint64>("bgr");
        QTest::addColumn<QString>("legende");
        QTest::newRow("ne sait pas") << 0 << qint64(0xFFFFFF) << "Ne sait pas";
        QTest::newRow("pris") << 1 << qint64(0x00FF00) << "Pris";
        QTest::newRow("non pris") << 2 << qint64(0x0000FF) << "Non Pris";
        QTest::newRow("partiel") << 3 << qint64(0x00FFFF) << "Partiellement";
    }
    void couleurs()
    {
        QFETCH(int, code);
        QFETCH(qint64, bgr);
        QFETCH(QString, legende);
        QCOMPARE(etude::CouleurCodeSuivi(code), bgr);
        QCOMPARE(etude::LegendeCode(code), legende);
    }

    // ------------------------------------------------------------ enrolment
    void inscription()
    {
        essai::Banc b;
        auto &c = b.dm->ADOConnection1;
        // With the Banc's own patient there are three; the query below leaves ZOLA out.
        const int autre = essai::Patient(*b.dm, QStringLiteral("MARTIN"), QStringLiteral("Paul"));
        essai::Patient(*b.dm, QStringLiteral("ZOLA"), QStringLiteral("Emile"));
        // The main list filtered on two of the three.
        const QStringList requete = {QStringLiteral("select * from T_patient"),
                                     QStringLiteral("where NOM <> :exclu"), QStringLiteral("order by NOM")};
        // Binds the named parameter :exclu that the query's clauses use.
        const QVariantMap params{{QStringLiteral("exclu"), QStringLiteral("ZOLA")}};
        QCOMPARE(etude::InscritAutomatique(c, requete, params), 2);
        // A second run enrols nobody, since both patients already have a study row.
        QCOMPARE(etude::InscritAutomatique(c, requete, params), 0);
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT")), 2);
        QCOMPARE(c.scalar(QStringLiteral("select NOMPATIENT from T_ETUDEPATIENT where NOPATIENT = ?"), {autre})
                     .toString(),
                 QStringLiteral("MARTIN Paul"));
        // Enrolled rows take 12 weeks, unticked answers and no stored score.
        QCOMPARE(compte(c, QStringLiteral("select count(*) from T_ETUDEPATIENT where P2DUREE = 12 and MOR1Q1 = 0 "
                                          "and P175 = 0 and MOR1SCORE is null")),
                 2);
        QVERIFY(etude::PatientInscrit(c, autre));
        const qint64 cle = c.scalar(QStringLiteral("select NOETUDEPATIENT from T_ETUDEPATIENT where NOPATIENT = ?"),
                                    {autre})
                               .toLongLong();
        // False: the one row for that patient is the one whose key is passed as excluded.
        QVERIFY(!etude::PatientInscrit(c, autre, cle));
    }
};

QTEST_MAIN(TestEtude)
#include "test_etude.moc"
