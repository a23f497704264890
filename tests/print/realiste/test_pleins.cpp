// The fullest realistic residents (the longest names, fifteen organizer
// lines, nine lines outside the organizer in the morning, extra dose times,
// as-needed lines, long remarks) on each weekly model with its supplement,
// the monthly card with its supplements, the sequential card and the weekly
// and adherence reports: nothing left out, no text past its box, and the
// whole name and every drug read back from the printed pages.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "reports/listehp.h"
#include "reports/qrrapports.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"
#include "tirages.h"

#include <QtTest>

class TestPleins : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    report::RecordingPrintBackend backend;
    std::unique_ptr<fixtures::DialogueImpression> dialogue;
    std::vector<essai::Resident> residents;
    std::unique_ptr<TDataModuleDib> dib;

    /// The names, and the first 20 characters of every drug (what the
    /// narrowest box of a drug shows), are on the pages; when a box of lines
    /// outside the organizer sends to the list "Hors pilulier et Au besoin"
    /// for the others, that list of the week names them.
    void litTout(const std::vector<report::Document> &documents, const QString &nom)
    {
        for (size_t i = 0; i < documents.size(); ++i)
            essai::Images(documents[i], nom + QStringLiteral("-%1").arg(i + 1));
        QString texte = realiste::TexteSansBlancs(documents, app->dossier());
        QVERIFY(!texte.isEmpty());
        if (texte.contains(essai::SansBlancs(QStringLiteral("voir la liste « Hors pilulier et Au besoin »")))) {
            RafraichitPatientsPrescriptions(dm->ADOConnection1);
            TQRListeHP liste(*dm, nullptr);
            liste.DateDebut = essai::Lundi;
            const report::Document doc = liste.run();
            essai::Images(doc, nom + QStringLiteral("-liste"));
            texte += realiste::TexteSansBlancs({doc}, app->dossier());
        }
        for (const essai::Resident &r : residents) {
            QVERIFY2(texte.contains(essai::SansBlancs(r.nomPrenom())), qPrintable(r.nomPrenom()));
            for (const QStringList *l : {&r.organiseur, &r.horsPilulier, &r.auBesoin})
                for (const QString &m : *l)
                    QVERIFY2(texte.contains(essai::SansBlancs(m.left(20))), qPrintable(r.nom + QStringLiteral(" : ") + m));
        }
    }
    void verifie(const realiste::Tirage &t, const QString &nom)
    {
        QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QVERIFY(!t.documents.empty());
        const QStringList d = realiste::Debordements(t.documents);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        litTout(t.documents, nom);
    }

    static void lignesHorsPilulier()
    {
        QTest::addColumn<int>("horsPilulier");
        QTest::newRow("4 hors pilulier") << 4;
        QTest::newRow("9 hors pilulier") << 9;
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        dialogue = std::make_unique<fixtures::DialogueImpression>();
        fixtures::ScriptImpression(app->fenetres);
        realiste::PrepareTirages(*dm, backend);
        essai::Option(*dm, QStringLiteral("EXPORTPDFACTIF"), true);
        essai::Reglage(*dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Les Tilleuls de la Vallée de la Loire"));
        essai::Reglage(*dm, QStringLiteral("PHARMACIE"), QStringLiteral("Pharmacie du Centre et de la Gare"));
    }
    /// The two fullest residents, with that many lines outside the organizer in the morning.
    void residentsPleins(int horsPilulier)
    {
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        residents = {essai::ResidentPlein(*dm, medicaments, essai::NomLong, essai::PrenomLong, {}, horsPilulier),
                     essai::ResidentPlein(*dm, medicaments, QStringLiteral("MONTMORENCY-LAVAL DE LA TOUR D'AUVERGNE"),
                                          QStringLiteral("Jean-Baptiste Marie-Joseph Alexandre Luc"), {}, horsPilulier)};
        QCOMPARE(residents[1].nomPrenom().size(), 80);
        // Residents of the home: the list "Hors pilulier et Au besoin" names their lines.
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
    }
    /// The fullest names of a care home's list and the 80-character one, each
    /// with nine lines outside the organizer and an anticoagulant, one on a
    /// contraceptive too; the shipped drug base, which flags them.
    void residentsEtiquettes()
    {
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        residents.clear();
        for (const auto &[nom, prenom] : essai::NomsPleins)
            residents.push_back(essai::ResidentPlein(*dm, medicaments, nom, prenom, {}, 9));
        residents.push_back(essai::ResidentPlein(*dm, medicaments, QStringLiteral("MONTMORENCY-LAVAL DE LA TOUR D'AUVERGNE"),
                                                 QStringLiteral("Jean-Baptiste Marie-Joseph Alexandre Luc"), {}, 9));
        for (essai::Resident &r : residents)
            QVERIFY(!essai::AjouteSuivi(*dm, r, medicaments).isEmpty());
        QVERIFY(!essai::AjouteSuivi(*dm, residents[1], medicaments, true).isEmpty());
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
        dm->ADOpatient.Refresh();
        app->installeBaseLivree();
        dib = app->moduleDib();
        QVERIFY(dib->Ouvre_Mybase());
        // The shipped base asks for the pharmacy's details at its first opening:
        // that is not the forms' business.
        app->prompts.clear();
    }
    /// Nothing refused, nothing past its box, nothing cut, no message; the
    /// pages pictured, and their text with every blank removed.
    QString verifieFormulaire(const realiste::Tirage &t, const QString &nom)
    {
        [&] {
            QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
            QVERIFY2(app->prompts.texts().isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
            QVERIFY(!t.documents.empty());
            const QStringList d = realiste::Debordements(t.documents);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            QVERIFY2(t.coupes.isEmpty(), qPrintable(t.coupes.join(QLatin1Char('\n'))));
        }();
        for (size_t i = 0; i < t.documents.size() && i < 4; ++i)
            essai::Images(t.documents[i], nom + QStringLiteral("-%1").arg(i + 1));
        return realiste::TexteSansBlancs(t.documents, app->dossier());
    }
    static bool contient(const QString &texte, const QString &t) { return texte.contains(essai::SansBlancs(t)); }
    /// Every word of t on the page, a word broken after its hyphen too: a text
    /// wrapped in its box is read back line by line across the page, its lines
    /// among the other boxes' lines.
    static bool contientMots(const QString &texte, const QString &t)
    {
        static const QRegularExpression coupures(QStringLiteral("\\s+|(?<=-)"));
        for (const QString &mot : t.split(coupures, Qt::SkipEmptyParts))
            if (!texte.contains(essai::SansBlancs(mot)))
                return false;
        return true;
    }

    void cleanup()
    {
        report::setPrintBackend(nullptr);
        dib.reset();
        dialogue.reset();
        dm.reset();
        app.reset();
        ImpressionFeuilleSupplement = false;
    }

    void semainiers_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<int>("horsPilulier");
        for (int hp : {4, 9})
            for (int m = 0; m <= 5; ++m)
                QTest::newRow(qPrintable(QStringLiteral("modèle %1, %2 hors pilulier").arg(m).arg(hp))) << m << hp;
    }
    void semainiers()
    {
        QFETCH(int, modele);
        QFETCH(int, horsPilulier);
        residentsPleins(horsPilulier);
        const realiste::Tirage t = realiste::Hebdomadaire(*dm, backend, modele, true);
        verifie(t, QStringLiteral("plein-modele%1").arg(modele));
        QVERIFY(t.fichiersPdf.size() >= 2);
    }

    void mensuel_data() { lignesHorsPilulier(); }
    void mensuel()
    {
        QFETCH(int, horsPilulier);
        residentsPleins(horsPilulier);
        const realiste::Tirage t = realiste::Mensuel(*dm, backend);
        verifie(t, QStringLiteral("plein-mensuel"));
    }

    void chronologique_data() { lignesHorsPilulier(); }
    void chronologique()
    {
        QFETCH(int, horsPilulier);
        residentsPleins(horsPilulier);
        const realiste::Tirage t = realiste::Chronologique(*dm, backend);
        verifie(t, QStringLiteral("plein-chrono"));
    }

    void etiquettesHorsPilulier_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("étiquettes blanches") << 0;
        QTest::newRow("médicaments HP") << 1;
        QTest::newRow("médicaments HP avec la posologie") << 2;
    }
    void etiquettesHorsPilulier()
    {
        QFETCH(int, mode);
        residentsEtiquettes();
        const realiste::Tirage t = realiste::EtiquettesHP(*dm, dib.get(), backend, mode);
        const QString texte = verifieFormulaire(t, QStringLiteral("plein-etiquetteshp%1").arg(mode));
        if (QTest::currentTestFailed())
            return;
        // A page for every resident, his whole name on it, each drug of his
        // labels and of the grid (its first twelve organizer drugs).
        // The pages come in the list's order: each resident's page is the one
        // that begins with his name (its first line, as a long name wraps).
        QCOMPARE(t.documents.size(), residents.size());
        QStringList pages;
        for (const report::Document &d : t.documents)
            pages << realiste::TexteSansBlancs({d}, app->dossier());
        for (size_t i = 0; i < residents.size(); ++i) {
            const essai::Resident &r = residents[i];
            const auto sienne = std::find_if(pages.cbegin(), pages.cend(), [&](const QString &p) {
                return p.startsWith(essai::SansBlancs(r.nom.left(15)));
            });
            QVERIFY2(sienne != pages.cend(), qPrintable(r.nomPrenom()));
            const QString &page = *sienne;
            QVERIFY2(contientMots(page, r.nomPrenom()), qPrintable(r.nomPrenom()));
            for (qsizetype k = 0; k < std::min<qsizetype>(12, r.organiseur.size()); ++k)
                QVERIFY2(contient(page, r.organiseur[k].left(20)), qPrintable(r.organiseur[k]));
            if (mode != 0)
                for (const QStringList *l : {&r.horsPilulier, &r.auBesoin})
                    for (const QString &m : *l)
                        QVERIFY2(contient(page, m), qPrintable(r.nom + QStringLiteral(" : ") + m));
        }
        QVERIFY(!texte.isEmpty());
    }

    void etiquettesSuivi_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("anticoagulants") << 0;
        QTest::newRow("contraceptifs") << 1;
    }
    void etiquettesSuivi()
    {
        QFETCH(int, type);
        residentsEtiquettes();
        const realiste::Tirage t = realiste::TirageAvk(*dm, dib.get(), backend, type);
        QCOMPARE(int(t.documents.size()), 1);
        const QString texte = verifieFormulaire(t, QStringLiteral("plein-suivi%1").arg(type));
        if (QTest::currentTestFailed())
            return;
        // Every resident on the sheet (the contraceptive: the second one alone), and his drug.
        for (size_t i = 0; i < residents.size(); ++i) {
            if (type == 1 && i != 1)
                continue;
            QVERIFY2(contient(texte, residents[i].nomPrenom()), qPrintable(residents[i].nomPrenom()));
        }
        const QString suivi = type == 0 ? residents[0].organiseur.back() : residents[1].organiseur.back();
        QVERIFY2(contient(texte, suivi), qPrintable(suivi));
    }

    void listeHorsPilulier()
    {
        residentsEtiquettes();
        const realiste::Tirage t = realiste::ListeHP(*dm, dib.get(), backend);
        QCOMPARE(int(t.documents.size()), 1);
        const QString texte = verifieFormulaire(t, QStringLiteral("plein-listehp"));
        if (QTest::currentTestFailed())
            return;
        for (const essai::Resident &r : residents) {
            QVERIFY2(contient(texte, r.nomPrenom()), qPrintable(r.nomPrenom()));
            for (const QStringList *l : {&r.horsPilulier, &r.auBesoin})
                for (const QString &m : *l)
                    QVERIFY2(contient(texte, m), qPrintable(r.nom + QStringLiteral(" : ") + m));
        }
        // No resident's header alone at the foot of a page.
        for (const report::Page &page : t.documents.front().pages)
            for (const report::PageItem *e : page.named(QStringLiteral("QRPatient"))) {
                bool ligne = false;
                for (const report::PageItem *l : page.named(QStringLiteral("QRNomMed")))
                    ligne = ligne || l->rect.top() > e->rect.top();
                QVERIFY2(ligne, qPrintable(e->text));
            }
    }

    void listes_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::newRow("liste des traitements") << QStringLiteral("traitements");
        QTest::newRow("médicaments distribués") << QStringLiteral("distribués");
        QTest::newRow("étiquettes d'identification") << QStringLiteral("identification");
    }
    void listes()
    {
        QFETCH(QString, quoi);
        residentsEtiquettes();
        const realiste::Tirage t = realiste::Liste(*dm, dib.get(), backend, quoi);
        QCOMPARE(int(t.documents.size()), 1);
        const QString texte = verifieFormulaire(t, QStringLiteral("plein-") + quoi);
        if (QTest::currentTestFailed())
            return;
        for (const essai::Resident &r : residents) {
            if (quoi == QLatin1String("identification"))
                QVERIFY2(contient(texte, r.nomPrenom()), qPrintable(r.nomPrenom()));
            else if (quoi == QLatin1String("traitements"))
                QVERIFY2(contient(texte, r.nom) && contient(texte, r.prenom), qPrintable(r.nomPrenom()));
            if (quoi != QLatin1String("identification"))
                for (const QStringList *l : {&r.organiseur, &r.horsPilulier, &r.auBesoin})
                    for (const QString &m : *l)
                        QVERIFY2(contientMots(texte, m), qPrintable(r.nom + QStringLiteral(" : ") + m));
        }
    }

    void rapports_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("hebdomadaire") << int(TypeRapportSemaine::Hebdo);
        QTest::newRow("observance") << int(TypeRapportSemaine::Observance);
        QTest::newRow("observance avec aspect") << int(TypeRapportSemaine::ObservanceAspect);
    }
    void rapports()
    {
        QFETCH(int, type);
        residentsPleins(9);
        std::vector<report::Document> documents;
        for (const essai::Resident &r : residents) {
            std::unique_ptr<EtatRapportSemaine> etat;
            switch (TypeRapportSemaine(type)) {
            case TypeRapportSemaine::Hebdo: etat = std::make_unique<TQRrapHebdo>(*dm, nullptr, r.no); break;
            case TypeRapportSemaine::Observance: etat = std::make_unique<TQRrapObservance>(*dm, nullptr, r.no); break;
            default: etat = std::make_unique<TQRrapObservancePhotos>(*dm, nullptr, r.no); break;
            }
            etat->DateRapport = essai::Lundi;
            documents.push_back(etat->run());
        }
        const QStringList d = realiste::Debordements(documents);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        litTout(documents, QStringLiteral("plein-rapport%1").arg(type));
    }
};

QTEST_MAIN(TestPleins)
#include "test_pleins.moc"
