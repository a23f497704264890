#pragma once
// The main window started on a dossier of a temporary application folder,
// for the tests of its commands and notes: the dossier chooser and the login
// answered in code, a settings file of its own, a recent backup (no reminder
// at the close), scripted prompts and windows.
//
//   Principale p;                      // "Essai.vlq", the user ADMIN
//   p.Ecrit("insert into T_PATIENT ...");
//   p.Demarre();
//   p.fenetre->Commande("AdvBulles");

#include "fixtures/dossiers.h"
#include "platform/db/connection.h"
#include "shell/fmain.h"

#include <memory>

class QMenu;

/// A second program that has begun writing the file and holds it.
class AutrePoste {
public:
    explicit AutrePoste(const QString &chemin);
    ~AutrePoste();
    AutrePoste(const AutrePoste &) = delete;
    AutrePoste &operator=(const AutrePoste &) = delete;

private:
    db::Connection m_c;
};

/// The entries of a menu, "-" for a separator.
QStringList EntreesMenu(const QMenu *menu);

struct Principale {
    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;
    std::unique_ptr<TFmain> fenetre;
    /// The dossier the chooser picks, a file of the folder ("" cancels).
    QString choix = QStringLiteral("Essai.vlq");
    /// The user the login picks.
    QString pseudo = QStringLiteral("ADMIN");

    Principale();
    ~Principale();
    Principale(const Principale &) = delete;
    Principale &operator=(const Principale &) = delete;

    /// An empty dossier of the folder (its T_MISC row and ADMIN).
    QString Dossier(const QString &nom);
    /// Writes into a dossier of the folder through a connection of its own
    /// (the chosen one when no file is named).
    void Ecrit(const QString &sql, const QVariantList &valeurs = {}, const QString &nom = {});
    /// A new main window, shown, once its start-up has run. False when it did not.
    bool Demarre();
    /// Closes the main window and frees it.
    void Ferme();
};
