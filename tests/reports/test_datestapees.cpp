// A date typed in the date boxes of the print and list windows, key by key as
// the pharmacist types it: the box's date selected whole, "15/12/2026" typed
// over it, Tab. The date typed is the box's date; a text that is not a date
// is told and the box keeps its date. The boxes are handled as plain widgets
// with a "date" property, so the same table runs on any kind of date box.
// In "Gestion des ordonnances" Enter in a date box reads the date and the
// window stays open (its default button is "Fermer").
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "platform/ui/champdate.h"
#include "print/monthly/printmensuel.h"
#include "print/sequential/printchrono.h"
#include "print/weekly/printsemainier.h"
#include "reports/controleordonnances.h"
#include "reports/dernieres.h"
#include "reports/etiquettesavk.h"
#include "reports/etiquetteshp.h"
#include "reports/fstat.h"
#include "reports/fstatdistri.h"
#include "reports/histopatients.h"
#include "reports/listehp.h"
#include "reports/livraison.h"
#include "reports/medocdistri.h"
#include "reports/printrapport.h"
#include "reports/renouvellement.h"

#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"

#include <QDir>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Checks that a date typed into each date box of the print and list windows ends up as that box's
// date, or is refused with a message while the box keeps its date. Each row of the table pairs a
// label with a factory that builds the window from a Contexte and an accessor that picks the box
// out of that window. dateTapee_data adds four rows per box, each typed text with its expected
// date and message, and dateTapee replays them through the keyboard. A second table of member
// pointers drives the Enter tests on "Gestion des ordonnances", and image checks that the date
// boxes are wide enough for a whole date. init opens the dib base for every test; cleanup releases
// it before the bench.
struct Contexte {
    TDatamodule1 &dm;
    TDataModuleDib *dib;
};
using Fabrique = std::function<std::unique_ptr<QDialog>(Contexte)>;
using Boite = std::function<QWidget *(QDialog &)>;

// The accessor is only ever given the dialog built by the same row's factory, which is what makes
// CHAMP's static_cast valid.
struct BoiteDate {
    const char *nom;   // "window / box"
    Fabrique fenetre;
    Boite boite;
};

// The lambda names its Contexte parameter c, so the argument list may refer to c.dm and c.dib; the
// result converts to unique_ptr<QDialog>, so every Classe used here must derive from QDialog.
#define FENETRE(Classe, ...) \
    [](Contexte c) -> std::unique_ptr<QDialog> { return std::make_unique<Classe>(__VA_ARGS__); }
// Returning the member as a plain QWidget lets the test drive any kind of date box through its
// "date" property.
#define CHAMP(Classe, membre) [](QDialog &d) -> QWidget * { return static_cast<Classe &>(d).membre; }

