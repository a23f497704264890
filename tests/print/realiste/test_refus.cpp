// Print runs over several ticked residents where one of them cannot print:
// a text that must stay whole (here a drug's label of figures only, which no
// size nor line holds) refuses his pages. Whatever the run, the others print
// (the backend's jobs, the history rows of the filling plans), a long
// service is printed rather than refused, and the message at the end names
// the resident left out, truthfully, once.
#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/report/printbackend.h"
#include "print/common/historique.h"
#include "reports/histopatients.h"
#include "reports/imprimerapports.h"
#include "studies/feuillesuivi.h"

#include "fixtures/bancimpression.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "tirages.h"

#include <QtTest>

namespace {

/// A service as care homes name theirs, and a bed as they write it.
const QString ServiceLong = QStringLiteral("Unité de soins de longue durée (USLD) - Aile 3");
const QString LitLong = QStringLiteral("Près porte");
/// A drug's label of figures only: no size nor line holds it, and a cut
/// would print another number.
const QString LibelleChiffres = QStringLiteral("1234567890").repeated(30);

/// Whether a document's pages show that text (its lines put together).
bool Montre(const report::Document &doc, const QString &texte)
{
    for (const report::Page &p : doc.pages)
        for (const QString &t : p.texts())
            if (QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')).contains(texte))
                return true;
    return false;
}

} // namespace

class TestRefus : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    int abelard = 0, bernard = 0, charles = 0;
    std::vector<int> etudes;

