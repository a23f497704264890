#pragma once
// The dossier chooser "Gestion Multi dossiers": the logic of the legacy
// single-dossier file, of new dossiers made from the template and of the
// deletion of a dossier, and the window that picks the dossier to open.
// A dossier is any ".vlq" file, in any folder.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;

class ChoixDossier {
public:
    /// The dossier in use, which may not be deleted (empty: none).
    QString DossierEnCours;

    /// The legacy file "velmaquorinbase.mdb" of the application folder becomes
    /// "velmaquorinbase.vlq" (never replacing an existing dossier of that name).
    /// False when the copy failed: the program cannot go on.
    bool MiseAJourAncienneBase();

    /// The file name of a new dossier: the typed name with ".vlq" unless it
    /// already ends with ".vlq" (any case).
    static QString NomDeFichier(const QString &nom);

    /// "Créer un dossier" in the folder: asks the name, clears journal files
    /// left under that name and copies the template. The path of the new
    /// dossier, or empty when nothing was created.
    QString CreeDossier(const QString &dossier);

    /// "Supprimer": three confirmations, then the file and its journal files
    /// are deleted. True when deleted.
    bool SupprimeDossier(const QString &chemin);
};

class TFChoixdossier : public QDialog {
    Q_OBJECT
public:
    /// The chooser showing the application folder; `enCours` is the dossier
    /// in use (refused for deletion).
    explicit TFChoixdossier(const QString &enCours = QString(), QWidget *parent = nullptr);

    /// Shows the folder's sub-folders and ".vlq" files.
    void ChangeDossier(const QString &dossier);
    QString DossierAffiche() const { return m_dossier; }
    /// Selects a file of the list by name; false when absent.
    bool SelectionneFichier(const QString &nom);

    void Ouvrir();
    void Creer();
    void Supprimer();

    QComboBox *DriveComboBox1;
    QListWidget *DirectoryListBox1;
    QLabel *LabelDossier;
    QListWidget *FileListBox1;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void RemplitFichiers();
    ChoixDossier m_logique;
    QString m_dossier;
    bool m_active = false;
};
