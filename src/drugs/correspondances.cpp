/*
 * Keeps the table T_correspondance of code replacements and the two dialogs that edit it.
 * Correspondances owns one dataset, Qcor, over every row ordered by the code to replace.
 * TFcorrespondance opens it when built, shows it through a DatasetModel in a read-only single-row
 * grid, and closes it in its destructor after detaching the model. "&Créer" runs TFdetCorresp,
 * whose "..." buttons fill two read-only fields through ChoisitCode; Ajoute then writes the row
 * and the grid selection follows the dataset's current record. "&Supprimer" first moves the
 * dataset to the grid's current row, then Supprime deletes it after a yes/no question.
 */
#include "drugs/correspondances.h"

#include "data/datamoduledib.h"
#include "data/globals.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Column names of T_correspondance that Ajoute writes.
const QString kOrigine = QStringLiteral("CIPORIGINE");
const QString kDestination = QStringLiteral("CIPDESTINATION");
} // namespace

// Qcor runs on the dossier connection. The query is only set here, so nothing is read until Ouvre
// or Ajoute opens it.
Correspondances::Correspondances(db::Connection &dossier) : Qcor(&dossier), m_dossier(dossier)
{
    Qcor.setSql(QStringLiteral("Select * From T_correspondance\nOrder By CIPORIGINE"));
}

void Correspondances::Ouvre()
{
    // Closing first lets Ouvre be called on a list that is already open, which rereads the table
    // instead of keeping the old rows.
    Qcor.Close();
    Qcor.Open();
}

void Correspondances::Ferme()
{
    Qcor.Close();
}

std::optional<QString> Correspondances::ChoisitCode()
{
    // Only the country code "FRA" gets a chooser. Any other CodePays shows the warning and yields
    // nothing, so the caller's field keeps its text.
    if (CodePays != QStringLiteral("FRA")) {
        ui::prompts().warning(QStringLiteral("Cette fonction n'est pas disponible pour votre pays"));
        return std::nullopt;
    }
    // Choix, when set, replaces ChoisitMedicament on the global DataModuleDib with no parent.
    // TFcorrespondance sets Choix so the chooser opens over its own window. A cancelled choice
    // gives nothing.
    const auto m = Choix ? Choix() : ChoisitMedicament(DataModuleDib, nullptr);
    if (!m)
        return std::nullopt;
    return m->code;
}

// Codes made only of spaces count as missing. The tests run in order, so two missing codes give
// the combined message. For example, origine "  " with any destination returns "Choisissez le code
// à remplacer.". An empty return is the only success signal that Ajoute and BtnOkClick rely on.
QString Correspondances::CodeManquant(const QString &origine, const QString &destination)
{
    if (origine.trimmed().isEmpty() && destination.trimmed().isEmpty())
        return QStringLiteral("Choisissez le code à remplacer et le code qui le remplace.");
    if (origine.trimmed().isEmpty())
        return QStringLiteral("Choisissez le code à remplacer.");
    if (destination.trimmed().isEmpty())
        return QStringLiteral("Choisissez le code qui le remplace.");
    return {};
}

void Correspondances::Ajoute(const QString &origine, const QString &destination)
{
    // The check runs here as well as in the dialog, so no caller can write a half-filled row. The
    // message becomes the exception text.
    const QString manque = CodeManquant(origine, destination);
    if (!manque.isEmpty())
        throw std::runtime_error(manque.toStdString());
    // The dataset is reopened when closed, because Append works on an active dataset.
    if (!Qcor.Active())
        Qcor.Open();
    Qcor.Append();
    // Each code is cut to LargeurCodeCorrespondance (20) characters, so a 25-character code keeps
    // its first 20. Surrounding spaces are not trimmed before storing.
    Qcor.FieldByName(kOrigine).setValue(origine.left(LargeurCodeCorrespondance));
    Qcor.FieldByName(kDestination).setValue(destination.left(LargeurCodeCorrespondance));
    // If Post fails, the pending append is cancelled so the dataset leaves insert state before the
    // error reaches the caller.
    try {
        Qcor.Post();
    } catch (...) {
        Qcor.Cancel();
        throw;
    }
    // The new key is read before Refresh rereads the ordered rows. Locate on NOCORRESPONDANCE then
    // makes the new row current so suitGrille can select it.
    const qint64 cle = Qcor.LastKey();
    Qcor.Refresh();
    Qcor.Locate(QStringLiteral("NOCORRESPONDANCE"), cle);
}

