/*
 * Shows the archived PDF plans of one month, for every patient or for one, from the folder given
 * by DossierArchivesPdf. The state is m_mois and the patient chosen in CBPatient. Afficher
 * rebuilds the list and the status bar from FichiersArchives with that state. The month arrows
 * change m_mois, and then AfficheMois copies it into the combo and the year field. While that
 * happens, m_remplissage makes ChoixMois ignore the changes. Purger deletes exactly the files
 * listed and then re-reads the folder.
 */
#include "patients/wconsultationarchive.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/routines.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

TFconsultationArchive::TFconsultationArchive(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
    : QDialog(parent), m_dossier(DossierArchivesPdf())
{
    setObjectName(QStringLiteral("TFconsultationArchive"));
    setWindowTitle(QStringLiteral("Consultation des archives des piluliers"));
    setMinimumSize(880, 400);

    auto *principal = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BtnPurger = new QPushButton(QStringLiteral("Purger"), this);
    haut->addWidget(BtnFermer);
    haut->addWidget(BtnPurger);
    haut->addStretch();
    principal->addLayout(haut);

    auto *choix = new QHBoxLayout;
    BtnPrecedent = new QToolButton(this);
    BtnPrecedent->setArrowType(Qt::LeftArrow);
    BtnPrecedent->setToolTip(QStringLiteral("Mois précédent"));
    CBMois = new QComboBox(this);
    CBMois->addItems(MoisArchives());
    EAnnee = new QLineEdit(this);
    EAnnee->setReadOnly(true);
    // The read-only year field is wide enough for five digits plus a margin.
    EAnnee->setFixedWidth(EAnnee->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    BtnSuivant = new QToolButton(this);
    BtnSuivant->setArrowType(Qt::RightArrow);
    BtnSuivant->setToolTip(QStringLiteral("Mois suivant"));
    CBPatient = new QComboBox(this);
    CBPatient->setMinimumContentsLength(40);
    CBPatient->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BtnAfficher = new QPushButton(QStringLiteral("Afficher"), this);
    choix->addWidget(BtnPrecedent);
    choix->addWidget(new QLabel(QStringLiteral("Mois"), this));
    choix->addWidget(CBMois);
    choix->addWidget(new QLabel(QStringLiteral("Année"), this));
    choix->addWidget(EAnnee);
    choix->addWidget(BtnSuivant);
    choix->addSpacing(16);
    choix->addWidget(new QLabel(QStringLiteral("Sélection d'un patient :"), this));
    choix->addWidget(CBPatient, 1);
    choix->addWidget(BtnAfficher);
    principal->addLayout(choix);

    Liste = new QListWidget(this);
    Liste->setViewMode(QListView::ListMode);
    Liste->setFlow(QListView::TopToBottom);
    Liste->setWrapping(true);
    Liste->setResizeMode(QListView::Adjust);
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    principal->addWidget(Liste, 1);
    Barre = new QStatusBar(this);
    Barre->setSizeGripEnabled(false);
    principal->addWidget(Barre);

    // Today's month; every patient of the dossier.
    const QDate aujourdhui = rtl::toDate(rtl::clock().today());
    // Starts on the clock's current year and month.
    m_mois = {aujourdhui.year(), aujourdhui.month()};
    m_patients = PatientsArchives(dm.ADOConnection1);
    m_remplissage = true;
    for (const PatientArchive &p : m_patients)
        CBPatient->addItem(p.libelle, p.noPatient);
    // Index 0 is kept when noPatient is 0 or is not in the list.
    int choisi = 0;
    for (size_t i = 0; i < m_patients.size(); ++i)
        if (noPatient != 0 && m_patients[i].noPatient == noPatient)
            choisi = int(i);
    CBPatient->setCurrentIndex(choisi);
    AfficheMois();
    // The flag is cleared before the first Afficher, so later changes made by the user are
    // handled.
    m_remplissage = false;
    Afficher();

    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPurger, &QPushButton::clicked, this, [this] { ui::execute([this] { Purger(); }); });
    connect(BtnAfficher, &QPushButton::clicked, this, [this] { Afficher(); });
    connect(BtnPrecedent, &QToolButton::clicked, this, [this] { MoisPrecedent(); });
    connect(BtnSuivant, &QToolButton::clicked, this, [this] { MoisSuivant(); });
    connect(CBMois, &QComboBox::activated, this, [this](int index) { ChoixMois(index); });
    // Changing the patient re-reads the list through ChoixMois with the month already shown.
    connect(CBPatient, &QComboBox::activated, this, [this] { ChoixMois(CBMois->currentIndex()); });
    connect(Liste, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { ui::execute([&] { OuvreFichier(item->text()); }); });
}

void TFconsultationArchive::Ouvre(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
{
    ui::execute([&] {
        TFconsultationArchive w(dm, noPatient, parent);
        ui::ouvre(w);
    });
}

qint64 TFconsultationArchive::PatientChoisi() const
{
    // With no item selected, 0 is returned, which means every patient.
    return CBPatient->currentIndex() < 0 ? 0 : CBPatient->currentData().toLongLong();
}

QStringList TFconsultationArchive::Fichiers() const
{
    QStringList l;
    for (int i = 0; i < Liste->count(); ++i)
        l << Liste->item(i)->text();
    return l;
}

void TFconsultationArchive::AfficheMois()
{
    // The previous value of the flag is restored instead of clearing it, so a call made while the
    // constructor fills the widgets keeps the flag set.
    const bool avant = m_remplissage;
    m_remplissage = true;
    // Months 1 to 12 map to combo indexes 0 to 11: March, m_mois.mois 3, selects index 2.
    CBMois->setCurrentIndex(m_mois.mois - 1);
    EAnnee->setText(QString::number(m_mois.annee));
    m_remplissage = avant;
}

void TFconsultationArchive::ChoixMois(int index)
{
    if (m_remplissage)
        return;
    // Only the month changes; the year shown is kept.
    m_mois.mois = index + 1;
    Afficher();
}

void TFconsultationArchive::MoisPrecedent()
{
    m_mois = m_mois.precedent();
    AfficheMois();
    Afficher();
}

void TFconsultationArchive::MoisSuivant()
{
    m_mois = m_mois.suivant();
    AfficheMois();
    Afficher();
}

void TFconsultationArchive::Afficher()
{
    Liste->clear();
    const QFileIconProvider icones;
    const QDir d(m_dossier);
    const QStringList fichiers = FichiersArchives(m_dossier, m_mois, PatientChoisi());
    for (const QString &nom : fichiers)
        new QListWidgetItem(icones.icon(QFileInfo(d.filePath(nom))), nom, Liste);
    // 1 gives "1 archive"; 0 and 5 give "0 archives" and "5 archives".
    Barre->showMessage(fichiers.size() == 1 ? QStringLiteral("1 archive")
                                            : QStringLiteral("%1 archives").arg(fichiers.size()));
}

void TFconsultationArchive::OuvreFichier(const QString &nom)
{
    const QString chemin = QDir(m_dossier).filePath(nom);
    if (!ui::opener().open(chemin))
        throw std::runtime_error(QStringLiteral("L'archive « %1 » n'a pas pu être ouverte : aucun programme de ce "
                                                "poste ne lit les documents PDF.")
                                     .arg(QDir::toNativeSeparators(chemin))
                                     .toStdString());
}

void TFconsultationArchive::Purger()
{
    // Without the modify right, the click only beeps.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    // The list shown is what gets purged, not a new read of the folder.
    const QStringList fichiers = Fichiers();
    if (fichiers.isEmpty())
        return;
    if (!ui::prompts().yesNo(
            QStringLiteral("Voulez vous supprimer toutes les archives affichées dans le tableau ci-dessous ?")))
        return;
    // The list shows what is left, whether the purge ends or stops.
    struct Relit {
        TFconsultationArchive *w;
        ~Relit() { w->Afficher(); }
    } relit{this};
    PurgeArchives(m_dossier, fichiers);
}
