/*
 * Runs the study send through the UI runner and then announces the result, and builds the small
 * window whose single button starts that send and then closes. EnvoieEtude wraps EnvoiFtpEtude in
 * ui::execute. When the runner reports a failure, the function returns before AnnonceEnvoiEtude,
 * so no default-constructed result is ever announced. The window keeps the data module by
 * reference for its click.
 */
#include "studies/envoietude.h"

#include "data/datamodule1.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "studies/cadresetude.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void EnvoieEtude(TDatamodule1 &dm, ModeEnvoiEtude mode)
{
    ResultatEnvoiEtude r;
    if (!ui::execute([&] { r = EnvoiFtpEtude(dm); }))
        return;   // told by the runner
    AnnonceEnvoiEtude(r, mode);
}

TFEtudeEnvoi::TFEtudeEnvoi(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFEtudeEnvoi"));
    setWindowTitle(QStringLiteral("Envoi de l'étude"));
    auto *v = new QVBoxLayout(this);
    QWidget *barre = etude::BarreHaut(this, QStringLiteral("Envoi de l'étude vers URPS"), &BtnFermer);
    // The title label is looked up by the object name that BarreHaut gives it.
    LabelTitre = barre->findChild<QLabel *>(QStringLiteral("LTitre"));
    v->addWidget(barre);
    BtnEnvoi = new QPushButton(QStringLiteral("Cliquez ici pour envoyer l'étude "), this);
    BtnEnvoi->setObjectName(QStringLiteral("BtnEnvoi"));
    BtnEnvoi->setMinimumHeight(60);
    v->addWidget(BtnEnvoi);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnEnvoi, &QPushButton::clicked, this, &TFEtudeEnvoi::EnvoiClick);
    resize(420, 140);
}

void TFEtudeEnvoi::EnvoiClick()
{
    EnvoieEtude(m_dm, ModeEnvoiEtude::Explicite);
    // The window closes whatever the outcome was, because EnvoieEtude has already told the user.
    accept();
}

void OuvreEtudeEnvoi(TDatamodule1 &dm, QWidget *parent)
{
    TFEtudeEnvoi w(dm, parent);
    ui::ouvre(w);
}
