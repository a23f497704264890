/*
 * Builds the supply-order windows. TFcommandes lists the orders of T_commande, newest first, and
 * opens TFdetBdc on one of them. TFdetBdc edits an order's date, remark and line quantities, then
 * sends or prints it. TFcoordBdc edits the pharmacy's contact details and mail port. All three
 * work through a Commandes object on the drug-base connection. ModeleLignesBdc holds one order's
 * lines in memory and writes each quantity through Commandes as soon as it is edited. A new order
 * needs complete contact details, the list refuses to delete an order whose send date is set, and
 * TFdetBdc saves its header before sending, printing or closing.
 */
#include "drugs/wcommandes.h"

#include "data/datamoduledib.h"
#include "drugs/wprtbdc.h"
#include "platform/db/datasetmodel.h"
#include "platform/rtl/format.h"
#include "platform/ui/boitesdates.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// --- lines of an order ------------------------------------------------------

ModeleLignesBdc::ModeleLignesBdc(Commandes &commandes, QObject *parent)
    : QAbstractTableModel(parent), m_commandes(commandes)
{
}

void ModeleLignesBdc::charge(std::vector<LigneBdc> lignes)
{
    // Resetting the model makes attached views drop every old row before the new lines are moved
    // in.
    beginResetModel();
    m_lignes = std::move(lignes);
    endResetModel();
}

int ModeleLignesBdc::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int ModeleLignesBdc::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant ModeleLignesBdc::data(const QModelIndex &index, int role) const
{
    // Rows past the end return an empty value instead of indexing m_lines out of range.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LigneBdc &l = m_lignes[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case 0: return l.code;
        case 1: return l.libelle;
        // A missing quantity shows as a blank cell rather than 0, so an empty optional shows ""
        // and 12 shows "12".
        case 2: return l.qte ? QString::number(*l.qte) : QString();
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == 2)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeleLignesBdc::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("Code");
    case 1: return QStringLiteral("Libellé");
    // default answers column 2, and any other section number too.
    default: return QStringLiteral("Quantité");
    }
}

Qt::ItemFlags ModeleLignesBdc::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the quantity column can be edited. Code and label stay read-only even with
    // AllEditTriggers on the view.
    if (index.column() == 2)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeleLignesBdc::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != 2 || index.row() >= rowCount())
        return false;
    const QString t = value.toString().trimmed();
    std::optional<qint64> qte;
    // A blank entry clears the quantity (an empty optional) instead of storing 0.
    if (!t.isEmpty()) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        // Accepts whole numbers from 0 to 99999. For example, "007" gives 7, while "-3", "12a" and
        // "100000" beep, warn and return false, leaving the stored value unchanged.
        if (!ok || n < 0 || n > 99999) {
            ui::prompts().beep();
            ui::prompts().warning(QStringLiteral("« %1 » n'est pas une quantité valide : entrez un nombre entier de 0 à 99999.").arg(t));
            return false;
        }
        qte = n;
    }
    LigneBdc &l = m_lignes[size_t(index.row())];
    // The database write comes first. The in-memory line changes only when ui::execute reports
    // success, so the grid never shows a quantity that was not saved.
    if (!ui::execute([&] { m_commandes.EcritQuantite(l.noLigne, qte); }))
        return false;
    l.qte = qte;
    emit dataChanged(index, index);
    return true;
}

// --- one order ----------------------------------------------------------------

