/*
 * Manages the dossier's users on the shared ADOuser cursor over T_USER and shows them in two
 * dialogs. GestionUtilisateurs holds the list logic: Ouvre reopens the cursor ordered by pseudo.
 * Ajoute, Modifie and Supprime act on the cursor's current row. Ajoute and Modifie ask the
 * injected editor for the form first, then append or edit and write through Ecrit. TFListeUtil
 * injects TFdetUtil::Edite as that editor, which loads a FicheUtilisateur into the detail dialog
 * and reads it back on Ok. The list window binds a one-column grid to the same cursor and keeps
 * the grid's selection and the cursor's row in step around each command.
 */
#include "shell/listeutil.h"

#include "data/datamodule1.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "shell/motdepasse.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Field names of T_USER, shared by the writes, the reads and the grid's only column.
const QString kPseudo = QStringLiteral("Pseudo");
const QString kMotDePasse = QStringLiteral("MotDePasse");
const QString kStatut = QStringLiteral("Statut");
} // namespace

// The comparison ignores case: "admin", "Admin" and "ADMIN" are all the administrator, for both
// Modifie and Supprime.
bool GestionUtilisateurs::EstAdministrateur(const QString &pseudo)
{
    return pseudo.toUpper() == QStringLiteral("ADMIN");
}

void GestionUtilisateurs::Ouvre()
{
    // The cursor is shared through the data module, so each call closes it and gives it its text
    // again rather than assuming its state.
    db::Dataset &u = m_dm.ADOuser;
    u.Close();
    u.setSql(QStringLiteral("Select * From T_USER order by Pseudo"));
    u.Open();
}

void GestionUtilisateurs::Ecrit(const FicheUtilisateur &f)
{
    // The row is in append or edit mode: written whole, or left as it was.
    db::Dataset &u = m_dm.ADOuser;
    try {
        u.FieldByName(kPseudo).setValue(f.pseudo);
        // A new user always gets a digest, even of an empty password. On a modification, an empty
        // field keeps the stored digest, since Charge always clears the field and shows
        // "(inchangé)".
        if (f.nouveau || !f.motDePasse.isEmpty())
            u.FieldByName(kMotDePasse).setValue(HacheMotDePasse(f.motDePasse));
        u.FieldByName(kStatut).setValue(f.statut);
        // A failed Post skips to the catch below, where Cancel drops the append or edit and the
        // exception goes on to the caller.
        u.Post();
    } catch (...) {
        u.Cancel();
        throw;
    }
}

void GestionUtilisateurs::Ajoute()
{
    FicheUtilisateur f;
    f.titre = QStringLiteral("Ajout d'un utilisateur");
    // Status "1" checks Consultation in the dialog, so a new user is read only unless the other
    // button is chosen.
    f.statut = QStringLiteral("1");
    f.nouveau = true;
    if (!m_editeur(f))
        return;
    // Append comes only after Ok, so a cancelled dialog leaves no empty row in the cursor.
    m_dm.ADOuser.Append();
    Ecrit(f);
}

void GestionUtilisateurs::Modifie()
{
    db::Dataset &u = m_dm.ADOuser;
    // A closed or empty cursor has no current row, and the call does nothing.
    if (!u.Active() || u.IsEmpty())
        return;
    if (EstAdministrateur(u.FieldByName(kPseudo).asString())) {
        ui::prompts().warning(QStringLiteral("Impossible de modifier l'administrateur"));
        return;
    }
    // The password is left empty: the dialog never shows the stored digest, and an empty field
    // keeps it.
    FicheUtilisateur f;
    f.titre = QStringLiteral("Modification utilisateur");
    f.pseudo = u.FieldByName(kPseudo).asString();
    f.statut = u.FieldByName(kStatut).asString();
    if (!m_editeur(f))
        return;
    // Edit follows the dialog for the same reason Append does in Ajoute.
    u.Edit();
    Ecrit(f);
}

void GestionUtilisateurs::Supprime()
{
    db::Dataset &u = m_dm.ADOuser;
    if (!u.Active() || u.IsEmpty())
        return;
    if (EstAdministrateur(u.FieldByName(kPseudo).asString())) {
        ui::prompts().warning(QStringLiteral("Impossible de supprimer l'administrateur"));
        return;
    }
    // Delete acts on the cursor's current row, which the list window has just moved to the
    // selected grid row.
    if (ui::prompts().yesNo(QStringLiteral("Suppression de cet utilisateur ?")))
        u.Delete();
}

TFdetUtil::TFdetUtil(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FdetUtil"));
    setWindowTitle(QStringLiteral("Utilisateur"));
    EPseudo = new QLineEdit(this);
    EPseudo->setObjectName(QStringLiteral("EPseudo"));
    EPseudo->setMaxLength(50);
    EMotDePasse = new QLineEdit(this);
    EMotDePasse->setObjectName(QStringLiteral("EMotDePasse"));
    EMotDePasse->setEchoMode(QLineEdit::Password);

    auto *ident = new QGroupBox(QStringLiteral("Identification"), this);
    auto *form = new QFormLayout(ident);
    form->addRow(QStringLiteral("Nom de l'utilisateur :"), EPseudo);
    form->addRow(QStringLiteral("Mot de passe :"), EMotDePasse);

    auto *droits = new QGroupBox(QStringLiteral("Droits d'utilisation"), this);
    RConsultation = new QRadioButton(QStringLiteral("Consultation seule"), droits);
    RConsultation->setObjectName(QStringLiteral("RConsultation"));
    RModification = new QRadioButton(QStringLiteral("Consultation et Modification"), droits);
    RModification->setObjectName(QStringLiteral("RModification"));
    auto *ld = new QVBoxLayout(droits);
    ld->addWidget(RConsultation);
    ld->addWidget(RModification);

    auto *boutons = new QDialogButtonBox(this);
    // As the default button, Ok is the one Enter triggers.
    QPushButton *ok = boutons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    boutons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(ident);
    l->addWidget(droits);
    l->addWidget(boutons);
}

