/*
 * The "Etablissement" window edits the one row of the ADOmisc dataset through
 * EditionEtablissement, which holds the changes in a LigneEnEdition until OkClick calls
 * Enregistre; a rejected window drops them through Annule. Ouvre runs before any widget is built,
 * because each widget takes its starting text from that row. The logo is the one value written at
 * once: ChoisitLogo saves it through a second LigneEnEdition of its own and also records it among
 * the pending edits, so that Logo, afficheLogo and a later Enregistre all see the new path.
 * OuvreEtablissement shows the window only to a user with DroitModification.
 */
#include "shell/etablissement.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "patients/choixcouleur.h"
#include "platform/db/dataset.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// setMaxLength limit of the single-line fields; the two address memos get no limit.
constexpr int kLargeurTexte = 50;    // the establishment's text columns
// Also the longest logo path ChoisitLogo accepts.
constexpr int kLargeurLongue = 255;  // PHARMACIE, IDPHARMACIE, LOGODOSSIER
const QString kLogo = QStringLiteral("LOGODOSSIER");

} // namespace

// ligne and m_misc are bound to the same dataset, in the order the class declares them.
EditionEtablissement::EditionEtablissement(db::Dataset &misc) : ligne(&misc), m_misc(misc) {}

void EditionEtablissement::Ouvre()
{
    // Opens the dataset only when it is closed, so an already open cursor is reused.
    if (!m_misc.Active())
        m_misc.Open();
    // A table with no row gets one blank row, posted at once, so that First always lands on a row
    // the widgets and the edits can use.
    if (m_misc.IsEmpty()) {
        m_misc.Append();
        m_misc.Post();
    }
    m_misc.First();
}

bool EditionEtablissement::ChoisitLogo(const QString &chemin)
{
    // size() counts QChar units: a 255-character path is kept, a 256-character one is refused with
    // the warning and nothing is written.
    if (chemin.size() > kLargeurLongue) {
        ui::prompts().warning(
            QStringLiteral("Le nom de ce fichier est trop long pour être retenu comme logo (%1 caractères au plus).")
                .arg(kLargeurLongue));
        return false;
    }
    // Written alone, whatever else is being edited.
    LigneEnEdition seul(&m_misc);
    seul.change(kLogo, chemin);
    seul.enregistre();
    // The same path is also put into ligne, so Logo() shows it and a later Enregistre cannot write
    // back an older pending value, such as the empty one left by "&Effacer".
    ligne.change(kLogo, chemin);
    return true;
}

void EditionEtablissement::EffaceLogo()
{
    // Only a pending change: "&Fermer" drops it, and the logo already written by ChoisitLogo
    // stays.
    ligne.change(kLogo, QString());
}

void EditionEtablissement::Change(const QString &colonne, const QVariant &valeur)
{
    // Compared as text, so an untouched field adds no pending change; a null column and an empty
    // field both give "" and count as equal.
    if (ligne.valeur(colonne).toString() != valeur.toString())
        ligne.change(colonne, valeur);
}

QString FiltreImagesLogo()
{
    // The first entry gathers every extension, so the dialog opens on all the picture types.
    return QStringLiteral("Tous (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf);;"
                          "Image GIF (*.gif);;Image PNG (*.png);;Image JPEG (*.jpg *.jpeg);;Bitmap (*.bmp);;"
                          "Image TIFF (*.tif *.tiff);;Icône (*.ico);;Métafichier amélioré (*.emf);;"
                          "Métafichier (*.wmf)");
}

