#pragma once
// The comparison of two dossiers: another dossier file (the "alternative"
// one, only read, on a connection of its own) beside the open one, each with
// its patients and the current treatment of the patient chosen; lines of the
// other dossier verified lately are flagged; a patient, a whole treatment or
// one line is copied from the other dossier into the open one, and a line of
// the open dossier can be opened or deleted as the treatment window does.
//
//   Comparaison c(*Datamodule1, DataModuleDib);
//   c.Ouvre(chemin);                       // both sides listed
//   c.ADOpatient2.Locate("NOPATIENT", n);  c.SuitAlternatif();
//   c.CopieResident();

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDatamodule1;
class TDataModuleDib;
class TraitementPatient;

/// The current lines of one patient (":noPat") by drug name, on either side.
extern const QString TexteQPrescComparaison;

class Comparaison {
public:
    Comparaison(TDatamodule1 &dm, TDataModuleDib *dib);
    ~Comparaison();
    Comparaison(const Comparaison &) = delete;
    Comparaison &operator=(const Comparaison &) = delete;

    /// The other dossier, read only.
    db::Connection Connexion2;
    db::Dataset ADOpatient2;   // every patient of the other dossier
    db::Dataset QPresc2;       // current lines of its current patient
    db::Dataset Qpatient;      // active patients of the open dossier, by name
    db::Dataset QPresc;        // current lines of its current patient

    /// "Calculer et Afficher ": both sides closed, then the other file opened
    /// (it must be a dossier) and both sides listed. A failure throws with
    /// both sides closed.
    void Ouvre(const QString &chemin);
    void Ferme();
    bool Ouverte() const { return Connexion2.isOpen(); }

    /// The treatment follows the current patient of its side.
    void SuitAlternatif();
    void SuitActuel();

    /// The days of the alert typed: 3 when the text is not a number.
    static int JoursAlerte(const QString &texte);
    /// The "Date ordo" cell is red: verified on or after today minus the days.
    static bool VerifieeRecemment(rtl::TDateTime dateVerification, rtl::TDateTime aujourdhui, int jours);

    /// "Voir les ordonnances récentes": every current line of the other
    /// dossier verified in the last three days, "date NOM - DRUG" a line.
    QString OrdonnancesRecentes();

    // The commands below need the modify right (a beep otherwise) and return
    // false when nothing was done. Each copy runs in one transaction.

    /// "Copie résident": after the question, the current patient of the other
    /// dossier and his current lines, copied with new keys.
    bool CopieResident();
    /// "Copie tout le traitement": every current line of the other dossier's
    /// patient, given to the open dossier's current patient.
    bool CopieTraitement();
    /// "Copie 1 médicament": the current line of the other dossier.
    bool CopieMedicament();

    /// The line editor, given the line in Edit; true on OK (the real one when
    /// not set).
    std::function<bool(db::Dataset &ligne)> ExecEditeur;
    /// "Voir la prescription": the current line of the open dossier in the
    /// line editor, written on OK with the treatment window's audit lines.
    bool VoirPrescription();
    /// "Supprimer la prescription": as the treatment window deletes a line
    /// (same question, same audit line).
    bool SupprimePrescription();

    /// The columns copied for a patient and for a line.
    static const QStringList &ColonnesPatient();
    static const QStringList &ColonnesLigne();

private:
    bool droit() const;
    /// Inserts the current line of QPresc2 for the patient; its new key.
    qint64 copieLigne(qint64 noPatient);
    void rouvreActuel(qint64 patient, qint64 ligne);
    bool surLigneActuelle(const std::function<void(TraitementPatient &)> &action, bool garderLigne);

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};
