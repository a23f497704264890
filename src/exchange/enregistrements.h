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
    QString identifiant;
    std::optional<QString> nom, prenom, jeuneFille, numeroChambre, service, noSecu, sexe, allergies, medecin;
    std::optional<rtl::TDateTime> dateNaissance;
};

/// The order (one prescription as a doctor wrote it) a line belongs to.
struct OrdonnanceLue {
    QString medecin;
    std::optional<rtl::TDateTime> date;      // DATECREATION and DATEMODIFICATION; unset when absent or unreadable
    std::optional<QString> numeroOrdo;       // the outside order number, for the formats that have one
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
    std::array<std::optional<double>, 8> qte{};         // QTE1..QTE8
    std::array<std::optional<rtl::TDateTime>, 4> heureDiv{};
    std::array<bool, 31> jours{};                       // D01..D31
    std::optional<QString> remarque, commentaireAuBesoin, noLot1;
    std::optional<rtl::TDateTime> dlu1;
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
    QString resFiness;
};

class TableXml;

/// One file read.
struct FichierLu {
    std::vector<LigneLue> lignes;
    /// The establishment of the file's last line, when the format carries one.
    std::optional<EtablissementLu> etablissement;
    /// The order's NOMPATIENT is cut to this many characters (0: whole).
    int longueurNomPatient = 0;
    /// A dose of the file is 999 (the readers that check their doses).
    bool posologieDouteuse = false;
    /// Lines refused: no patient key; no separator at all (not a line of the format).
    int sansIdentifiant = 0;
    int horsFormat = 0;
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
