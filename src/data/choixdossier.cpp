/*
 * Runs the multi-dossier chooser: a dialog that browses drives and folders, lists the ".vlq"
 * dossier files of the folder shown, and lets the user open, create or delete one. The dialog
 * holds the widgets and the folder shown (m_dossier). The file work goes through ChoixDossier
 * (m_logique), which speaks to the user through ui::prompts and knows the dossier in use. On the
 * first show, the legacy ".mdb" file beside the application is carried over before the list is
 * filled. Ouvrir stores CheminBase and accepts.
 */
#include "data/choixdossier.h"

#include "data/fichiers.h"
#include "data/globals.h"
#include "data/routines.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/databasefile.h"
#include "platform/ui/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The extension of every listed dossier, compared without case, so "Base.VLQ" is listed and
// NomDeFichier leaves it as it is.
const QString kExtension = QStringLiteral(".vlq");
const QString kEchecInit = QStringLiteral("Impossible d'initialiser la base, fonctionnement impossible");

// Two paths name one file when their canonical paths match, so another spelling or a link to the
// same file compares equal. A path that does not exist has an empty canonical path and never
// matches.
bool MemeFichier(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

// Returns false only when the old file could not be turned into a writable new one. No old file,
// or both files present, lets the dialog go on.
bool ChoixDossier::MiseAJourAncienneBase()
{
    const QString ancien = TrouveFichier(RepApplication, QStringLiteral("velmaquorinbase.mdb"));
    if (!QFileInfo(ancien).isFile())
        return true;
    const QString nouveau = TrouveFichier(RepApplication, QStringLiteral("velmaquorinbase.vlq"));
    if (QFileInfo::exists(nouveau)) {
        // Both files: the dossier already in use is kept, the old file left for the user to look at.
        ui::prompts().warning(QStringLiteral("Le dossier %1 existe déjà : l'ancien fichier %2 n'est pas repris.")
                                  .arg(QDir::toNativeSeparators(nouveau), QDir::toNativeSeparators(ancien)));
        return true;
    }
    ui::prompts().warning(QStringLiteral("Mise à jour"));
    // The partial new file is removed on failure, so the next start finds no new file and copies
    // again from the old one.
    if (!CopieFichier(ancien, nouveau) || !RetireLectureSeule(nouveau)) {
        QFile::remove(nouveau);
        ui::prompts().error(kEchecInit);
        return false;
    }
    // The new dossier is already in place, so a failed removal is only reported; the next start
    // then finds both files and keeps the new one.
    if (!QFile::remove(ancien))
        ui::prompts().error(QStringLiteral("Impossible de supprimer l'ancien fichier"));
    return true;
}

// For example, "Pharma" gives "Pharma.vlq", and "Pharma.VLQ" comes back unchanged.
QString ChoixDossier::NomDeFichier(const QString &nom)
{
    if (nom.endsWith(kExtension, Qt::CaseInsensitive))
        return nom;
    return nom + kExtension;
}

QString ChoixDossier::CreeDossier(const QString &dossier)
{
    const auto saisi = ui::prompts().inputBox(QStringLiteral("Création d'une nouvelle base"),
                                              QStringLiteral("Taper son nom"));
    // An empty optional means the user cancelled, which ends the creation without a message.
    if (!saisi)
        return QString();
    // Input made only of spaces still yields ".vlq" here, hence the separate test on the trimmed
    // input below.
    const QString nom = NomDeFichier(saisi->trimmed());
    // A plain file name only: nothing written outside the folder shown.
    if (saisi->trimmed().isEmpty() || !archive::isPlainFileName(nom) || nom.contains(QLatin1Char(':'))) {
        ui::prompts().error(QStringLiteral("Nom de dossier incorrect : « %1 »").arg(*saisi));
        return QString();
    }
    const QString cible = QDir(dossier).filePath(nom);
    if (QFileInfo::exists(cible)) {
        ui::prompts().error(QStringLiteral("Ce nom de base existe déjà. Création impossible"));
        return QString();
    }
    // The template follows the country: the Belgian base, or the empty base for France or no
    // country code. Any other country leaves modele empty, and creation fails with the
    // initialisation error.
    QString modele;
    if (BaseBelgique)
        modele = TrouveFichier(RepApplication, QStringLiteral("BaseBelgique.mdb"));
    else if (CodePays.isEmpty() || CodePays == QStringLiteral("FRA"))
        modele = TrouveFichier(RepApplication, QStringLiteral("BaseVide.mdb"));
    // Journal files left beside a deleted dossier of that name belong to it:
    // SQLite would play them into the new one.
    if (modele.isEmpty() || !db::removeJournalFiles(cible) || !CopieFichier(modele, cible) ||
        !RetireLectureSeule(cible)) {
        ui::prompts().error(kEchecInit);
        return QString();
    }
    // Full path of the new file; every cancel or failure above returns an empty string instead.
    return cible;
}

bool ChoixDossier::SupprimeDossier(const QString &chemin)
{
    // The dossier in use cannot be deleted, and the canonical comparison also catches it under
    // another spelling.
    if (!DossierEnCours.isEmpty() && MemeFichier(chemin, DossierEnCours)) {
        ui::prompts().error(QStringLiteral("Ce dossier est celui en cours d'utilisation : suppression impossible"));
        return false;
    }
    ui::Prompts &p = ui::prompts();
    // Three yes/no confirmations in a row; a no at any of them leaves the file untouched.
    if (!p.yesNo(QStringLiteral("Voulez vous supprimer le dossier ") + QDir::toNativeSeparators(chemin) +
                 QStringLiteral(" ?")))
        return false;
    p.beep();
    if (!p.yesNo(QStringLiteral("ATTENTION ! L'opération ne peut pas être annulée, confirmez vous ?")))
        return false;
    p.beep();
    if (!p.yesNo(QStringLiteral("Dernier avertissement, confirmez vous la suppression ?")))
        return false;
    if (!QFile::remove(chemin)) {
        p.error(QStringLiteral("Impossible de supprimer cette base"));
        return false;
    }
    // Its journal files go with it: a dossier created later under the same
    // name must not receive its rows.
    db::removeJournalFiles(chemin);
    return true;
}

TFChoixdossier::TFChoixdossier(const QString &enCours, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FChoixdossier"));
    setWindowTitle(QStringLiteral("Gestion Multi dossiers"));
    m_logique.DossierEnCours = enCours;

    // Each drive shows its native path and keeps the Qt path as item data, which is what
    // ChangeDossier receives.
    DriveComboBox1 = new QComboBox(this);
    for (const QFileInfo &d : QDir::drives())
        DriveComboBox1->addItem(QDir::toNativeSeparators(d.absoluteFilePath()), d.absoluteFilePath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    LabelDossier = new QLabel(this);
    LabelDossier->setWordWrap(true);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));

    auto *ouvrir = new QPushButton(QStringLiteral("&Ouvrir"), this);
    ouvrir->setObjectName(QStringLiteral("BtnOuvrir"));
    ouvrir->setDefault(true);
    auto *creer = new QPushButton(QStringLiteral("Créer un dossier"), this);
    creer->setObjectName(QStringLiteral("BtnCreer"));
    auto *supprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    supprimer->setObjectName(QStringLiteral("BtnSupprimer"));
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("BtnFermer"));

    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int i) { ChangeDossier(DriveComboBox1->itemData(i).toString()); });
    // Folder entries are names relative to m_dossier; ".." resolves to the parent, which
    // ChangeDossier then cleans.
    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *it) { ChangeDossier(QDir(m_dossier).absoluteFilePath(it->text())); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { Ouvrir(); });
    connect(ouvrir, &QPushButton::clicked, this, &TFChoixdossier::Ouvrir);
    connect(creer, &QPushButton::clicked, this, &TFChoixdossier::Creer);
    connect(supprimer, &QPushButton::clicked, this, &TFChoixdossier::Supprimer);
    // "Fermer" ends the program: the caller stops on any result but OK.
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *gauche = new QVBoxLayout;
    gauche->addWidget(DriveComboBox1);
    gauche->addWidget(LabelDossier);
    gauche->addWidget(DirectoryListBox1, 1);
    auto *milieu = new QVBoxLayout;
    milieu->addWidget(FileListBox1, 1);
    milieu->addWidget(ouvrir);
    auto *cote = new QVBoxLayout;
    auto *texte = new QLabel(QStringLiteral("Sélectionner le dossier à ouvrir"), this);
    texte->setWordWrap(true);
    cote->addWidget(texte);
    cote->addSpacing(12);
    cote->addWidget(creer);
    cote->addWidget(supprimer);
    cote->addStretch();
    cote->addWidget(fermer);
    auto *l = new QHBoxLayout(this);
    l->addLayout(gauche, 2);
    l->addLayout(milieu, 2);
    l->addLayout(cote, 1);
    resize(640, 380);

    // Starts in the application folder, or in the current folder when that one is unknown.
    ChangeDossier(RepApplication.isEmpty() ? QDir::currentPath() : RepApplication);
}