void Correspondances::Supprime()
{
    // A closed or empty list returns at once and asks no question.
    if (!Qcor.Active() || Qcor.IsEmpty())
        return;
    if (!ui::prompts().yesNo(QStringLiteral("Supprimer cette correspondance ?")))
        return;
    // This removes the dataset's current record, so the caller must position it first, as
    // SupprimerClick does.
    Qcor.Delete();
}

TFdetCorresp::TFdetCorresp(Correspondances &liste, QWidget *parent) : QDialog(parent), m_liste(liste)
{
    setObjectName(QStringLiteral("FdetCorresp"));
    setWindowTitle(QStringLiteral("Correspondance"));
    // The code fields are read-only, so codes only arrive through the chooser. Their length limit
    // matches the stored width.
    auto champ = [this](const QString &nom) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nom);
        e->setReadOnly(true);
        e->setMaxLength(LargeurCodeCorrespondance);
        e->setMinimumWidth(180);
        return e;
    };
    auto bouton = [this](const QString &nom) {
        auto *b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(nom);
        b->setFixedWidth(32);
        // Without auto-default, Enter on a focused "..." button does not take over from Ok, which
        // stays the default.
        b->setAutoDefault(false);
        return b;
    };
    ECipOrigine = champ(QStringLiteral("ECipOrigine"));
    ECipDestination = champ(QStringLiteral("ECipDestination"));
    BtnOrigine = bouton(QStringLiteral("BtnOrigine"));
    BtnDestination = bouton(QStringLiteral("BtnDestination"));
    auto *grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("Le code  :"), this), 0, 0);
    grille->addWidget(ECipOrigine, 0, 1);
    grille->addWidget(BtnOrigine, 0, 2);
    grille->addWidget(new QLabel(QStringLiteral("est remplacé par le code :"), this), 1, 0);
    grille->addWidget(ECipDestination, 1, 1);
    grille->addWidget(BtnDestination, 1, 2);

    auto *boutons = new QDialogButtonBox(this);
    // With ActionRole instead of AcceptRole, the button box never accepts the dialog by itself;
    // only BtnOkClick calls accept.
    BtnOk = boutons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::ActionRole);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    QPushButton *annuler = boutons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("BtnAnnuler"));
    connect(BtnOk, &QPushButton::clicked, this, &TFdetCorresp::BtnOkClick);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // When ChoisitCode yields nothing (another country, or a cancelled choice), the field keeps
    // its previous text.
    connect(BtnOrigine, &QPushButton::clicked, this, [this] {
        if (const auto c = m_liste.ChoisitCode())
            ECipOrigine->setText(*c);
    });
    connect(BtnDestination, &QPushButton::clicked, this, [this] {
        if (const auto c = m_liste.ChoisitCode())
            ECipDestination->setText(*c);
    });

    auto *l = new QVBoxLayout(this);
    l->addLayout(grille);
    l->addWidget(boutons);
}

void TFdetCorresp::BtnOkClick()
{
    // This is the same test Ajoute applies, run on the field texts, so the dialog only accepts
    // when both codes are filled.
    const QString manque = Correspondances::CodeManquant(ECipOrigine->text(), ECipDestination->text());
    if (!manque.isEmpty()) {
        ui::prompts().warning(manque);
        return;
    }
    accept();
}

