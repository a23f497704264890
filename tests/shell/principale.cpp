/*
 * A harness around the main window. Principale creates the chosen empty dossier and a test drug
 * base in the app's folder, then puts its data modules in the globals. Demarre shows TFmain with
 * its dialogs replaced by lambdas that answer from choix and pseudo, and waits for start-up.
 * AutrePoste holds an exclusive transaction on a dossier for as long as it lives. Ecrit writes
 * into a dossier through a separate connection.
 */
#include "principale.h"

#include "data/globals.h"
#include "data/preferences.h"
#include "fixtures/drugbases.h"
#include "platform/db/connection.h"
#include "shell/panneaupatients.h"

#include <QMenu>
#include <QSqlQuery>
#include <QtTest>

AutrePoste::AutrePoste(const QString &chemin)
{
    m_c.open(chemin);
    QSqlQuery q(m_c.database());
    // The exclusive transaction stays open until the destructor; if it cannot be taken, qFatal
    // ends the run.
    if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        qFatal("The other workstation could not take the file.");
}

AutrePoste::~AutrePoste()
{
    QSqlQuery q(m_c.database());
    // Nothing was written, so rolling back only releases the file.
    q.exec(QStringLiteral("ROLLBACK"));
}

QStringList EntreesMenu(const QMenu *menu)
{
    QStringList l;
    for (const QAction *a : menu->actions())
        l << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return l;
}

Principale::Principale()
{
    Dossier(choix);
    fixtures::BaseDibEssai(app.fichier(QStringLiteral("Myvelmaquorin.dib")));
    {
        db::Connection c;
        c.open(app.fichier(QStringLiteral("Myvelmaquorin.dib")));
        // The block closes this connection before the modules are created.
        c.exec(QStringLiteral("update T_PARAM set DATEDERNIERESAUVEGARDE = :d"), {rtl::Now()});
    }
    app.reglages->writeBool(QStringLiteral("ouvredernierdossier"), false);
    dm = app.module();
    // ArretProgramme is replaced by an empty lambda.
    dm->ArretProgramme = [] {};
    dib = app.moduleDib();
    // The globals point into dm and dib, and the destructor sets them back to null.
    Datamodule1 = dm.get();
    DataModuleDib = dib.get();
    DroitModification = false;
}

Principale::~Principale()
{
    // The window is destroyed first, while the globals still point to the modules.
    fenetre.reset();
    Datamodule1 = nullptr;
    DataModuleDib = nullptr;
    DroitModification = false;
}

QString Principale::Dossier(const QString &nom)
{
    return fixtures::DossierVide(app.fichier(nom));
}

void Principale::Ecrit(const QString &sql, const QVariantList &valeurs, const QString &nom)
{
    db::Connection c;
    c.open(app.fichier(nom.isEmpty() ? choix : nom));
    c.exec(sql, valeurs);
}

bool Principale::Demarre()
{
    fenetre = std::make_unique<TFmain>();
    TFmain &w = *fenetre;
    w.Reglages = app.reglages.get();
    w.QuitteApplication = false;
    w.LitLocale = [](const QString &) { return std::optional<QString>(); };
    // An empty choix refuses the choice; otherwise CheminBase is set to that dossier.
    w.Fenetres.ChoixDossier = [this](const QString &) {
        if (choix.isEmpty())
            return false;
        CheminBase = app.fichier(choix);
        return true;
    };
    w.Fenetres.Identification = [this] { return dm->ADOuser.Locate(QStringLiteral("Pseudo"), pseudo); };
    w.Fenetres.RappelSauvegarde = [](const QString &) { return false; };
    w.show();
    // The start-up runs from the event loop once the window is shown.
    if (!QTest::qWaitFor([&] { return w.Cycle() && !w.Cycle()->PremiereActivation(); }, 20000))
        return false;
    // Start-up succeeded only if the cycle has not stopped and the patient panel is open.
    return !w.Cycle()->Arrete() && w.Patients->Ouvert();
}

void Principale::Ferme()
{
    if (fenetre)
        fenetre->close();
    fenetre.reset();
}
