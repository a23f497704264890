// The production planning and the missed-production count, without their
// windows: the marks of each kind of history row, the last covered day, the
// icons against the delay, the two sorts, what is handed to the weekly
// print, and on a dossier the count of the alert against the planning.
#include "data/globals.h"
#include "fixtures/dossiers.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "shell/alerteoubli.h"
#include "shell/listepatients.h"
#include "shell/planification.h"

#include "planificationessai.h"

#include <QtTest>

#include <algorithm>

using rtl::encodeDate;

namespace {

// Friday 15/03/2024, the fixtures' clock; the window starts a week before.
const rtl::TDateTime kAujourdhui = encodeDate(2024, 3, 15);

// The marks of a row as text: "." nothing, "I" printed, "E" exported.
QString Marques(const LignePlanification &l)
{
    QString s;
    for (quint8 m : l.marques)
        s += m == JourImprime ? QLatin1Char('I') : m == JourExporte ? QLatin1Char('E') : QLatin1Char('.');
    return s;
}

LignePlanification Ligne(const QString &nom, rtl::TDateTime dernier, qint64 no = 0)
{
    LignePlanification l;
    l.nom = nom;
    l.dernierJour = dernier;
    l.noPatient = no;
    return l;
}

QStringList Noms(const Planification &p)
{
    QStringList l;
    for (const auto &x : p.Lignes)
        l << x.nom;
    return l;
}

// The main list as the main window opens it.
void OuvreListe(db::Dataset &q, const FiltrePatients &f = {})
{
    const RequetePatientsSql r = RequetePatients(f);
    q.Close();
    q.setSql(r.texte());
    for (auto it = r.params.cbegin(); it != r.params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
}

} // namespace

class TestPlanification : public QObject {
    Q_OBJECT
private slots:
    void marques_data();
    void marques();
    void exportApresImpression();
    void icones_data();
    void icones();
    void tris_data();
    void tris();
    void tableVide();
    void dateUnPatient_data();
    void dateUnPatient();
    void entetes();
    void alerteEtPlanification_data();
    void alerteEtPlanification();
    void inactifs();
    void texteAlerte();
    void alerteCoupee();
};

void TestPlanification::marques_data()
{
    // A row's first day as an offset from the window's first day, its
    // number of days, monthly, export; the 35 days it marks; its last day.
    QTest::addColumn<int>("debut");
    QTest::addColumn<int>("nbJour");
    QTest::addColumn<bool>("mensuel");
    QTest::addColumn<bool>("exporte");
    QTest::addColumn<QString>("marques");
    QTest::addColumn<int>("dernier");
    const QString vide(35, QLatin1Char('.'));
    auto de = [&](int premier, int n, QChar c = QLatin1Char('I')) {
        QString s = vide;
        for (int k = premier; k < premier + n && k < 35; ++k)
            if (k >= 0)
                s[k] = c;
        return s;
    };
    QTest::newRow("semainier") << 3 << 7 << false << false << de(3, 7) << 9;
    QTest::newRow("deux semaines") << 7 << 14 << false << false << de(7, 14) << 20;
    QTest::newRow("ancienne ligne hebdomadaire") << 7 << 0 << false << false << de(7, 7) << 13;
    QTest::newRow("ancienne ligne mensuelle") << 7 << 0 << true << false << de(7, 28) << 34;
    QTest::newRow("séquentiel 1 jour") << 0 << 1 << false << false << de(0, 1) << 0;
    QTest::newRow("séquentiel 28 jours") << 1 << 28 << false << false << de(1, 28) << 28;
    QTest::newRow("export robot") << 2 << 10 << false << true << de(2, 10, QLatin1Char('E')) << 11;
    QTest::newRow("commencé avant la fenêtre") << -4 << 7 << false << false << de(0, 3) << 2;
    QTest::newRow("fini après la fenêtre") << 30 << 14 << false << false << de(30, 5) << 43;
    QTest::newRow("fini la veille") << -7 << 7 << false << false << vide << -1;
    QTest::newRow("commence le lendemain") << 35 << 7 << false << false << vide << 41;
    QTest::newRow("plus long que la fenêtre") << -10 << 60 << false << false << de(0, 35) << 49;
}

void TestPlanification::marques()
{
    QFETCH(int, debut);
    QFETCH(int, nbJour);
    QFETCH(bool, mensuel);
    QFETCH(bool, exporte);
    QFETCH(QString, marques);
    QFETCH(int, dernier);
    Planification p;
    p.DateDebut = kAujourdhui - 7;
    LignePlanification l;
    p.AjouteCouverture(l, CouvertureHistorique(p.DateDebut + debut, nbJour, mensuel, exporte));
    QCOMPARE(Marques(l), marques);
    QCOMPARE(l.dernierJour, p.DateDebut + dernier);
}

void TestPlanification::exportApresImpression()
{
    // Read from the dossier: a print and an export of the same week, the
    // export recorded after the print; the other way round for a second
    // patient. Later rows overwrite earlier ones, day by day.
    fixtures::Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const qint64 a = EcritPatient(c, "ALBERT", "Jean");
    const qint64 b = EcritPatient(c, "BLANC", "Rose");
    const rtl::TDateTime lundi = kAujourdhui - 4;
    EcritHistorique(c, a, lundi, 7);
    EcritHistorique(c, a, lundi, 3, false, true);
    EcritHistorique(c, b, lundi, 3, false, true);
    EcritHistorique(c, b, lundi, 7);
    EcritHistorique(c, b, lundi - 14, 0, true);   // an old monthly row, read first
    db::Dataset liste(&c);
    OuvreListe(liste);
    Planification p;
    p.DateDebut = kAujourdhui - 7;
    p.CalculeOubli(c, liste);
    QCOMPARE(p.Lignes.size(), size_t(2));
    QCOMPARE(Marques(p.Lignes[0]), QStringLiteral("...EEEIIII") + QString(25, '.'));
    QCOMPARE(Marques(p.Lignes[1]), QString(17, 'I') + QString(18, '.'));
    QCOMPARE(p.Lignes[0].dernierJour, lundi + 6);
    QCOMPARE(p.Lignes[1].dernierJour, lundi + 13);
    QCOMPARE(p.Lignes[1].nom, QStringLiteral("BLANC Rose"));
}

void TestPlanification::icones_data()
{
    // The last covered day from today, the delay: due or not, the icon.
    QTest::addColumn<int>("dernier");
    QTest::addColumn<int>("delai");
    QTest::addColumn<bool>("du");
    QTest::addColumn<int>("icone");
    const int aucune = int(IconePlanification::Aucune), bientot = int(IconePlanification::BientotDu),
              retard = int(IconePlanification::EnRetard);
    QTest::newRow("couvert au-delà du délai") << 3 << 3 << false << aucune;
    QTest::newRow("couvert jusqu'à la veille de la limite") << 2 << 3 << true << bientot;
    QTest::newRow("fini aujourd'hui") << 0 << 3 << true << bientot;
    QTest::newRow("fini hier") << -1 << 3 << true << retard;
    QTest::newRow("délai 0, fini aujourd'hui") << 0 << 0 << false << aucune;
    QTest::newRow("délai 0, fini hier") << -1 << 0 << true << retard;
    QTest::newRow("délai 10") << 9 << 10 << true << bientot;
}

void TestPlanification::icones()
{
    QFETCH(int, dernier);
    QFETCH(int, delai);
    QFETCH(bool, du);
    QFETCH(int, icone);
    Planification p;
    p.Aujourdhui = kAujourdhui;
    p.Delai = delai;
    const LignePlanification l = Ligne("X", kAujourdhui + dernier);
    QCOMPARE(p.Du(l), du);
    QCOMPARE(int(p.Icone(l)), icone);
    // Never printed: always due, overdue.
    QCOMPARE(p.Icone(Ligne("Y", 0)), IconePlanification::EnRetard);
}

void TestPlanification::tris_data()
{
    QTest::addColumn<int>("tri");
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QList<int>>("fins");
    QTest::addColumn<QStringList>("attendu");
    // Rows are told apart by the digit after the key; names compare by the
    // part before it.
    QTest::newRow("alphabétique, clés égales") << int(Planification::TriAlphabetique)
                                              << QStringList{"B|1", "B|2", "A|3"} << QList<int>{0, 0, 0}
                                              << QStringList{"A|3", "B|2", "B|1"};
    QTest::newRow("alphabétique, accents avec leur lettre") << int(Planification::TriAlphabetique)
                                                 << QStringList{"école|1", "Zoé|2", "Élise|3", "ZOE|4", "Abel|5"}
                                                 << QList<int>{0, 0, 0, 0, 0}
                                                 << QStringList{"Abel|5", "école|1", "Élise|3", "ZOE|4", "Zoé|2"};
    QTest::newRow("par date, clés égales") << int(Planification::TriParDateDeFin)
                                          << QStringList{"x|1", "x|2", "x|3"} << QList<int>{5, 5, 0}
                                          << QStringList{"x|3", "x|2", "x|1"};
    QTest::newRow("par date, échanges") << int(Planification::TriParDateDeFin)
                                       << QStringList{"a|1", "b|2", "c|3", "d|4"} << QList<int>{5, 5, 2, 0}
                                       << QStringList{"d|4", "c|3", "a|1", "b|2"};
    QTest::newRow("par date, jamais imprimé d'abord") << int(Planification::TriParDateDeFin)
                                                     << QStringList{"a|1", "b|2", "c|3"} << QList<int>{3, -100, 1}
                                                     << QStringList{"b|2", "c|3", "a|1"};
}

void TestPlanification::tris()
{
    QFETCH(int, tri);
    QFETCH(QStringList, noms);
    QFETCH(QList<int>, fins);
    QFETCH(QStringList, attendu);
    Planification p;
    for (int i = 0; i < noms.size(); ++i) {
        const QStringList parts = noms[i].split('|');
        // The name key alone decides; the number shows which row moved where.
        p.Lignes.push_back(Ligne(parts[0], fins[i] == -100 ? 0 : kAujourdhui + fins[i], parts[1].toInt()));
    }
    p.Trie(tri);
    QStringList obtenu;
    for (const auto &l : p.Lignes)
        obtenu << l.nom + "|" + QString::number(l.noPatient);
    QCOMPARE(obtenu, attendu);
}

void TestPlanification::tableVide()
{
    Planification p;
    p.DateDebut = kAujourdhui - 7;
    p.Aujourdhui = kAujourdhui;
    p.TriDate();
    p.TriAlpha();
    QVERIFY(p.Lignes.empty());
    QVERIFY(p.PatientsDus().empty());
    // No row: the print would start the day after the window's first day.
    QCOMPARE(p.DateUnPatient(-1), p.DateDebut + 1);
    // A closed list gives an empty table.
    db::Dataset ferme;
    p.CalculeOubli(ferme, Historiques{});
    QVERIFY(p.Lignes.empty());
}

void TestPlanification::dateUnPatient_data()
{
    QTest::addColumn<int>("debut");
    QTest::addColumn<int>("nbJour");
    QTest::addColumn<int>("jour");   // the print's first day, from the window's first day
    QTest::newRow("sans marque") << 40 << 7 << 1;
    QTest::newRow("semaine au milieu") << 7 << 7 << 14;
    QTest::newRow("jusqu'au dernier jour") << 28 << 14 << 35;
    QTest::newRow("premier jour seul") << 0 << 1 << 1;
}

void TestPlanification::dateUnPatient()
{
    QFETCH(int, debut);
    QFETCH(int, nbJour);
    QFETCH(int, jour);
    Planification p;
    p.DateDebut = kAujourdhui - 7;
    LignePlanification l;
    p.AjouteCouverture(l, CouvertureHistorique(p.DateDebut + debut, nbJour, false));
    p.Lignes = {Ligne("A", 0), l};
    QCOMPARE(p.DateUnPatient(1), p.DateDebut + jour);
}

void TestPlanification::entetes()
{
    Planification p;
    p.DateDebut = kAujourdhui - 7;   // Friday 08/03/2024
    QCOMPARE(p.Entete(1), QStringLiteral("08 03"));
    QCOMPARE(p.Entete(35), QStringLiteral("11 04"));
    QStringList weekEnds;
    for (int k = 1; k <= JoursPlanification; ++k)
        if (p.FinDeSemaine(k))
            weekEnds << p.Entete(k);
    QCOMPARE(weekEnds, (QStringList{"09 03", "10 03", "16 03", "17 03", "23 03", "24 03", "30 03", "31 03", "06 04",
                                    "07 04"}));
    QCOMPARE(CouleurJour(JourImprime), QColor(0, 255, 0));
    QCOMPARE(CouleurJour(JourExporte), QColor(0, 255, 255));
    QCOMPARE(CouleurJour(JourVide), QColor(Qt::white));
    QCOMPARE(CouleurFinDeSemaine(), QColor(255, 0, 0));
}

void TestPlanification::alerteEtPlanification_data()
{
    QTest::addColumn<int>("delai");
    QTest::addColumn<QStringList>("dus");
    // A 14-day sequential card started 10 days ago covers until today + 3:
    // MARTIN is due only when the delay is above 3.
    QTest::newRow("délai 0 (tel que stocké)") << 0 << QStringList{"BERNARD Anne"};
    QTest::newRow("délai 3") << 3 << QStringList{"BERNARD Anne", "GARNIER Luc"};
    QTest::newRow("délai 4") << 4 << QStringList{"BERNARD Anne", "DUPONT Jean", "GARNIER Luc", "MARTIN Paul"};
    QTest::newRow("délai 5") << 5
                             << QStringList{"BERNARD Anne", "DUPONT Jean", "GARNIER Luc", "MARTIN Paul", "ROBERT Marc"};
    QTest::newRow("délai 8") << 8
                             << QStringList{"BERNARD Anne", "DUPONT Jean", "GARNIER Luc", "LEROY Eva", "MARTIN Paul",
                                            "PETIT Lise", "ROBERT Marc"};
}

void TestPlanification::alerteEtPlanification()
{
    QFETCH(int, delai);
    QFETCH(QStringList, dus);
    fixtures::Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const PatientsPlanification pp = EcritPatientsPlanification(c, kAujourdhui, delai);

    // The main list on its default filters (inactive patients hidden).
    db::Dataset liste(&c);
    OuvreListe(liste);
    liste.setRecNo(3);
    Planification p;
    p.DateDebut = kAujourdhui - 7;
    p.CalculeOubli(c, liste);
    // The list was walked without moving.
    QCOMPARE(liste.RecNo(), 3);
    QCOMPARE(p.Delai, delai);
    QCOMPARE(p.Aujourdhui, kAujourdhui);
    QCOMPARE(int(p.Lignes.size()), 7);

    QStringList planifies;
    for (const auto &l : p.Lignes)
        if (p.Du(l))
            planifies << l.nom;
    QCOMPARE(planifies, dus);
    QCOMPARE(int(p.PatientsDus().size()), dus.size());

    const ComptageOubli compte = CalculeOubli(c, kAujourdhui, LitOptionsOubli(c).delai);
    QCOMPARE(compte.NbOubli, dus.size());
    QCOMPARE(compte.Limite, kAujourdhui + delai);
    Q_UNUSED(pp);
}

void TestPlanification::inactifs()
{
    fixtures::Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    const PatientsPlanification pp = EcritPatientsPlanification(c, kAujourdhui);
    // Another active patient, never printed, written with an unusual "yes".
    c.exec("update T_PATIENT set ACTIF = 1 where NOPATIENT = ?", {pp.bernard});

    // The list showing the inactive patients too: DURAND is listed and due
    // in the planning, never in the alert's count.
    FiltrePatients tous;
    tous.cacherInactifs = false;
    db::Dataset liste(&c);
    OuvreListe(liste, tous);
    Planification p;
    p.CalculeOubli(c, liste);
    QCOMPARE(int(p.Lignes.size()), 8);
    const std::vector<int> dus = p.PatientsDus();
    QCOMPARE(int(dus.size()), 3);
    QCOMPARE(std::count(dus.begin(), dus.end(), int(pp.durand)), 1);
    QCOMPARE(CalculeOubli(c, kAujourdhui, 3).NbOubli, 2);

    // The list hiding them, on one service: the planning follows the list,
    // the alert still counts every active patient.
    c.exec("update T_PATIENT set SERVICE = 'Tilleuls' where NOPATIENT = ?", {pp.dupont});
    FiltrePatients service;
    service.service = "Tilleuls";
    OuvreListe(liste, service);
    p.CalculeOubli(c, liste);
    QCOMPARE(Noms(p), QStringList{"DUPONT Jean"});
    QVERIFY(p.PatientsDus().empty());
    QCOMPARE(CalculeOubli(c, kAujourdhui, 3).NbOubli, 2);
}

void TestPlanification::texteAlerte()
{
    ComptageOubli c;
    c.NbOubli = 2;
    c.Limite = encodeDate(2024, 3, 18);
    QCOMPARE(TexteAlerteOubli(c),
             QStringLiteral("Attention !<br>2 pilulier(s) sont à imprimer pour le 18/03/2024<br>Cliquez ici pour consulter"));
}

void TestPlanification::alerteCoupee()
{
    fixtures::Application app;
    auto dm = app.ouvreDossier();
    db::Connection &c = dm->ADOConnection1;
    EcritPatientsPlanification(c, kAujourdhui);
    QCOMPARE(MessageAlerteOubli(c, kAujourdhui).value_or(QString()),
             QStringLiteral("Attention !<br>2 pilulier(s) sont à imprimer pour le 18/03/2024<br>Cliquez ici pour consulter"));
    // Switched off in the dossier: nothing.
    c.exec("update T_MISC set NEPASTESTEROUBLI = -1");
    QVERIFY(!MessageAlerteOubli(c, kAujourdhui));
    // On, nobody due: nothing either.
    c.exec("update T_MISC set NEPASTESTEROUBLI = 0");
    c.exec("update T_PATIENT set ACTIF = 0 where NOM in ('BERNARD', 'GARNIER')");
    QVERIFY(!MessageAlerteOubli(c, kAujourdhui));
    // The delay is read as stored: 0 stays 0 (the preferences set 3 when they open).
    c.exec("update T_MISC set DELAIALERTEOUBLI = 0");
    QCOMPARE(LitOptionsOubli(c).delai, 0);
    QCOMPARE(CalculeOubli(c, kAujourdhui, 0).Limite, kAujourdhui);
}

QTEST_MAIN(TestPlanification)
#include "test_planification.moc"
