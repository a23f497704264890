/*
 * The print-options dialog: the constructor builds the printer list, the copy count, the two-sided
 * box and three buttons, and each showing resets the copies, refills the list and preselects a
 * row. Print, Preview or a double-click on a printer records the chosen row and name in
 * IndexImprimanteChoisie and NomImprimanteChoisie and accepts. The print-or-preview choice travels
 * in a hidden check box that apercu() reads once the dialog has closed. ImprimanteCible and the
 * two-sided box keep their state from one showing to the next.
 */
#include "print/common/printdialog.h"

#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFprintDialog::TFprintDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Impression"));

    auto *groupe = new QGroupBox(QStringLiteral("Imprimante"), this);
    auto *choix = new QLabel(QStringLiteral("Choix de l'imprimante :"), groupe);
    lprint = new QListWidget(groupe);
    lprint->setObjectName(QStringLiteral("lprint"));
    choix->setBuddy(lprint);
    auto *lg = new QVBoxLayout(groupe);
    lg->addWidget(choix);
    lg->addWidget(lprint);

    auto *lcopies = new QLabel(QStringLiteral("&Nombre de copies :"), this);
    copies = new QSpinBox(this);
    copies->setObjectName(QStringLiteral("copies"));
    copies->setRange(1, 200);
    lcopies->setBuddy(copies);
    CBrectoVerso = new QCheckBox(QStringLiteral("Recto / Verso"), this);
    CBrectoVerso->setObjectName(QStringLiteral("CBrectoVerso"));
    // Never shown; choisit checks or unchecks it so that apercu() can still answer after the
    // dialog is gone.
    CBapercu = new QCheckBox(this);
    CBapercu->setVisible(false);

    BitBtnPrint = new QPushButton(QStringLiteral("Imprimer"), this);
    BitBtnApercu = new QPushButton(QStringLiteral("Aperçu"), this);
    BitBtnClose = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtnPrint->setDefault(true);
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { choisit(false); });
    connect(BitBtnApercu, &QPushButton::clicked, this, [this] { choisit(true); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click acts as Print, so it goes through the same printer check as the button.
    connect(lprint, &QListWidget::itemDoubleClicked, this, [this] { choisit(false); });

    auto *lc = new QHBoxLayout;
    lc->addWidget(lcopies);
    lc->addWidget(copies);
    lc->addStretch();
    lc->addWidget(CBrectoVerso);
    auto *lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(BitBtnPrint);
    lb->addWidget(BitBtnApercu);
    lb->addWidget(BitBtnClose);
    auto *l = new QVBoxLayout(this);
    l->addWidget(groupe, 1);
    l->addLayout(lc);
    l->addLayout(lb);
    resize(420, 320);
}

void TFprintDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Active runs on every showing, so the list matches the printers installed now rather than
    // those at construction.
    Active();
}

void TFprintDialog::Active()
{
    copies->setValue(1);
    lprint->clear();
    const QStringList imprimantes = report::printBackend().printers();
    lprint->addItems(imprimantes);

    // Preselection chain: the caller's target, else Imprimantepardefaut, else the first listed
    // printer. The result is stored back, so the next showing starts from it.
    if (ImprimanteCible.isEmpty())
        ImprimanteCible = Imprimantepardefaut;
    if (ImprimanteCible.isEmpty() && !imprimantes.isEmpty())
        ImprimanteCible = imprimantes.first();

    // A target "HP" does not match a listed "hp". The chain then tries the application's printer,
    // then row 0. With an empty list choisie stays -1 and no row is current.
    int choisie = imprimantes.indexOf(ImprimanteCible);   // exact, letter case included
    if (choisie < 0)
        choisie = imprimantes.indexOf(report::applicationPrinter());
    if (choisie < 0 && !imprimantes.isEmpty())
        choisie = 0;
    lprint->setCurrentRow(choisie);
    lprint->setFocus();
}

void TFprintDialog::choisit(bool apercu)
{
    const int ligne = lprint->currentRow();
    // A preview may go ahead with no printer selected, but printing may not. The warning tells an
    // empty list apart from a list with nothing selected.
    if (ligne < 0 && !apercu) {
        ui::prompts().warning(lprint->count() == 0 ? QStringLiteral("Aucune imprimante n'est installée.")
                                                   : QStringLiteral("Choisissez une imprimante."));
        return;
    }
    CBapercu->setChecked(apercu);
    IndexImprimanteChoisie = ligne;
    // For a preview with no row, the index is -1 and the name is empty.
    NomImprimanteChoisie = ligne >= 0 ? lprint->item(ligne)->text() : QString();
    accept();
}

bool TFprintDialog::apercu() const { return CBapercu->isChecked(); }
bool TFprintDialog::rectoVerso() const { return CBrectoVerso->isChecked(); }
int TFprintDialog::nombreCopies() const { return copies->value(); }
