/*
 * Two dialogs work over the study table. The chooser lists the active patients by name and keeps,
 * in tab, the NOPATIENT of each list row at the same index, so a selection maps back to a key; it
 * refuses a patient already in another study row. The list opens its own cursor on T_ETUDEPATIENT
 * sorted by patient name and shows it through a dataset model whose current row follows the grid.
 * Ajouter and Modifier put that cursor in insert or edit state, the detail window fills the row,
 * and Termine then posts or cancels it. Each activation of the window checks that the pharmacy's
 * name and identifier are set.
 */
#include "studies/listeetude.h"

#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "studies/cadresetude.h"
#include "studies/detetude.h"
#include "studies/etude.h"
#include "platform/db/ordrenoms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// ------------------------------------------------------------ chooser

TFchoixpatients::TFchoixpatients(db::Connection &c, qint64 saufNoEtude, QWidget *parent)
    : QDialog(parent), m_c(c), m_sauf(saufNoEtude)
{
    setObjectName(QStringLiteral("TFchoixpatients"));
    setWindowTitle(QStringLiteral("Choix des patients"));
    Liste = new QListWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    BtnChoisir = new QPushButton(QStringLiteral("&Choisir"), this);
    BtnChoisir->setObjectName(QStringLiteral("BtnChoisir"));
    BtnChoisir->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BtnAnnuler->setObjectName(QStringLiteral("BtnAnnuler"));
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(BtnChoisir);
    b->addWidget(BtnAnnuler);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Liste, 1);
    l->addLayout(b);
    connect(BtnChoisir, &QPushButton::clicked, this, &TFchoixpatients::Choisir);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &TFchoixpatients::Choisir);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    Remplit();
    resize(360, 480);
}

// The list and tab are cleared together so that list row i and tab[i] stay the same patient;
// clearing only one would shift every key.
void TFchoixpatients::Remplit()
{
    Liste->clear();
    tab.clear();
    db::Dataset q(&m_c);
    q.setSql(QStringLiteral("select * from T_patient\nwhere actif <> 0\norder by ") + db::ParNom(QStringLiteral("nom")) + QLatin1Char(',') + db::ParNom(QStringLiteral("prenom")));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        Liste->addItem(etude::NomEtude(q.FieldByName(QStringLiteral("NOM")).asString(),
                                       q.FieldByName(QStringLiteral("PRENOM")).asString()));
        tab.push_back(q.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
    }
    q.Close();
}

// A key comes back only when a row is current, lies inside tab and is actually selected; a current
// row left unselected gives 0, and so does an empty list.
qint64 TFchoixpatients::NoChoisi() const
{
    const int i = Liste->currentRow();
    return i >= 0 && i < int(tab.size()) && Liste->currentItem() && Liste->currentItem()->isSelected()
        ? tab[size_t(i)]
        : 0;
}

// currentItem() is read only after NoChoisi has found a selected current item, so the text always
// belongs to the returned key.
QString TFchoixpatients::NomChoisi() const { return NoChoisi() ? Liste->currentItem()->text() : QString(); }

// With no patient chosen the dialog still accepts and NoChoisi gives the caller 0. m_sauf lets the
// row being edited keep its own patient without that patient counting as already inscribed.
void TFchoixpatients::Choisir()
{
    const qint64 no = NoChoisi();
    // A patient counts once in the study.
    if (no != 0 && etude::PatientInscrit(m_c, no, m_sauf)) {
        ui::prompts().warning(etude::MessageDejaInscrit());
        return;
    }
    accept();
}

// ------------------------------------------------------------ list

