/*
 * Builds the "Echange de patients" dialog and drives it. Rechercher asks for a file and
 * OuvreSource opens it in m_source. Remplit then lists the source's patients, one grid row per
 * entry of m_source.patients(), in that order. Selection maps the selected rows back to source
 * keys by row index, so the grid has to stay in step with that list. Importer hands the keys and
 * the two check boxes to m_source.importe, and done releases the source on each way the dialog
 * ends.
 */
#include "patients/wfechangepatient.h"

#include "data/globals.h"
#include "platform/ui/commande.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TFechangePatient::TFechangePatient(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFechangePatient"));
    setWindowTitle(QStringLiteral("Echange de patients"));
    auto *principal = new QVBoxLayout(this);

    auto *base = new QGroupBox(QStringLiteral("Choix de la base"), this);
    auto *lBase = new QVBoxLayout(base);
    auto *texte = new QLabel(QStringLiteral("Afin de recopier des patients d'une autre base vers la base actuellement "
                                            "ouverte, choisissez ci dessous la base dans laquelle il faut aller les "
                                            "chercher :"),
                             base);
    texte->setWordWrap(true);
    lBase->addWidget(texte);
    auto *ligne = new QHBoxLayout;
    BtnRechercher = new QPushButton(QStringLiteral("Rechercher dans la base"), base);
    EChemin = new QLineEdit(base);
    // Read-only, because the path only ever comes from OuvreSource. Importer also treats an empty
    // box as "no source".
    EChemin->setReadOnly(true);
    ligne->addWidget(BtnRechercher);
    ligne->addWidget(EChemin, 1);
    lBase->addLayout(ligne);
    principal->addWidget(base);

    auto *choix = new QGroupBox(QStringLiteral("Choix des patients"), this);
    auto *lChoix = new QVBoxLayout(choix);
    Grille = new QTableWidget(0, 3, choix);
    Grille->setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("Service")});
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click selects one row, Ctrl+click adds or removes one.
    Grille->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are not editable, so row i always shows patients()[i] as Remplit put it there.
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->hide();
    Grille->verticalHeader()->setDefaultSectionSize(22);
    Grille->setColumnWidth(0, 164);
    Grille->setColumnWidth(1, 140);
    Grille->horizontalHeader()->setStretchLastSection(true);
    lChoix->addWidget(Grille, 1);
    CBTraitements = new QCheckBox(QStringLiteral("Importer aussi leurs traitements"), choix);
    CBTraitements->setChecked(true);
    CBServiceChambre = new QCheckBox(QStringLiteral("Recopier aussi service et chambre"), choix);
    CBServiceChambre->setChecked(true);
    lChoix->addWidget(CBTraitements);
    lChoix->addWidget(CBServiceChambre);
    principal->addWidget(choix, 1);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnImporter = new QPushButton(QStringLiteral("&Importer ces patients dans la base actuelle"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnImporter);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);
    resize(620, 520);

    connect(BtnRechercher, &QPushButton::clicked, this, [this] { Rechercher(); });
    connect(BtnImporter, &QPushButton::clicked, this, [this] { ui::execute([this] { Importer(); }); });
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFechangePatient::Rechercher()
{
    const auto chemin = ui::fileDialogs().openFile(QStringLiteral("Choix de la base"), RepApplication,
                                                   QStringLiteral("Bases velmaquorin (*.vlq)"));
    // A cancelled file dialog leaves the current source and grid untouched.
    if (!chemin)
        return;
    OuvreSource(*chemin);
}

void TFechangePatient::OuvreSource(const QString &chemin)
{
    EChemin->setText(chemin);
    try {
        m_source.ouvre(chemin);
    } catch (...) {
        // Emptying the box makes a later Importer return at once, even if m_source still reports
        // an open file.
        EChemin->clear();
        Remplit();
        ui::prompts().warning(QStringLiteral("Erreur d'ouverture de la base. Lecture impossible"));
        return;
    }
    Remplit();
}

void TFechangePatient::Remplit()
{
    // The old selection is dropped before the rows go, so Selection cannot return keys from the
    // former list.
    Grille->clearSelection();
    Grille->setRowCount(0);
    const auto &patients = m_source.patients();
    // The row count equals the list size, which keeps the row-to-index mapping in Selection within
    // range.
    Grille->setRowCount(int(patients.size()));
    for (int i = 0; i < int(patients.size()); ++i) {
        const PatientSource &p = patients[size_t(i)];
        Grille->setItem(i, 0, new QTableWidgetItem(p.nom));
        Grille->setItem(i, 1, new QTableWidgetItem(p.prenom));
        Grille->setItem(i, 2, new QTableWidgetItem(p.service));
    }
}

QList<qint64> TFechangePatient::Selection() const
{
    QList<int> lignes;
    for (const QModelIndex &i : Grille->selectionModel()->selectedRows())
        lignes << i.row();
    // selectedRows comes in no set order. Sorting gives grid order: rows 4 then 1 selected yield
    // the keys of patients[1] then patients[4].
    std::sort(lignes.begin(), lignes.end());
    QList<qint64> nos;
    for (int r : lignes)
        nos << m_source.patients()[size_t(r)].noPatient;
    return nos;
}

void TFechangePatient::Importer()
{
    // Without a source that opened successfully, the click does nothing.
    if (EChemin->text().isEmpty() || !m_source.ouvert())
        return;
    const QList<qint64> choisis = Selection();
    if (choisis.isEmpty())
        return;
    // Without the modify right there is only a beep, and no confirmation is asked.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    // A "no" keeps the dialog open with the selection as it was.
    if (!ui::prompts().yesNo(QStringLiteral("Confirmation ?")))
        return;
    m_source.importe(m_dm, choisis, CBTraitements->isChecked(), CBServiceChambre->isChecked());
    // accept is reached only if importe returns. If it throws, the dialog stays open.
    accept();
}

void TFechangePatient::done(int r)
{
    // However the window closes, the other file is let go.
    m_source.ferme();
    QDialog::done(r);
}
