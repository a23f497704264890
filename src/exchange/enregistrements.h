#pragma once
// What a reader makes of an outside prescription file, before the dossier is
// touched: for each prescribed line, its patient, its order and the line
// itself, with what the file says about the establishment, the doubtful doses
// and the lines it could not take. The dossier writer (ecrivain.h) puts these
// records in the dossier.

#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

/// The patient of a line: found by the outside system's key, created with the
/// identity the file gives when no patient has that key. A column the format
/// does not give keeps the dossier's default.
struct PatientLu {
    QString identifiant;   // empty: a new patient for this line alone, found by no later line
    std::optional<QString> nom, prenom, jeuneFille, numeroChambre, service, noSecu, sexe, allergies, medecin;
    std::optional<rtl::TDateTime> dateNaissance;
    /// What the reader found wrong in the identity above (a birth date that
    /// cannot be read): told only when the line makes the patient, as a
    /// patient already in the dossier takes nothing of it.
    QStringList avertissementsCreation;

    /// What the formats that refresh a patient from every line write into a
    /// patient already in the dossier; an unset column is left as it is.
    struct MiseAJour {
        std::optional<QString> nom, numeroChambre, service, noSecu, sexe, allergies;
        std::optional<QString> medecinSiVide;   // MEDECIN, only when the patient has none
    } miseAJour;
};

/// The order (one prescription as a doctor wrote it) a line belongs to.
struct OrdonnanceLue {
    QString medecin;
    std::optional<rtl::TDateTime> date;      // DATECREATION and DATEMODIFICATION; unset when absent or unreadable
    std::optional<QString> numeroOrdo;       // the outside order number, for the formats that have one

    /// DATEMODIFICATION when it is not the creation date (`modificationPropre`).
    bool modificationPropre = false;
    std::optional<rtl::TDateTime> dateModification;
    /// The warning of a change date that cannot be read: told only when the
    /// line makes a new order, the one row that would have held it (an order
    /// found again keeps its own).
    QString erreurModification;

    /// Whether the line joins an order already in the dossier (or written
    /// earlier in the run) rather than a new one.
    enum class Reprise {
        Aucune,               // a new order for every line
        PatientDateMedecin,   // same patient, DATECREATION and MEDECIN
        PatientDate,          // same patient and DATECREATION
        NumeroOrdo,           // same outside order number; the order then takes this line's
                              // patient, doctor and date (DATEMODIFICATION left as it is)
    };
    Reprise reprise = Reprise::Aucune;
};

/// Where the outside-organizer flag of a line comes from.
struct RegleHorsPilulier {
    enum class Source {
        Fichier,   // the file decides: `valeur`
        Base,      // the drug base's flag of the line's drug; `valeur` when the drug is not found
    };
    Source source = Source::Fichier;
    bool valeur = false;

    static RegleHorsPilulier Fixe(bool v) { return {Source::Fichier, v}; }
    static RegleHorsPilulier SelonBase(bool siAbsent) { return {Source::Base, siAbsent}; }
};

/// Which code column of the drug base a line's code is looked up in.
enum class ColonneCode {
    Toutes,          // the 13-character or the 7-character code
    Code13,          // the 13-character code only
    SelonLongueur,   // the 7-character code for a code of 7 characters, else the 13-character one
};

/// A drug the file names that the drug base lacks, added to it (the
/// pharmacy's own, outside the organizer) unless a drug of the line's code is
/// already there.
struct MedicamentAjoute {
    QString codeCip, codeCip13, libelle, galenique;
};

/// One prescribed line (T_PRESCRIPTION). The line is current (NUMEROORDO
/// empty) and renewable; the columns left unset keep the dossier's defaults.
struct PrescriptionLue {
    QString nomMed;
    QString codeCip;
    int codage = 0;                                     // CODAGEPRESCRIPTION: 0 manual sequence over the day flags
    std::optional<int> frequenceJour;
    std::optional<rtl::TDateTime> dateDebut, dateFin;   // unset when absent or unreadable
    RegleHorsPilulier horsPilulier;
    bool auBesoin = false;
    std::array<std::optional<double>, 8> qte{};         // QTE1..QTE8; one left unset is stored 0
    std::array<std::optional<rtl::TDateTime>, 4> heureDiv{};
    std::array<bool, 31> jours{};                       // D01..D31
    std::optional<QString> remarque, commentaireAuBesoin, noLot1;
    std::optional<rtl::TDateTime> dlu1;

    ColonneCode colonneCode = ColonneCode::Toutes;
    /// `codeCip` goes through the dossier's code correspondences first.
    bool correspondance = false;
    /// The label is the drug base's; `nomMed` when the drug is not found.
    bool libelleDeLaBase = false;
    /// Not written when the patient already has a line of this code starting
    /// on `dateDebut` (a file imported twice adds nothing).
    bool sansDoublon = false;
    /// The patient's archived lines of this code whose archive date and end
    /// fall after this date are archived the day before it.
    std::optional<rtl::TDateTime> chevauchement;
    std::optional<MedicamentAjoute> ajoutBase;
};

/// One line of the file that gives a prescribed line.
struct LigneLue {
    int numero = 0;   // line of the file, from 1
    PatientLu patient;
    OrdonnanceLue ordonnance;
    PrescriptionLue prescription;
};

/// The establishment columns of T_MISC some formats carry on every line.
struct EtablissementLu {
    QString resNom;
    std::optional<QString> resFiness;   // unset: ResFiness left as it is
};

class TableXml;

/// One file read.
struct FichierLu {
    std::vector<LigneLue> lignes;
    /// The establishment of the file's last line, when the format carries one.
    std::optional<EtablissementLu> etablissement;
    /// The order's NOMPATIENT is cut to this many characters (0: whole).
    int longueurNomPatient = 0;
    /// NOMPATIENT is the patient's NOM alone, without the first name.
    bool nomPatientSansPrenom = false;
    /// A dose of the file is 999 (the readers that check their doses).
    bool posologieDouteuse = false;
    /// Lines refused: no patient key; no separator at all (not a line of the format).
    int sansIdentifiant = 0;
    int horsFormat = 0;
    /// Lines refused for a patient number that is not a whole number of 1 or more.
    int identifiantInvalide = 0;
    /// Warnings met while reading (unreadable dates), in the order of the file.
    QStringList avertissements;
    /// The XML formats: the table read, written by its own rule (tablesxml.h);
    /// set only when it holds something to write.
    std::shared_ptr<const TableXml> table;
    /// Why nothing of the file can be imported (not well-formed XML, a take
    /// date that cannot be read); empty when it was read.
    QString erreur;
    /// The format's own end message, in place of "Fichier importé correctement".
    QString messageFin;
    /// The format's own message when the file holds nothing to import; the
    /// file's name follows it.
    QString messageRien;
    /// Nothing in it to write.
    bool rien() const { return lignes.empty() && !table; }
};