TFetudeARS::TFetudeARS(TDatamodule1 &dm, QStringList requete, QVariantMap parametres, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_requete(std::move(requete)), m_parametres(std::move(parametres)),
      m_etudes(std::make_unique<db::Dataset>(&dm.ADOConnection1))
{
    setObjectName(QStringLiteral("TFetudeARS"));
    setWindowTitle(QStringLiteral("Etude des prises de médicaments"));
    // The order by patient name is the one Termine restores by refreshing after each write.
    m_etudes->setSql(QStringLiteral("select * from T_ETUDEPATIENT order by ") + db::ParNom(QStringLiteral("NOMPATIENT")));
    m_etudes->setUpdateTable(QStringLiteral("T_ETUDEPATIENT"));
    m_etudes->Open();

    auto *barre = etude::BarreHaut(this, QStringLiteral("Déclaration des études"), &BtnFermer);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);

    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    m_modele = new db::DatasetModel(m_etudes.get(), this);
    m_modele->setColumns({
        {QStringLiteral("NOMPATIENT"), QStringLiteral("Nom du patient"), db::DatasetModel::Kind::Text},
        {QStringLiteral("P1DATEDEBUT"), QStringLiteral("Début P1"), db::DatasetModel::Kind::Date},
        {QStringLiteral("P2DATEDEBUT"), QStringLiteral("Début P3"), db::DatasetModel::Kind::Date},
        {QStringLiteral("NOMIDEL"), QStringLiteral("IDEL"), db::DatasetModel::Kind::Text},
        {QStringLiteral("MOR1SCORE"), QStringLiteral("Test1"), db::DatasetModel::Kind::Number, QStringLiteral("#.##")},
        {QStringLiteral("MOR2SCORE"), QStringLiteral("Test2"), db::DatasetModel::Kind::Number, QStringLiteral("#.##")},
    });
    Grille->setModel(m_modele);
    etude::StyleGrille(Grille);
    Grille->setColumnWidth(0, 260);
    Grille->setColumnWidth(3, 220);
    // The dataset cursor follows the grid's current row, so Modifier, Supprimer and the detail
    // window act on the row the user sees selected.
    connect(Grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    m_modele->moveTo(i.row());
            });
    connect(Grille, &QTableView::doubleClicked, this, &TFetudeARS::Modifier);

    auto bouton = [this](const QString &texte, const QString &nom, const QString &bulle) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        b->setToolTip(bulle);
        return b;
    };
    BtnAutomatique = bouton(QStringLiteral("Automatique"), QStringLiteral("BtnAutomatique"),
                            QStringLiteral("Permet d'ajouter automatiquement les patients"));
    BtnAjouter = bouton(QStringLiteral("Ajouter patient"), QStringLiteral("BtnAjouter"), QStringLiteral("Ajouter"));
    BtnModifier = bouton(QStringLiteral("Modifier"), QStringLiteral("BtnModifier"), QStringLiteral("Modifier la fiche"));
    BtnSupprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("BtnSupprimer"),
                          QStringLiteral("Supprimer la fiche"));
    connect(BtnAutomatique, &QPushButton::clicked, this, &TFetudeARS::Automatique);
    connect(BtnAjouter, &QPushButton::clicked, this, &TFetudeARS::Ajouter);
    connect(BtnModifier, &QPushButton::clicked, this, &TFetudeARS::Modifier);
    connect(BtnSupprimer, &QPushButton::clicked, this, &TFetudeARS::Supprimer);
    auto *boutons = new QHBoxLayout;
    for (QPushButton *b : {BtnAutomatique, BtnAjouter, BtnModifier, BtnSupprimer})
        boutons->addWidget(b);
    boutons->addStretch();

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 6);
    l->addWidget(barre);
    l->addWidget(Grille, 1);
    l->addLayout(boutons);
    resize(900, 520);
}

TFetudeARS::~TFetudeARS()
{
    // The grid lets go of the cursor before the cursor goes.
    hide();
    Grille->setModel(nullptr);
    m_etudes->Close();
}

bool TFetudeARS::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !m_rappelEnCours) {
        // The warning's own windows give the activation back when they close:
        // that one is not another activation.
        m_rappelEnCours = true;
        // Activation runs through a zero timer, after this activation event has been handled. Its
        // warnings are modal, so the 300 ms timer that clears the flag starts only once they are
        // closed, and the reactivation their closing causes still finds the flag set.
        QTimer::singleShot(0, this, [this] {
            Activation();
            QTimer::singleShot(300, this, [this] { m_rappelEnCours = false; });
        });
    }
    return QDialog::event(e);
}

