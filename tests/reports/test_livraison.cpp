// The delivery note and the organizers to prepare, both read from the print
// history: each active patient once (also when printed from the preview),
// the service and resident filters, the room sort, the next start after
// the days the last print covered.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/db/connection.h"
#include "print/common/historique.h"
#include "reports/livraison.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QtTest>

namespace {

const rtl::TDateTime Debut = rtl::encodeDate(2024, 3, 8);
const rtl::TDateTime Fin = rtl::encodeDate(2024, 3, 20);

QStringList noms(const std::vector<LigneLivraison> &lignes)
{
    QStringList n;
    for (const LigneLivraison &l : lignes)
        n << l.nomPatient;
    return n;
}

// The texts of an element on every page of a document.
QStringList textes(const report::Document &doc, const QString &element)
{
    QStringList t;
    for (const report::Page &p : doc.pages)
        for (const report::PageItem *i : p.named(element)) {
            // A text broken over two lines reads as one.
            QString texte = i->text;
            texte.replace(QStringLiteral("-\n"), QStringLiteral("-")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            t << texte;
        }
    return t;
}

} // namespace

class TestLivraison : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    int durand = 0, dupont = 0, martin = 0;
    TDatamodule1 &dm() { return *banc->dm; }
    db::Connection &c() { return banc->dm->ADOConnection1; }

