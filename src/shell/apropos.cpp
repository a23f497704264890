/*
 * Runs the about box and the troubleshooting upload behind it. The free functions read the drug
 * base's date and the support server's settings, name the copy of the dossier, then make and send
 * that copy; they take their inputs as parameters, so FormShow and SauvegardeDepannage are not
 * their only callers. The constructor builds every widget before FormShow fills the labels. Each
 * menu entry calls one member, which mostly opens a modal window over the box. The upload and the
 * patient exchange are the entries that also close the box.
 */
#include "shell/apropos.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "drugs/commandes.h"
#include "drugs/envoiemail.h"
#include "drugs/wcommandes.h"
#include "drugs/wmajmedoc.h"
#include "platform/db/databasefile.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"
#include "print/common/testbac.h"
#include "shell/listeevenement.h"
#include "shell/purge.h"
#include "shell/reserve.h"
#include "shell/version.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The group of "serveurs.ini" that LitServeurFtp reads for the support server.
const QString kGroupe = QStringLiteral("Depannage");

} // namespace

std::optional<QString> DateBaseMedicaments(TDataModuleDib &dib)
{
    // Opens the drug base when needed; Ouverte then tells whether the query can run at all.
    dib.Ouvre_Mybase();
    if (!dib.Ouverte())
        return std::nullopt;
    // The row "***" dates the drug base; its key is not scrambled.
    const QVariant libelle = dib.ADOMyConnection.scalar(
        QStringLiteral("select LIBELLEMEDOC from T_BCB where CODECIP = :c"), {QStringLiteral("***")});
    // A null value gives nothing, so FormShow shows no date line; that covers a missing "***" row
    // as well as a null LIBELLEMEDOC.
    if (libelle.isNull())
        return std::nullopt;
    return libelle.toString();
}

std::optional<ServeurDepannage> LitServeurDepannage()
{
    // Host, account, password and port are checked by LitServeurFtp; its refusal passes on as
    // nothing, which the upload reports as not configured.
    const std::optional<CompteServeurFtp> c = LitServeurFtp(kGroupe);
    if (!c)
        return std::nullopt;
    ServeurDepannage s;
    s.compte = c->compte;
    s.options = c->options;
    return s;
}

QString CheminCopieDepannage(const QString &cheminBase)
{
    const QFileInfo f(cheminBase);
    // Drops the last four characters whatever they are, at most the whole name, and keeps the
    // folder: "dossier.vlq" gives "dossier.svg", "base.sqlite" gives "base.sq.svg", "ab" gives
    // ".svg".
    return f.dir().filePath(f.fileName().chopped(qMin<qsizetype>(4, f.fileName().size())) + QStringLiteral(".svg"));
}

QString NomDistantDepannage(const QString &cheminBase)
{
    return QFileInfo(cheminBase).fileName();
}

void EnvoieSauvegardeDepannage(const QString &cheminBase, const ServeurDepannage &serveur,
                               const net::Progression &progression)
{
    // The copy comes first, so a copy that throws means nothing is sent; only the copy is
    // uploaded, never the dossier file itself.
    const QString copie = CheminCopieDepannage(cheminBase);
    db::copyDatabase(cheminBase, copie);
    // The local ".svg" file goes up under the dossier's name: "dossier.svg" is stored as
    // "dossier.vlq" on the server.
    net::envoieFtp(serveur.compte, copie, NomDistantDepannage(cheminBase), progression, serveur.options);
}

// ---------------------------------------------------------------- the box