    int resident(const QString &nom, const QString &chambre, const QString &medicament)
    {
        const int no = essai::Patient(*dm, nom, QStringLiteral("Jean"), chambre);
        essai::Ligne l;
        l.nom = medicament;
        l.debut = rtl::encodeDate(2021, 1, 1);   // given in the monthly cards' month too
        l.qte = {1, 0, 1, 0, 0, 0, 0, 0};
        essai::AjouteLigne(*dm, no, l);
        // The study's row of the resident: its first test confirmed, phase 3 from 11 March.
        dm->ADOConnection1.exec(
            QStringLiteral("insert into T_ETUDEPATIENT (NOPATIENT, NOMPATIENT, P2DATEDEBUT, P2DUREE, MOR1SCORE, NOMIDEL) "
                           "values (?, ?, ?, 12, 7, 'Cabinet des Oliviers')"),
            {no, nom + QStringLiteral(" Jean"), rtl::encodeDate(2024, 3, 11)});
        etudes.push_back(dm->ADOConnection1.scalar(QStringLiteral("select max(NOETUDEPATIENT) from T_ETUDEPATIENT")).toInt());
        return no;
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        realiste::PrepareTirages(*dm, backend);
        etudes.clear();
        abelard = resident(QStringLiteral("ABELARD"), QStringLiteral("12"), QStringLiteral("DOLIPRANE 1000MG"));
        bernard = resident(QStringLiteral("BERNARD"), QStringLiteral("13"), QStringLiteral("KARDEGIC 75MG"));
        charles = resident(QStringLiteral("CHARLES"), QStringLiteral("14"), LibelleChiffres);
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1, SERVICE = ?, NUMEROLIT = ? where NOPATIENT = ?"),
                                {ServiceLong, LitLong, abelard});
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1, SERVICE = 'EHPAD' where NOPATIENT <> ?"),
                                {abelard});
        dm->ADOpatient.Refresh();
        app->prompts.clear();
    }
    void cleanup()
    {
        banc.ferme();
    }

    void unRefuseLesAutresImprimes_data()
    {
        QTest::addColumn<QString>("tirage");
        QTest::addColumn<bool>("plan");   // a filling plan: one history row per sheet printed
        QTest::newRow("semainier par numéro") << "hebdomadaire" << true;
        QTest::newRow("semainier liste") << "liste" << true;
        QTest::newRow("mensuel") << "mensuel" << true;
        QTest::newRow("chronologique") << "chronologique" << true;
        QTest::newRow("rapport hebdomadaire") << "rapport" << false;
        QTest::newRow("historique") << "historique" << false;
        QTest::newRow("feuille de suivi") << "suivi" << false;
    }
    void unRefuseLesAutresImprimes()
    {
        QFETCH(QString, tirage);
        QFETCH(bool, plan);
        backend.jobs.clear();
        std::vector<report::Document> documents;
        if (tirage == "hebdomadaire" || tirage == "liste") {
            documents = realiste::Hebdomadaire(*dm, backend, tirage == "liste" ? 1 : 0, false).documents;
        } else if (tirage == "mensuel") {
            documents = realiste::Mensuel(*dm, backend).documents;
        } else if (tirage == "chronologique") {
            documents = realiste::Chronologique(*dm, backend).documents;
        } else if (tirage == "rapport") {
            DemandeRapports d;
            d.type = TypeRapportSemaine::Hebdo;
            d.patients = {abelard, bernard, charles};
            d.debut = essai::Lundi;
            d.attente = [](int) {};
            ImprimeRapports(*dm, nullptr, d);
        } else if (tirage == "historique") {
            ImprimeHistoriques(*dm, {abelard, bernard, charles}, rtl::encodeDate(2020, 12, 1), essai::Lundi, false);
        } else {
            // One sheet a resident, as the pharmacist prints them in turn from the window.
            for (const int cle : etudes) {
                dm->Adolocetudepatient.Close();
                dm->Adolocetudepatient.Open();
                QVERIFY(dm->Adolocetudepatient.Locate(QStringLiteral("NOETUDEPATIENT"), cle));
                ImprimeFeuilleSuivi(*dm, nullptr, dm->Adolocetudepatient, 2, 1);
            }
        }
        for (const auto &job : backend.jobs)
            documents.push_back(job.document);
        const QString erreurs = app->prompts.texts().join(QLatin1Char('\n'));
        // The two others printed, every job theirs.
        int pourAbelard = 0, pourBernard = 0;
        for (const report::Document &doc : documents) {
            pourAbelard += Montre(doc, QStringLiteral("ABELARD")) ? 1 : 0;
            pourBernard += Montre(doc, QStringLiteral("BERNARD")) ? 1 : 0;
            QVERIFY2(!Montre(doc, QStringLiteral("CHARLES")), qPrintable(erreurs));
        }
        QVERIFY2(pourAbelard >= 1 && pourBernard >= 1,
                 qPrintable(QStringLiteral("%1 pour ABELARD, %2 pour BERNARD\n%3").arg(pourAbelard).arg(pourBernard).arg(erreurs)));
        if (plan) {
            const int lignes = dm->ADOConnection1
                                   .scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION where NOPATIENT in (?, ?)"),
                                           {abelard, bernard})
                                   .toInt();
            QVERIFY(lignes >= 2);
            QCOMPARE(dm->ADOConnection1
                         .scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION where NOPATIENT = ?"), {charles})
                         .toInt(),
                     0);
        }
        // One message of refusal, naming him alone, with the text that does not fit.
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 1);
        QString refus;
        for (const auto &m : app->prompts.shown)
            if (m.kind == QLatin1String("error"))
                refus = m.text;
        QVERIFY2(refus.contains(QStringLiteral("CHARLES Jean")), qPrintable(refus));
        QVERIFY2(refus.contains(LibelleChiffres.left(20)), qPrintable(refus));
        QVERIFY2(!refus.contains(QStringLiteral("ABELARD")) && !refus.contains(QStringLiteral("BERNARD")), qPrintable(refus));
        // The history and the follow-up sheet, which refused his long service,
        // print it whole, on a line of its own.
        if (tirage == "historique" || tirage == "suivi") {
            bool montre = false;
            for (const report::Document &doc : documents)
                montre = montre || Montre(doc, ServiceLong);
            QVERIFY2(montre, qPrintable(erreurs));
            QVERIFY2(!erreurs.contains(ServiceLong), qPrintable(erreurs));
        }
    }
};

QTEST_MAIN(TestRefus)
#include "test_refus.moc"