    void patient(int no, const QString &service, const QString &chambre, bool actif = true)
    {
        c().exec(QStringLiteral("update T_PATIENT set ACTIF = ?, SERVICE = ?, NUMEROCHAMBRE = ?, NOSECU = ?, "
                                "MEDECIN = ? where NOPATIENT = ?"),
                 {actif ? -1 : 0, service, chambre, QStringLiteral("1 40 03 75 123 456 78"),
                  QStringLiteral("Dr LEGRAND"), no});
    }
    // A history row of a print: its first day, the day it was produced, its days.
    void imprime(int no, const QString &nom, rtl::TDateTime jour, rtl::TDateTime production, int nbJour = 7,
                 bool mensuel = false, bool exporte = false)
    {
        c().exec(QStringLiteral("insert into T_HISTOIMPRESSION (NOMPATIENT, NOPATIENT, DATESEMAINIER, DATEIMPRESSION, "
                                "MENSUEL, EXPORT, PSEUDO, NBJOUR) values (?, ?, ?, ?, ?, ?, 'ph', ?)"),
                 {nom, no, jour, production, mensuel ? -1 : 0, exporte ? -1 : 0, nbJour});
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        durand = banc->patient;
        dupont = essai::Patient(dm(), QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("3"));
        martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("7"));
        patient(durand, QStringLiteral("Les Glycines"), QStringLiteral("12"));
        patient(dupont, QStringLiteral("Les Roses"), QStringLiteral("3"));
        patient(martin, QStringLiteral("Les Roses"), QStringLiteral("7"), false);
        // DURAND printed twice in the period, DUPONT once in it and once
        // before, MARTIN (inactive) in it; an export counts like a print.
        imprime(durand, QStringLiteral("DURAND Jean"), Debut + 2, rtl::encodeDate(2024, 3, 9));
        imprime(durand, QStringLiteral("DURAND Jean"), Debut + 9, rtl::encodeDate(2024, 3, 16));
        imprime(dupont, QStringLiteral("DUPONT Marie"), Debut - 7, rtl::encodeDate(2024, 2, 28));
        imprime(dupont, QStringLiteral("DUPONT Marie"), Debut, rtl::encodeDate(2024, 3, 7), 7, false, true);
        imprime(martin, QStringLiteral("MARTIN Paul"), Debut + 3, rtl::encodeDate(2024, 3, 10));
        UtilisateurCourant = QStringLiteral("pharma");
    }
    void cleanup() { banc.reset(); }

    // Through the window, previewed then printed from the preview: each
    // active patient once in both runs, the inactive one never.
    void depuisApercu()
    {
        // The fullest header: long names of the pharmacy and the care home, a long address.
        essai::Reglage(dm(), QStringLiteral("PHARMACIE"), QStringLiteral("Pharmacie de la Place du Marché et des Halles"));
        essai::Reglage(dm(), QStringLiteral("ADRESSEPHARMACIE"),
                       QStringLiteral("12 rue du Général de Gaulle\r\nBâtiment B, 2e étage\r\n69003 LYON"));
        essai::Reglage(dm(), QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls de la Vallée"));
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres, true, true);
        TFprintLivraison w(dm(), {QStringLiteral("<Tous les services>"), QStringLiteral("LES GLYCINES"),
                                  QStringLiteral("LES ROSES")},
                           0, {QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")}, {});
        QCOMPARE(w.ComboPatient->count(), 4);
        QCOMPARE(w.ComboPatient->itemText(1), QStringLiteral("DUPONT Marie"));
        QCOMPARE(w.TabPatient[0], qint64(dupont));
        w.DateDebut->setDate(rtl::toDate(Debut));
        w.Btn14->click();
        QCOMPARE(w.DateFin->date(), QDate(2024, 3, 21));
        w.CBdateProduction->setChecked(true);
        w.Imprimer();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const report::Document &doc = banc->backend.jobs.front().document;
        QCOMPARE(textes(doc, QStringLiteral("QRDBNom")), (QStringList{"DUPONT Marie", "DURAND Jean"}));
        // The latest organizer of the period gives the production date.
        QCOMPARE(textes(doc, QStringLiteral("QRDBProduction")), (QStringList{"07/03/2024", "16/03/2024"}));
        QCOMPARE(textes(doc, QStringLiteral("QRPeriode")), QStringList{"08/03/2024 - 21/03/2024"});
        QCOMPARE(textes(doc, QStringLiteral("QRPreparePar")), QStringList{"Préparé par : pharma"});
        QCOMPARE(textes(doc, QStringLiteral("QRService")), QStringList{"<Tous les services>"});
        QCOMPARE(fixtures::Debordements(doc), QStringList());
        essai::Images(doc, QStringLiteral("bon-de-livraison"));
    }

    // The service or the resident; the room sort.
    void filtres_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("resident");   // 0 none, 1 DURAND, 2 DUPONT, 3 MARTIN
        QTest::addColumn<bool>("chambre");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("tous") << QString() << 0 << false << QStringList{"DUPONT Marie", "DURAND Jean"};
        QTest::newRow("par chambre") << QString() << 0 << true << QStringList{"DURAND Jean", "DUPONT Marie"};
        QTest::newRow("les glycines") << QStringLiteral("LES GLYCINES") << 0 << false << QStringList{"DURAND Jean"};
        QTest::newRow("les roses, sans l'inactif") << QStringLiteral("LES ROSES") << 0 << false
                                                   << QStringList{"DUPONT Marie"};
        QTest::newRow("un résident") << QString() << 2 << false << QStringList{"DUPONT Marie"};
        QTest::newRow("le résident inactif") << QString() << 3 << false << QStringList{};
    }
    void filtres()
    {
        QFETCH(QString, service);
        QFETCH(int, resident);
        QFETCH(bool, chambre);
        QFETCH(QStringList, attendus);
        OptionsLivraison o;
        o.premier = Debut;
        o.dernier = Fin;
        o.service = service;
        o.triChambre = chambre;
        const int numeros[] = {0, durand, dupont, martin};
        o.patient = numeros[resident];
        QCOMPARE(noms(LignesLivraison(c(), o)), attendus);
    }

    // The window: a service clears the resident and the other way round;
    // the service box starts on the main window's choice.
    void choixDeLaFenetre()
    {
        TFprintLivraison w(dm(), {QStringLiteral("<Tous les services>"), QStringLiteral("LES GLYCINES")}, 1,
                           {QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")}, {});
        QCOMPARE(w.ComboService->currentIndex(), 1);
        QCOMPARE(w.options().service, QStringLiteral("LES GLYCINES"));
        w.ComboPatient->setCurrentIndex(2);
        emit w.ComboPatient->activated(2);
        QCOMPARE(w.ComboService->currentIndex(), 0);
        QCOMPARE(w.options().service, QString());
        QCOMPARE(w.options().patient, qint64(durand));
        w.ComboService->setCurrentIndex(1);
        emit w.ComboService->activated(1);
        QCOMPARE(w.ComboPatient->currentIndex(), 0);
        QCOMPARE(w.options().patient, qint64(0));
    }

    // The next start is the day after the last day the history covers.
    void prochainDepart_data()
    {
        QTest::addColumn<int>("nbJour");
        QTest::addColumn<bool>("mensuel");
        QTest::addColumn<bool>("exporte");
        QTest::addColumn<int>("ecart");
        QTest::newRow("semainier") << 7 << false << false << 7;
        QTest::newRow("carte de 28 jours") << 28 << true << false << 28;
        QTest::newRow("carte de 3 jours") << 3 << false << false << 3;
        QTest::newRow("NBJOUR 0, semainier") << 0 << false << false << 7;
        QTest::newRow("NBJOUR 0, mensuel") << 0 << true << false << 28;
        QTest::newRow("export") << 7 << false << true << 7;
    }
    void prochainDepart()
    {
        QFETCH(int, nbJour);
        QFETCH(bool, mensuel);
        QFETCH(bool, exporte);
        QFETCH(int, ecart);
        c().exec(QStringLiteral("delete from T_HISTOIMPRESSION"));
        const rtl::TDateTime depart = rtl::encodeDate(2024, 3, 3);
        imprime(durand, QStringLiteral("DURAND Jean"), depart - 7, depart - 8);   // an older print
        imprime(durand, QStringLiteral("DURAND Jean"), depart, depart - 1, nbJour, mensuel, exporte);
        imprime(martin, QStringLiteral("MARTIN Paul"), depart, depart - 1, nbJour, mensuel, exporte);
        const auto lignes = LignesPreparation(c(), depart, depart + 40);
        QCOMPARE(int(lignes.size()), 1);   // MARTIN inactive, DUPONT never printed
        QCOMPARE(lignes[0].noPatient, qint64(durand));
        QCOMPARE(lignes[0].prochain, depart + ecart);
        // Outside the period: not listed.
        QVERIFY(LignesPreparation(c(), depart + ecart + 1, depart + 60).empty());
        QCOMPARE(int(LignesPreparation(c(), depart + ecart, depart + ecart).size()), 1);
    }

    // "Préparation des semainiers" printed through its window.
    void preparationImprimee()
    {
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres);
        TFprepsemainier w(dm());
        QCOMPARE(w.DateDebut->date(), QDate(2024, 3, 16));   // tomorrow
        QCOMPARE(w.DateFin->date(), QDate(2024, 3, 22));
        w.DateDebut->setDate(QDate(2024, 3, 10));
        w.DateFin->setDate(QDate(2024, 3, 31));
        w.Imprimer();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const report::Document &doc = banc->backend.jobs.front().document;
        // DUPONT's export of the 8th: the 15th; DURAND's last sheet of the 17th: the 24th.
        QCOMPARE(textes(doc, QStringLiteral("QRDBNom")), (QStringList{"DUPONT", "DURAND"}));
        QCOMPARE(textes(doc, QStringLiteral("QRDBProchain")), (QStringList{"15/03/2024", "24/03/2024"}));
        QCOMPARE(textes(doc, QStringLiteral("QRPeriode")), QStringList{"10/03/2024 - 31/03/2024"});
        essai::Images(doc, QStringLiteral("preparation-semainiers"));
    }
};

QTEST_MAIN(TestLivraison)
#include "test_livraison.moc"