void TFdetUtil::Charge(const FicheUtilisateur &f)
{
    setWindowTitle(f.titre);
    EPseudo->setText(f.pseudo);
    EMotDePasse->clear();
    // The field always opens empty. On a modification, the placeholder tells the user that leaving
    // it so keeps the stored password (see Ecrit).
    EMotDePasse->setPlaceholderText(f.nouveau ? QString() : QStringLiteral("(inchangé)"));
    // A status other than "1" or "2" leaves both buttons unchecked.
    RConsultation->setChecked(f.statut == QStringLiteral("1"));
    RModification->setChecked(f.statut == QStringLiteral("2"));
}

void TFdetUtil::Lit(FicheUtilisateur &f) const
{
    f.pseudo = EPseudo->text();
    f.motDePasse = EMotDePasse->text();
    // With neither button checked, the status keeps the value it was loaded with.
    if (RConsultation->isChecked())
        f.statut = QStringLiteral("1");
    else if (RModification->isChecked())
        f.statut = QStringLiteral("2");
}

bool TFdetUtil::Edite(QWidget *parent, FicheUtilisateur &f)
{
    // The dialog lives on the stack for one edit. f is written only on acceptance, so a cancel
    // leaves the caller's form untouched.
    TFdetUtil d(parent);
    d.Charge(f);
    if (ui::ouvre(d) != QDialog::Accepted)
        return false;
    d.Lit(f);
    return true;
}

TFListeUtil::TFListeUtil(TDatamodule1 &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_gestion(dm, [this](FicheUtilisateur &f) { return TFdetUtil::Edite(this, f); })
{
    setObjectName(QStringLiteral("FListeUtil"));
    setWindowTitle(QStringLiteral("Liste des Utilisateurs"));

    // The cursor is opened before the model is built on it.
    m_gestion.Ouvre();
    m_modele = new db::DatasetModel(&dm.ADOuser, this);
    m_modele->addColumn(kPseudo, QStringLiteral("Nom de l'utilisateur"), db::DatasetModel::Kind::Text);
    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setModel(m_modele);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->horizontalHeader()->setStretchLastSection(true);
    Grille->verticalHeader()->hide();
    connect(Grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                // Moving the cursor with the selection makes the clicked row the one the commands
                // and their checks read.
                if (i.isValid())
                    m_modele->moveTo(i.row());
            });

    auto bouton = [this](const QString &texte, const QString &nom, const QString &bulle) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        b->setToolTip(bulle);
        return b;
    };
    QPushButton *fermer = bouton(QStringLiteral("Fermer"), QStringLiteral("BtnFermer"), QStringLiteral("Fermer"));
    QPushButton *voir = bouton(QStringLiteral("Voir / Modifier"), QStringLiteral("BtnModifier"),
                               QStringLiteral("Voir / Modifier"));
    QPushButton *ajouter = bouton(QStringLiteral("Ajouter"), QStringLiteral("BtnAjouter"), QStringLiteral("Ajouter"));
    QPushButton *supprimer = bouton(QStringLiteral("Supprimer la fiche"), QStringLiteral("BtnSupprimer"),
                                    QStringLiteral("Supprimer la fiche"));
    // Every command works on the row shown selected, and the selection follows
    // the row the command leaves current.
    auto commande = [this](void (GestionUtilisateurs::*action)()) {
        // Before the action, the cursor is set to the grid's current row in case it moved. After
        // the action, RecNo is 1-based, so a user left at RecNo 3 selects grid row 2. A RecNo of
        // 0, or a closed cursor, selects nothing.
        return [this, action] {
            const QModelIndex i = Grille->currentIndex();
            if (i.isValid())
                m_modele->moveTo(i.row());
            ui::execute([&] { (m_gestion.*action)(); });
            if (m_dm.ADOuser.Active() && m_dm.ADOuser.RecNo() > 0)
                Grille->selectRow(m_dm.ADOuser.RecNo() - 1);
        };
    };
    // Fermer only accepts; the cursor stays open.
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    connect(voir, &QPushButton::clicked, this, commande(&GestionUtilisateurs::Modifie));
    connect(Grille, &QTableView::doubleClicked, this, commande(&GestionUtilisateurs::Modifie));
    connect(ajouter, &QPushButton::clicked, this, commande(&GestionUtilisateurs::Ajoute));
    connect(supprimer, &QPushButton::clicked, this, commande(&GestionUtilisateurs::Supprime));

    auto *barre = new QHBoxLayout;
    barre->addWidget(ajouter);
    barre->addWidget(voir);
    barre->addWidget(supprimer);
    barre->addStretch();
    barre->addWidget(fermer);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Grille);
    l->addLayout(barre);
    resize(420, 360);
    // The first row is selected at opening, so Voir / Modifier and Supprimer have a row without a
    // click.
    if (m_modele->rowCount() > 0)
        Grille->selectRow(0);
}