void TFetudeARS::Activation()
{
    db::Dataset &misc = m_dm.ADOmisc;
    // With the establishment cursor closed there is nothing to check, and no warning is shown.
    if (!misc.Active())
        return;
    // The refresh makes a name or identifier entered elsewhere since the last activation count.
    misc.Refresh();
    misc.First();
    // The first row needs both PHARMACIE and IDPHARMACIE non-empty; an empty table draws the
    // warning too.
    if (!misc.IsEmpty() && !misc.FieldByName(QStringLiteral("PHARMACIE")).asString().isEmpty()
        && !misc.FieldByName(QStringLiteral("IDPHARMACIE")).asString().isEmpty())
        return;
    ui::prompts().warning(
        QStringLiteral("ATTENTION ! Vous n'avez pas paramétré le nom de la pharmacie et votre Finess"));
    // The identity window is optional. After it, the cursor is refreshed so that the next
    // activation sees what was typed there.
    if (etude::Crochets.Identite) {
        etude::Crochets.Identite(m_dm, this);
        misc.Refresh();
    }
}

void TFetudeARS::Automatique()
{
    // If InscritAutomatique throws, the refresh in the same lambda is skipped; otherwise the
    // refresh brings the rows it added into the grid.
    ui::execute([&] {
        etude::InscritAutomatique(m_dm.ADOConnection1, m_requete, m_parametres);
        m_etudes->Refresh();
    });
}

void TFetudeARS::Ajouter()
{
    // The detail window opens only on a row that was appended and given its defaults.
    if (!ui::execute([&] {
            m_etudes->Append();
            etude::DefautsEtude(*m_etudes);
        }))
        return;
    TFdetEtude w(m_dm, *m_etudes, this);
    const bool ok = ui::ouvre(w) == QDialog::Accepted;
    // Unlike Modifier, a newly stored row does not trigger the study sending.
    Termine(ok);
}

void TFetudeARS::Modifier()
{
    // An empty table has no row to edit, so Edit is never called on it.
    if (m_etudes->IsEmpty())
        return;
    if (!ui::execute([&] { m_etudes->Edit(); }))
        return;
    TFdetEtude w(m_dm, *m_etudes, this);
    const bool ok = ui::ouvre(w) == QDialog::Accepted;
    // Each record confirmed is sent with the whole study at once.
    if (Termine(ok) && etude::Crochets.EnvoiEtude)
        etude::Crochets.EnvoiEtude(m_dm, this, false);
}

bool TFetudeARS::Termine(bool ok)
{
    bool ecrit = false;
    if (ok)
        ecrit = ui::execute([&] {
            // State and key are read before Post, which ends the insert or edit state. For a new
            // row, the key is taken from LastKey once the row is posted, not from the field.
            const bool nouveau = m_etudes->state() == db::Dataset::State::Insert;
            const qint64 cle = m_etudes->FieldByName(QStringLiteral("NOETUDEPATIENT")).asLargeInt();
            m_etudes->Post();
            // The list keeps its order by name, on the row just written.
            m_etudes->Refresh();
            m_etudes->Locate(QStringLiteral("NOETUDEPATIENT"), nouveau ? m_etudes->LastKey() : cle);
        });
    // Cancelled, or refused by the dossier: the row as it was.
    if (m_etudes->state() != db::Dataset::State::Browse)
        m_etudes->Cancel();
    // ecrit is false when ok was false or when any step inside the write failed.
    return ecrit;
}

void TFetudeARS::Supprimer()
{
    if (m_etudes->IsEmpty())
        return;
    if (!ui::prompts().yesNo(QStringLiteral("Voulez vous supprimer ce patient ?")))
        return;
    // Its follow-up codes and events stay in the dossier.
    ui::execute([&] { m_etudes->Delete(); });
}
