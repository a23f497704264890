// "Renouvellement d'ordonnances": the successor's dates, the lines chosen in
// each mode, what a successor takes of the old line, a second run, a failure
// of the dossier half-way, and the window's confirmation.
#include "data/datamodule1.h"
#include "platform/ui/commande.h"
#include "platform/rtl/format.h"
#include "reports/renouvellement.h"

#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"
#include "rapportessai.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QtTest>

namespace {

// A day of 2024, March by default: J(15) is 15 March 2024, J(1, 4) is 1 April.
rtl::TDateTime J(int jour, int mois = 3) { return rtl::encodeDate(2024, mois, jour); }

} // namespace

class TestRenouvellement : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;

    TDatamodule1 &dm() { return *banc->dm; }
    db::Connection &cx() { return dm().ADOConnection1; }
    // A patient of 0 means the bench patient; the line's dates override any already set in l.
    int ligne(const QString &nom, rtl::TDateTime debut, rtl::TDateTime fin, int patient = 0, essai::Ligne l = {})
    {
        l.nom = nom;
        l.debut = debut;
        l.fin = fin;
        return essai::AjouteLigne(dm(), patient ? patient : banc->patient, l);
    }
    /// "NOMMED début-fin NUMEROORDO" of every line of the patient, in key order.
    QStringList lignes(int patient = 0)
    {
        QStringList t;
        db::Dataset q(&cx());
        q.setSql("select NOMMED, DATEDEBUT, DATEFIN, NUMEROORDO from T_PRESCRIPTION where NOPATIENT = ? order by NOPRESCRIP");
        q.setParam(0, patient ? patient : banc->patient);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            // An end date of 0 is printed as "0"; trimmed() drops the trailing space left by an
            // empty NUMEROORDO, so "SANSFIN 01/03/2024-0" has no space after it.
            const double fin = q.FieldByName("DATEFIN").asDateTime();
            t << QStringLiteral("%1 %2-%3 %4")
                     .arg(q.FieldByName("NOMMED").asString(), rtl::DateToStr(q.FieldByName("DATEDEBUT").asDateTime()),
                          fin ? rtl::DateToStr(fin) : QStringLiteral("0"), q.FieldByName("NUMEROORDO").asString())
                     .trimmed();
        }
        return t;
    }
    // A renewal request for the bench patient alone, every other field at its default.
    DemandeRenouvellement unPatient()
    {
        DemandeRenouvellement d;
        d.noPatient = banc->patient;
        return d;
    }