TFdetBdc::TFdetBdc(Commandes &commandes, qint64 noCommande, const QString &infos, QWidget *parent)
    : QDialog(parent), m_commandes(commandes), m_no(noCommande)
{
    setObjectName(QStringLiteral("TFdetBdc"));
    setWindowTitle(QStringLiteral("Commande de fournitures"));
    auto *v = new QVBoxLayout(this);
    auto *consigne = new QLabel(QStringLiteral("Entrez les quantités désirées et cliquez sur le bouton \"Envoyer\" pour "
                                               "nous faire parvenir la commande."),
                                this);
    consigne->setWordWrap(true);
    v->addWidget(consigne);
    v->addWidget(new QLabel(QStringLiteral("Dés réception, nous vous enverrons un accusé de réception"), this));

    auto *entete = new QFormLayout;
    EditDate = new QLineEdit(this);
    EditDate->setMaximumWidth(110);
    entete->addRow(QStringLiteral("Date :"), EditDate);
    EditRemarque = new QLineEdit(this);
    EditRemarque->setMaxLength(255);
    entete->addRow(QStringLiteral("Remarque :"), EditRemarque);
    auto *envoi = new QHBoxLayout;
    LabelDateEnvoi = new QLabel(this);
    LabelHeureEnvoi = new QLabel(this);
    envoi->addWidget(LabelDateEnvoi);
    envoi->addWidget(LabelHeureEnvoi);
    envoi->addStretch();
    entete->addRow(QStringLiteral("Date d'envoi :"), envoi);
    v->addLayout(entete);

    Lignes = new ModeleLignesBdc(m_commandes, this);
    Grille = new QTableView(this);
    Grille->setModel(Lignes);
    Grille->verticalHeader()->hide();
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in a quantity cell starts editing at once. flags() keeps the other columns closed to
    // editing.
    Grille->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grille->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grille->setColumnWidth(0, 200);
    Grille->setColumnWidth(2, 80);
    v->addWidget(Grille, 1);

    // The text is shown read-only as passed in. TFcommandes supplies it from T_INFOS.
    Infos = new QPlainTextEdit(infos, this);
    Infos->setReadOnly(true);
    Infos->setMaximumHeight(90);
    v->addWidget(Infos);

    auto *boutons = new QHBoxLayout;
    BtnEnvoyer = new QPushButton(QStringLiteral("Envoyer"), this);
    BtnImprimer = new QPushButton(QStringLiteral("Imprimer"), this);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    boutons->addStretch();
    for (QPushButton *b : {BtnEnvoyer, BtnImprimer, BtnFermer}) {
        b->setAutoDefault(false);
        boutons->addWidget(b);
    }
    v->addLayout(boutons);
    connect(BtnEnvoyer, &QPushButton::clicked, this, &TFdetBdc::BtnEnvoyerClick);
    connect(BtnImprimer, &QPushButton::clicked, this, &TFdetBdc::BtnImprimerClick);
    // Fermer goes through accept, and so through the done override, which saves the header first.
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 560);
    Relit();
}

void TFdetBdc::Relit()
{
    // When reading fails inside ui::execute, the fields keep what they showed before.
    ui::execute([&] {
        const CommandeBdc c = m_commandes.Lit(m_no);
        EditDate->setText(TexteDateBoite(c.dateCommande));
        EditRemarque->setText(c.remarque);
        // A sent order shows its send date and time. An unsent one shows "Non envoyée" with no
        // time.
        if (c.Envoyee()) {
            LabelDateEnvoi->setText(rtl::FormatDateTime(QStringLiteral("dd/MM/yyyy"), c.dateEnvoi));
            LabelHeureEnvoi->setText(rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), c.dateEnvoi));
        } else {
            LabelDateEnvoi->setText(QStringLiteral("Non envoyée"));
            LabelHeureEnvoi->clear();
        }
        // The lines are replaced as a whole, through a model reset.
        Lignes->charge(c.lignes);
    });
}

bool TFdetBdc::EnregistreEntete()
{
    // A quantity still being typed is written first.
    // (moving the current cell commits the open editor)
    const QModelIndex courant = Grille->currentIndex();
    if (courant.isValid()) {
        // Moving to column 0 of the same row and back leaves the selection where it was, while
        // still ending any open editor.
        Grille->setCurrentIndex(Lignes->index(courant.row(), 0));
        Grille->setCurrentIndex(courant);
    }
    const std::optional<rtl::TDateTime> date = LitDateBoite(EditDate->text().trimmed());
    // A date that reads as 0 is refused like an unreadable one, and focus goes back to the date
    // box.
    if (!date || *date == 0) {
        ui::prompts().beep();
        ui::prompts().warning(QStringLiteral("La date de la commande « %1 » n'est pas valide.").arg(EditDate->text()));
        EditDate->setFocus();
        return false;
    }
    // Returns true only when the header write succeeded, so the callers stop on a failed write.
    return ui::execute([&] { m_commandes.EcritEntete(m_no, *date, EditRemarque->text()); });
}

void TFdetBdc::BtnEnvoyerClick()
{
    // The typed date and remark are saved before sending, so the sent order carries them.
    if (!EnregistreEntete())
        return;
    ui::execute([&] { m_commandes.Envoie(m_no, ui::prompts(), rtl::clock()); });
    // The order is read back even when sending failed, so the send date and lines match the base.
    Relit();
}

void TFdetBdc::BtnImprimerClick()
{
    if (!EnregistreEntete())
        return;
    ui::execute([&] {
        // The report is built from the order as reread from the base and from contact details read
        // through the global DataModuleDib connection.
        TQRbdc etat(m_commandes.Lit(m_no), CoordonneesBdc::Lit(DataModuleDib->ADOMyConnection));
        OptionsImpression o;
        o.parent = this;
        // The form name carries the order number, for example "Commande n° 42".
        o.formulaire = QStringLiteral("Commande n° %1").arg(m_no);
        ImprimeEtat(etat, o);
    });
}

