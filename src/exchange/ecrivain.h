#pragma once
// The one writer that puts the records of every reader in the dossier:
// patients found by their outside key or created (and refreshed where the
// format says so), a new order per line or one found again by its key, the
// prescribed lines with their defaults, the establishment, the drug base's
// label and outside-organizer flag where the format asks for them, the
// shortening of archived lines a new prescription overlaps, and the drugs a
// format adds to the drug base.
//
// It works inside the transaction of the import run (importation.h): rows go
// in through SQLite statements prepared once for the run (on the dossier
// connection's own handle, in its transaction), patients are found in a table
// held in memory for the run, drugs through ReferentielMedicaments. Failures
// throw db::DbError; the run rolls the file back and calls AnnuleFichier.

#include "exchange/enregistrements.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }
class ReferentielMedicaments;
class InsertionPreparee;
struct TableOrdonnances;
struct TableResidents;
struct TableBeneficiaires;
struct EtatEcritureXml;

class EcrivainDossier {
public:
    EcrivainDossier(db::Connection &dossier, ReferentielMedicaments &medicaments);
    ~EcrivainDossier();
    EcrivainDossier(const EcrivainDossier &) = delete;
    EcrivainDossier &operator=(const EcrivainDossier &) = delete;

    /// Told the step or the patient being written.
    std::function<void(const QString &)> Progression;

    /// Empties the orders, the patients and the prescribed lines of the
    /// dossier, in that order; nothing else is touched.
    void Efface();
    /// Writes one file's records; returns the number of prescribed lines
    /// written. An existing patient changes only as its format's
    /// PatientLu::miseAJour says.
    int Ecrit(const FichierLu &fichier);
    /// Forgets the patients the last Ecrit created (its rows were rolled back).
    void AnnuleFichier();
    /// What the last Ecrit has to tell of the file: the values a new row
    /// could not take (OrdonnanceLue::erreurModification), in the order met.
    const QStringList &Avertissements() const { return m_avertissements; }

    /// The XML tables (ecrivainxml.cpp), called by Ecrit through the file's
    /// table; each returns the number of prescribed lines written.
    int EcritOrdonnances(const TableOrdonnances &t);
    int EcritResidents(const TableResidents &t);
    int EcritBeneficiaires(const TableBeneficiaires &t);

private:
    struct PatientConnu {
        qint64 numero = 0;
        QString nom, prenom;
        QString nomPatient() const { return nom + QLatin1Char(' ') + prenom; }
    };
    void prepare();
    void chargePatients();
    PatientConnu patient(const PatientLu &p);
    qint64 ordonnance(const PatientConnu &p, const QString &nomPatient, const OrdonnanceLue &o);
    bool doublon(qint64 noPatient, rtl::TDateTime debut, const QString &code);
    void chevauchement(qint64 noPatient, const QString &code, rtl::TDateTime reference);

    db::Connection &m_dossier;
    ReferentielMedicaments &m_medicaments;
    bool m_pret = false;
    bool m_patientsLus = false;
    QHash<QString, PatientConnu> m_patients;   // Identifiant, case folded
    std::vector<QString> m_nouveaux;           // patients created by the file being written
    QStringList m_avertissements;              // of the file being written
    QHash<QString, qint64> m_ordonnancesNumero;   // outside order number (case folded) -> NOORDO
    bool m_numerosLus = false;
    std::unique_ptr<InsertionPreparee> m_insPatient, m_insOrdonnance, m_insLigne, m_majEtablissement;
    std::shared_ptr<EtatEcritureXml> m_xml;   // the XML writers' statements, prepared at their first use
    std::unique_ptr<InsertionPreparee> m_majPatient, m_majNom, m_ordoPatientDate, m_ordoPatientDateMedecin,
        m_ordoNumero, m_majOrdoNumero, m_doublon, m_lignesCode, m_archive;
};
