/*
 * Runs the drug base update from one dialog. The constructor reads the current base's date when
 * the drug base is open and lays out the question, version, download box, progress line and bar.
 * BtnMajClick confirms, makes sure the dossier and the drug base are open, downloads the archive
 * when the box is ticked with a progress callback that can stop it, then runs the update with its
 * own progress and trace callbacks and shows the new date. m_enCours and m_annule are shared
 * between that click and the Annuler button.
 */
#include "drugs/wmajmedoc.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "drugs/majmedoc.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFmajMedoc::TFmajMedoc(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dib(dib)
{
    setObjectName(QStringLiteral("TFmajMedoc"));
    setWindowTitle(QStringLiteral("Mise à jour médicaments"));
    auto *v = new QVBoxLayout(this);
    LabelQuestion = new QLabel(QStringLiteral("Voulez vous effectuer la mise à jour du fichier \"Médicaments\" ?"), this);
    QFont f = LabelQuestion->font();
    f.setBold(true);
    LabelQuestion->setFont(f);
    v->addWidget(LabelQuestion);
    QString date;
    // With the drug base closed the date stays empty and the label ends at "du : ".
    if (m_dib.Ouverte())
        ui::execute([&] { date = MiseAJourMedicaments::DateBase(m_dib.ADOMyConnection); });
    LabelVersion = new QLabel(QStringLiteral("Vous disposez de la version du : ") + date, this);
    v->addWidget(LabelVersion);
    CBTelechargement = new QCheckBox(
        QStringLiteral("Téléchargement de la dernière version de la base (Connexion internet requise)"), this);
    CBTelechargement->setChecked(true);
    v->addWidget(CBTelechargement);
    LabelProgression = new QLabel(this);
    v->addWidget(LabelProgression);
    Progression = new QProgressBar(this);
    Progression->setRange(0, 100);
    Progression->setValue(0);
    v->addWidget(Progression);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnMaj = new QPushButton(QStringLiteral("Mettre à jour"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnMaj);
    boutons->addWidget(BtnAnnuler);
    v->addLayout(boutons);
    connect(BtnMaj, &QPushButton::clicked, this, &TFmajMedoc::BtnMajClick);
    // During the download "Annuler" stops it; otherwise it closes the window.
    connect(BtnAnnuler, &QPushButton::clicked, this, [this] {
        // m_enCours is true only while the download runs; m_annule is what the download callback
        // reads.
        if (m_enCours)
            m_annule = true;
        else
            done(2);
    });
    resize(560, 200);
}

void TFmajMedoc::BtnMajClick()
{
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous la mise à jour de la base  ?")))
        return;
    // The drug base is opened here when it is not yet; the dossier must already be open.
    if (!m_dm.Ouverte() || !(m_dib.Ouverte() || m_dib.Ouvre_Mybase())) {
        ui::prompts().warning(QStringLiteral("La mise à jour demande un dossier et la base de médicaments ouverts."));
        return;
    }
    MiseAJourMedicaments maj(m_dm.ADOConnection1, m_dib.ADOMyConnection, RepApplication);
    maj.progression = [this](const QString &texte, int position, int maximum) {
        LabelProgression->setText(texte);
        // qMax keeps the range at least 0..1, so a maximum of 0 shows an empty bar rather than
        // Qt's busy indicator of a 0..0 range.
        Progression->setRange(0, qMax(maximum, 1));
        Progression->setValue(maximum > 0 ? position : 0);
        // Processing events repaints the window during the long work and lets a click on Annuler
        // through.
        QApplication::processEvents();
    };
    m_enCours = true;
    m_annule = false;
    BtnMaj->setEnabled(false);
    if (CBTelechargement->isChecked()) {
        const QString url = MiseAJourMedicaments::AdresseArchive();
        setWindowTitle(QStringLiteral("Téléchargment ..."));
        LabelProgression->setText(QStringLiteral("Téléchargement : VelmaquorinBase.zip"));
        maj.progressionTelechargement = [this](qint64 fait, qint64 total) {
            Progression->setRange(0, 1000);
            // Progress in thousandths: 3 MB done of 12 MB gives 250; an unknown total of 0 leaves
            // the bar at 0. The product is computed in qint64.
            Progression->setValue(total > 0 ? int(fait * 1000 / total) : 0);
            QApplication::processEvents();
            // The value returned turns false as soon as Annuler has set m_annule.
            return !m_annule;
        };
        const QString erreur = maj.DownloadDeLaBase(url);
        setWindowTitle(QStringLiteral("Mise à jour médicaments"));
        // The update goes on with the base present.
        if (!erreur.isEmpty())
            ui::prompts().warning(erreur + QStringLiteral("\nLa mise à jour se fait avec la base déjà présente."));
    }
    m_enCours = false;
    // fait is what ui::execute returns; when false the window stays open with the button enabled
    // again and the version label unchanged.
    const bool fait = ui::execute([&] {
        maj.MiseAJourDeLaBase([this](const QString &t) { m_dm.AjoutTrace(t); });
    });
    BtnMaj->setEnabled(true);
    LabelProgression->clear();
    if (!fait)
        return;
    LabelVersion->setText(QStringLiteral("Vous disposez de la version du : ")
                          + MiseAJourMedicaments::DateBase(m_dib.ADOMyConnection));
    ui::prompts().information(QStringLiteral("La mise à jour est terminée"));
    // Result 1 tells the caller an update was done.
    done(1);
}