private slots:
    void init() { banc = std::make_unique<essai::Banc>(); }
    void cleanup() { banc.reset(); }

    // Worked rows: 1 to 10 March keeps its 10 days, giving 11 to 20. From a chosen day, 1 to 20
    // (20 days) with day 15 starts on the 15th and ends 19 days later, on 3 April. Both rows
    // longer than a month give periods that end on 30 and 29 April.
    void periode_data()
    {
        QTest::addColumn<double>("debut");
        QTest::addColumn<double>("fin");
        QTest::addColumn<double>("jour");   // 0: the day after the old end
        QTest::addColumn<double>("nouveauDebut");
        QTest::addColumn<double>("nouvelleFin");
        QTest::newRow("1er au 10") << J(1) << J(10) << 0.0 << J(11) << J(20);
        QTest::newRow("1er mars au 31 mars") << J(1) << J(31) << 0.0 << J(1, 4) << J(1, 5);
        QTest::newRow("31 jours") << J(1) << J(1, 4) << 0.0 << J(2, 4) << J(30, 4);
        QTest::newRow("trois mois") << J(1, 1) << J(31) << 0.0 << J(1, 4) << J(29, 4);
        QTest::newRow("date du jour avant la fin") << J(1) << J(20) << J(15) << J(15) << J(3, 4);
        QTest::newRow("même jour") << J(10) << J(10) << 0.0 << J(11) << J(11);
    }
    void periode()
    {
        QFETCH(double, debut);
        QFETCH(double, fin);
        QFETCH(double, jour);
        QFETCH(double, nouveauDebut);
        QFETCH(double, nouvelleFin);
        DemandeRenouvellement d;
        // The chosen-day mode is on only when the row gives a day; 0 keeps the day-after-end mode.
        d.dateDuJour = jour != 0;
        d.jour = jour;
        // PeriodeSuivante needs only the old dates and the request, so it is checked here without
        // any dossier.
        const PeriodeRenouvelee p = PeriodeSuivante(debut, fin, d);
        QCOMPARE(p.debut, nouveauDebut);
        QCOMPARE(p.fin, nouvelleFin);
    }

    // Five lines, and only DIX and MARS are renewable: SANSFIN has no end, NONRENOUVELABLE is
    // flagged, and ARCHIVEE already holds a NUMEROORDO.
    void cePatient()
    {
        essai::Ligne l;
        l.dateRenouvelle = J(8);
        l.manuel = true;
        const int dix = ligne("DIX", J(1), J(10), 0, l);
        ligne("MARS", J(1), J(31));
        ligne("SANSFIN", J(1), 0);
        l = {};
        l.nonRenouvelable = true;
        ligne("NONRENOUVELABLE", J(1), J(10), 0, l);
        l = {};
        l.numeroOrdo = "05/03/2024";
        ligne("ARCHIVEE", J(1), J(5), 0, l);
        // Sets many columns on DIX through its key, so the successor's copy shows which columns
        // carry over and which are reset.
        rapport::Colonnes(dm(), dix,
                          {{"NOMPATIENT", "DURAND Jean"}, {"POSOLOGIE", 3}, {"DIRECTIVE", "1 le matin"}, {"IDOSIRIS", 77},
                           {"QTEDIV2", 2}, {"QTEDIV3", 3}, {"QTEDIV4", 4}, {"QTE5", 0.5}, {"HEUREDIV1", 0.5},
                           {"NOLOT1", "L42"}, {"DLU1", J(1, 12)}, {"COMMENTAIREAUBESOIN", "si douleur"}, {"D05", -1},
                           {"MEDECIN", "Dr D'Amico"}, {"FREQUENCEJOUR", 2}, {"INDEXDEBUT", 1}, {"APILER", -1},
                           {"NOORDO", 9}, {"NOCHAMBRE", "12"}, {"NOLOT2", "L2"}, {"NBBOITE", 3}, {"SERIAL1", "S1"},
                           {"DATEVERIFICATION", J(1, 1)}});
        // Another patient's lines are not this patient's.
        const int autre = essai::Patient(dm(), "MARTIN", "Paul");
        ligne("AUTRE", J(1), J(10), autre);

        // Returns the number of lines renewed. Each renewed line is archived with its end date as
        // NUMEROORDO, and its successor is appended after the existing lines.
        QCOMPARE(RenouvelleLignes(dm(), unPatient()), 2);
        QCOMPARE(lignes(), (QStringList{"DIX 01/03/2024-10/03/2024 10/03/2024", "MARS 01/03/2024-31/03/2024 31/03/2024",
                                        "SANSFIN 01/03/2024-0", "NONRENOUVELABLE 01/03/2024-10/03/2024",
                                        "ARCHIVEE 01/03/2024-05/03/2024 05/03/2024", "DIX 11/03/2024-20/03/2024",
                                        "MARS 01/04/2024-01/05/2024"}));
        QCOMPARE(lignes(autre), QStringList{"AUTRE 01/03/2024-10/03/2024"});

        // What the successor takes, and what it leaves at its default.
        const QString colonnes =
            "NOMPATIENT, POSOLOGIE, DIRECTIVE, IDOSIRIS, QTEDIV2, QTEDIV3, QTEDIV4, QTE5, HEUREDIV1, NOLOT1, DLU1, "
            "COMMENTAIREAUBESOIN, D05, MEDECIN, FREQUENCEJOUR, INDEXDEBUT, APILER, MANUEL, NONRENOUVELABLE, "
            "DATERENOUVELLE, DATEVERIFICATION, coalesce(NOORDO, 0), coalesce(NOCHAMBRE, ''), coalesce(NOLOT2, ''), "
            "coalesce(NBBOITE, 0), coalesce(SERIAL1, '')";
        db::Dataset q(&cx());
        // The successor is the DIX row whose NUMEROORDO is still empty, since the old row now
        // holds its end date there.
        q.setSql("select " + colonnes + " from T_PRESCRIPTION where NOMMED = 'DIX' and coalesce(NUMEROORDO, '') = ''");
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QStringList valeurs;
        for (int i = 0; i < q.fieldCount(); ++i)
            valeurs << q.field(i).value().toString();
        // Copied: the patient, dosage, quantities, hours, first lot and the flags. Reset:
        // NONRENOUVELABLE and DATERENOUVELLE become 0. DATEVERIFICATION becomes J(15), the same 15
        // March the window proposes as the day. NOORDO, NOCHAMBRE, NOLOT2, NBBOITE and SERIAL1
        // stay at their defaults.
        QCOMPARE(valeurs, (QStringList{"DURAND Jean", "3", "1 le matin", "77", "2", "3", "4", "0.5", "0.5", "L42",
                                       QString::number(J(1, 12)), "si douleur", "-1", "Dr D'Amico", "2", "1", "-1", "-1",
                                       "0", "0", QString::number(J(15)), "0", "", "", "0", ""}));

        // A second run renews the successors, never the archived lines.
        QCOMPARE(RenouvelleLignes(dm(), unPatient()), 2);
        // mid(5) skips the five original lines: the first successors are now archived with their
        // ends, and their own successors follow (DIX 21 to 30 March, MARS 2 May to 1 June).
        QCOMPARE(lignes().mid(5), (QStringList{"DIX 11/03/2024-20/03/2024 20/03/2024",
                                               "MARS 01/04/2024-01/05/2024 01/05/2024", "DIX 21/03/2024-30/03/2024",
                                               "MARS 02/05/2024-01/06/2024"}));
    }

    void dateDuJour()
    {
        ligne("VINGT", J(1), J(20));
        DemandeRenouvellement d = unPatient();
        d.dateDuJour = true;
        d.jour = J(15);
        // VINGT ends on the 20th, after the chosen 15th, so it is renewed. Its successor starts on
        // the 15th and keeps the old length of 20 days, ending on 3 April.
        QCOMPARE(RenouvelleLignes(dm(), d), 1);
        // Archived the day before the chosen date; its end date left as it was.
        QCOMPARE(lignes(), (QStringList{"VINGT 01/03/2024-20/03/2024 14/03/2024", "VINGT 15/03/2024-03/04/2024"}));
    }

    // The window runs from the 15th to the 21st, both included: an end on the 14th or 22nd is not
    // renewed, while an end on the 15th or 21st is.
    void echeance_data()
    {
        QTest::addColumn<double>("fin");
        QTest::addColumn<bool>("renouvelee");
        QTest::newRow("la veille de du") << J(14) << false;
        QTest::newRow("le jour du") << J(15) << true;
        QTest::newRow("le jour au") << J(21) << true;
        QTest::newRow("le lendemain de au") << J(22) << false;
    }
    void echeance()
    {
        QFETCH(double, fin);
        QFETCH(bool, renouvelee);
        // Every patient, the inactive ones too.
        const int inactif = essai::Patient(dm(), "ANCIEN", "Paul");
        // The inactive patient is still expected to be renewed when the request covers every
        // patient.
        cx().exec("update T_PATIENT set ACTIF = 0 where NOPATIENT = ?", {inactif});
        ligne("ECHEANCE", J(1), fin, inactif);
        ligne("ECHEANCE", J(1), fin);
        DemandeRenouvellement d;
        // unPatient false selects lines of every patient whose end falls between du and au.
        d.unPatient = false;
        d.du = J(15);
        d.au = J(21);
        QCOMPARE(RenouvelleLignes(dm(), d), renouvelee ? 2 : 0);
        QCOMPARE(lignes(inactif).size(), renouvelee ? 2 : 1);
        QCOMPARE(lignes().size(), renouvelee ? 2 : 1);
    }

    void echecEnCours()
    {
        ligne("PREMIERE", J(1), J(10));
        ligne("SECONDE", J(1), J(10));
        // The dossier refuses the second successor.
        cx().exec("create trigger refus before insert on T_PRESCRIPTION when new.NOMMED = 'SECONDE' "
                  "begin select raise(abort, 'disque plein'); end");
        TFrenouvelle w(dm(), banc->patient);
        // The Yes answers the confirmation the window asks before renewing.
        banc->app->prompts.answers.push_back(ui::Answer::Yes);
        w.show();
        w.BtnRenouveler->click();
        // One message; the first line renewed whole, the second still current and alone.
        QCOMPARE(banc->app->prompts.count("error") + banc->app->prompts.count("warning"), 1);
        // PREMIERE is archived and renewed, while SECONDE keeps an empty NUMEROORDO. The archiving
        // of a line and the insert of its successor therefore succeed or fail together.
        QCOMPARE(lignes(), (QStringList{"PREMIERE 01/03/2024-10/03/2024 10/03/2024", "SECONDE 01/03/2024-10/03/2024",
                                        "PREMIERE 11/03/2024-20/03/2024"}));
    }

    void fenetre()
    {
        ligne("DIX", J(1), J(10));
        {
            TFrenouvelle w(dm(), banc->patient);
            // Defaults: this patient, start the day after the end, archive box disabled. The
            // window runs from 15 to 21 March, and the proposed day is 15 March.
            QVERIFY(w.RBpatient->isChecked());
            QVERIFY(w.RBlendemain->isChecked());
            QVERIFY(!w.CBarchive->isEnabled());
            QCOMPARE(w.DateDu->date(), QDate(2024, 3, 15));
            QCOMPARE(w.DateAu->date(), QDate(2024, 3, 21));
            QCOMPARE(w.DateJour->date(), QDate(2024, 3, 15));
            w.show();
        if (const QString dir = qEnvironmentVariable("VELMA_PNG_DIR"); !dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath("renouvellement-fenetre.png")));
            // "Non": the window closes, nothing renewed.
            banc->app->prompts.answers.push_back(ui::Answer::No);
            w.show();
            w.BtnRenouveler->click();
            QVERIFY(!w.isVisible());
            QCOMPARE(banc->app->prompts.texts(), QStringList{"Confirmez vous le renouvellement ?"});
            QCOMPARE(lignes().size(), 1);
        }
        TFrenouvelle w(dm(), banc->patient);
        banc->app->prompts.answers.push_back(ui::Answer::Yes);
        w.RBdateDuJour->setChecked(true);
        // From 8 March: DIX (1 to 10, 10 days) is archived as of the 7th, and its successor runs
        // from the 8th to the 17th.
        w.DateJour->setDate(QDate(2024, 3, 8));
        w.show();
        w.BtnRenouveler->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(lignes(), (QStringList{"DIX 01/03/2024-10/03/2024 07/03/2024", "DIX 08/03/2024-17/03/2024"}));
    }
};

QTEST_MAIN(TestRenouvellement)
#include "test_renouvellement.moc"