// The main list's query as the list windows take it: a select and an order, with no filter, always
// passed with an empty parameter map.
const QStringList kListe{QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")};

/// Every date box of the print windows and of the lists printed from the
/// main window.
const std::vector<BoiteDate> &BoitesDates()
{
    // The vector is built once, on first call. Both dateTapee_data and dateTapee index into this
    // same vector, so a row's number always names the same box.
    static const std::vector<BoiteDate> b = {
        {"Impression semainier / Date de début", FENETRE(TFprintSemainier, c.dm, c.dib),
         CHAMP(TFprintSemainier, JvDate)},
        {"Rapports / Date de début", FENETRE(TFprintRapport, c.dm, c.dib), CHAMP(TFprintRapport, JvDate)},
        {"Pilulier mensuel / Date de début", FENETRE(TFprintMensuel, c.dm, c.dib), CHAMP(TFprintMensuel, JvDate)},
        {"Pilulier chronologique / du", FENETRE(TFprintChrono, c.dm, c.dib), CHAMP(TFprintChrono, JvDate1)},
        {"Pilulier chronologique / au", FENETRE(TFprintChrono, c.dm, c.dib), CHAMP(TFprintChrono, JvDate2)},
        {"Etiquettes hors piluliers / Date de début", FENETRE(TFetiqHP, c.dm, c.dib), CHAMP(TFetiqHP, JvDate)},
        {"Etiquettes antivitaminiques K / Date de début", FENETRE(TFavk, c.dm, c.dib), CHAMP(TFavk, JvDate)},
        {"Hors pilulier / Date de début", FENETRE(TFPrintHP, c.dm, c.dib), CHAMP(TFPrintHP, JvDate)},
        {"Médicaments distribués / Prescriptions actives au", FENETRE(TFmedocDistri, c.dm, c.dib, kListe, QVariantMap()),
         CHAMP(TFmedocDistri, Jvdate1)},
        {"Statistiques / Calcul au", FENETRE(TFstat, c.dm, c.dib), CHAMP(TFstat, JvDate)},
        {"Statistiques de distribution / du", FENETRE(TFstatDistri, c.dm, c.dib, RequeteListe{kListe, QVariantMap()}),
         CHAMP(TFstatDistri, DateDebut)},
        {"Statistiques de distribution / au", FENETRE(TFstatDistri, c.dm, c.dib, RequeteListe{kListe, QVariantMap()}),
         CHAMP(TFstatDistri, DateFin)},
        {"Bon de livraison / du",
         FENETRE(TFprintLivraison, c.dm, QStringList{QStringLiteral("<Tous les services>")}, 0, kListe, QVariantMap()),
         CHAMP(TFprintLivraison, DateDebut)},
        {"Bon de livraison / au",
         FENETRE(TFprintLivraison, c.dm, QStringList{QStringLiteral("<Tous les services>")}, 0, kListe, QVariantMap()),
         CHAMP(TFprintLivraison, DateFin)},
        {"Préparation des semainiers / à partir du", FENETRE(TFprepsemainier, c.dm), CHAMP(TFprepsemainier, DateDebut)},
        {"Préparation des semainiers / Jusqu'au", FENETRE(TFprepsemainier, c.dm), CHAMP(TFprepsemainier, DateFin)},
        {"Dernières prescriptions / Date de calcul", FENETRE(TFderniere, c.dm), CHAMP(TFderniere, JvDate)},
        {"Renouvellement / du", FENETRE(TFrenouvelle, c.dm, qint64(0)), CHAMP(TFrenouvelle, DateDu)},
        {"Renouvellement / au", FENETRE(TFrenouvelle, c.dm, qint64(0)), CHAMP(TFrenouvelle, DateAu)},
        {"Renouvellement / date du renouvellement", FENETRE(TFrenouvelle, c.dm, qint64(0)), CHAMP(TFrenouvelle, DateJour)},
        {"Historiques / Prescriptions du", FENETRE(TFhisto, c.dm), CHAMP(TFhisto, DateDu)},
        {"Historiques / au", FENETRE(TFhisto, c.dm), CHAMP(TFhisto, DateAu)},
        {"Gestion des ordonnances / Période de calcul, début", FENETRE(TFprintRenouvelle, c.dm, QString()),
         CHAMP(TFprintRenouvelle, DateDebut)},
        {"Gestion des ordonnances / Période de calcul, fin", FENETRE(TFprintRenouvelle, c.dm, QString()),
         CHAMP(TFprintRenouvelle, DateFin)},
    };
    return b;
}

/// The date boxes of "Gestion des ordonnances", each with the print type
/// that shows it.
struct BoiteOrdonnances {
    const char *nom;
    int type;
    // Applied with .* to the window built in the test, so one test body reaches each box.
    ui::ChampDate *TFprintRenouvelle::*boite;
};
// The type is the index into RGtype whose check shows the box; the test verifies the box is
// visible before typing into it.
const BoiteOrdonnances kOrdonnances[] = {
    {"Période de calcul, Date de début", 0, &TFprintRenouvelle::DateDebut},
    {"Période de calcul, Date de fin", 0, &TFprintRenouvelle::DateFin},
    {"Date du calcul", 1, &TFprintRenouvelle::DateCalcul},
    {"Période de vérification, Date de début", 2, &TFprintRenouvelle::VerifDebut},
    {"Période de vérification, Date de fin", 2, &TFprintRenouvelle::VerifFin},
};

} // namespace