TFEtablissement::TFEtablissement(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), travail(dm.ADOmisc)
{
    setObjectName(QStringLiteral("FEtablissement"));
    setWindowTitle(QStringLiteral("Etablissement"));
    // Must come before the widgets below, which read their starting values from the current row.
    travail.Ouvre();

    // Each line edit starts from the row's value (the pending one, else the stored one) and is
    // capped at the column's width.
    auto ligneTexte = [this](const QString &nom, const QString &colonne, int largeur) {
        auto *e = new QLineEdit(travail.ligne.texte(colonne), this);
        e->setObjectName(nom);
        e->setMaxLength(largeur);
        return e;
    };
    // Tab moves the focus instead of typing a tab into the address.
    auto memo = [this](const QString &nom, const QString &colonne) {
        auto *e = new QPlainTextEdit(travail.ligne.texte(colonne), this);
        e->setObjectName(nom);
        e->setTabChangesFocus(true);
        e->setFixedHeight(64);
        return e;
    };

    auto *groupeEtab = new QGroupBox(QStringLiteral("Coordonnées de l'établissement"), this);
    EResType = ligneTexte(QStringLiteral("EResType"), QStringLiteral("RESTYPE"), kLargeurTexte);
    EResNom = ligneTexte(QStringLiteral("EResNom"), QStringLiteral("RESNOM"), kLargeurTexte);
    EResAdresse = memo(QStringLiteral("EResAdresse"), QStringLiteral("RESADRESSE"));
    EResContact = ligneTexte(QStringLiteral("EResContact"), QStringLiteral("RESCONTACT"), kLargeurTexte);
    EResTel = ligneTexte(QStringLiteral("EResTel"), QStringLiteral("RESTEL"), kLargeurTexte);
    EResFax = ligneTexte(QStringLiteral("EResFax"), QStringLiteral("RESFAX"), kLargeurTexte);
    EResEmail = ligneTexte(QStringLiteral("EResEmail"), QStringLiteral("RESEMAIL"), kLargeurTexte);
    CBCouleur = new ChoixCouleur(this);
    CBCouleur->setObjectName(QStringLiteral("CBCouleur"));
    // The colour is kept as an integer; a null column gives 0.
    CBCouleur->setValeur(travail.ligne.valeur(QStringLiteral("COULEURDOSSIER")).toLongLong());
    auto *fe = new QFormLayout(groupeEtab);
    fe->addRow(QStringLiteral("Type d'établissement :"), EResType);
    fe->addRow(QStringLiteral("Nom :"), EResNom);
    fe->addRow(QStringLiteral("Adresse :"), EResAdresse);
    fe->addRow(QStringLiteral("Contact :"), EResContact);
    fe->addRow(QStringLiteral("Téléphone :"), EResTel);
    fe->addRow(QStringLiteral("Télécopie :"), EResFax);
    fe->addRow(QStringLiteral("Email :"), EResEmail);
    auto *libCouleur = new QLabel(QStringLiteral("&Couleur de fond d'écran pour distinguer plusieurs dossiers :"), this);
    libCouleur->setBuddy(CBCouleur);
    fe->addRow(libCouleur);
    fe->addRow(CBCouleur);

    auto *groupeLogo = new QGroupBox(QStringLiteral("Logo"), this);
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setFixedSize(160, 100);
    ImageLogo->setFrameShape(QFrame::StyledPanel);
    ImageLogo->setAlignment(Qt::AlignCenter);
    BtnLogo = new QPushButton(QStringLiteral("..."), this);
    BtnLogo->setObjectName(QStringLiteral("BtnLogo"));
    BtnLogo->setAutoDefault(false);
    BtnEffacerLogo = new QPushButton(QStringLiteral("&Effacer"), this);
    BtnEffacerLogo->setObjectName(QStringLiteral("BtnEffacerLogo"));
    BtnEffacerLogo->setAutoDefault(false);
    auto *libLogo = new QLabel(QStringLiteral("&Logo du dossier à imprimer :"), this);
    libLogo->setBuddy(BtnLogo);
    auto *gl = new QVBoxLayout(groupeLogo);
    gl->addWidget(libLogo);
    auto *ll = new QHBoxLayout;
    ll->addWidget(ImageLogo);
    auto *bl = new QVBoxLayout;
    bl->addWidget(BtnLogo);
    bl->addWidget(BtnEffacerLogo);
    bl->addStretch();
    ll->addLayout(bl);
    ll->addStretch();
    gl->addLayout(ll);

    auto *groupePharma = new QGroupBox(QStringLiteral("Pharmacie"), this);
    EPharmacie = ligneTexte(QStringLiteral("EPharmacie"), QStringLiteral("PHARMACIE"), kLargeurLongue);
    EAdressePharmacie = memo(QStringLiteral("EAdressePharmacie"), QStringLiteral("ADRESSEPHARMACIE"));
    EIdPharmacie = ligneTexte(QStringLiteral("EIdPharmacie"), QStringLiteral("IDPHARMACIE"), kLargeurLongue);
    auto *fp = new QFormLayout(groupePharma);
    fp->addRow(QStringLiteral("Nom :"), EPharmacie);
    fp->addRow(QStringLiteral("Adresse :"), EAdressePharmacie);
    fp->addRow(QStringLiteral("Finess :"), EIdPharmacie);

    auto *boutons = new QDialogButtonBox(this);
    BtnOk = boutons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::ActionRole);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnFermer = boutons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    connect(BtnOk, &QPushButton::clicked, this, &TFEtablissement::OkClick);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // LogoClick writes to the dataset through ChoisitLogo, so it runs under ui::execute, like the
    // save in OkClick.
    connect(BtnLogo, &QPushButton::clicked, this, [this] { ui::execute([this] { LogoClick(); }); });
    connect(BtnEffacerLogo, &QPushButton::clicked, this, &TFEtablissement::EffacerLogoClick);
    // Fires for "&Fermer" and for any other rejection of the window; accept() from OkClick does
    // not reach Annule.
    connect(this, &QDialog::rejected, this, [this] { travail.Annule(); });

    auto *droite = new QVBoxLayout;
    droite->addWidget(groupeLogo);
    droite->addWidget(groupePharma);
    droite->addStretch();
    auto *corps = new QHBoxLayout;
    corps->addWidget(groupeEtab, 1);
    corps->addLayout(droite, 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(corps);
    l->addWidget(boutons);
    // Called once the label has its fixed size, which the scaling uses.
    afficheLogo();
}