void TFChoixdossier::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_active limits the migration and the first fill to the first show; later shows change
    // nothing.
    if (m_active)
        return;
    m_active = true;
    // Activation: the legacy file first; its failed copy ends the program.
    if (!m_logique.MiseAJourAncienneBase()) {
        // The reject is queued to the event loop instead of being called during showEvent, so the
        // dialog closes after its show has finished.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    RemplitFichiers();
    FileListBox1->setFocus();
}

void TFChoixdossier::ChangeDossier(const QString &dossier)
{
    QDir d(dossier);
    // A folder that does not exist leaves the folder shown and both lists unchanged.
    if (!d.exists())
        return;
    // cleanPath folds ".." away so the label shows the real folder, for example "C:/a/b/.."
    // becomes "C:/a".
    m_dossier = QDir::cleanPath(d.absolutePath());
    LabelDossier->setText(QDir::toNativeSeparators(m_dossier));
    DirectoryListBox1->clear();
    // A root gets no ".." entry, since it has no parent to climb to.
    if (!d.isRoot())
        DirectoryListBox1->addItem(QStringLiteral(".."));
    QFileIconProvider icones;
    for (const QFileInfo &f : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        DirectoryListBox1->addItem(new QListWidgetItem(icones.icon(QFileIconProvider::Folder), f.fileName()));
    RemplitFichiers();
}

void TFChoixdossier::RemplitFichiers()
{
    FileListBox1->clear();
    QDir d(m_dossier);
    QFileIconProvider icones;
    for (const QFileInfo &f : d.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (f.fileName().endsWith(kExtension, Qt::CaseInsensitive))
            FileListBox1->addItem(new QListWidgetItem(icones.icon(QFileIconProvider::File), f.fileName()));
    // The first file is selected so that Ouvrir and Supprimer act without a click. An empty list
    // leaves no current item, and both then do nothing.
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
}

bool TFChoixdossier::SelectionneFichier(const QString &nom)
{
    // MatchFixedString compares without case, so the created name is found whatever case the
    // listing shows.
    const auto trouves = FileListBox1->findItems(nom, Qt::MatchFixedString);
    if (trouves.isEmpty())
        return false;
    FileListBox1->setCurrentItem(trouves.first());
    return true;
}

void TFChoixdossier::Ouvrir()
{
    QListWidgetItem *it = FileListBox1->currentItem();
    if (!it)
        return;
    // CheminBase is the result the caller reads after the dialog is accepted.
    CheminBase = QDir(m_dossier).filePath(it->text());
    accept();
}

void TFChoixdossier::Creer()
{
    const QString cree = m_logique.CreeDossier(m_dossier);
    // The list is refilled even after a cancel or a failure, and the new file is selected only
    // when one was created.
    RemplitFichiers();
    if (!cree.isEmpty())
        SelectionneFichier(QFileInfo(cree).fileName());
}

void TFChoixdossier::Supprimer()
{
    QListWidgetItem *it = FileListBox1->currentItem();
    if (!it)
        return;
    m_logique.SupprimeDossier(QDir(m_dossier).filePath(it->text()));
    // Refilled whatever the answer; a deleted file leaves the list, and the selection goes back to
    // the first row.
    RemplitFichiers();
}