void TFdetBdc::done(int r)
{
    // Closing keeps what was typed in the date and remark boxes, when it can be read.
    if (!EnregistreEntete())
        return;
    QDialog::done(r);
}

// --- coordinates ----------------------------------------------------------------

TFcoordBdc::TFcoordBdc(Commandes &commandes, db::Connection &dib, QWidget *parent)
    : QDialog(parent), m_commandes(commandes), m_dib(dib)
{
    setObjectName(QStringLiteral("TFcoordBdc"));
    setWindowTitle(QStringLiteral("Mes coordonnées"));
    auto *v = new QVBoxLayout(this);
    auto *onglets = new QTabWidget(this);
    v->addWidget(onglets);

    auto *page = new QWidget(onglets);
    auto *f = new QFormLayout(page);
    auto *texte = new QLabel(QStringLiteral("Afin de pouvoir traiter vos commandes, nous avons besoin de vos coordonnées à jour"), page);
    texte->setWordWrap(true);
    f->addRow(texte);
    // Makes a line edit of at most 255 characters and at least 300 pixels wide, and adds it as a
    // form row. A non-empty note is placed to its right. Returns the edit.
    auto boite = [&](const QString &libelle, const QString &note) {
        auto *e = new QLineEdit(page);
        e->setMaxLength(255);
        e->setMinimumWidth(300);
        if (note.isEmpty()) {
            f->addRow(libelle, e);
        } else {
            auto *h = new QHBoxLayout;
            h->addWidget(e, 1);
            h->addWidget(new QLabel(note, page));
            f->addRow(libelle, h);
        }
        return e;
    };
    EditCode = boite(QStringLiteral("Code client :"), QStringLiteral("(* requis si vous ne le connaissez pas, appelez nous)"));
    EditNom = boite(QStringLiteral("Nom de la pharmacie :"), QStringLiteral("(* requis)"));
    EditEmail = boite(QStringLiteral("Votre Email :"), QStringLiteral("(* requis)"));
    EditAdresse = boite(QStringLiteral("Adresse :"), QString());
    // Postal code and town share one row, with the town taking the spare width.
    auto *ville = new QHBoxLayout;
    EditCp = new QLineEdit(page);
    EditCp->setMaxLength(255);
    EditCp->setMaximumWidth(80);
    EditVille = new QLineEdit(page);
    EditVille->setMaxLength(255);
    ville->addWidget(EditCp);
    ville->addWidget(EditVille, 1);
    f->addRow(QStringLiteral("Code postal et ville :"), ville);
    EditTel = boite(QStringLiteral("Téléphone :"), QString());
    onglets->addTab(page, QStringLiteral("Coordonnées"));

    auto *connexion = new QWidget(onglets);
    auto *fc = new QFormLayout(connexion);
    auto *port = new QHBoxLayout;
    EditPort = new QSpinBox(connexion);
    // The spin box accepts the full port range 0 to 65535. The label only suggests the usual
    // ports.
    EditPort->setRange(0, 65535);
    port->addWidget(EditPort);
    port->addWidget(new QLabel(QStringLiteral("(587, 465 ou 25)"), connexion));
    port->addStretch();
    fc->addRow(QStringLiteral("Port d'envoi des emails :"), port);
    onglets->addTab(connexion, QStringLiteral("Connexion"));

    auto *boutons = new QHBoxLayout;
    BtnTest = new QPushButton(QStringLiteral("Test"), this);
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnTest);
    boutons->addStretch();
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    v->addLayout(boutons);
    connect(BtnOk, &QPushButton::clicked, this, &TFcoordBdc::BtnOkClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnTest, &QPushButton::clicked, this, &TFcoordBdc::BtnTestClick);
    resize(780, 340);

    ui::execute([&] {
        const CoordonneesBdc c = CoordonneesBdc::Lit(m_dib);
        EditCode->setText(c.codeClient);
        EditNom->setText(c.nomClient);
        EditEmail->setText(c.emailClient);
        EditAdresse->setText(c.adresse);
        EditCp->setText(c.cp);
        EditVille->setText(c.ville);
        EditTel->setText(c.tel);
        // The stored port is clamped before display, so 70000 shows as 65535 and -1 as 0.
        EditPort->setValue(int(qBound(qint64(0), c.portSmtp, qint64(65535))));
    });
}