TFcorrespondance::TFcorrespondance(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dossier)
{
    setObjectName(QStringLiteral("Fcorrespondance"));
    setWindowTitle(QStringLiteral("Correspondances"));
    // The chooser uses the data module passed to this window and is parented to it.
    travail.Choix = [this, dib] { return ChoisitMedicament(dib, this); };

    auto *textes = new QLabel(
        QStringLiteral("Liste des correspondances des codes CIP pour l'importation depuis les logiciels métiers.\n"
                       "Définissez vos préférences afin de remplacer systématiquement un code par un autre lors de "
                       "l'importation.\n"
                       "Ces correspondances permettent d'intégrer directement les marques et les produits que vous "
                       "vendez à la place de la prescription du médecin."),
        this);
    textes->setWordWrap(true);

    // The list stays open for the window's whole life, and the destructor closes it.
    travail.Ouvre();
    m_modele = new db::DatasetModel(&travail.Qcor, this);
    m_modele->addColumn(QStringLiteral("CIPORIGINE"), QStringLiteral("Le code"), db::DatasetModel::Kind::Text);
    m_modele->addColumn(QStringLiteral("CIPDESTINATION"), QStringLiteral("Est remplacé par"),
                        db::DatasetModel::Kind::Text);
    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setModel(m_modele);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grille->verticalHeader()->hide();
    // Moving in the grid moves the dataset's current record, which is the one Supprime deletes.
    connect(Grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid())
            m_modele->moveTo(i.row());
    });

    auto bouton = [this](const QString &texte, const QString &nom) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        return b;
    };
    BtnRetour = bouton(QStringLiteral("Retour"), QStringLiteral("BtnRetour"));
    BtnCreer = bouton(QStringLiteral("&Créer"), QStringLiteral("BtnCreer"));
    BtnSupprimer = bouton(QStringLiteral("&Supprimer"), QStringLiteral("BtnSupprimer"));
    connect(BtnRetour, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCreer, &QPushButton::clicked, this, [this] { ui::execute([this] { CreerClick(); }); });
    connect(BtnSupprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { SupprimerClick(); }); });

    auto *barre = new QHBoxLayout;
    barre->addWidget(BtnCreer);
    barre->addWidget(BtnSupprimer);
    barre->addStretch();
    barre->addWidget(BtnRetour);
    auto *l = new QVBoxLayout(this);
    l->addWidget(textes);
    l->addWidget(Grille, 1);
    l->addLayout(barre);
    resize(560, 440);
    // After opening, this selects the grid row of the dataset's current record.
    suitGrille();
}

TFcorrespondance::~TFcorrespondance()
{
    // The grid's model reads the list: gone before the list is.
    Grille->setModel(nullptr);
    delete m_modele;
    travail.Ferme();
}

void TFcorrespondance::suitGrille()
{
    // RecNo is treated as one-based: record 1 maps to grid row 0. A value of 0 or less selects
    // nothing.
    if (travail.Qcor.Active() && travail.Qcor.RecNo() > 0)
        Grille->selectRow(travail.Qcor.RecNo() - 1);
}

void TFcorrespondance::CreerClick()
{
    // The detail dialog shares this window's list, so its "..." buttons use the chooser set in the
    // constructor.
    TFdetCorresp d(travail, this);
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    // If Ajoute throws, suitGrille is skipped and the grid keeps its selection.
    travail.Ajoute(d.ECipOrigine->text(), d.ECipDestination->text());
    suitGrille();
}

void TFcorrespondance::SupprimerClick()
{
    // The grid's current row is pushed to the dataset first, so Supprime deletes the row the user
    // sees selected even if the two had drifted apart.
    const QModelIndex i = Grille->currentIndex();
    if (i.isValid())
        m_modele->moveTo(i.row());
    travail.Supprime();
    // This resynchronises the selection with the record that becomes current after the deletion.
    suitGrille();
}

void OuvreCorrespondances(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent)
{
    // The window lives on the stack, so its dataset is closed by the destructor as soon as
    // ui::ouvre returns.
    TFcorrespondance w(dossier, dib, parent);
    ui::ouvre(w);
}
