// The labels, lists and weekly reports printed for the three residents whose
// every stored text is at its column's full length, ticked together, and for
// a random sweep of residents whose services, rooms and beds are named as
// care homes name them: every resident printed, no text past its box, off
// the paper or over anything else, every surname and service read back from
// the PDF whole or cut after a whole word with « … », and every text cut
// named by the message at the end of the run.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/common/impression.h"
#include "reports/imprimerapports.h"

#include "fixtures/bancimpression.h"
#include "fixtures/controlepages.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"
#include "tirages.h"

#include <QDir>
#include <QtTest>

namespace {

enum class Population { PleineLongueur, LieuxReels };

/// What a form shows of each resident, to be read back.
enum Montre { Rien = 0, Nom = 1, Service = 2, Chambre = 4, Lit = 8, Commentaire = 16 };

} // namespace

class TestPleineLongueur : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    std::unique_ptr<TDataModuleDib> dib;
    std::vector<essai::Resident> residents;

    void ecrit(Population p)
    {
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        residents.clear();
        if (p == Population::PleineLongueur) {
            for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
                residents.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
            // Each on an anticoagulant, the second on a contraceptive too.
            for (essai::Resident &r : residents)
                QVERIFY(!essai::AjouteSuivi(*dm, r, medicaments).isEmpty());
            QVERIFY(!essai::AjouteSuivi(*dm, residents[1], medicaments, true).isEmpty());
        } else {
            residents = essai::DossierAleatoire(*dm, medicaments, 60, 55, true);
        }
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        dm->ADOpatient.Refresh();
        app->installeBaseLivree();
        dib = app->moduleDib();
        QVERIFY(dib->Ouvre_Mybase());
        // The shipped base asks for the pharmacy's details at its first opening.
        app->prompts.clear();
    }

    /// The documents as a PDF reader finds them, in drawing order.
    QString textePdf(const std::vector<report::Document> &documents)
    {
        QString texte;
        for (size_t i = 0; i < documents.size(); ++i) {
            const QString chemin = QDir(app->dossier()).filePath(QStringLiteral("pleine-%1.pdf").arg(i + 1));
            if (!report::writePdf(documents[i], chemin))
                return QString();
            texte += fixtures::TextePdfBrut(chemin);
        }
        return texte;
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        realiste::PrepareTirages(*dm, backend);
        banc.nomsLongs();
    }
    void cleanup()
    {
        dib.reset();
        banc.ferme();
    }

    void formulaire_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<int>("population");
        QTest::addColumn<int>("montre");
        const QList<QPair<const char *, int>> formulaires{
            {"étiquettes blanches", Nom | Service | Chambre | Lit}, {"étiquettes HP", Nom | Service | Chambre | Lit},
            {"étiquettes HP avec la posologie", Nom | Service | Chambre | Lit}, {"étiquettes anticoagulants", Nom},
            {"étiquettes contraceptifs", Nom}, {"identification", Nom | Service | Chambre},
            {"liste hors pilulier", Nom | Service | Chambre}, {"traitements", Nom | Service | Chambre | Lit},
            {"distribués", Rien}, {"rapport hebdomadaire", Nom | Service | Chambre | Lit | Commentaire},
            {"rapport d'observance", Nom | Service | Chambre | Lit | Commentaire},
            {"rapport d'observance avec aspect", Nom | Service | Chambre | Lit | Commentaire}};
        for (const auto &[quoi, montre] : formulaires) {
            QTest::newRow(qPrintable(QString::fromUtf8(quoi) + QStringLiteral(", pleine longueur")))
                << QString::fromUtf8(quoi) << int(Population::PleineLongueur) << montre;
            QTest::newRow(qPrintable(QString::fromUtf8(quoi) + QStringLiteral(", balayage des lieux réels")))
                << QString::fromUtf8(quoi) << int(Population::LieuxReels) << montre;
        }
    }
    void formulaire()
    {
        QFETCH(QString, quoi);
        QFETCH(int, population);
        QFETCH(int, montre);
        ecrit(Population(population));
        if (QTest::currentTestFailed())
            return;
        const bool pleineLongueur = population == int(Population::PleineLongueur);
        realiste::Tirage t;
        if (quoi.startsWith(QStringLiteral("étiquettes HP")) || quoi == QStringLiteral("étiquettes blanches")) {
            t = realiste::EtiquettesHP(*dm, dib.get(), backend,
                                       quoi.endsWith(QLatin1String("posologie")) ? 2 : quoi.endsWith(QLatin1String("HP")) ? 1 : 0);
        } else if (quoi.startsWith(QStringLiteral("étiquettes"))) {
            t = realiste::TirageAvk(*dm, dib.get(), backend, quoi.endsWith(QLatin1String("contraceptifs")) ? 1 : 0);
        } else if (quoi == QStringLiteral("liste hors pilulier")) {
            t = realiste::ListeHP(*dm, dib.get(), backend);
        } else if (quoi.startsWith(QStringLiteral("rapport"))) {
            // The report dialog's run: one report a resident, the week of 18/03/2024.
            backend.jobs.clear();
            DemandeRapports d;
            d.type = quoi.endsWith(QLatin1String("hebdomadaire")) ? TypeRapportSemaine::Hebdo
                     : quoi.endsWith(QLatin1String("aspect"))     ? TypeRapportSemaine::ObservanceAspect
                                                                  : TypeRapportSemaine::Observance;
            for (const essai::Resident &r : residents)
                d.patients.push_back(r.no);
            d.debut = essai::Lundi;
            d.attente = [](int) {};
            ImprimeRapports(*dm, dib.get(), d);
            for (const auto &j : backend.jobs)
                t.documents.push_back(j.document);
            backend.jobs.clear();
        } else {
            t = realiste::Liste(*dm, dib.get(), backend, quoi);
        }
        if (pleineLongueur)
            for (size_t i = 0; i < t.documents.size() && i < 3; ++i)
                essai::Images(t.documents[i], QStringLiteral("pleine-%1-%2").arg(QString(quoi).replace(QLatin1Char(' '), QLatin1Char('-'))).arg(i + 1));
        const QString messages = app->prompts.texts().join(QLatin1Char('\n'));
        QVERIFY2(t.refusees.isEmpty(), qPrintable(messages));
        QVERIFY2(app->prompts.count(QStringLiteral("error")) == 0, qPrintable(messages));
        QVERIFY(!t.documents.empty());
        const QStringList d = realiste::Debordements(t.documents);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const QStringList p = fixtures::DefautsPages(t.documents);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        // Every text printed cut is named, whole, by the run's message.
        for (const report::Document &doc : t.documents)
            for (const QString &coupe : TextesCoupes(doc))
                QVERIFY2(messages.contains(coupe), qPrintable(coupe + QStringLiteral("\n---\n") + messages));
        // Every surname and service read back whole, or cut after a word with its mark.
        const QString texte = textePdf(t.documents);
        QVERIFY(!texte.isEmpty());
        const bool suivi = quoi.startsWith(QStringLiteral("étiquettes anti")) || quoi.startsWith(QStringLiteral("étiquettes contra"));
        for (size_t i = 0; i < residents.size(); ++i) {
            const essai::Resident &r = residents[i];
            // The follow-up labels name the residents on those drugs (at full length: every one on
            // an anticoagulant, the second alone on a contraceptive; in the sweep, some); the list
            // outside the organizer, those with such lines.
            if (suivi && !(pleineLongueur && (quoi.endsWith(QLatin1String("anticoagulants")) || i == 1)))
                continue;
            if (quoi == QStringLiteral("liste hors pilulier") && r.horsPilulier.isEmpty() && r.auBesoin.isEmpty())
                continue;
            QStringList textes;
            if (montre & Nom)
                textes << r.nom;
            if ((montre & Service) && !r.service.isEmpty())
                textes << r.service;
            for (const QString &x : textes) {
                const fixtures::TexteRelu lu = fixtures::RelitTexte(texte, x);
                QVERIFY2(lu.etat != fixtures::Relecture::Illisible, qPrintable(x));
            }
            // A room and a bed, ten characters at most, always print whole.
            QStringList lieux;
            if (montre & Chambre)
                lieux << r.chambre;
            if (montre & Lit)
                lieux << r.lit;
            for (const QString &x : lieux)
                if (!x.isEmpty())
                    QVERIFY2(fixtures::RelitTexte(texte, x).etat == fixtures::Relecture::Entier, qPrintable(x));
            // The short comment of 255 characters takes the lines it needs: whole.
            if ((montre & Commentaire) && !r.commentaire.isEmpty())
                QVERIFY2(fixtures::RelitTexte(texte, r.commentaire).etat == fixtures::Relecture::Entier,
                         qPrintable(r.commentaire));
        }
    }
};

QTEST_MAIN(TestPleineLongueur)
#include "test_pleinelongueur.moc"
