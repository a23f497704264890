// The fullest realistic residents (the longest names, fifteen organizer
// lines, nine lines outside the organizer in the morning, extra dose times,
// as-needed lines, long remarks) on each weekly model with its supplement,
// the monthly card with its supplements, the sequential card and the weekly
// and adherence reports: nothing left out, no text past its box nor over
// anything else, and the whole name and every drug read back from the printed
// pages. The residents whose every text is at its full length are built and
// checked against the dossier's columns, and printed on the forms that
// already hold them.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dossierschema.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/weekly/commandesemainier.h"
#include "reports/listehp.h"
#include "reports/qrrapports.h"

#include "fixtures/bancimpression.h"
#include "fixtures/controlepages.h"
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
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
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
        const QStringList p = fixtures::DefautsPages(t.documents);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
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
        QVERIFY(banc.ouvre());
        realiste::PrepareTirages(*dm, backend);
        essai::Option(*dm, QStringLiteral("EXPORTPDFACTIF"), true);
        banc.nomsLongs();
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
    /// The three fullest residents at full length: every stored text at the
    /// width its column holds, two extra hours in one extra slot.
    void residentsPleineLongueur()
    {
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        residents.clear();
        for (int quel = 0; quel < 3; ++quel)
            residents.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set ACTIF = -1"));
    }
    /// The fullest names of a care home's list and the 80-character one, each
    /// with nine lines outside the organizer and an anticoagulant, one on a
    /// contraceptive too; the shipped drug base, which flags them.
    /// With pleineLongueur, the three residents whose every text is at its
    /// full length (essai::ResidentPleineLongueur) in their place.
    void residentsEtiquettes(bool pleineLongueur = false)
    {
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        residents.clear();
        if (pleineLongueur) {
            for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
                residents.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
        } else {
            for (const auto &[nom, prenom] : essai::NomsPleins)
                residents.push_back(essai::ResidentPlein(*dm, medicaments, nom, prenom, {}, 9));
            residents.push_back(essai::ResidentPlein(*dm, medicaments,
                                                     QStringLiteral("MONTMORENCY-LAVAL DE LA TOUR D'AUVERGNE"),
                                                     QStringLiteral("Jean-Baptiste Marie-Joseph Alexandre Luc"), {}, 9));
        }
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
    /// Nothing refused, nothing past its box, nothing cut, no message, and,
    /// unless told otherwise, nothing over anything else on the pages; the
    /// pages pictured, and their text with every blank removed.
    QString verifieFormulaire(const realiste::Tirage &t, const QString &nom, bool controlePages = true)
    {
        [&] {
            QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
            QVERIFY2(app->prompts.texts().isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
            QVERIFY(!t.documents.empty());
            const QStringList d = realiste::Debordements(t.documents);
            QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
            const QStringList p = controlePages ? fixtures::DefautsPages(t.documents) : QStringList();
            QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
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
        dib.reset();
        banc.ferme();
        ImpressionFeuilleSupplement = false;
    }

    // The fullest residents at full length: every text the issue of a print
    // may meet at the width its column holds in the dossier's schema, in
    // words a line may break between; two lines whose first extra dose
    // comes at 14:45 and at 16:00.
    void pleineLongueur()
    {
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        const db::Schema &schema = SchemaDossier();
        auto largeur = [&](const char *table, const char *colonne) {
            const db::Column *c = schema.find(QLatin1String(table))->column(QLatin1String(colonne));
            return c ? c->width : -1;
        };
        db::Connection &c = dm->ADOConnection1;
        for (int quel = 0; quel < 3; ++quel) {
            const essai::Resident r = essai::ResidentPleineLongueur(*dm, medicaments, quel);
            const bool homme = essai::IdentitesPleines[size_t(quel)].sexe == QLatin1String("M");
            for (const char *colonne : {"NOM", "PRENOM", "JEUNEFILLE", "MEDECIN", "SERVICE", "NUMEROCHAMBRE", "NUMEROLIT",
                                        "COMMENTAIRECOURT", "MESSAGEALERTE"}) {
                const QString v = c.scalar(QStringLiteral("select %1 from T_PATIENT where NOPATIENT = ?").arg(colonne), {r.no})
                                      .toString();
                const int attendu = homme && QLatin1String(colonne) == QLatin1String("JEUNEFILLE") ? 0
                                                                                                  : largeur("T_PATIENT", colonne);
                QVERIFY2(attendu != -1, colonne);
                QVERIFY2(v.size() == attendu, qPrintable(QStringLiteral("%1 : %2 (%3)").arg(colonne, v).arg(v.size())));
                // Words as a reader meets them: a line may break between them.
                for (const QString &mot : v.split(QRegularExpression(QStringLiteral("[\\s-]+")), Qt::SkipEmptyParts))
                    QVERIFY2(mot.size() <= 16, qPrintable(mot));
            }
            QCOMPARE(r.service, c.scalar(QStringLiteral("select SERVICE from T_PATIENT where NOPATIENT = ?"), {r.no}).toString());
            QImage photo;
            QVERIFY(photo.loadFromData(
                c.scalar(QStringLiteral("select PHOTOPATIENT from T_PATIENT where NOPATIENT = ?"), {r.no}).toByteArray()));
            QSqlQuery q = c.run(db::parseSql(QStringLiteral("select REMARQUE, MEDECIN, NOMMED, QTE5, HEUREDIV1 "
                                                            "from T_PRESCRIPTION where NOPATIENT = ?")),
                                {r.no});
            int lignes = 0;
            QStringList heures;
            while (q.next()) {
                ++lignes;
                QCOMPARE(q.value(0).toString().size(), largeur("T_PRESCRIPTION", "REMARQUE"));
                QCOMPARE(q.value(1).toString().size(), largeur("T_PRESCRIPTION", "MEDECIN"));
                if (q.value(3).toDouble() != 0)
                    heures << rtl::toDateTime(q.value(4).toDouble()).toString(QStringLiteral("hh:mm"));
            }
            QCOMPARE(lignes, r.organiseur.size() + r.horsPilulier.size() + r.auBesoin.size());
            QVERIFY2(heures.contains(QStringLiteral("14:45")) && heures.contains(QStringLiteral("16:00")),
                     qPrintable(heures.join(QLatin1Char(' '))));
            // The longest labels of the drug base, in the organizer and outside it.
            for (bool hors : {false, true}) {
                const auto plusLong = std::find_if(medicaments.begin(), medicaments.end(),
                                                   [hors](const essai::MedicamentLivre &m) { return m.horsPilulier == hors; });
                QCOMPARE((hors ? r.horsPilulier : r.organiseur).front(), plusLong->libelle);
            }
        }
    }

    // The sweep with services, rooms and beds as care homes name them: some
    // services of 42 to 50 characters, every text within its column.
    void balayageLieuxReels()
    {
        const auto residents = essai::DossierAleatoire(*dm, essai::MedicamentsLivres(), 60, 55, true);
        int longs = 0;
        for (const essai::Resident &r : residents) {
            QVERIFY(r.service.size() <= 50 && r.chambre.size() <= 10 && r.lit.size() <= 10);
            longs += r.service.size() >= 42;
            QCOMPARE(dm->ADOConnection1.scalar(QStringLiteral("select SERVICE || '|' || NUMEROCHAMBRE || '|' || NUMEROLIT "
                                                              "from T_PATIENT where NOPATIENT = ?"), {r.no}).toString(),
                     r.service + QLatin1Char('|') + r.chambre + QLatin1Char('|') + r.lit);
        }
        QVERIFY2(longs >= 10, qPrintable(QString::number(longs)));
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
        const QStringList d = realiste::DefautsEtRelectures(t.documents, residents, app->dossier());
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
    }

    // Every weekly model and its supplement for the residents at full length:
    // each resident's sheets printed, nothing over anything or off the paper,
    // and his surname and service read back from the PDF, wherever they
    // print, whole or cut after a word with "…".
    // The dossier's texts at their full length too (the establishment's
    // 50 characters, a long pharmacy's name), every line of the customizable
    // sheet's header and compartments shown; plain, then with the dossier
    // logo in the headers and bar codes in the compartments, then with the
    // resident's photo in both, printed in part (every line, marked
    // " Partiel ").
    void semainiersPleineLongueur_data()
    {
        QTest::addColumn<int>("modele");
        QTest::addColumn<int>("images");   // 0 none, 1 logo and bar codes, 2 photos
        QTest::addColumn<bool>("partiel");
        for (int variante = 0; variante < 3; ++variante)
            for (int m = 0; m <= 5; ++m)
                QTest::newRow(qPrintable(QStringLiteral("modèle %1%2").arg(m).arg(
                    variante == 0 ? QString() : variante == 1 ? QStringLiteral(", logo et codes-barres")
                                                              : QStringLiteral(", photos et partiel"))))
                    << m << variante << (variante == 2);
    }
    void semainiersPleineLongueur()
    {
        QFETCH(int, modele);
        QFETCH(int, images);
        QFETCH(bool, partiel);
        residentsPleineLongueur();
        essai::Reglage(*dm, QStringLiteral("RESNOM"), QStringLiteral("EHPAD Résidence Les Tilleuls - Vallée de la Loire"));
        essai::Reglage(*dm, QStringLiteral("PHARMACIE"),
                       QStringLiteral("Pharmacie du Centre et de la Gare - SELARL Dupont-Moretti, Lefèvre et Associés"));
        // Identity lines: the establishment, the resident, the pharmacy, birth,
        // service and room, doctor, who prepared and when; each drug's remark
        // and DCI; in the compartments the day, the resident, the service.
        const std::pair<const char *, int> perso[] = {{"PPLIBZ1", 1}, {"PPLIBZ2", 2}, {"PPLIBZ3", 4}, {"PPLIBZ4", 1},
                                                      {"PPLIBZ5", 2}, {"PPLIBZ6", 3}, {"PPLIBZ7", 4}, {"PPLIBOBS1", 1},
                                                      {"PPLIBOBS2", 2}, {"PPALVEOLEZ1", 0}, {"PPALVEOLEZ2", 0},
                                                      {"PPLIBALVEOLE", 2}};
        for (const auto &[colonne, valeur] : perso)
            essai::Reglage(*dm, QLatin1String(colonne), valeur);
        if (images == 1) {
            QImage logo(240, 160, QImage::Format_RGB32);
            logo.fill(QColor(40, 90, 160));
            const QString fichier = app->fichier(QStringLiteral("logo.png"));
            QVERIFY(logo.save(fichier));
            essai::Reglage(*dm, QStringLiteral("LOGODOSSIER"), fichier);
            for (const char *colonne : {"LOGOENTETE", "PPPHOTOTETE"})
                essai::Reglage(*dm, QLatin1String(colonne), 2);
            essai::Reglage(*dm, QStringLiteral("LOGOALVEOLE"), 1);
            essai::Reglage(*dm, QStringLiteral("PPPHOTOALVEOLE"), 4);
        } else if (images == 2) {
            for (const char *colonne : {"LOGOENTETE", "PPPHOTOTETE", "PPPHOTOALVEOLE"})
                essai::Reglage(*dm, QLatin1String(colonne), 1);
            essai::Reglage(*dm, QStringLiteral("LOGOALVEOLE"), 2);
        }
        // A partial print: the treatment window's selection, every line.
        std::function<void(CommandeSemainier &)> prepare;
        if (partiel) {
            std::vector<int> lignes;
            QSqlQuery q = dm->ADOConnection1.run(db::parseSql(QStringLiteral("select NOPRESCRIP from T_PRESCRIPTION")), {});
            while (q.next())
                lignes.push_back(q.value(0).toInt());
            prepare = [lignes](CommandeSemainier &c) {
                c.FiltrePatient = 1;
                c.Selection = lignes;
            };
        }
        const realiste::Tirage t = realiste::Hebdomadaire(*dm, backend, modele, true, prepare);
        for (size_t i = 0; i < t.documents.size(); ++i)
            essai::Images(t.documents[i], QStringLiteral("pleinelongueur-modele%1%2-%3")
                                              .arg(modele)
                                              .arg(partiel ? "p" : images == 1 ? "i" : "")
                                              .arg(i + 1));
        if (partiel)
            QVERIFY(t.documents.front().pages.front().item(QStringLiteral("QRpartiel")));
        QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        // Each resident's sheet and the supplement of his extra dose times.
        QVERIFY2(t.documents.size() >= 2 * residents.size(), qPrintable(QString::number(t.documents.size())));
        QVERIFY2(t.fichiersPdf.size() >= qsizetype(residents.size()), qPrintable(t.fichiersPdf.join(QLatin1Char(' '))));
        const QStringList d = realiste::DefautsEtRelectures(t.documents, residents, app->dossier());
        for (const QString &l : d)
            qInfo("%s", qPrintable(l));
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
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

    void listeHorsPilulier_data()
    {
        QTest::addColumn<bool>("pleineLongueur");
        QTest::newRow("les plus pleins") << false;
        QTest::newRow("pleine longueur") << true;
    }
    void listeHorsPilulier()
    {
        QFETCH(bool, pleineLongueur);
        residentsEtiquettes(pleineLongueur);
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
        QTest::addColumn<bool>("pleineLongueur");
        QTest::newRow("liste des traitements") << QStringLiteral("traitements") << false;
        QTest::newRow("médicaments distribués") << QStringLiteral("distribués") << false;
        QTest::newRow("médicaments distribués, pleine longueur") << QStringLiteral("distribués") << true;
        QTest::newRow("étiquettes d'identification") << QStringLiteral("identification") << false;
    }
    void listes()
    {
        QFETCH(QString, quoi);
        QFETCH(bool, pleineLongueur);
        residentsEtiquettes(pleineLongueur);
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
        const QStringList p = fixtures::DefautsPages(documents);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        litTout(documents, QStringLiteral("plein-rapport%1").arg(type));
    }
};

QTEST_MAIN(TestPleins)
#include "test_pleins.moc"
