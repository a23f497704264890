/*
 * Builds the dialog that colours a service: the services in the order given, the first
 * preselected, and a colour chooser with a button to a Qt colour dialog. The colour is held as a
 * BGR number, so it is converted through report's colorFromBgr and bgrFromColor for QColorDialog.
 * Colorier checks the modify right, calls ColorieService and keeps the dialog open while the user
 * wants to colour another service.
 */
#include "patients/wcolorierservice.h"

#include "data/globals.h"
#include "patients/choixcouleur.h"
#include "patients/services.h"
#include "platform/report/colors.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFcolorierservice::TFcolorierservice(TDatamodule1 &dm, const QStringList &services, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFcolorierservice"));
    setWindowTitle(QStringLiteral("Colorier un service"));
    auto *principal = new QVBoxLayout(this);
    auto *champs = new QFormLayout;
    CBService = new QComboBox(this);
    CBService->addItems(services);
    // An empty list leaves nothing chosen, which ColorierClick treats as the empty service.
    CBService->setCurrentIndex(services.isEmpty() ? -1 : 0);
    CBService->setMinimumContentsLength(30);
    champs->addRow(QStringLiteral("&Service :"), CBService);
    auto *couleur = new QHBoxLayout;
    CBCouleur = new ChoixCouleur(this);
    BtnAutreCouleur = new QPushButton(QStringLiteral("..."), this);
    BtnAutreCouleur->setToolTip(QStringLiteral("Autres couleurs"));
    BtnAutreCouleur->setMaximumWidth(32);
    couleur->addWidget(CBCouleur, 1);
    couleur->addWidget(BtnAutreCouleur);
    champs->addRow(QStringLiteral("Couleur :"), couleur);
    principal->addLayout(champs);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnColorier = new QPushButton(QStringLiteral("&Colorier"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnColorier);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);

    connect(BtnAutreCouleur, &QPushButton::clicked, this, [this] { AutreCouleur(); });
    connect(BtnColorier, &QPushButton::clicked, this, [this] { ui::execute([this] { ColorierClick(); }); });
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFcolorierservice::AutreCouleur()
{
    // The Qt dialog opens on the chooser's current colour.
    QColorDialog d(report::colorFromBgr(CBCouleur->valeur()), this);
    d.setObjectName(QStringLiteral("DialogueCouleur"));
    d.setWindowTitle(QStringLiteral("Couleur"));
    d.setOption(QColorDialog::DontUseNativeDialog);
    // On cancel, the chooser keeps its previous value.
    if (ui::ouvre(d) == QDialog::Accepted)
        CBCouleur->setValeur(report::bgrFromColor(d.currentColor()));
}

void TFcolorierservice::ColorierClick()
{
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    const QString choisi = CBService->currentIndex() < 0 ? QString() : CBService->currentText();
    ColorieService(m_dm, choisi, CBCouleur->valeur());
    // Answering yes leaves the dialog open with the same service and colour still chosen;
    // answering no closes it with accept.
    if (!ui::prompts().yesNo(QStringLiteral("Colorier un autre service ?")))
        accept();
}
