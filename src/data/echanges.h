#pragma once
// "Echange du dossier": the backup of every data file of the application
// folder (the dossiers ".vlq" and the drug base ".dib") into one zip archive,
// and the restore of one dossier file from a copy. MoteurEchanges holds the
// work; TFechanges is its window.

#include "platform/archive/ziparchive.h"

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

    /// Shows the progress text ("" clears it).
    std::function<void(const QString &)> Progression;
    /// Writes the archive (the zip writer of the platform; replaced by tests).
    std::function<bool(const QString &, const std::vector<archive::ZipEntry> &, QString *)> EcritArchive =
        [](const QString &zip, const std::vector<archive::ZipEntry> &fichiers, QString *erreur) {
            return archive::writeZip(zip, fichiers, erreur);
        };

    /// "Sauvegarde générale": asks the folder (and the name when the settings
    /// say so), closes both bases, writes the archive, reopens them. Only a
    /// written archive records the folder, the date of the backup and the
    /// audit line. True when the archive was written.
    bool SauvegardeGenerale();
    /// Writes the archive of the application folder's ".vlq" and ".dib"
    /// files; a failure is told to the user and returns false.
    bool EnvoiDisque(const QString &EDNomdufichierDestination);
    /// Name of the archive in the folder: "Velmaquorin.zip", or with the date
    /// and time to the minute when `avecDate`.
    static QString NomArchive(const QString &dossier, bool avecDate);
    /// True when the folder is the application folder.
    static bool EstDossierApplication(const QString &dossier);

    /// "Restituer": copies a chosen dossier file into the folder of the open
    /// dossier after the confirmations, then reopens the open dossier.
    /// False when the window stays open (a confirmation refused, or a file
    /// that is not a dossier).
    bool Restitue();
    /// True when the file is a dossier (a database holding the dossier tables).
    static bool EstUnDossier(const QString &chemin);

private:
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