TFabout::TFabout(const ContexteCommande &contexte) : QDialog(contexte.parent), m_contexte(contexte)
{
    setObjectName(QStringLiteral("TFabout"));
    setWindowTitle(QStringLiteral("A Propos de ..."));
    auto *v = new QVBoxLayout(this);

    Label1 = new QLabel(QStringLiteral("Velmaquorin"), this);
    QFont grand = Label1->font();
    grand.setPointSize(18);
    grand.setBold(true);
    Label1->setFont(grand);
    Label1->setAlignment(Qt::AlignHCenter);
    v->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("Orbelsoft"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignHCenter);
    v->addWidget(Label2);
    Lversion = new QLabel(this);
    Lversion->setObjectName(QStringLiteral("Lversion"));
    Lversion->setAlignment(Qt::AlignHCenter);
    v->addWidget(Lversion);

    auto *base = new QGroupBox(QStringLiteral("Base ouverte"), this);
    auto *vb = new QVBoxLayout(base);
    Label3 = new QLabel(base);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LVersionBdd = new QLabel(base);
    LVersionBdd->setObjectName(QStringLiteral("LVersionBdd"));
    vb->addWidget(Label3);
    vb->addWidget(LVersionBdd);
    v->addWidget(base);

    Vbcb = new QLabel(this);
    Vbcb->setObjectName(QStringLiteral("Vbcb"));
    v->addWidget(Vbcb);

    auto *depannage = new QHBoxLayout;
    depannage->addWidget(new QLabel(QStringLiteral("Dépannage :"), this));
    LienTeamviewer = new QLabel(QStringLiteral("<a href=\"%1\">Téléchargement du logiciel Teamviewer</a>").arg(AdresseTeamviewer), this);
    LienTeamviewer->setTextFormat(Qt::RichText);
    LienTeamviewer->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link is handed to the platform opener; the label does not follow it itself.
    connect(LienTeamviewer, &QLabel::linkActivated, this, [](const QString &adresse) { ui::opener().open(adresse); });
    depannage->addWidget(LienTeamviewer);
    depannage->addStretch();
    v->addLayout(depannage);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setVisible(false);
    v->addWidget(ProgressBar1);

    auto *boutons = new QHBoxLayout;
    BtnUtilitaires = new QToolButton(this);
    BtnUtilitaires->setObjectName(QStringLiteral("BtnUtilitaires"));
    BtnUtilitaires->setText(QStringLiteral("&Utilitaires"));
    BtnUtilitaires->setPopupMode(QToolButton::InstantPopup);
    BtnUtilitaires->setToolButtonStyle(Qt::ToolButtonTextOnly);
    MenuUtilitaires = new QMenu(BtnUtilitaires);
    // Adds one menu action with its object name and ties it to a member of the box; the entries
    // keep the order of these calls.
    auto entree = [this](const QString &texte, const char *nom, void (TFabout::*methode)()) {
        QAction *a = MenuUtilitaires->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        connect(a, &QAction::triggered, this, methode);
    };
    entree(QStringLiteral("Réservé"), "MnuReserve", &TFabout::Reserve);
    // Kept in its place in the menu; it does nothing.
    MenuUtilitaires->addAction(QStringLiteral("Comparateur + Compactage"))->setObjectName(QStringLiteral("MnuComparateur"));
    entree(QStringLiteral("Rattrapage code médicaments pour Robot"), "MnuRattrapage", &TFabout::RattrapageCode);
    entree(QStringLiteral("Test des bacs d'imprimante"), "MnuTestBacs", &TFabout::TestBacs);
    entree(QStringLiteral("Sauvegarde de dépannage sécurisée"), "MnuDepannage", &TFabout::SauvegardeDepannage);
    entree(QStringLiteral("Echanger des patients d'une base à une autre"), "MnuEchange", &TFabout::EchangePatients);
    entree(QStringLiteral("Purge des anciennes prescriptions"), "MnuPurge", &TFabout::PurgeClick);
    entree(QStringLiteral("Liste des é&vènements"), "MnuEvenements", &TFabout::ListeEvenements);
    entree(QStringLiteral("Mise à jour base médicaments"), "MnuMajMedoc", &TFabout::MiseAJourMedicaments);
    entree(QStringLiteral("Coordonnées de la pharmacie"), "MnuCoordonnees", &TFabout::CoordonneesPharmacie);
    BtnUtilitaires->setMenu(MenuUtilitaires);
    boutons->addWidget(BtnUtilitaires);
    boutons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    boutons->addWidget(BtnOk);
    v->addLayout(boutons);

    // Routes double clicks on both labels through eventFilter, which opens the reserved tools.
    Label2->installEventFilter(this);
    Vbcb->installEventFilter(this);
    resize(520, 380);
    // Last, because FormShow writes into the labels created above.
    FormShow();
}

void TFabout::FormShow()
{
    Lversion->setText(TexteVersion());
    Label3->setText(QDir::toNativeSeparators(CheminBase));
    QString niveau;
    // Each read runs under ui::execute, so a failing query is handled there and the rest of the
    // box still fills; niveau then stays empty.
    ui::execute([&] {
        niveau = m_contexte.dm.ADOConnection1.scalar(QStringLiteral("select VERSIONBDD from T_MISC order by NOMISC limit 1"))
                     .toString();
    });
    LVersionBdd->setText(niveau);
    // Cleared first so a repeated FormShow without the drug base, or without its date, shows no
    // stale date.
    Vbcb->clear();
    if (DataModuleDib)
        ui::execute([&] {
            if (const std::optional<QString> date = DateBaseMedicaments(*DataModuleDib))
                Vbcb->setText(QStringLiteral("BCB : ") + *date);
        });
}

