/*
 * Builds the two search windows of the statistics page and the queries behind them.
 * RechercheMedicament owns a dataset on TexteQcherche. Choisit asks a chooser for a drug and keeps
 * its code and label, then Cherche rebinds :code and reopens the dataset. TFchercheMedoc shows
 * that dataset through a DatasetModel. ChercheLot runs a query on the four batch columns and
 * returns plain rows, which TFchercheLot copies into its table. The Ouvre functions build each
 * window on their own stack.
 */
#include "drugs/recherches.h"

#include "data/datamoduledib.h"
#include "data/globals.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/ordrenoms.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// Both tables have NOPATIENT and MEDECIN: the columns are named by table.
const QString TexteQcherche = QStringLiteral(
    "Select T_prescription.NOPRESCRIP, T_prescription.DATEDEBUT, T_prescription.DATEFIN, T_patient.NOM,\n"
    " T_patient.PRENOM, T_prescription.QTE1, T_prescription.QTE2, T_prescription.QTE3, T_prescription.QTE4,\n"
    " T_prescription.NOPATIENT\n"
    "from T_prescription, T_patient\n"
    "where T_prescription.codecip = :code\n"
    "and T_prescription.nopatient = T_patient.nopatient\n"
    "and T_patient.ACTIF <> 0\n"
    "order by T_prescription.datedebut desc, T_prescription.NOPRESCRIP desc");

// The SQL is set once here, so Cherche only has to rebind :code.
RechercheMedicament::RechercheMedicament(db::Connection &dossier) : Qcherche(&dossier)
{
    Qcherche.setSql(TexteQcherche);
}

void RechercheMedicament::Choisit()
{
    // A set Choix is used first. Otherwise the global DataModuleDib is used, with no parent. The
    // last argument is true only when CodePays is "FRA".
    const auto m = Choix ? Choix() : ChoisitMedicament(DataModuleDib, nullptr, CodePays == QStringLiteral("FRA"));
    // Closing the chooser keeps Code, Libelle and the lines already listed.
    if (!m)
        return;
    Code = m->code;
    Libelle = m->libelle;
    Cherche();
}

void RechercheMedicament::Cherche()
{
    // An empty code leaves the dataset as it was, open or closed.
    if (Code.isEmpty())
        return;
    // Closed, then reopened, so that the new code's lines replace the old ones.
    Qcherche.Close();
    Qcherche.setParam(QStringLiteral("code"), Code);
    Qcherche.Open();
}

std::vector<LigneLot> ChercheLot(db::Connection &dossier, const QString &lot)
{
    // The batch columns compare without regard to case; a line whose patient
    // was deleted is still listed, so that the recall misses none.
    static const QString sql = QStringLiteral(
        "Select T_prescription.CODECIP, T_prescription.NOMMED, T_patient.NOPATIENT, T_patient.NOM, T_patient.PRENOM\n"
        "From T_prescription left join T_patient on T_patient.NOPATIENT = T_prescription.NOPATIENT\n"
        "where T_prescription.NOLOT1 = :lot or T_prescription.NOLOT2 = :lot\n"
        " or T_prescription.NOLOT3 = :lot or T_prescription.NOLOT4 = :lot\n"
        "order by ") + db::ParNom(QStringLiteral("T_prescription.NOMPATIENT")) + QStringLiteral(", T_prescription.NOPRESCRIP");
    std::vector<LigneLot> lignes;
    // One value is given for the four uses of :lot.
    QSqlQuery q = dossier.run(db::parseSql(sql), {lot});
    while (q.next()) {
        LigneLot l;
        l.patient = q.value(2).isNull() ? QStringLiteral("??")
                                        : q.value(3).toString() + QLatin1Char(' ') + q.value(4).toString();
        l.codeCip = q.value(0).toString();
        l.nomMed = q.value(1).toString();
        lignes.push_back(l);
    }
    dossier.checkRead(q, sql);
    return lignes;
}

