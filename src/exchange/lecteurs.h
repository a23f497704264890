#pragma once
// A reader of one outside prescription format. Reading is two steps: the
// reader turns a file's bytes into records (enregistrements.h), without any
// database; the run of the import (importation.h) then hands the records of
// every file to the one dossier writer. The tests' tables and the fuzzers
// drive Lit directly.

#include "exchange/enregistrements.h"
#include "exchange/regles.h"

#include <QByteArray>

/// What a reader needs besides the bytes.
struct OptionsLecture {
    bool automatiserHP = true;   // "Automatiser les hors piluliers": outside-organizer flag from the drug base
    FenetresPrise fenetres;      // take-time windows of the workstation
};

class LecteurImport {
public:
    virtual ~LecteurImport() = default;
    /// The questions the format asks the user before anything changes; false
    /// when the user cancels (then nothing is done).
    virtual bool Questions() { return true; }
    /// The name of the dossier's establishment (T_MISC.RESNOM), set before
    /// the questions are asked.
    QString etablissement;
    /// The files of the default folder a folder format imports ("*.ems");
    /// empty for the formats whose file is chosen.
    virtual QString MotifDossier() const { return QString(); }
    /// Several files are chosen at once in the file dialog.
    virtual bool PlusieursFichiers() const { return false; }
    /// One end message for the whole run, "Fichier(s) importé(s) correctement",
    /// and the path in the message of a file that cannot be read.
    virtual bool MessageUnique() const { return false; }
    /// The records of one file.
    virtual FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const = 0;
    /// A file imported and not to be deleted is renamed with ".bak" after its
    /// name, so that the next scan of its folder does not import it again.
    virtual bool RenommeEnBak() const { return false; }
};

/// "Format TITAN / ELITE (text)": one prescribed line per text line, 61
/// columns separated by TAB; a doubtful dose is reported.
class LecteurTitan : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "MdrWin (Text)": the TITAN layout cut after column 57, with the room and
/// service in columns 3 and 4 and its own reading of the outside-organizer
/// columns 13 and 26.
class LecteurMdrWin : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "CERIG - Cédi'Acte": 93 TAB-separated columns a line, day flags "1", a
/// fifth daily slot and an hourly grid; the patient's identity is refreshed
/// from every line.
class LecteurCediActe : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "Format Progor V1 (->2010)": 24 TAB-separated columns, every day for a
/// duration; a line already in the dossier (start date, patient, code) is not
/// imported again.
class LecteurProgor : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "Elite Medical Server (EMS)": every ".ems" file of the default folder; the
/// establishment on line 1, a header on line 2, then 54 TAB-separated columns
/// with dates written day/month/year.
class LecteurEms : public LecteurImport {
public:
    QString MotifDossier() const override { return QStringLiteral("*.ems"); }
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "PharmaGest/LGPI Unidose/Manrex (Text)" and "WinPharma Format Manrex
/// (Text)": several files, 66 ';'-separated columns, orders by patient, date
/// and doctor, the label from the drug base, 28 days by default.
class LecteurPharmagest : public LecteurImport {
public:
    bool PlusieursFichiers() const override { return true; }
    bool MessageUnique() const override { return true; }
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "Format ALLIADIS/Alliance (CSV)": 64 ';'-separated columns, 28 days every
/// day, slot-coded or timed doses; asks for a confirmation first.
class LecteurAlliadisCsv : public LecteurImport {
public:
    bool Questions() override;
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "Solware (CSV) ": a header line, then 106 ';'-separated columns with doses
/// hour by hour and the rhythm; codes through the correspondences, a drug the
/// base lacks added to it.
class LecteurSolware : public LecteurImport {
public:
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;
};

/// "Vindilis": one take per line (28 ';'-separated columns), gathered into one
/// prescribed line per patient and outside line number; may keep only the
/// patients of the dossier's establishment.
class LecteurVindilis : public LecteurImport {
public:
    LecteurVindilis() = default;
    /// A reader whose establishment filter is already chosen.
    explicit LecteurVindilis(bool filtre, const QString &etablissementFiltre)
        : m_filtre(filtre), m_etablissementFiltre(etablissementFiltre) {}
    bool Questions() override;
    FichierLu Lit(const QByteArray &octets, const OptionsLecture &options) const override;

private:
    bool m_filtre = false;
    QString m_etablissementFiltre;
};
