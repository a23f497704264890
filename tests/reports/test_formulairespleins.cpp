// Every list and control report of the reports folder printed with the
// fullest realistic residents (« DE LA ROCHEFOUCAULD-MONTMORENCY
// Marie-Clémentine », « SAINT-EXUPÉRY DE VILLENEUVE Anne-Sophie Bénédicte »,
// « ABDELKADER BEN SAÏD Fatima-Zohra », the longest drug labels), a random
// sweep and, on the forms that already hold them, the residents whose every
// text is at its full length: through the print call with nothing refused, no
// text past its box nor over anything else, and every name and drug read back
// from the PDF.
#include "data/datamodule1.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "platform/rtl/format.h"
#include "print/common/impression.h"
#include "reports/controleordonnances.h"
#include "reports/dernieres.h"
#include "reports/fstat.h"
#include "reports/histopatients.h"
#include "reports/livraison.h"
#include "reports/statdistri.h"

#include "fixtures/bancimpression.h"
#include "fixtures/controlepages.h"
#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/semaineessai.h"
#include "pleinsessai.h"

#include <QDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

/// What a form shows of each resident.
enum Montre { Noms = 1, Medicaments = 2, Services = 4, Chambres = 8, Lits = 16 };

} // namespace

class TestFormulairesPleins : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;

    /// The forms of a run: one per resident for the history, else one.
    std::vector<std::unique_ptr<report::Report>> formulaires(const QString &nom,
                                                             const std::vector<essai::Resident> &residents)
    {
        const rtl::TDateTime j = pleins::Jour();
        const QString jour = rtl::DateToStr(j);
        std::vector<std::unique_ptr<report::Report>> f;
        if (nom == "alerte")
            f.push_back(std::make_unique<TQRcontrole>(*dm, DemandeControle{TypeControle::Alerte, j, j, {}}));
        else if (nom == "non vérifiées")
            f.push_back(std::make_unique<TQRcontrole>(*dm, DemandeControle{TypeControle::NonVerifiees, j + 1, 0, {}}));
        else if (nom == "vérifiées")
            f.push_back(std::make_unique<TQRcontrole>(*dm, DemandeControle{TypeControle::Verifiees, j, j, {}}));
        else if (nom == "historique")
            for (const essai::Resident &r : residents)
                f.push_back(std::make_unique<TQRHisto>(*dm, r.no, rtl::encodeDate(2019, 1, 1), j));
        else if (nom == "livraison") {
            OptionsLivraison o;
            o.premier = j;
            o.dernier = j + 6;
            o.dateProduction = true;
            // The service chosen in the window, as the dossier names it.
            o.texteService = residents.front().service.size() > 30 ? residents.front().service
                                                                   : QStringLiteral("Unité protégée Les Glycines");
            f.push_back(std::make_unique<TQRlivraison>(*dm, o));
        } else if (nom == "préparation")
            f.push_back(std::make_unique<TQRprepSemaine>(*dm, j, j + 13, jour, rtl::DateToStr(j + 13)));
        else if (nom == "dernières") {
            dm->ADOConnection1.exec(QStringLiteral("update T_PRESCRIPTION set DATEDEBUT = ?"), {j});
            f.push_back(std::make_unique<TQRderniere>(QStringLiteral("EHPAD Les Tilleuls de la Vallée de la Loire"), jour,
                                                      LignesDernieres(dm->ADOConnection1, j), j));
        } else if (nom == "patients")
            f.push_back(std::make_unique<TQRlistepatient>(
                *dm, QStringList{QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom")},
                QVariantMap{}));
        else if (nom == "statistiques") {
            std::vector<LigneGrilleStat> grille;
            for (const QString &m : pleins::Medicaments(residents))
                grille.push_back({m, 12});
            f.push_back(std::make_unique<TQRstatistique>(QStringLiteral("EHPAD Les Tilleuls de la Vallée de la Loire"),
                                                         jour, grille));
        } else if (nom == "produits distribués") {
            Distribution d;
            d.premier = j;
            d.dernier = j + 30;
            for (const QString &m : pleins::Medicaments(residents))
                d.lignes.push_back({QStringLiteral("3400930000001"), m, QStringLiteral("3400930000001"), 3, 124.5});
            f.push_back(std::make_unique<TQRstatDistri>(d, jour, rtl::DateToStr(j + 30)));
        }
        return f;
    }

private slots:
    void init()
    {
        QVERIFY(banc.ouvre());
        banc.nomsLongs();
    }
    void cleanup()
    {
        banc.ferme();
    }

    void formulaire_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("montre");
        QTest::addColumn<int>("population");
        const QList<QPair<const char *, int>> formulaires{
            {"alerte", Noms | Medicaments},   {"non vérifiées", Noms | Medicaments},
            {"vérifiées", Noms | Medicaments}, {"historique", Noms | Medicaments},
            {"livraison", Noms},              {"préparation", Noms},
            {"dernières", Noms | Medicaments}, {"patients", Noms},
            {"statistiques", Medicaments},    {"produits distribués", Medicaments}};
        // The forms that already print every text at its full length.
        const QStringList pleineLongueur{QStringLiteral("vérifiées"), QStringLiteral("livraison"),
                                         QStringLiteral("préparation"), QStringLiteral("patients"),
                                         QStringLiteral("statistiques"), QStringLiteral("produits distribués")};
        for (const auto &[nom, montre] : formulaires) {
            QTest::newRow(qPrintable(QStringLiteral("%1, les plus pleins").arg(QString::fromUtf8(nom))))
                << QString::fromUtf8(nom) << montre << int(pleins::Population::Pleins);
            QTest::newRow(qPrintable(QStringLiteral("%1, balayage").arg(QString::fromUtf8(nom))))
                << QString::fromUtf8(nom) << montre << int(pleins::Population::Balayage);
            if (pleineLongueur.contains(QString::fromUtf8(nom)))
                QTest::newRow(qPrintable(QStringLiteral("%1, pleine longueur").arg(QString::fromUtf8(nom))))
                    << QString::fromUtf8(nom) << montre << int(pleins::Population::PleineLongueur);
        }
    }
    void formulaire()
    {
        QFETCH(QString, nom);
        QFETCH(int, montre);
        QFETCH(int, population);
        const auto residents = pleins::Residents(*dm, pleins::Population(population));
        QVERIFY(!residents.empty());
        std::vector<report::Document> documents;
        int n = 0;
        for (const auto &f : formulaires(nom, residents)) {
            // Through the one print call: a text that does not fit would be refused there.
            OptionsImpression o;
            o.dialogue = false;
            const SortieImpression s = ImprimeEtat(*f, o);
            QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
            QCOMPARE(s.resultat, ResultatImpression::Imprime);
            const QStringList d = fixtures::Debordements(s.document);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const QStringList p = fixtures::DefautsPages(s.document);
            QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
            // No page left empty or missing: every page holds texts.
            QVERIFY(s.document.pageCount() > 0);
            for (const report::Page &p : s.document.pages)
                QVERIFY(!p.texts().isEmpty());
            if (population == int(pleins::Population::Pleins) && n++ < 2)
                essai::Images(s.document, QStringLiteral("pleins-%1-%2").arg(QString(nom).replace(' ', '-')).arg(n));
            documents.push_back(s.document);
        }
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        const QString texte = pleins::TexteLu(documents, app->dossier());
        QVERIFY(!texte.isEmpty());
        QVERIFY2(!texte.contains(essai::SansBlancs(QStringLiteral("…"))), "a text was cut");
        for (const essai::Resident &r : residents) {
            if (montre & Noms) {
                QVERIFY2(texte.contains(essai::SansBlancs(r.nom)), qPrintable(r.nom));
                QVERIFY2(texte.contains(essai::SansBlancs(r.prenom)), qPrintable(r.prenom));
            }
        }
        if (montre & Medicaments)
            for (const QString &m : pleins::Medicaments(residents))
                QVERIFY2(texte.contains(essai::SansBlancs(m)), qPrintable(m));
    }

    // The three residents whose every text is at its full length, ticked
    // together, and a sweep of residents whose services, rooms and beds are
    // named as care homes name them: every form printed, nothing refused,
    // nothing past its box, off the paper or over anything else; what does
    // not fit cut after a word, marked and named by the message; every
    // surname and service read back whole or cut after a word.
    void pleineLongueur_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("montre");
        QTest::addColumn<int>("population");
        const QList<QPair<const char *, int>> formulaires{
            {"alerte", Noms},       {"non vérifiées", Noms},     {"vérifiées", Noms},
            {"historique", Noms | Services | Chambres | Lits}, {"livraison", Noms | Chambres}, {"préparation", Noms},
            {"dernières", Noms},  {"patients", Noms | Services | Chambres | Lits},  {"statistiques", 0},
            {"produits distribués", 0}};
        for (const auto &[nom, montre] : formulaires) {
            QTest::newRow(qPrintable(QStringLiteral("%1, pleine longueur").arg(QString::fromUtf8(nom))))
                << QString::fromUtf8(nom) << montre << int(pleins::Population::PleineLongueur);
            QTest::newRow(qPrintable(QStringLiteral("%1, lieux réels").arg(QString::fromUtf8(nom))))
                << QString::fromUtf8(nom) << montre << int(pleins::Population::LieuxReels);
        }
    }
    void pleineLongueur()
    {
        QFETCH(QString, nom);
        QFETCH(int, montre);
        QFETCH(int, population);
        const auto residents = pleins::Residents(*dm, pleins::Population(population));
        QVERIFY(!residents.empty());
        std::vector<report::Document> documents;
        backend.jobs.clear();
        if (nom == "historique") {
            // The window's run over every resident ticked: one report each.
            std::vector<int> patients;
            for (const essai::Resident &r : residents)
                patients.push_back(r.no);
            QCOMPARE(ImprimeHistoriques(*dm, patients, rtl::encodeDate(2019, 1, 1), pleins::Jour(), false),
                     int(residents.size()));
            for (const auto &j : backend.jobs)
                documents.push_back(j.document);
            backend.jobs.clear();
        } else {
            for (const auto &f : formulaires(nom, residents)) {
                OptionsImpression o;
                o.dialogue = false;
                const SortieImpression s = ImprimeEtat(*f, o);
                QVERIFY2(s.debordement.isEmpty(), qPrintable(s.debordement));
                QCOMPARE(s.resultat, ResultatImpression::Imprime);
                documents.push_back(s.document);
            }
        }
        if (population == int(pleins::Population::PleineLongueur))
            for (size_t i = 0; i < documents.size() && i < 3; ++i)
                essai::Images(documents[i], QStringLiteral("pleine-longueur-%1-%2").arg(QString(nom).replace(' ', '-')).arg(i + 1));
        const QString messages = app->prompts.texts().join(QLatin1Char('\n'));
        QVERIFY2(app->prompts.count(QStringLiteral("error")) == 0, qPrintable(messages));
        QVERIFY(!documents.empty());
        for (const report::Document &doc : documents) {
            const QStringList d = fixtures::Debordements(doc);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const QStringList p = fixtures::DefautsPages(doc);
            QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
            // Every text printed cut is named, whole, by the message.
            for (const QString &coupe : TextesCoupes(doc))
                QVERIFY2(messages.contains(coupe), qPrintable(coupe + QStringLiteral("\n---\n") + messages));
        }
        // Read back in drawing order, blanks and all.
        QString texte;
        for (size_t i = 0; i < documents.size(); ++i) {
            const QString chemin = QDir(app->dossier()).filePath(QStringLiteral("pleine-%1.pdf").arg(i + 1));
            QVERIFY(report::writePdf(documents[i], chemin));
            texte += fixtures::TextePdfBrut(chemin);
        }
        // The delivery note names the service chosen in its window.
        if (nom == "livraison") {
            const fixtures::TexteRelu lu = fixtures::RelitTexte(texte, residents.front().service);
            QVERIFY2(lu.etat != fixtures::Relecture::Illisible, qPrintable(residents.front().service));
        }
        for (const essai::Resident &r : residents) {
            QStringList textes;
            if (montre & Noms)
                textes << r.nom;
            if ((montre & Services) && !r.service.isEmpty())
                textes << r.service;
            for (const QString &t : textes) {
                const fixtures::TexteRelu lu = fixtures::RelitTexte(texte, t);
                QVERIFY2(lu.etat != fixtures::Relecture::Illisible, qPrintable(t));
            }
            // A room and a bed, ten characters at most, always print whole.
            QStringList lieux;
            if (montre & Chambres)
                lieux << r.chambre;
            if (montre & Lits)
                lieux << r.lit;
            for (const QString &t : lieux)
                if (!t.isEmpty())
                    QVERIFY2(fixtures::RelitTexte(texte, t).etat == fixtures::Relecture::Entier, qPrintable(t));
        }
    }
};

QTEST_MAIN(TestFormulairesPleins)
#include "test_formulairespleins.moc"