void TFEtablissement::afficheLogo()
{
    const QString logo = travail.Logo();
    const QImage image = logo.isEmpty() ? QImage() : ChargeImageFichier(logo);
    // An empty path or a file that does not load as an image both clear the preview.
    if (image.isNull()) {
        ImageLogo->setPixmap(QPixmap());
        return;
    }
    // Scaled into the label less 4 pixels, keeping the proportions: in the 160x100 label a 400x200
    // picture becomes 156x78.
    ImageLogo->setPixmap(QPixmap::fromImage(
        image.scaled(ImageLogo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFEtablissement::LogoClick()
{
    // The dialog starts in the current logo's folder, or in its own default when there is no logo.
    const QString depart = travail.Logo().isEmpty() ? QString() : QFileInfo(travail.Logo()).absolutePath();
    const auto chemin = ui::fileDialogs().openFile(QStringLiteral("Logo du dossier"), depart, FiltreImagesLogo());
    // Nothing on cancel (no value) or on an empty name.
    if (!chemin || chemin->isEmpty())
        return;
    // A refused path leaves the preview as it was.
    if (travail.ChoisitLogo(*chemin))
        afficheLogo();
}

void TFEtablissement::EffacerLogoClick()
{
    travail.EffaceLogo();
    afficheLogo();
}

void TFEtablissement::OkClick()
{
    travail.Change(QStringLiteral("RESTYPE"), EResType->text());
    travail.Change(QStringLiteral("RESNOM"), EResNom->text());
    travail.Change(QStringLiteral("RESADRESSE"), EResAdresse->toPlainText());
    travail.Change(QStringLiteral("RESCONTACT"), EResContact->text());
    travail.Change(QStringLiteral("RESTEL"), EResTel->text());
    travail.Change(QStringLiteral("RESFAX"), EResFax->text());
    travail.Change(QStringLiteral("RESEMAIL"), EResEmail->text());
    // The colour is compared as a number rather than as text, and set only when it differs.
    if (travail.ligne.valeur(QStringLiteral("COULEURDOSSIER")).toLongLong() != CBCouleur->valeur())
        travail.ligne.change(QStringLiteral("COULEURDOSSIER"), CBCouleur->valeur());
    travail.Change(QStringLiteral("PHARMACIE"), EPharmacie->text());
    travail.Change(QStringLiteral("ADRESSEPHARMACIE"), EAdressePharmacie->toPlainText());
    travail.Change(QStringLiteral("IDPHARMACIE"), EIdPharmacie->text());
    // The window closes only once the save succeeds; on failure the edits stay pending, so "&Ok"
    // can be pressed again.
    if (ui::execute([this] { travail.Enregistre(); }))
        accept();
}

void OuvreEtablissement(TDatamodule1 &dm, QWidget *parent)
{
    // Without the modify right the window does not open, and nothing is reported.
    if (!DroitModification)
        return;
    TFEtablissement w(dm, parent);
    ui::ouvre(w);
}
