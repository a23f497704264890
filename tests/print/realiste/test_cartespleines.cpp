// The monthly card with its supplement sheets and the sequential card on the
// residents whose every text is at its full length, the three ticked
// together, and on random residents with services, rooms and beds as care
// homes name them, each under the dossier's choices of what the cards show:
// no resident refused, no text past its box, off the page or over anything
// else, and every surname and service read back from the printed PDF, where
// it prints, whole or cut after a whole word and marked « … ».
#include "data/datamodule1.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"

#include "fixtures/bancimpression.h"
#include "fixtures/controlepages.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"
#include "tirages.h"

#include <QtTest>

#include <set>

namespace {

/// What a card shows, as the dossier's preferences choose it (T_MISC).
struct ChoixCartes {
    std::array<int, 7> zones{};   // PPLIBZ1 .. PPLIBZ7
    int obs1 = 0, obs2 = 0, infoAlveole = 0, photoTete = 0, photoAlveole = 0, alveoleZ1 = 0, alveoleZ2 = 0;
};

/// Nothing chosen (a new dossier); everything at its longest: the name in
/// the large line, the establishment, the pharmacy, birth, service with room
/// and bed, doctor, preparation, the remark and the batch of each drug, the
/// service in every compartment, the photo; the first name first, the
/// compartments' two lines the other way round, the pictograms.
const std::array<std::pair<const char *, ChoixCartes>, 3> Choix{{
    {"rien de choisi", {}},
    {"tout", {{2, 1, 4, 1, 2, 3, 4}, 1, 4, 2, 1, 1, 0, 0}},
    {"prénom d'abord", {{3, 4, 1, 2, 3, 4, 5}, 3, 2, 1, 2, 3, 1, 1}},
}};

void Applique(TDatamodule1 &dm, const ChoixCartes &c)
{
    for (int z = 1; z <= 7; ++z)
        essai::Reglage(dm, QStringLiteral("PPLIBZ%1").arg(z), c.zones[size_t(z - 1)]);
    for (const auto &[colonne, valeur] : std::vector<std::pair<const char *, int>>{
             {"PPLIBOBS1", c.obs1}, {"PPLIBOBS2", c.obs2}, {"PPLIBALVEOLE", c.infoAlveole},
             {"PPPHOTOTETE", c.photoTete}, {"PPPHOTOALVEOLE", c.photoAlveole}, {"PPALVEOLEZ1", c.alveoleZ1},
             {"PPALVEOLEZ2", c.alveoleZ2}})
        essai::Reglage(dm, QLatin1String(colonne), valeur);
}

} // namespace

class TestCartesPleines : public QObject {
    Q_OBJECT
    fixtures::BancImpression banc;
    std::unique_ptr<fixtures::Application> &app = banc.app;
    std::unique_ptr<TDatamodule1> &dm = banc.dm;
    report::RecordingPrintBackend &backend = banc.backend;
    std::vector<essai::Resident> residents;

    static void tableau(bool balayage)
    {
        QTest::addColumn<bool>("mensuel");
        QTest::addColumn<int>("choix");
        for (bool mensuel : {true, false})
            for (int c = 0; c < int(Choix.size()); ++c)
                if (!balayage || c != 0)
                    QTest::addRow("%s, %s", mensuel ? "mensuel" : "chronologique", Choix[size_t(c)].first)
                        << mensuel << c;
    }

    realiste::Tirage tire(bool mensuel, int choix)
    {
        Applique(*dm, Choix[size_t(choix)].second);
        app->prompts.clear();
        return mensuel ? realiste::Mensuel(*dm, backend) : realiste::Chronologique(*dm, backend);
    }

