#pragma once
// The dossier data module: the one connection to the open dossier and the
// shared cursors every window positions and reads, the opening (creation
// from the template, check of the file against the declared tables, schema
// upgrade) and closing of the dossier, and the audit trail.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QString>

#include <functional>

namespace settings { class KeyStore; }

class TDatamodule1 {
public:
    /// Runs DataModuleCreate.
    TDatamodule1();
    ~TDatamodule1();
    TDatamodule1(const TDatamodule1 &) = delete;
    TDatamodule1 &operator=(const TDatamodule1 &) = delete;

    /// Records the application folder (the current folder, without a trailing
    /// separator) and switches the Belgian mode on when "BaseBelgique.mdb" is there.
    void DataModuleCreate();

    /// Opens the dossier named by CheminBase, creating it from the template
    /// after a yes when it is missing. Only a dossier is opened (another file
    /// is refused unchanged); its pages are checked first. A dossier whose
    /// tables do not match their declaration goes through the schema upgrade
    /// once, then is opened again. A dossier locked by another workstation is
    /// offered again on the user's word; a damaged one is offered to be
    /// replaced by a backup (Restitution). On a failure that cannot be
    /// mended, tells the user, leaves the dossier closed, clears the settings
    /// that reopen the last dossier, asks the program to end and returns
    /// false: the caller then returns at once.
    bool Ouvre_BaseSQL();
    /// Closes the cursors and the connection.
    void Ferme_baseSQL();
    /// Appends one audit line: now, the first 255 characters of the text, the
    /// current user. A database error reaches the caller.
    void AjoutTrace(const QString &Libelle);
    /// Reads the patients again, unfiltered: a window that locates the
    /// patients of its list on ADOpatient opens on what every workstation has
    /// written since the cursor was loaded (a resident added or renamed).
    void RouvrePatients();

    bool Ouverte() const { return ADOConnection1.isOpen(); }

    /// Pieces to count in a compartment for one dose, with the counting
    /// switches of the current T_MISC row (COMPTAGELITERAL, COMPTAGE3QUARTS).
    float CompteCachet(float ValeurCC);

    /// The schema upgrade (model file, dossier file) run when a dossier does
    /// not open as declared, at most once per opening; true when it ran to its
    /// end. MiseANiveauBase by default; unset: the failure is reported as it is.
    std::function<bool(const QString &modele, const QString &base)> MiseANiveau;
    /// Offered when the dossier is damaged: replaces it by a backup the user
    /// chooses, the dossier being closed; true when a file was restored (the
    /// dossier is then opened again). RestitutionDossierEndommage by default;
    /// unset: the damage is told and the program ends.
    std::function<bool()> Restitution;
    /// Ends the program after an unrecoverable failure (default: leaves the
    /// application's event loop).
    std::function<void()> ArretProgramme;
    /// Where the stop sequence saves the settings (nullptr: the workstation's store).
    settings::KeyStore *Reglages = nullptr;

    /// The template of new dossiers and model of the upgrade, in the application folder.
    static QString CheminModele();

    db::Connection ADOConnection1;
    db::Dataset ADOmisc;              // T_MISC: the one row of identity and options
    db::Dataset ADOpatient;           // T_PATIENT
    db::Dataset ADOordo;              // T_ORDONNANCE
    db::Dataset ADOprescription;      // T_PRESCRIPTION
    db::Dataset ADOuser;              // T_USER
    db::Dataset ADOservice;           // T_SERVICE
    db::Dataset ADObulle;             // T_bulle: sticky notes
    db::Dataset ADOHistoImpression;   // T_HISTOIMPRESSION
    db::Dataset ADOprint;             // T_PRINT
    db::Dataset ADODetailPrint;       // T_DETAILPRINT
    db::Dataset ADOListePresc;        // T_LISTEMEDOC
    db::Dataset Adolocetudepatient;   // T_ETUDEPATIENT
    db::Dataset ADOlocEve;            // T_EVENEMENT
    db::Dataset ADOlocSuivi;          // T_SUIVI
    db::Dataset ADOOldmedicament;     // T_MEDICAMENT (legacy)
    db::Dataset ADOOldMedoc;          // T_AFFSAPS (legacy)
    db::Dataset Qsql;                 // free query on the dossier
    db::Dataset QTrace;               // audit lines of a date range (:d1, :d2)

private:
    /// Checks the open file against the declaration and opens the shared
    /// cursors; the first fault found, or an empty text.
    QString Sonde();
    void SequenceArret();
    std::vector<db::Dataset *> Curseurs();
};

/// The one instance, created at start-up right after the main window.
inline TDatamodule1 *Datamodule1 = nullptr;

/// The restore a damaged dossier is offered, for every TDatamodule1 made
/// after it is set: the program sets the backup window's
/// (MoteurEchanges::RestitueDossierEndommage, echanges.h), which itself works
/// on the dossier module; unset, the damage is told and the program ends.
inline std::function<bool()> RestitutionDossierEndommage;
