#pragma once
// "Echange du dossier": the backup of every data file of the application
// folder (the dossiers ".vlq" and the drug base ".dib") and of the open
// dossier into one zip archive, and the restore of one dossier file from a
// copy. Every database is copied through SQLite, never byte by byte while
// another workstation may be writing it. MoteurEchanges holds the work;
// TFechanges is its window.

#include "platform/archive/ziparchive.h"
#include "platform/db/databasefile.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class TDatamodule1;
class TDataModuleDib;

class MoteurEchanges {
public:
    MoteurEchanges(TDatamodule1 &dm, TDataModuleDib &dib) : m_dm(dm), m_dib(dib) {}

    /// Copies a database file (source, destination) through SQLite; throws
    /// db::DbError.
    using CopieBaseFn = std::function<void(const QString &, const QString &)>;

    /// Shows the progress text ("" clears it).
    std::function<void(const QString &)> Progression;
    /// Writes the archive (the zip writer of the platform; replaced by tests).
    std::function<bool(const QString &, const std::vector<archive::ZipEntry> &, QString *)> EcritArchive =
        [](const QString &zip, const std::vector<archive::ZipEntry> &fichiers, QString *erreur) {
            return archive::writeZip(zip, fichiers, erreur);
        };
    /// Copies each database of the backup and of the restore (db::copyDatabase;
    /// replaced by tests).
    CopieBaseFn CopieBase = db::copyDatabase;

    /// "Sauvegarde générale": asks the folder (and the name when the settings
    /// say so), closes both bases, writes the archive, reopens them. Only a
    /// written archive records the folder, the date of the backup and the
    /// audit line. True when the archive was written.
    bool SauvegardeGenerale();
    /// Writes the archive of the data files (FichiersASauvegarder): each is
    /// first copied through SQLite, so that the archive holds every row
    /// committed, also by another workstation, then the copies are zipped. A
    /// failure is told to the user and returns false; the archive is then
    /// not written.
    bool EnvoiDisque(const QString &EDNomdufichierDestination);
    /// The files of the backup, by the names they take in the archive: every
    /// ".vlq" and ".dib" of the application folder, and the open dossier
    /// (CheminBase) wherever it lies.
    static std::vector<archive::ZipEntry> FichiersASauvegarder();
    /// Name of the archive in the folder: "Velmaquorin.zip", or with the date
    /// and time to the minute when `avecDate`.
    static QString NomArchive(const QString &dossier, bool avecDate);
    /// True when the folder is the application folder.
    static bool EstDossierApplication(const QString &dossier);

    /// "Restituer": copies a chosen dossier file, or the dossier held by a
    /// backup archive of "Sauvegarde générale", into the folder of the open
    /// dossier after the confirmations, then reopens the open dossier.
    /// False when the window stays open (a confirmation refused, or a file
    /// that is not a sound dossier).
    bool Restitue();
    /// The restore offered when the dossier does not open because it is
    /// damaged (the dossier is closed): the same choice, checks and
    /// confirmations; a file that cannot be restored lets the user choose
    /// again. True when a file was restored.
    static bool RestitueDossierEndommage(const CopieBaseFn &copie = db::copyDatabase);
    /// True when the file is a sound dossier (RefusRestitution gives nothing).
    static bool EstUnDossier(const QString &chemin);
    /// Why the file cannot be restored, in French ("" when it can): it is not
    /// a dossier, or SQLite's integrity check finds it damaged.
    static QString RefusRestitution(const QString &chemin);
    /// Puts a copy of the dossier `source` at `cible`: the dossier it
    /// replaces is first copied beside it ("BKP" + yyyyMMddhhmm), its journal
    /// files are cleared, then the copy is written under a temporary name and
    /// renamed into place. Throws db::DbError with a French message, `cible`
    /// then being as it was. Returns the safety copy's path ("" when there
    /// was no dossier to replace).
    static QString RemplaceDossier(const QString &source, const QString &cible, const CopieBaseFn &copie);
    /// True when the file is a zip archive (by its first bytes).
    static bool EstUneArchive(const QString &chemin);
    /// Takes the dossier out of a backup archive into `travail`: the archive
    /// is extracted within bounds, every entry must be a plain file name, and
    /// the dossier is the one named as the open dossier, else the only one
    /// it holds, else the one the user names. Returns its path, or "" with
    /// `refus` set in French (nothing to restore).
    static QString DossierDeLArchive(const QString &zip, const QString &travail, QString &refus);

private:
    enum class FinRestitution { Annulee, Refusee, Faite, Echouee };
    /// The restore's dialogue and copy; `ferme` closes the dossier once the
    /// user has confirmed.
    static FinRestitution Restitution(const QString &depart, const std::function<void()> &ferme,
                                      const CopieBaseFn &copie);
    void Progres(const QString &texte)
    {
        if (Progression)
            Progression(texte);
    }
    TDatamodule1 &m_dm;
    TDataModuleDib &m_dib;
};

class TFechanges : public QDialog {
    Q_OBJECT
public:
    TFechanges(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent = nullptr);
    /// Opens the preferences on their backup page; unset, "Paramètres" is hidden.
    std::function<void()> Parametres;
    QLabel *LabelProgression;
    MoteurEchanges &Moteur() { return m_moteur; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    MoteurEchanges m_moteur;
    class QPushButton *m_parametres;
};
