#pragma once
// The nineteen outside formats of the import window, in the order of its
// list (the position is the format's number, kept in the setting
// ImportDefaut), how each one's input is obtained, and its reader.

#include <QString>

#include <memory>
#include <vector>

class LecteurImport;

/// Said by the formats whose reader is not in the program yet.
inline const QString kPasDisponible = QStringLiteral("Cette fonction n'est pas encore disponible.");

struct FormatImport {
    enum class Source {
        Fichier,    // chosen in the file dialog
        Dossier,    // every file of the default folder
        NetSoins,   // downloaded from the dossier's NetSoins address
        Lecteur,    // chosen by the reader itself
    };
    QString libelle;
    Source source = Source::Fichier;
    /// Default extension of the file dialog ("*.txt", "*.*", "*.xml", "*.csv"; "" none).
    QString extension;
    /// Entry of the dialog's filter the format selects: 2 XML, 3 CSV; 0 keeps the current one.
    int filtre = 0;
};

/// The formats in the order of the list.
const std::vector<FormatImport> &FormatsImport();

/// The reader of a format; nothing while the format is not available.
std::unique_ptr<LecteurImport> LecteurDuFormat(int numero);

/// Title of the import's file dialog.
inline const QString kTitreDialogue = QStringLiteral("Importation de prescriptions");

/// The file dialog's filter with entry `entree` (1 text, 2 XML, 3 CSV, 4 all
/// files) first, so that the dialog opens on it.
QString FiltreDialogue(int entree);
