#pragma once
// The pharmacy's maintenance of its drug base: its own drugs, and its
// settings of any drug (substitution label, observation, outside-organizer,
// anticoagulant, contraceptive and favourite flags).
//
// The settings are written twice: into the reference row of T_BCB, which the
// program reads, and into T_BCBSUPP (plain codes), the copy that survives a
// reload of the reference table by the drug-base update. Each change writes
// both in one transaction.

#include <QString>

class TDataModuleDib;
namespace db { class Dataset; }

/// The fields of the drug detail dialog, in plain text.
struct FicheBcb {
    QString cip7;
    QString cip13;
    QString libelle;        // standard label
    QString aspect;         // read only
    QString condition;      // units per pack
    bool horsPilulier = false;
    bool avk = false;
    bool contraceptif = false;
    bool favoris = false;
    QString libellePerso;   // label to use instead of the standard one
    QString observation;    // the pharmacist's observation
};

/// Writes the pharmacy's settings of one drug into T_BCBSUPP (plain codes).
/// A code without a row gets one, with `code13`; an existing row keeps its
/// 13-digit code.
void GestionSupp(TDataModuleDib &dib, const QString &Code, const QString &code13, const QString &Libelle,
                 const QString &Obs, bool Hp, bool Cestfavoris);

/// The first fault of the dialog's fields, as the error the dialog shows;
/// empty when it may close with OK.
QString ValideFicheBcb(const FicheBcb &f);

/// The dialog's fields for modifying the current row of `qmed` (a query on
/// T_BCB): codes, label, aspect and pack from the row; the substitution
/// label, observation, outside-organizer and favourite flags from the
/// pharmacy's settings of the code, or, without them, the two flags from the
/// row itself.
FicheBcb FicheDeModification(TDataModuleDib &dib, db::Dataset &qmed);

enum class ResultatAjout { Ajoute, Incomplet, CodeExistant };

/// Adds a drug of the pharmacy's own: nothing without a 7-character code or a
/// label; "Création impossible le code CIP existe déjà" (warning) when the
/// 7-digit code is in the base already.
ResultatAjout AjouteMedicament(TDataModuleDib &dib, const FicheBcb &f);

/// Writes the dialog's settings into the current row of `qmed` and into the
/// pharmacy's settings of its code.
void ModifieMedicament(TDataModuleDib &dib, db::Dataset &qmed, const FicheBcb &f);

/// Deletes the current drug of `qmed` with the pharmacy's settings of its code.
void SupprimeMedicament(TDataModuleDib &dib, db::Dataset &qmed);

/// The aspect text of the current drug of `qmed`: its decoded ASPECT, then a
/// blank and the pharmacist's observation when there is one.
QString AspectEtObservation(TDataModuleDib &dib, db::Dataset &qmed);

/// The display label of the current row of a T_BCB query: COMMENTAIRE when not
/// empty, else the decoded LIBELLEMEDOC.
QString LibelleAffiche(db::Dataset &q);
