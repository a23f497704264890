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
