// "Médicaments distribués": the work table refilled from the main list's
// patients as it stands, the lines active on the date, one row per code with
// every patient's name, and the printed list with each drug's card from the
// drug base, read back from the page model and from a PDF.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "reports/medocdistri.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "listesessai.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QtTest>

namespace {

// Every line is judged against this date: in the data rows below, a start of kJour + 1 leaves the
// line out, while an end on kJour itself keeps it in.
const rtl::TDateTime kJour = rtl::encodeDate(2024, 3, 20);
// The main list's query as it stands, given in parts (the select, then the order), with no bound
// values.
const QStringList kListe{QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")};

} // namespace

// Checks RemplitListeMedoc, the TQRlisteaspect report it feeds, and the TFmedocDistri window; init
// gives each test a fresh bench and a fresh drug base.
class TestMedocDistri : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    // The drug base opened through the bench's application; the report reads each drug's card from
    // it.
    std::unique_ptr<TDataModuleDib> dib;

    TDatamodule1 &dm() { return *banc->dm; }
    // Adds a treatment line with this label and code for the patient, the other fields coming from
    // l, and returns what AjouteLigne gives back.
    int ligne(int patient, const QString &nom, const QString &cip, essai::Ligne l = {})
    {
        l.nom = nom;
        l.cip = cip;
        return essai::AjouteLigne(dm(), patient, l);
    }
    // Reads the work table in NOLISTE order as "code|label|names" strings, so a test compares
    // whole rows at once.
    QStringList table()
    {
        QStringList t;
        db::Dataset q(&dm().ADOConnection1);
        q.setSql(QStringLiteral("select CODECIP, LIBELLE, DETAILPATIENT from T_LISTEMEDOC order by NOLISTE"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            t << q.FieldByName("CODECIP").asString() + '|' + q.FieldByName("LIBELLE").asString() + '|'
                    + q.FieldByName("DETAILPATIENT").asString();
        return t;
    }

private slots:
    // QVERIFY stops the test if no base opened; CompleteBase adds the rows that the card checks in
    // liste rely on.
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
        QVERIFY(dib);
        listes::CompleteBase(*dib);
    }
    // The drug base goes first, as it was opened through banc->app.
    void cleanup()
    {
        dib.reset();
        banc.reset();
    }

    // A line that has no end is given 0.0 for fin; an outside-organizer line is listed only with
    // cbHp, whether or not it is "au besoin".
    void lignesRetenues_data()
    {
        QTest::addColumn<double>("debut");
        QTest::addColumn<double>("fin");
        QTest::addColumn<bool>("horsPilulier");
        QTest::addColumn<bool>("auBesoin");
        QTest::addColumn<bool>("cbHp");
        QTest::addColumn<bool>("listee");
        QTest::newRow("en cours sans fin") << kJour - 10 << 0.0 << false << false << false << true;
        QTest::newRow("commence le jour") << kJour << 0.0 << false << false << false << true;
        QTest::newRow("commence le lendemain") << kJour + 1 << 0.0 << false << false << false << false;
        QTest::newRow("finit le jour") << kJour - 10 << kJour << false << false << false << true;
        QTest::newRow("finie la veille") << kJour - 10 << kJour - 1 << false << false << false << false;
        QTest::newRow("hors pilulier sans CBhp") << kJour - 10 << 0.0 << true << false << false << false;
        QTest::newRow("hors pilulier avec CBhp") << kJour - 10 << 0.0 << true << false << true << true;
        QTest::newRow("au besoin dans le pilulier") << kJour - 10 << 0.0 << false << true << false << true;
        QTest::newRow("au besoin hors pilulier") << kJour - 10 << 0.0 << true << true << false << false;
    }
    // One line under test plus an archived one; the names column ends each patient's "NOM Prénom"
    // with a dash.
    void lignesRetenues()
    {
        QFETCH(double, debut);
        QFETCH(double, fin);
        QFETCH(bool, horsPilulier);
        QFETCH(bool, auBesoin);
        QFETCH(bool, cbHp);
        QFETCH(bool, listee);
        essai::Ligne l;
        l.debut = debut;
        l.fin = fin;
        l.horsPilulier = horsPilulier;
        l.aubesoin = auBesoin;
        ligne(banc->patient, "LOVENOX", "3327291", l);
        // An archived line is never listed.
        l = {};
        l.numeroOrdo = QStringLiteral("19/03/2024");
        ligne(banc->patient, "ARCHIVEE", "3098145", l);
        // cbHp is the last argument; the returned list has as many entries as the table has rows.
        const auto liste = RemplitListeMedoc(dm(), kListe, {}, kJour, cbHp);
        QCOMPARE(table(), listee ? QStringList{"3327291|LOVENOX|DURAND Jean-"} : QStringList());
        QCOMPARE(int(liste.size()), listee ? 1 : 0);
    }

    // A row keeps the code and label of the first line met in the list's patient order: by name,
    // DUPONT's "ab12|PRODUIT A"; by name descending, MARTIN's "AB12|PRODUIT A MAJ".
    void unCodeParLigne()
    {
        const int dupont = essai::Patient(dm(), "DUPONT", "Jean", "3");
        const int martin = essai::Patient(dm(), "MARTIN", "Paul", "4");
        dm().ADOConnection1.exec("update T_PATIENT set SERVICE = 'Les Lilas' where NOPATIENT in (?, ?)", {dupont, martin});
        // The same code written in two cases is one drug; a patient with two lines of it is named twice.
        ligne(dupont, "PRODUIT A", "ab12");
        ligne(martin, "PRODUIT A MAJ", "AB12");
        ligne(martin, "PRODUIT A MAJ", "AB12");
        ligne(banc->patient, "DOLIPRANE", fixtures::kDoliprane.cip);
        // A former list is replaced.
        dm().ADOConnection1.exec("insert into T_LISTEMEDOC (CODECIP, LIBELLE) values ('X', 'ANCIENNE')");
        // Places the main list on DURAND, so the last check can show the refill left it there.
        essai::Positionne(dm(), banc->patient);

        RemplitListeMedoc(dm(), kListe, {}, kJour, false);
        QCOMPARE(table(), (QStringList{"ab12|PRODUIT A|DUPONT Jean-MARTIN Paul-MARTIN Paul-",
                                       fixtures::kDoliprane.cip + "|DOLIPRANE|DURAND Jean-"}));

        // The list as it stands: its filter, its bound value and its order.
        const QStringList service{"select * from T_patient", "WHERE service = :service", "order by Nom desc"};
        // The bound value fills ":service"; only the Les Lilas patients remain, MARTIN first under
        // "Nom desc".
        RemplitListeMedoc(dm(), service, {{"service", "les lilas"}}, kJour, false);
        QCOMPARE(table(), QStringList{"AB12|PRODUIT A MAJ|MARTIN Paul-MARTIN Paul-DUPONT Jean-"});
        // The main list's current patient has not moved.
        QCOMPARE(dm().ADOpatient.FieldByName("NOPATIENT").asInteger(), banc->patient);
    }

    // The report runs on the table RemplitListeMedoc fills just below, so that call must come
    // before etat.run().
    void liste()
    {
        // The fullest list: long labels, forty patients on one drug, every kind of card.
        essai::EntetePleine(dm(), banc->patient);
        ligne(banc->patient, "DOLIPRANE 1000MG CPR", fixtures::kDoliprane.cip);
        ligne(banc->patient, "GELULE SANS DESCRIPTION 10MG", listes::kCodeAbsence);
        ligne(banc->patient, "DOUBLON 5MG CPR", listes::kCodeDouble);
        ligne(banc->patient, "KARDÉGIC 75MG PDR SOL BUV SACHET AVEC UN LIBELLÉ TRÈS LONG POUR LA COLONNE",
              fixtures::kKardegic.cip);
        ligne(banc->patient, "MÉDICAMENT INCONNU", "9999999");
        // The number is padded to two digits, so the names run from "…00" to "…39", as the PDF
        // checks expect.
        for (int i = 0; i < 40; ++i) {
            const int p = essai::Patient(dm(), QStringLiteral("PATIENT-DE-LA-RÉSIDENCE %1").arg(i, 2, 10, QChar('0')),
                                         "Marie-Christine");
            ligne(p, "DOLIPRANE 1000MG CPR", fixtures::kDoliprane.cip);
        }
        RemplitListeMedoc(dm(), kListe, {}, kJour, false);

        TQRlisteaspect etat(dm(), dib.get());
        etat.DateListe = kJour;
        // Debordements names every item whose text overflows; they are joined into the failure
        // message.
        const report::Document doc = etat.run();
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
        essai::Images(doc, "listeaspect");

        // By label; each drug's card only when the base has exactly one row for its code.
        QCOMPARE(listes::Textes(doc, "QRLibelle"),
                 (QStringList{"DOLIPRANE 1000MG CPR", "DOUBLON 5MG CPR", "GELULE SANS DESCRIPTION 10MG",
                              "KARDÉGIC 75MG PDR SOL BUV SACHET AVEC UN LIBELLÉ TRÈS LONG POUR LA COLONNE",
                              "MÉDICAMENT INCONNU"}));
        // In label order: 0 DOLIPRANE has its card, 1 DOUBLON (two base rows) and 4 the unknown
        // code get a blank, 2 GELULE shows the complement; 3 goes unchecked.
        const QStringList aspects = listes::Textes(doc, "QRAspect");
        QCOMPARE(aspects.size(), 5);
        QCOMPARE(aspects[0].simplified(), fixtures::kDoliprane.aspect);
        QCOMPARE(aspects[1], " ");
        QCOMPARE(aspects[2].simplified(), listes::kComplement);
        QCOMPARE(aspects[4], " ");
        QCOMPARE(listes::Textes(doc, "QRClasse"),
                 (QStringList{"PARACETAMOL", "", "PARACETAMOL", "ACIDE ACETYLSALICYLIQUE", ""}));
        // Gathers the items of every page into one page, so named() searches the whole document;
        // the lambda runs at once.
        const report::Page tout = [&] {
            report::Page p;
            for (const report::Page &q : doc.pages)
                p.items.insert(p.items.end(), q.items.begin(), q.items.end());
            return p;
        }();
        // The outside-organizer mark of the Kardegic; the photo of the Doliprane, 3 wide for 2 high.
        int marques = 0, photos = 0;
        // Only items that hold a picture count; an empty slot does not.
        for (const report::PageItem *i : tout.named("QRMarqueHP"))
            marques += !i->picture.isNull();
        for (const report::PageItem *i : tout.named("QRPhoto"))
            if (!i->picture.isNull()) {
                ++photos;
                QVERIFY(i->rect.width() > i->rect.height());
            }
        QCOMPARE(marques, 1);
        QCOMPARE(photos, 1);
        QCOMPARE(listes::Textes(doc, "QRNombre"), QStringList{"5 médicaments"});
        QCOMPARE(listes::Textes(doc, "QRDate"), QStringList{"Date : 20/03/2024"});

        // Blanks are removed, so words laid out or broken differently in the PDF still match, e.g.
        // "Listedesmédicamentsdistribués".
        const QString pdf = essai::SansBlancs(listes::TextePdf(doc));
        QVERIFY(pdf.contains("Listedesmédicamentsdistribués"));
        // The header patient DELAFONTAINE-MARTIN comes first on DOLIPRANE's names row, and each
        // name is followed by a dash.
        QVERIFY(pdf.contains("DELAFONTAINE-MARTINMarie-Christine-PATIENT-DE-LA-RÉSIDENCE00Marie-Christine-"));
        QVERIFY(pdf.contains("PATIENT-DE-LA-RÉSIDENCE39Marie-Christine-"));
        QVERIFY(pdf.contains("5médicaments"));

        // Without the names: no band under the drugs.
        etat.DetailPatient = false;
        QVERIFY(listes::Textes(etat.run(), "QRDetailPatient").isEmpty());
    }

    // Printed, or with the print dialog cancelled by the script.
    void fenetre_data()
    {
        QTest::addColumn<bool>("annule");
        QTest::newRow("imprimée") << false;
        QTest::newRow("dialogue annulé") << true;
    }
    // The script installed first decides how the print dialog answers when the button is pressed.
    void fenetre()
    {
        QFETCH(bool, annule);
        fixtures::DialogueImpression dialogue;
        if (annule)
            fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
        else
            fixtures::ScriptImpression(banc->app->fenetres);
        essai::Ligne hp;
        hp.horsPilulier = true;
        // An outside-organizer line; it reaches the table only because CBhp is checked before
        // printing.
        ligne(banc->patient, "LOVENOX", fixtures::kKardegic.cip, hp);
        ligne(banc->patient, "DOLIPRANE", fixtures::kDoliprane.cip);

        TFmedocDistri w(dm(), dib.get(), kListe, {});
        w.show();
        // Defaults checked before changing them: the date box starts on 15/03/2024, CBhp off,
        // names on.
        QCOMPARE(w.Jvdate1->date(), QDate(2024, 3, 15));
        QVERIFY(!w.CBhp->isChecked());
        QVERIFY(w.CBdetailpatient->isChecked());
        // The window's picture is saved only in the printed row and only when VELMA_PNG_DIR is
        // set.
        if (!annule)
            if (const QString dir = qEnvironmentVariable("VELMA_PNG_DIR"); !dir.isEmpty())
                QVERIFY(w.grab().save(QDir(dir).filePath("medocdistri-fenetre.png")));
        // CBhp lets LOVENOX in; with CBdetailpatient off, the printed list has no names band.
        w.CBhp->setChecked(true);
        w.CBdetailpatient->setChecked(false);
        w.BtnImprimer->click();
        // Closed either way, the table filled either way.
        QVERIFY(!w.isVisible());
        // Both lines are in the table, printed or cancelled.
        QCOMPARE(table().size(), 2);
        // No job when the dialog is cancelled, one otherwise.
        QCOMPARE(banc->backend.jobs.size(), size_t(annule ? 0 : 1));
        if (!annule) {
            const report::Document &doc = banc->backend.jobs.front().document;
            QCOMPARE(listes::Textes(doc, "QRLibelle"), (QStringList{"DOLIPRANE", "LOVENOX"}));
            QVERIFY(listes::Textes(doc, "QRDetailPatient").isEmpty());
        }
    }
};

// QtTest runs init before and cleanup after each slot, so no test sees another's lines.
QTEST_MAIN(TestMedocDistri)
#include "test_medocdistri.moc"
