#pragma once
// The import of prescriptions, as the import window runs it.
//
// "&Importer" is three steps. Demande holds the dialogue, before any work:
// the replace confirmation, the transfer switch, the choice of the file and
// the reader's own questions. Lance runs the import: it reads every file
// first (a file that cannot be read, or holds nothing to import, changes
// nothing), then works in one transaction of the dossier: the erase of
// replace mode, then each file under a savepoint of its own, so that a file
// that fails is rolled back alone, with a message naming it. The run commits
// only when a file was imported: a cancel, a wrong or unreadable file or a
// failure leaves the dossier as it was. Imported files are deleted, when
// asked, only once their rows are committed. AnnonceBilan then tells the user.

#include "exchange/lecteurs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// The options of the import window.
struct OptionsImport {
    int format = 1;                   // position in FormatsImport()
    QString dossier;                  // start folder of the file dialog
    bool remplacer = true;            // erase patients, orders and lines first
    bool supprimerFichiers = false;   // delete each file imported
    bool automatiserHP = true;        // outside-organizer flag from the drug base
    bool transfertPrealable = false;  // run the dossier's transfer first
};

/// What became of one file of a run.
struct ResultatFichier {
    enum class Etat {
        Importe,     // its rows are in the dossier
        Vide,        // nothing in it to import: nothing written
        Illisible,   // it could not be read: nothing written
        Echec,       // the dossier refused its rows: all of them rolled back
    };
    QString chemin;
    Etat etat = Etat::Vide;
    int lignes = 0;                  // prescribed lines written
    bool posologieDouteuse = false;
    int sansIdentifiant = 0;
    int horsFormat = 0;
    int identifiantInvalide = 0;
    QStringList avertissements;
    QString erreur;                  // Echec: the database's message
    bool effacementEchoue = false;   // to be deleted (or renamed ".bak"), but still there
    QString messageFin;              // the format's own end message
    QString messageRien;             // the format's own message for a file with nothing to import
};

struct BilanImportation {
    bool efface = false;    // the dossier's patients, orders and lines were replaced
    bool messageUnique = false;   // one end message for the run (LecteurImport::MessageUnique)
    std::vector<ResultatFichier> fichiers;
    /// Said once after the files' messages (the photos of the residents, the times of the work).
    QStringList messagesFinaux;
    int importes() const;
};

/// What the dialogue of "&Importer" settled: the reader, its files, the options.
struct DemandeImport {
    std::unique_ptr<LecteurImport> lecteur;
    QStringList fichiers;
    OptionsImport options;
};

class Importation {
public:
    Importation(TDatamodule1 &dm, TDataModuleDib &dib) : m_dm(dm), m_dib(dib) {}

    /// Told the step or the patient being written (the window shows it).
    std::function<void(const QString &)> Progression;

    /// The dialogue before any work (see above); nothing when the import does
    /// not take place and the window stays open (refused, cancelled, not
    /// available). Changes nothing.
    std::optional<DemandeImport> Demande(const OptionsImport &options);
    /// The import asked for, then the shared cursors read again. Throws
    /// db::DbError when the run itself fails (the dossier is then as it was).
    BilanImportation Lance(const DemandeImport &demande);
    /// The three steps in a row. True when the window is to close (an import
    /// ran), false when it stays open.
    bool Importer(const OptionsImport &options);

    /// One run over the files with the reader (see above), its questions
    /// already answered. Throws db::DbError when the run itself fails.
    BilanImportation Execute(const LecteurImport &lecteur, const QStringList &fichiers, const OptionsImport &options);

    /// Tells the user what a run did: for each file, its warnings and its end
    /// ("Fichier importé correctement" ...), or why nothing of it was imported.
    static void AnnonceBilan(const BilanImportation &bilan);

    /// The end message of an imported file.
    static QString MessageFin(const ResultatFichier &r);

    /// The XML files of a folder the folder formats import, by name.
    static QStringList FichiersDuDossier(const QString &dossier);

private:
    QVariant Misc(const QString &colonne);
    void RafraichitCurseurs();

    TDatamodule1 &m_dm;
    TDataModuleDib &m_dib;
    int m_filtre = 1;   // entry of the file dialog's filter, kept between two imports
};
