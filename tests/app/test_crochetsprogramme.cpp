// The program's own set-up of the hooks between folders: after it, every
// command of the main window and every utility of the about box opens its
// window (or says what stops it), never "Cette fonction n'est pas encore
// disponible.". The windows are recorded by the scripted seams, not shown.
#include "principale.h"

#include "app/crochetsprogramme.h"
#include "data/globals.h"
#include "exchange/formats.h"
#include "exchange/lecteurs.h"
#include "platform/rtl/datetime.h"
#include "print/common/printdialog.h"
#include "shell/apropos.h"
#include "shell/commandes.h"
#include "shell/reserve.h"
#include "studies/etude.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

namespace {

// What a step opened: the windows recorded, then the messages shown.
QString Ouvert(const Principale &p, qsizetype fenetres, size_t messages)
{
    QStringList l = p.app.fenetres.ouvertes.mid(fenetres);
    for (size_t i = messages; i < p.app.prompts.shown.size(); ++i)
        l << p.app.prompts.shown[i].kind + QLatin1Char(':') + p.app.prompts.shown[i].text;
    return l.join(QStringLiteral(", "));
}

} // namespace

class TestCrochetsProgramme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandes();
    void utilitaires();
    void crochetsEtude();
    void formatsImport();

private:
    std::unique_ptr<Principale> m_p;
    std::unique_ptr<TFprintDialog> m_dialogue;
};

void TestCrochetsProgramme::initTestCase()
{
    m_p = std::make_unique<Principale>();
    Principale &p = *m_p;
    // A dossier that keeps its plans and follows the study, so that "Archives"
    // and the study page reach their windows; one patient in the list.
    p.Ecrit("update T_MISC set EXPORTPDFACTIF = -1, SUIVIPRISEMEDOC = -1, RESNOM = 'Les Tilleuls'");
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, ACTIF) values ('ARNAUD', 'Luc', -1)");
    QVERIFY(p.Demarre());
    m_dialogue = std::make_unique<TFprintDialog>(p.fenetre.get());
    FprintDialog = m_dialogue.get();
    InstalleCrochetsProgramme(*p.fenetre);
    DroitModification = true;
}

void TestCrochetsProgramme::cleanupTestCase()
{
    RetireCrochetsProgramme();
    FprintDialog = nullptr;
    // The dialog is a child of the main window: freed first.
    m_dialogue.reset();
    if (m_p)
        m_p->Ferme();
    m_p.reset();
}

void TestCrochetsProgramme::commandes()
{
    Principale &p = *m_p;
    QStringList fautes;
    int essayees = 0;
    for (const Commande &c : TableCommandes()) {
        if (c.action != Action::Fenetre && c.action != Action::Archives)
            continue;
        ++essayees;
        const QString nom = QString::fromLatin1(c.nom);
        if (c.action == Action::Fenetre && !(FenetresPrincipales.*(c.fenetre)))
            fautes << nom + QStringLiteral(" : pas de fenêtre");
        const qsizetype fenetres = p.app.fenetres.ouvertes.size();
        const size_t messages = p.app.prompts.shown.size();
        p.fenetre->Commande(nom);
        const QString ouvert = Ouvert(p, fenetres, messages);
        if (ouvert.isEmpty() || ouvert.contains(MessagePasDisponible))
            fautes << nom + QStringLiteral(" : « ") + ouvert + QStringLiteral(" »");
    }
    QVERIFY(essayees > 30);
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1Char('\n'))));
    // The supply orders among them.
    QVERIFY(p.app.fenetres.ouvertes.contains(QStringLiteral("TFcommandes")));
}

void TestCrochetsProgramme::utilitaires()
{
    Principale &p = *m_p;
    QStringList fautes;
    QStringList essayees;
    p.app.fenetres.script(QStringLiteral("TFabout"), [&](QDialog &d) {
        auto &about = static_cast<TFabout &>(d);
        for (QAction *a : about.MenuUtilitaires->actions()) {
            if (a->isSeparator())
                continue;
            essayees << a->objectName();
            // The reserved tools are asked for the code of the day.
            p.app.prompts.inputs.push_back(CodeDuJour(rtl::toDate(rtl::Date())));
            const qsizetype fenetres = p.app.fenetres.ouvertes.size();
            const size_t messages = p.app.prompts.shown.size();
            a->trigger();
            p.app.prompts.inputs.clear();
            const QString ouvert = Ouvert(p, fenetres, messages);
            // "Comparateur + Compactage" is kept in its place and does nothing.
            const bool rien = a->objectName() == QLatin1String("MnuComparateur");
            if (ouvert.contains(MessagePasDisponible) || ouvert.isEmpty() != rien)
                fautes << a->objectName() + QStringLiteral(" : « ") + ouvert + QStringLiteral(" »");
        }
        return int(QDialog::Accepted);
    });
    p.fenetre->Commande(QStringLiteral("T_apropos"));
    p.app.fenetres.scripts.erase(QStringLiteral("TFabout"));
    QCOMPARE(essayees.size(), 10);
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1Char('\n'))));
}

void TestCrochetsProgramme::crochetsEtude()
{
    // What the study windows open through their hooks: the events, the
    // letters, the sending of the study file, the establishment's identity.
    Principale &p = *m_p;
    QVERIFY(etude::Crochets.Imprime);
    QVERIFY(etude::Crochets.Evenements);
    QVERIFY(etude::Crochets.EnvoiEtude);
    QVERIFY(etude::Crochets.Identite);
    const qsizetype fenetres = p.app.fenetres.ouvertes.size();
    const size_t messages = p.app.prompts.shown.size();
    etude::Crochets.Evenements(*p.dm, p.fenetre.get(), 1, QStringLiteral("ARNAUD Luc"), rtl::encodeDate(2024, 3, 1),
                               rtl::encodeDate(2024, 5, 23));
    etude::Crochets.Identite(*p.dm, p.fenetre.get());
    // No server for the study file on this workstation: said so, when asked.
    etude::Crochets.EnvoiEtude(*p.dm, p.fenetre.get(), true);
    const QString ouvert = Ouvert(p, fenetres, messages);
    QVERIFY2(!ouvert.contains(MessagePasDisponible), qPrintable(ouvert));
    QCOMPARE(p.app.fenetres.ouvertes.size() - fenetres, 2);
    QVERIFY2(p.app.prompts.shown.size() > messages, qPrintable(ouvert));
}

void TestCrochetsProgramme::formatsImport()
{
    // Every format of the import window has its reader.
    for (int i = 0; i < int(FormatsImport().size()); ++i)
        QVERIFY2(LecteurDuFormat(i), qPrintable(FormatsImport()[size_t(i)].libelle));
}

QTEST_MAIN(TestCrochetsProgramme)
#include "test_crochetsprogramme.moc"