// Copies the boxes as they stand, without any check. Ok and Test both start from this.
CoordonneesBdc TFcoordBdc::Saisie() const
{
    CoordonneesBdc c;
    c.codeClient = EditCode->text();
    c.nomClient = EditNom->text();
    c.emailClient = EditEmail->text();
    c.adresse = EditAdresse->text();
    c.cp = EditCp->text();
    c.ville = EditVille->text();
    c.tel = EditTel->text();
    c.portSmtp = EditPort->value();
    return c;
}

void TFcoordBdc::BtnOkClick()
{
    const CoordonneesBdc c = Saisie();
    const QString refus = c.Refus();
    // An empty Refus text means the details are acceptable. Otherwise it is the warning shown, and
    // nothing is written.
    if (!refus.isEmpty()) {
        ui::prompts().beep();
        ui::prompts().warning(refus);
        return;
    }
    // The window closes only when the write succeeds.
    if (ui::execute([&] { c.Ecrit(m_dib); }))
        accept();
}

void TFcoordBdc::BtnTestClick()
{
    const CoordonneesBdc c = Saisie();
    // Completes must hold before a test mail. The warning names the code, name and email.
    if (!c.Completes()) {
        ui::prompts().beep();
        ui::prompts().warning(QStringLiteral("Le code, nom et adresse Email sont requis"));
        return;
    }
    // The test uses the details as typed, even if they are not saved yet.
    ui::execute([&] { m_commandes.EnvoieTest(c, ui::prompts()); });
}

// --- the list of orders ---------------------------------------------------------

TFcommandes::TFcommandes(TDataModuleDib &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFcommandes"));
    setWindowTitle(QStringLiteral("Gestion des commandes"));
    auto *v = new QVBoxLayout(this);
    auto *titre = new QLabel(QStringLiteral("Gestion des commandes"), this);
    QFont f = titre->font();
    // The title font is 1.4 times the default size and bold.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    titre->setFont(f);
    v->addWidget(titre);

    auto *boutons = new QHBoxLayout;
    BtnNouvelle = new QPushButton(QStringLiteral("Nouvelle commande"), this);
    BtnNouvelle->setToolTip(QStringLiteral("Nouvelle commande de fournitures"));
    BtnConsulter = new QPushButton(QStringLiteral("Consulter"), this);
    BtnConsulter->setToolTip(QStringLiteral("Consulter une commande"));
    BtnSupprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    BtnSupprimer->setToolTip(QStringLiteral("Supprimer une commande en cours"));
    BtnCoordonnees = new QPushButton(QStringLiteral("Mes coordonnées"), this);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    // Fermer is left out of this loop and keeps its auto-default setting.
    for (QPushButton *b : {BtnNouvelle, BtnConsulter, BtnSupprimer, BtnCoordonnees}) {
        b->setAutoDefault(false);
        boutons->addWidget(b);
    }
    boutons->addStretch();
    boutons->addWidget(BtnFermer);
    v->addLayout(boutons);

    Grille = new QTableView(this);
    Grille->verticalHeader()->hide();
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(Grille, 1);
    resize(640, 420);

    connect(BtnNouvelle, &QPushButton::clicked, this, &TFcommandes::BtnNouvelleClick);
    connect(BtnConsulter, &QPushButton::clicked, this, &TFcommandes::BtnConsulterClick);
    connect(BtnSupprimer, &QPushButton::clicked, this, &TFcommandes::BtnSupprimerClick);
    connect(BtnCoordonnees, &QPushButton::clicked, this, &TFcommandes::BtnCoordonneesClick);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
    connect(Grille, &QTableView::doubleClicked, this, &TFcommandes::BtnConsulterClick);

    // The drug base stays open after the window: other windows read it.
    if (!m_dm.Ouverte() && !m_dm.Ouvre_Mybase()) {
        setEnabled(false);
        return;
    }
    m_commandes = std::make_unique<Commandes>(m_dm.ADOMyConnection);
    Qbdc = std::make_unique<db::Dataset>(&m_dm.ADOMyConnection);
    // Newest orders first. Orders on the same date are sorted by number, highest first.
    Qbdc->setSql(QStringLiteral("Select * From T_commande\norder by datecommande desc, nocommande desc"));
    Modele = new db::DatasetModel(Qbdc.get(), this);
    Modele->setColumns({{QStringLiteral("DATECOMMANDE"), QStringLiteral("Date"), db::DatasetModel::Kind::Date},
                        {QStringLiteral("REMARQUE"), QStringLiteral("Remarque"), db::DatasetModel::Kind::Text},
                        {QStringLiteral("DATEENVOI"), QStringLiteral("Date d'envoi"), db::DatasetModel::Kind::DateTime}});
    Grille->setModel(Modele);
    Grille->setColumnWidth(0, 110);
    Grille->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grille->setColumnWidth(2, 140);
    // A failed open disables the window. Otherwise the first order is selected when there is one.
    if (!ui::execute([&] { Qbdc->Open(); }))
        setEnabled(false);
    else if (Modele->rowCount() > 0)
        Grille->selectRow(0);
}