    /// Where a surname or a service prints on the pages, the PDF reads it
    /// there whole, or its beginning up to a whole word and « … »; it reads
    /// whole somewhere on each resident's cards.
    void relit(const std::vector<report::Document> &documents, const QString &nom, int images)
    {
        struct Cherche {
            QString texte, sansBlancs;
            const essai::Resident *r;
            QString nomPrenom, prenomNom;   // his whole name, either way, without blanks
        };
        std::vector<Cherche> cherches;
        for (const essai::Resident &r : residents)
            for (const QString &quoi : {r.nom, r.service})
                if (!quoi.isEmpty())
                    cherches.push_back({quoi, essai::SansBlancs(quoi), &r, essai::SansBlancs(r.nom + r.prenom),
                                        essai::SansBlancs(r.prenom + r.nom)});
        std::set<const essai::Resident *> entiers, imprimes;
        QStringList fautes;
        // A text laid out the same way is read once: a compartment's name is
        // the same in every one, on each of the resident's sheets.
        QSet<QString> lus;
        for (size_t i = 0; i < documents.size(); ++i) {
            const report::Document &doc = documents[i];
            if (int(i) < images)
                essai::Images(doc, nom + QStringLiteral("-%1").arg(i + 1));
            const QString chemin = QDir(app->dossier()).filePath(QStringLiteral("carte-%1.pdf").arg(i + 1));
            QString erreur;
            QVERIFY2(report::writePdf(doc, chemin, &erreur), qPrintable(erreur));
            const QString tout = essai::SansBlancs(fixtures::TextePdfBrut(chemin));
            for (const Cherche &c : cherches)
                if (c.texte == c.r->nom && tout.contains(c.sansBlancs))
                    entiers.insert(c.r);
            for (int p = 0; p < doc.pageCount(); ++p) {
                for (const report::PageItem &item : doc.pages[size_t(p)].items) {
                    if (item.kind != report::ItemKind::Text)
                        continue;
                    const QString source = essai::SansBlancs(item.cutFrom.isEmpty() ? item.text : item.cutFrom);
                    // How much of it prints: all, or up to the « … » of the cut.
                    const qsizetype imprime =
                        item.cutFrom.isEmpty() ? source.size() : essai::SansBlancs(item.text).size() - 1;
                    for (const Cherche &c : cherches) {
                        const qsizetype debut = source.indexOf(c.sansBlancs);
                        // Cut before it begins: it is not on this line.
                        if (debut < 0 || imprime <= debut)
                            continue;
                        // His card: his whole name in the text, not a name that holds his.
                        if (source.contains(c.nomPrenom) || source.contains(c.prenomNom))
                            imprimes.insert(c.r);
                        const QString cle = QStringLiteral("%1|%2|%3|%4x%5")
                                                .arg(item.text, c.texte)
                                                .arg(item.font.sizePt)
                                                .arg(item.rect.width())
                                                .arg(item.rect.height());
                        if (lus.contains(cle))
                            continue;
                        lus.insert(cle);
                        const fixtures::TexteRelu l = fixtures::RelitTexte(
                            fixtures::TextePdfZone(chemin, p + 1, item.rect.adjusted(-0.5, -0.5, 0.5, 0.5)), c.texte);
                        if (l.etat == fixtures::Relecture::Illisible)
                            fautes << QStringLiteral("tirage %1, page %2, %3 : « %4 » ne se relit pas")
                                          .arg(i + 1).arg(p + 1).arg(item.name, c.texte);
                    }
                }
            }
        }
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1Char('\n'))));
        // A resident with no drug to put in the organizer has no card.
        QVERIFY(imprimes.size() * 10 >= residents.size() * 9);
        for (const essai::Resident *r : imprimes)
            QVERIFY2(entiers.count(r), qPrintable(r->nom));
    }

    void verifie(const realiste::Tirage &t, const QString &nom, int images)
    {
        QVERIFY2(t.refusees.isEmpty(), qPrintable(app->prompts.texts().join(QLatin1Char('\n'))));
        QCOMPARE(app->prompts.count(QStringLiteral("error")), 0);
        QVERIFY(!t.documents.empty());
        const QStringList d = realiste::Debordements(t.documents);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QLatin1Char('\n'))));
        const QStringList p = fixtures::DefautsPages(t.documents);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(QLatin1Char('\n'))));
        relit(t.documents, nom, images);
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
        banc.ferme();
    }

    // The three residents at full length, ticked together.
    void pleineLongueur_data() { tableau(false); }
    void pleineLongueur()
    {
        QFETCH(bool, mensuel);
        QFETCH(int, choix);
        const auto medicaments = essai::MedicamentsLivres();
        QVERIFY(medicaments.size() > 100);
        residents.clear();
        for (int quel = 0; quel < int(essai::IdentitesPleines.size()); ++quel)
            residents.push_back(essai::ResidentPleineLongueur(*dm, medicaments, quel));
        // An anticoagulant each, and a contraceptive for the second: the
        // compartments' numbers run to 19.
        for (essai::Resident &r : residents)
            QVERIFY(!essai::AjouteSuivi(*dm, r, medicaments).isEmpty());
        QVERIFY(!essai::AjouteSuivi(*dm, residents[1], medicaments, true).isEmpty());
        dm->ADOpatient.Refresh();
        const realiste::Tirage t = tire(mensuel, choix);
        // Every dose time of each resident on the monthly card, with its supplement.
        if (mensuel)
            QVERIFY(t.documents.size() > 2 * residents.size());
        verifie(t, QStringLiteral("pleins-%1-%2").arg(mensuel ? QStringLiteral("mensuel") : QStringLiteral("chrono"))
                       .arg(choix), 8);
    }

    // Random residents of care homes, their services as the homes name them.
    void balayage_data() { tableau(true); }
    void balayage()
    {
        QFETCH(bool, mensuel);
        QFETCH(int, choix);
        dm->ADOConnection1.exec(QStringLiteral("delete from T_PATIENT"));
        residents = essai::DossierAleatoire(*dm, essai::MedicamentsLivres(), 40, 62, true);
        dm->ADOpatient.Refresh();
        const realiste::Tirage t = tire(mensuel, choix);
        verifie(t, QStringLiteral("balayage-%1-%2").arg(mensuel ? QStringLiteral("mensuel") : QStringLiteral("chrono"))
                       .arg(choix), 0);
    }
};

QTEST_MAIN(TestCartesPleines)
#include "test_cartespleines.moc"