TFchercheMedoc::TFchercheMedoc(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dossier)
{
    setObjectName(QStringLiteral("FchercheMedoc"));
    setWindowTitle(QStringLiteral("Recherche Médicament"));
    // The window's chooser takes over from the default: it uses the dib passed in and this window
    // as parent.
    travail.Choix = [this, dib] { return ChoisitMedicament(dib, this, CodePays == QStringLiteral("FRA")); };

    Lcode = new QLabel(this);
    Lcode->setObjectName(QStringLiteral("Lcode"));
    Lnom = new QLabel(this);
    Lnom->setObjectName(QStringLiteral("Lnom"));
    QFont gras = Lnom->font();
    gras.setBold(true);
    Lcode->setFont(gras);
    Lnom->setFont(gras);
    Lnom->setWordWrap(true);

    // The model reads travail.Qcherche directly, so each reopen is what the grid shows. Only the
    // eight columns listed appear, so NOPRESCRIP and NOPATIENT stay hidden.
    m_modele = new db::DatasetModel(&travail.Qcherche, this);
    using K = db::DatasetModel::Kind;
    m_modele->setColumns({{QStringLiteral("DATEDEBUT"), QStringLiteral("Début"), K::Date},
                          {QStringLiteral("DATEFIN"), QStringLiteral("Fin"), K::Date},
                          {QStringLiteral("NOM"), QStringLiteral("Nom"), K::Text},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom"), K::Text},
                          {QStringLiteral("QTE1"), QStringLiteral("Matin"), K::Number},
                          {QStringLiteral("QTE2"), QStringLiteral("Midi"), K::Number},
                          {QStringLiteral("QTE3"), QStringLiteral("Soir"), K::Number},
                          {QStringLiteral("QTE4"), QStringLiteral("Coucher"), K::Number}});
    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setModel(m_modele);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->hide();
    Grille->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Grille->horizontalHeader()->setStretchLastSection(true);

    BtnChoix = new QPushButton(QStringLiteral("Choix"), this);
    BtnChoix->setObjectName(QStringLiteral("BtnChoix"));
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    connect(BtnChoix, &QPushButton::clicked, this, [this] { ui::execute([this] { ChoixClick(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto *entete = new QVBoxLayout;
    entete->addWidget(Lcode);
    entete->addWidget(Lnom);
    auto *haut = new QHBoxLayout;
    haut->addLayout(entete, 1);
    haut->addWidget(BtnChoix);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BtnFermer);
    auto *l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addWidget(Grille, 1);
    l->addLayout(bas);
    resize(760, 480);
}

TFchercheMedoc::~TFchercheMedoc()
{
    // The grid's model reads the search: gone before the search is.
    Grille->setModel(nullptr);
    delete m_modele;
    // The dataset is closed only once the model that read it is gone.
    travail.Qcherche.Close();
}

void TFchercheMedoc::ChoixClick()
{
    // The labels are set even when the chooser was closed, so they show the code and label kept
    // from before.
    travail.Choisit();
    Lcode->setText(travail.Code);
    Lnom->setText(travail.Libelle);
}

TFchercheLot::TFchercheLot(db::Connection &dossier, QWidget *parent) : QDialog(parent), m_dossier(dossier)
{
    setObjectName(QStringLiteral("FchercheLot"));
    setWindowTitle(QStringLiteral("Recherche d'un numéro de lot"));
    Enolot = new QLineEdit(this);
    Enolot->setObjectName(QStringLiteral("Enolot"));
    Enolot->setMaxLength(50);   // the width of the batch columns
    BtnAfficher = new QPushButton(QStringLiteral("Afficher"), this);
    BtnAfficher->setObjectName(QStringLiteral("BtnAfficher"));
    // Neither button is auto-default, so Enter in the edit runs only through returnPressed and not
    // also as a button click.
    BtnAfficher->setAutoDefault(false);
    Grille = new QTableWidget(0, 3, this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setHorizontalHeaderLabels(
        {QStringLiteral("Nom du Patient"), QStringLiteral("CodeCIP"), QStringLiteral("Médicament")});
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->verticalHeader()->hide();
    Grille->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Grille->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    Grille->horizontalHeader()->setStretchLastSection(true);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    BtnFermer->setAutoDefault(false);
    connect(BtnAfficher, &QPushButton::clicked, this, [this] { ui::execute([this] { AfficherClick(); }); });
    connect(Enolot, &QLineEdit::returnPressed, this, [this] { ui::execute([this] { AfficherClick(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("N° de lot recherché :"), this));
    haut->addWidget(Enolot, 1);
    haut->addWidget(BtnAfficher);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BtnFermer);
    auto *l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addWidget(Grille, 1);
    l->addLayout(bas);
    resize(720, 420);
}

void TFchercheLot::AfficherClick()
{
    const QString lot = Enolot->text();
    // Empty text does nothing, and the last results stay shown.
    if (lot.isEmpty())
        return;
    // The grid is emptied before the query, so a search that finds nothing or throws leaves it
    // empty.
    Grille->setRowCount(0);
    const std::vector<LigneLot> lignes = ChercheLot(m_dossier, lot);
    if (lignes.empty()) {
        ui::prompts().beep();
        ui::prompts().information(QStringLiteral("Ce code n'a pas été trouvé"));
        return;
    }
    // The rows are sized once, then filled with new items that the table takes ownership of.
    Grille->setRowCount(int(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i) {
        const LigneLot &l = lignes[size_t(i)];
        Grille->setItem(i, 0, new QTableWidgetItem(l.patient));
        Grille->setItem(i, 1, new QTableWidgetItem(l.codeCip));
        Grille->setItem(i, 2, new QTableWidgetItem(l.nomMed));
    }
}

void OuvreChercheMedoc(db::Connection &dossier, TDataModuleDib *dib, QWidget *parent)
{
    // The window lives on this function's stack and is destroyed when the function returns.
    TFchercheMedoc w(dossier, dib, parent);
    ui::ouvre(w);
}

void OuvreChercheLot(db::Connection &dossier, QWidget *parent)
{
    TFchercheLot w(dossier, parent);
    ui::ouvre(w);
}
