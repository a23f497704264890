#pragma once
// What the preferences dialog edits, kept apart from its widgets: the
// workstation settings it shows, the dossier's one row of options (T_MISC)
// and the pharmacy's one row of options in the drug base (T_PARAM).
//
// Nothing is written while the user works: the workstation values stay in
// `poste`, the column changes of each row stay pending in a LigneEnEdition.
// Enregistre writes all of it (after checking what was typed); Annule drops
// every pending change.
//
//   EditionPreferences e(Datamodule1, DataModuleDib);
//   e.Ouvre();                      // when the dialog is created
//   e.LitPoste();                   // each time it is shown
//   e.misc().change("IMPRESSIONNB", true);
//   e.poste.Temporisation = "250";
//   if (e.Enregistre() == EditionPreferences::Issue::Enregistre) ...

#include "platform/rtl/datetime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

class TDatamodule1;
class TDataModuleDib;
namespace db { class Dataset; }
namespace settings { class KeyStore; }

/// One row of a one-row table being edited: the values read from the cursor,
/// and the changes made since, not yet written.
class LigneEnEdition {
public:
    explicit LigneEnEdition(db::Dataset *curseur = nullptr) : m_curseur(curseur) {}

    /// The cursor is open (its database is open).
    bool disponible() const;

    /// The column's value: the pending change, else the row's (a null value
    /// when the table has no row).
    QVariant valeur(const QString &colonne) const;
    QString texte(const QString &colonne) const;
    bool oui(const QString &colonne) const;
    int entier(const QString &colonne) const;

    /// Records a change, written by enregistre.
    void change(const QString &colonne, const QVariant &valeur);
    bool modifiee() const { return !m_attente.isEmpty(); }
    /// Columns with a pending change (upper case).
    QStringList colonnesModifiees() const { return m_attente.keys(); }

    /// Writes the pending changes into the row (added when the table has
    /// none). A database failure leaves the row as it was, keeps the changes
    /// pending and reaches the caller as a db::DbError.
    void enregistre();
    /// Drops the pending changes, and any edit left open on the cursor.
    void annule();

private:
    db::Dataset *m_curseur;
    QHash<QString, QVariant> m_attente;   // upper-case column -> value
};

/// The workstation settings the dialog shows, as the user leaves them.
struct PostePreferences {
    QString Imprimantepardefaut, ImprimanteEtiquette, ImprimanteMensuel;
    QString BacParDefaut, BacEtiquette, BacMensuel;
    bool ouvredernierdossier = true;
    bool ExportActif = false;
    /// DebutMatin, FinMatin, DebutMidi, FinMidi, DebutSoir, FinSoir, DebutNuit, FinNuit.
    std::array<rtl::TDateTime, 8> Horaires{};
    /// The printer delay as typed, in milliseconds.
    QString Temporisation;
    bool ImpressionFeuilleSupplement = false;
    bool QuelesHP = false;
    bool NePasImprimerlesHP = false;
    bool ImpressionAuBesoinSurAlveole = false;
};

class EditionPreferences {
public:
    /// The rows of the given modules are edited (a module missing or closed:
    /// its row is not available); the settings go to `reglages` (nullptr: the
    /// workstation's own store).
    EditionPreferences(TDatamodule1 *dossier, TDataModuleDib *dib, settings::KeyStore *reglages = nullptr);

    /// When the dialog is created: opens T_PARAM; on a dossier whose
    /// missed-production alert is on with a delay of 0, stores a delay of 3.
    void Ouvre();
    /// Each time the dialog is shown: loads the settings and puts them in `poste`.
    void LitPoste();

    PostePreferences poste;
    LigneEnEdition &misc() { return m_misc; }
    LigneEnEdition &param() { return m_param; }

    /// The installed printers, as the print dialog lists them.
    static QStringList Imprimantes();
    /// The output bin names offered.
    static const QStringList &Bacs();

    /// The printer delay typed: a whole number of milliseconds from 0 to 65535.
    static std::optional<quint16> LitTemporisation(const QString &texte);

    /// The folders the dialog's folder buttons fill.
    enum class Dossier {
        Sauvegarde,   // T_PARAM.DESTINATIONSVG
        Photos,       // T_MISC.DOSSIERPHOTO
        Transfert,    // T_MISC.DESTINATION
        Export,       // T_MISC.DOSSIEREXPORT
    };
    /// Lets the user choose a folder (starting from the current one) and puts
    /// it in the column; false when cancelled or the row is not available.
    bool ChoisitDossier(Dossier quoi);

    enum class Issue {
        Enregistre,            // everything written
        TemporisationRefusee,  // the printer delay is not a valid number: nothing written
        Echec,                 // a row could not be written: told to the user
    };
    /// Checks what was typed, writes the pending row changes and the settings,
    /// then makes sure the PDF copy folders exist when the PDF copy is on.
    Issue Enregistre();
    /// Drops every pending change: nothing is written anywhere.
    void Annule();

    /// Creates "<application folder>/piluliers/<dossier name>" when missing;
    /// false (after telling the user) when it cannot be made.
    static bool CreeDossiersPdf();

private:
    TDatamodule1 *m_dossier;
    TDataModuleDib *m_dib;
    settings::KeyStore *m_reglages;
    LigneEnEdition m_misc;
    LigneEnEdition m_param;
};
