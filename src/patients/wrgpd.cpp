/*
 * Two dialogs over one patient number. The main one offers erasure, the portability export and the
 * regulator's page; the portability one explains the right and writes the transfer file. Button
 * handlers run through ui::execute instead of being called directly from the click. OuvreRgpd
 * opens the main dialog only for an existing patient. Oublie tells the caller afterwards whether
 * the patient was erased.
 */
#include "patients/wrgpd.h"

#include "data/datamodule1.h"
#include "patients/rgpd.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TFRGPDportabilite::TFRGPDportabilite(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_noPatient(noPatient)
{
    setObjectName(QStringLiteral("FRGPDportabilite"));
    setWindowTitle(QStringLiteral("Portabilité RGPD"));
    auto *titre = new QLabel(QStringLiteral("Article 20 - RGPD"), this);
    QFont f = titre->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titre->setFont(f);
    auto *texte = new QLabel(
        QStringLiteral("L'article 20 du RGPD offre aux personnes physiques la possibilité d'obtenir et de réutiliser "
                       "leurs données personnelles\n"
                       "- Pour leur usage personnel\n"
                       "- de transférer ses données personnelles d'un organisme à l'autre\n\n"
                       "Velmaquorin vous permet de transmettre ces données au format XML, accepté/proposé par la CNIL\n\n"
                       "Ce transfert doit être gratuit\n\n"
                       "L’exercice du droit à la portabilité ne doit pas porter atteinte aux droits et libertés de "
                       "tiers\n\n"
                       "les données personnelles qui sont dérivées, calculées ou inférées à partir des données "
                       "fournies par la personne concernée sont exclues du droit à la portabilité"),
        this);
    texte->setWordWrap(true);
    BtnFabrication = new QPushButton(QStringLiteral("Fabrication du fichier de transfert"), this);
    BtnFabrication->setObjectName(QStringLiteral("BtnFabrication"));
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BtnAnnuler->setObjectName(QStringLiteral("BtnAnnuler"));
    // The handler is wrapped in ui::execute, so the exception FabricationClick throws for a
    // vanished patient goes there.
    connect(BtnFabrication, &QPushButton::clicked, this, [this] { ui::execute([this] { FabricationClick(); }); });
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(BtnFabrication);
    boutons->addStretch();
    boutons->addWidget(BtnAnnuler);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titre);
    l->addWidget(texte, 1);
    l->addLayout(boutons);
    resize(560, 420);
}

// Reads the record at click time, not when the dialog opened, because the patient may have been
// erased since. ".xml" is added only when NomFichierPortabilite gives a non-empty name; otherwise
// the save dialog opens unnamed. The file is written before the audit line is added.
void TFRGPDportabilite::FabricationClick()
{
    const auto fiche = LitFichePortabilite(m_dm.ADOConnection1, m_noPatient);
    if (!fiche)
        throw std::runtime_error("Ce patient n'existe plus.");
    const QString propose = NomFichierPortabilite(fiche->nom);
    const auto chemin = ui::fileDialogs().saveFile(QStringLiteral("Fichier de transfert"),
                                                   propose.isEmpty() ? QString() : propose + QStringLiteral(".xml"),
                                                   QStringLiteral("Fichier XML (*.xml)"));
    // Both a null result and an empty path count as a cancelled dialog.
    if (!chemin || chemin->isEmpty())
        return;
    EcritFichierPortabilite(*chemin, FichierPortabilite(*fiche));
    m_dm.AjoutTrace(QStringLiteral("Exportation RGPD portabilité client ") + fiche->nom);
    ui::prompts().information(QStringLiteral("Vous pouvez maintenant transmettre ce fichier au patient sous forme "
                                             "numérique"));
    // Closes with accept only after the message, so reject means no file was made.
    accept();
}

TFrgpd::TFrgpd(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_noPatient(noPatient)
{
    setObjectName(QStringLiteral("Frgpd"));
    setWindowTitle(QStringLiteral("R.G.P.D."));
    auto bouton = [this](const QString &texte, const QString &nom) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        b->setMinimumHeight(36);
        return b;
    };
    BtnOubli = bouton(QStringLiteral("Droit à l'oubli"), QStringLiteral("BtnOubli"));
    BtnPortabilite = bouton(QStringLiteral("Portabilité des données d'un patient"), QStringLiteral("BtnPortabilite"));
    BtnCnil = bouton(QStringLiteral("Le RGPD sur le site de la CNIL"), QStringLiteral("BtnCnil"));
    BtnFermer = bouton(QStringLiteral("Fermer"), QStringLiteral("BtnFermer"));
    connect(BtnOubli, &QPushButton::clicked, this, [this] { ui::execute([this] { OubliClick(); }); });
    connect(BtnPortabilite, &QPushButton::clicked, this, [this] { ui::execute([this] { PortabiliteClick(); }); });
    connect(BtnCnil, &QPushButton::clicked, this, [] { ui::opener().open(AdresseCnil); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
    auto *l = new QVBoxLayout(this);
    l->addWidget(BtnOubli);
    l->addWidget(BtnPortabilite);
    l->addWidget(BtnCnil);
    l->addStretch();
    l->addWidget(BtnFermer);
    resize(360, 240);
}

// Efface returns the erased name, or nothing when no erasure took place; in that case the dialog
// stays open unchanged. The flag and the disabled buttons come before the attestation, so nothing
// else can be started on the erased patient while it is offered.
void TFrgpd::OubliClick()
{
    DroitOubli oubli(m_dm);
    const auto nom = oubli.Efface(m_noPatient);
    if (!nom)
        return;
    m_oublie = true;
    BtnOubli->setEnabled(false);
    BtnPortabilite->setEnabled(false);
    ProposeAttestation(m_dm.ADOConnection1, *nom, this);
    accept();
}

// The portability dialog is parented to this one and works on the same patient number.
void TFrgpd::PortabiliteClick()
{
    TFRGPDportabilite w(m_dm, m_noPatient, this);
    ui::ouvre(w);
}

// Number 0 means no patient is chosen. Both that case and a number absent from T_PATIENT return
// without opening anything or showing a message.
void OuvreRgpd(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
{
    if (noPatient == 0
        || dm.ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT where NOPATIENT = ?"), {noPatient})
                   .toInt()
               == 0)
        return;
    TFrgpd w(dm, noPatient, parent);
    ui::ouvre(w);
}