TFcommandes::~TFcommandes() = default;

qint64 TFcommandes::CommandeCourante() const
{
    // Returns 0 for no order, which every caller treats as nothing to do.
    if (!Qbdc || !Qbdc->Active() || Modele->rowCount() == 0)
        return 0;
    const int ligne = Grille->currentIndex().isValid() ? Grille->currentIndex().row() : 0;
    // Moves Qbdc onto the grid's current row (row 0 when none is current), so fields read
    // afterwards, such as DATEENVOI in BtnSupprimerClick, belong to the returned order.
    Modele->moveTo(ligne);
    return Qbdc->FieldByName(QStringLiteral("NOCOMMANDE")).asLargeInt();
}

void TFcommandes::Relit(qint64 garder)
{
    ui::execute([&] {
        Qbdc->Refresh();
        // Walks the rows after the refresh, moving Qbdc to each one, and selects the first row
        // whose NOCOMMANDE equals garder. A garder of 0 matches row 0. When nothing matches, the
        // selection is left as the view kept it and Qbdc ends on the last row.
        for (int i = 0; i < Modele->rowCount(); ++i) {
            Modele->moveTo(i);
            if (Qbdc->FieldByName(QStringLiteral("NOCOMMANDE")).asLargeInt() == garder || garder == 0) {
                Grille->selectRow(i);
                Grille->setCurrentIndex(Modele->index(i, 0));
                break;
            }
        }
    });
}

void TFcommandes::BtnNouvelleClick()
{
    if (!m_commandes)
        return;
    CoordonneesBdc coord;
    if (!ui::execute([&] { coord = CoordonneesBdc::Lit(m_dm.ADOMyConnection); }))
        return;
    // With incomplete details, no order is created. The coordinates window opens instead.
    if (!coord.Completes()) {
        ui::prompts().beep();
        ui::prompts().warning(QStringLiteral("Vos coordonnées n'ont pas été saisies"));
        BtnCoordonneesClick();
        return;
    }
    qint64 no = 0;
    // The new order is dated today. Relit(no) selects it, so the BtnConsulterClick call below
    // finds it through CommandeCourante.
    if (!ui::execute([&] { no = m_commandes->Nouvelle(rtl::Date()); }))
        return;
    Relit(no);
    BtnConsulterClick();
}

void TFcommandes::BtnConsulterClick()
{
    const qint64 no = CommandeCourante();
    if (no == 0)
        return;
    QString infos;
    ui::execute([&] {
        // When the query fails, infos stays empty and the order still opens.
        infos = m_dm.ADOMyConnection.scalar(QStringLiteral("select INFOS from T_INFOS order by NOINFO")).toString();
    });
    // A non-zero number means Qbdc was opened, which happens only after m_commandes was created.
    TFdetBdc f(*m_commandes, no, infos, this);
    ui::ouvre(f);
    // Rereads the list so that date, remark and send-date changes appear, with the same order
    // still selected.
    Relit(no);
}

void TFcommandes::BtnSupprimerClick()
{
    const qint64 no = CommandeCourante();
    if (no == 0)
        return;
    // CommandeCourante has just positioned Qbdc on this order. A non-zero DATEENVOI marks it as
    // sent.
    if (Qbdc->FieldByName(QStringLiteral("DATEENVOI")).asFloat() != 0) {
        ui::prompts().beep();
        ui::prompts().warning(QStringLiteral("Cette commande a été envoyée. Impossible de la supprimer"));
        return;
    }
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous la suppression de cette commande ?")))
        return;
    ui::execute([&] { m_commandes->Supprime(no); });
    // Nothing is kept after a deletion, so Relit() selects the first row.
    Relit();
}

void TFcommandes::BtnCoordonneesClick()
{
    if (!m_commandes)
        return;
    // The coordinates window works on the same connection as the list.
    TFcoordBdc f(*m_commandes, m_dm.ADOMyConnection, this);
    ui::ouvre(f);
}