class TestDatesTapees : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    std::unique_ptr<TDataModuleDib> dib;

    TDatamodule1 &dm() { return *banc->dm; }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
        QVERIFY(dib);
    }
    void cleanup()
    {
        dib.reset();
        banc.reset();
        // Puts the global back to 0 after each row, so no row starts from a value the previous one
        // left behind.
        DateDebutImpression = 0;
    }

    void dateTapee_data()
    {
        QTest::addColumn<int>("fenetre");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        // The date set in the box before typing; rows whose text is refused expect the box to
        // still hold it. For example, "31/06/2026" names a day June does not have, so the box
        // keeps 14/12/2026 and exactly one prompt carries the message.
        const QDate avant(2026, 12, 14);
        for (int i = 0; i < int(BoitesDates().size()); ++i) {
            const char *nom = BoitesDates()[size_t(i)].nom;
            QTest::addRow("%s : date", nom) << i << QStringLiteral("15/12/2026") << QDate(2026, 12, 15) << QString();
            // "1/2/2027" must read as 1 February 2027: one-digit day and month are accepted.
            QTest::addRow("%s : jour et mois courts", nom) << i << QStringLiteral("1/2/2027") << QDate(2027, 2, 1)
                                                            << QString();
            QTest::addRow("%s : jour d'aucun mois", nom)
                << i << QStringLiteral("31/06/2026") << avant
                << QStringLiteral("La date \"31/06/2026\" est incorrecte (jj/mm/aaaa).");
            QTest::addRow("%s : inachevée", nom)
                << i << QStringLiteral("15/12/") << avant << QStringLiteral("La date \"15/12/\" est incorrecte (jj/mm/aaaa).");
        }
    }
    void dateTapee()
    {
        QFETCH(int, fenetre);
        QFETCH(QString, tape);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        const BoiteDate &b = BoitesDates()[size_t(fenetre)];
        // A fresh window for each row, destroyed when the row ends.
        std::unique_ptr<QDialog> w = b.fenetre(Contexte{dm(), dib.get()});
        QWidget *boite = b.boite(*w);
        w->show();
        // Key clicks only reach the focused box once its window is active.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // setProperty returns true only for a property declared with Q_PROPERTY, so this also
        // proves the box really has a "date" property.
        QVERIFY(boite->setProperty("date", QDate(2026, 12, 14)));
        // Cleared so that the final comparison sees only prompts produced by typing, not any
        // raised while the window opened.
        banc->app->prompts.clear();
        // Clicked into, the whole text selected, typed over, left.
        boite->setFocus(Qt::MouseFocusReason);
        // Ctrl+A selects the whole text, so the typed keys replace the old date instead of being
        // inserted into it.
        QTest::keyClick(boite, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(boite, tape);
        // The date is read when the box is left; Tab moves focus without pressing a button.
        QTest::keyClick(boite, Qt::Key_Tab);
        QCOMPARE(boite->property("date").toDate(), date);
        // An empty message means no prompt at all.
        QCOMPARE(banc->app->prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(w->isVisible());
        w->reject();
    }

    // Enter in each date box of "Gestion des ordonnances": the date is read,
    // the window stays open, nothing is printed.
    void entreeGestionOrdonnances_data()
    {
        QTest::addColumn<int>("boite");
        QTest::addColumn<int>("touche");
        for (int i = 0; i < int(std::size(kOrdonnances)); ++i) {
            // Both the main Return key and the keypad Enter are tried for each box.
            QTest::addRow("%s, Entrée", kOrdonnances[i].nom) << i << int(Qt::Key_Return);
            QTest::addRow("%s, Entrée du pavé", kOrdonnances[i].nom) << i << int(Qt::Key_Enter);
        }
    }
    void entreeGestionOrdonnances()
    {
        QFETCH(int, boite);
        QFETCH(int, touche);
        const BoiteOrdonnances &o = kOrdonnances[boite];
        TFprintRenouvelle w(dm(), QString());
        // Checked before showing, so the group holding the box is already visible.
        w.RGtype[size_t(o.type)]->setChecked(true);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui::ChampDate *d = w.*o.boite;
        QVERIFY(d->isVisible());
        d->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d, QStringLiteral("15/12/2026"));
        // Key_Enter is sent with KeypadModifier, the way the numeric keypad delivers it.
        QTest::keyClick(d, Qt::Key(touche), touche == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(w.isVisible());
        // Result 0 is QDialog::Rejected: Enter neither accepted the dialog nor triggered printing.
        QCOMPARE(w.result(), 0);
        QCOMPARE(d->date(), QDate(2026, 12, 15));
        QCOMPARE(int(banc->backend.jobs.size()), 0);
        QCOMPARE(banc->app->prompts.texts(), QStringList());
        // Focus must stay in the box after Enter.
        QCOMPARE(QApplication::focusWidget(), d);
    }

    // The window at its size shows the whole date in each box.
    void image()
    {
        TFprintRenouvelle w(dm(), QString());
        w.RGtype[0]->setChecked(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QFontMetrics m(w.DateDebut->font());
        // The width must exceed a full "00/00/0000" in the box's own font by more than 20 pixels;
        // the same metrics are reused for the semainier box.
        QVERIFY(w.DateDebut->width() > m.horizontalAdvance(QStringLiteral("00/00/0000")) + 20);
        // Falls back to the temp directory, so the images are always saved even when the variable
        // is unset.
        const QString dir = qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath());
        QVERIFY(w.grab().save(QDir(dir).filePath(QStringLiteral("gestion-ordonnances.png"))));
        TFprintSemainier s(dm(), dib.get());
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(s.JvDate->width() > m.horizontalAdvance(QStringLiteral("00/00/0000")) + 20);
        QVERIFY(s.grab().save(QDir(dir).filePath(QStringLiteral("impression-semainier.png"))));
    }
};

QTEST_MAIN(TestDatesTapees)
#include "test_datestapees.moc"
