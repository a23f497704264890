#pragma once
// What the XML readers make of a file before the dossier is touched: the
// orders of the TITAN family, Euraf and OSIRIS, the residents of Asclepios and
// Berger-Levrault, the beneficiaries of ALLIADIS. Each table grows with its
// file: no order, drug, take, treatment or line is merged or dropped for want
// of room. The dossier writer (ecrivain.h) integrates them.

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class EcrivainDossier;

/// One take day of a drug (entry k: day k of the order, or of the line for OSIRIS).
struct PriseOrdo {
    rtl::TDateTime datePrise = 0;       // 0: no take on this entry
    QString notes;
    QString sibesoin;                   // as-needed marker as sent ("1", "O" ...)
    std::array<QString, 5> heure;       // slots 1 morning .. 4 night, 5 another time
    std::array<double, 5> quantite{};
};

/// One drug of an order.
struct PrescOrdo {
    QString nomMedicament;
    QString codeCip;
    rtl::TDateTime debutPresc = 0, finPresc = 0;   // OSIRIS
    qint32 referenceOsiris = 0;                    // OSIRIS: the sender's line key
    QString labo;                                  // TITAN; OSIRIS: the end date of a stop item
    QString dosage, galenique, noLot, forme, couleur, noteMedic;
    bool hp = false;         // outside the pill organizer
    bool sibesoin = false;   // as needed
    bool arret = false;      // OSIRIS: a stop item
    /// Take entries from 1 (entry 0 unused). TITAN: day k of the order; entry 32
    /// collects the takes dated outside the order's 31 days.
    std::vector<PriseOrdo> distrib;
    PriseOrdo &prise(int k)
    {
        if (distrib.size() <= size_t(k))
            distrib.resize(size_t(k) + 1);
        return distrib[size_t(k)];
    }
    const PriseOrdo *priseLue(int k) const { return size_t(k) < distrib.size() ? &distrib[size_t(k)] : nullptr; }
    /// OSIRIS: what every day of the line holds (times, quantities, as-needed
    /// marker), and the days its sequence leaves without takes (from 1).
    PriseOrdo chaqueJour;
    std::vector<bool> sansPrise;
};

/// One order (TITAN, Euraf) or message (OSIRIS).
struct LigneOrdo {
    rtl::TDateTime ordoDate = 0;
    QString ordoNote;
    rtl::TDateTime ordoDebut = 0, ordoFin = 0;
    QString etbNum, etbNom, etbAdr, etbCp, etbVille;
    QString docteurId, docteurNom, docteurAdr, docteurCp, docteurVille;
    QString numcli;   // the outside system's patient key (T_PATIENT.Identifiant)
    QString nosecu, nom, prenom, sexe;
    rtl::TDateTime dateNaissance = 0;
    QString chambre, lit, service;
    /// Drugs from 1 (entry 0 unused).
    std::vector<PrescOrdo> presc;
    PrescOrdo &medicament(int j)
    {
        if (presc.size() <= size_t(j))
            presc.resize(size_t(j) + 1);
        return presc[size_t(j)];
    }
};

/// The rule by which an order table is written.
enum class VarianteOrdo {
    TitanPetit,   // small TITAN files
    TitanGros,    // large TITAN and Eureka files
    Euraf,
    Osiris,
};

/// Orders from 1; entry 0 receives what a file holds before its first order
/// and is never written.
struct TableOrdonnances {
    VarianteOrdo variante = VarianteOrdo::TitanPetit;
    std::vector<LigneOrdo> ordres = std::vector<LigneOrdo>(1);
    bool automatiserHP = true;
    bool tousLesJours = false;   // large files: every line every day when its days allow
};

/// One drug of a resident's treatment.
struct MedocAsclepios {
    QString codeCip7;   // 7- or 13-character code
    QString libelleMedoc;
    QString frequence;
    double matin = 0, midi = 0, apMidi = 0, soir = 0, coucher = 0;
    struct Autre {
        QString moment;   // "hhnn"
        double qte = 0;
    };
    std::vector<Autre> autres;   // the quantities at other times, in the order met
    /// Its doses at other times in the line's four extra slots (QTE5..QTE8
    /// and their hours): the afternoon at 16:00, then each other time, each
    /// in the slot that holds its time, else the first free one; a slot's
    /// time stays unset when its moment is not a time. False when a time
    /// found no slot left (that dose is not kept).
    bool DosesDiverses(std::array<std::optional<double>, 4> &qte,
                       std::array<std::optional<rtl::TDateTime>, 4> &heures) const;
};

struct TraitementAsclepios {
    rtl::TDateTime dateDebut = 0, dateFin = 0;
    QString medecin, commentaire;
    QString frequenceTraitement;          // Berger-Levrault's day code
    std::vector<MedocAsclepios> medocs;   // from 0
};

struct ResidentAsclepios {
    QString numcli, nom;
    rtl::TDateTime dateNaissance = 0;
    QString nosecu, docteurNom, noChambre, service, sexe;
    std::vector<TraitementAsclepios> presc;   // from 0
};

struct TableResidents {
    bool bergerLevrault = false;
    std::vector<ResidentAsclepios> residents;   // from 0
};

struct LigneAlliadis {
    QString cip, libelle;
};

struct BeneficiaireAlliadis {
    QString numcli, nom, prenom;
    rtl::TDateTime dateNaissance = 0;
    QString nosecu, docteurNom;
    rtl::TDateTime datePresc = 0;
    std::vector<LigneAlliadis> presc;   // from 0
};

struct TableBeneficiaires {
    std::vector<BeneficiaireAlliadis> beneficiaires;   // from 0
};

/// A table read from a file, as the import run hands it to the writer.
class TableXml {
public:
    virtual ~TableXml() = default;
    /// Nothing in it to write.
    virtual bool vide() const = 0;
    /// Writes it; the number of prescribed lines written. Throws db::DbError.
    virtual int Integre(EcrivainDossier &e) const = 0;
};

/// The tables as a file's records (FichierLu::table).
struct OrdonnancesLues : TableXml {
    TableOrdonnances t;
    bool vide() const override;
    int Integre(EcrivainDossier &e) const override;
};
struct ResidentsLus : TableXml {
    TableResidents t;
    bool vide() const override;
    int Integre(EcrivainDossier &e) const override;
};
struct BeneficiairesLus : TableXml {
    TableBeneficiaires t;
    bool vide() const override;
    int Integre(EcrivainDossier &e) const override;
};