bool TFabout::eventFilter(QObject *objet, QEvent *evenement)
{
    // Only a double click on these two labels is taken and consumed; every other event goes on as
    // usual.
    if (evenement->type() == QEvent::MouseButtonDblClick && (objet == Label2 || objet == Vbcb)) {
        Reserve();
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}

void TFabout::Reserve()
{
    // The reserved tools open only after DemandeAccesReserve agrees; DataModuleDib is passed as it
    // is, even when null.
    if (!DemandeAccesReserve())
        return;
    TFreserve w(m_contexte.dm, DataModuleDib, this);
    ui::ouvre(w);
}

void TFabout::RattrapageCode()
{
    // A copy of the context with the box as parent, so the repair window opens over it; without a
    // registered handler the pharmacist is told it is not available.
    ContexteCommande c = m_contexte;
    c.parent = this;
    if (FenetresPrincipales.RattrapeCode)
        FenetresPrincipales.RattrapeCode(c);
    else
        ui::prompts().information(MessagePasDisponible);
}

void TFabout::TestBacs()
{
    TFTestBacImprimante w(this);
    ui::ouvre(w);
}

void TFabout::SauvegardeDepannage()
{
    const std::optional<ServeurDepannage> serveur = LitServeurDepannage();
    if (!serveur) {
        ui::prompts().warning(MessageDepannageNonConfigure);
        return;
    }
    // The bar shows only during the upload and is hidden again whether it succeeds or fails.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Percent of the bytes sent, in 64-bit arithmetic: 512 of 2048 bytes gives 512 * 100 / 2048 =
    // 25; a total of 0 leaves the bar where it is.
    const net::Progression progression = [this](qint64 fait, qint64 total) {
        if (total > 0) {
            ProgressBar1->setValue(int(fait * 100 / total));
        }
        // Lets the bar repaint during the blocking transfer while keeping clicks and keys out, so
        // no menu entry can start while the upload runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    const bool envoye = ui::execute([&] { EnvoieSauvegardeDepannage(CheminBase, *serveur, progression); });
    ProgressBar1->setVisible(false);
    if (!envoye)
        return;   // told by the runner; the box stays open
    ui::prompts().information(MessageFinTransfert);
    accept();
}

void TFabout::EchangePatients()
{
    ContexteCommande c = m_contexte;
    c.parent = this;
    if (FenetresPrincipales.EchangePatient)
        FenetresPrincipales.EchangePatient(c);
    else
        ui::prompts().information(MessagePasDisponible);
    // The box closes even when the exchange window was not available.
    accept();
}

void TFabout::PurgeClick()
{
    // Without the right to modify, the purge does not open; a beep is the only sign.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    TFpurge w(m_contexte.dm, this);
    ui::ouvre(w);
}

void TFabout::ListeEvenements()
{
    TFlistEvenement w(m_contexte.dm, this);
    ui::ouvre(w);
}

void TFabout::MiseAJourMedicaments()
{
    // The Belgian base gets a message instead; without the drug base module nothing opens and
    // nothing is said.
    if (BaseBelgique) {
        ui::prompts().information(
            QStringLiteral("La mise à jour de la base de données \"Belgique\" n'est pas disponible"));
        return;
    }
    if (!DataModuleDib)
        return;
    TFmajMedoc w(m_contexte.dm, *DataModuleDib, this);
    ui::ouvre(w);
}

void TFabout::CoordonneesPharmacie()
{
    // The coordinates window works on the drug base, which must open; otherwise the entry does
    // nothing.
    if (!DataModuleDib || !DataModuleDib->Ouvre_Mybase())
        return;
    Commandes commandes(DataModuleDib->ADOMyConnection);
    TFcoordBdc w(commandes, DataModuleDib->ADOMyConnection, this);
    ui::ouvre(w);
}

void OuvreAbout(const ContexteCommande &contexte)
{
    // The box lives on the stack for as long as the modal ui::ouvre runs.
    TFabout w(contexte);
    ui::ouvre(w);
}
