/*
 * Writes and reads the print history table T_HISTOIMPRESSION, and holds the dialog that browses
 * it. AjoutHistoriquePourLivraison inserts one row per printed sheet. CouvertureHistorique turns a
 * row's DATESEMAINIER, NBJOUR and MENSUEL into a span of whole days, and DernierJourCouvert,
 * DerniersJoursCouverts and Historiques::Lit all go through it, so every reader computes the same
 * span. TFHistoPrint opens its query Qh only when shown, through Recharge, and reloads it when a
 * column title is clicked. The grid selection and the dataset cursor follow each other. The query
 * is closed on close and again in the destructor, after the grid and model that read it are
 * deleted.
 */
#include "print/common/historique.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/prompts.h"
#include "platform/db/ordrenoms.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Parameters bind in column order. EXPORT is written as a literal 0, so a printed sheet never
// counts as an export. The print time is read from horloge (rtl::clock() by default) rather than
// straight from the system clock.
void AjoutHistoriquePourLivraison(TDatamodule1 &dm, const QString &nomPatient, rtl::TDateTime jour, int noPatient,
                                  bool mensuel, int nbJours, const rtl::Clock &horloge)
{
    // Yes is stored -1.
    dm.ADOConnection1.exec(
        QStringLiteral("insert into T_HISTOIMPRESSION (NOMPATIENT, NOPATIENT, DATESEMAINIER, DATEIMPRESSION, "
                       "MENSUEL, EXPORT, PSEUDO, NBJOUR) values (?, ?, ?, ?, ?, 0, ?, ?)"),
        {nomPatient, noPatient, jour, horloge.now(), mensuel ? -1 : 0, UtilisateurCourant, nbJours});
}

Couverture CouvertureHistorique(rtl::TDateTime dateSemainier, int nbJour, bool mensuel, bool exporte)
{
    // NBJOUR 0 falls back by kind: 0 on a monthly card gives 28 days and 0 otherwise gives 7. Any
    // other NBJOUR wins whatever MENSUEL says, so 14 gives 14 days.
    const int n = nbJour != 0 ? nbJour : (mensuel ? 28 : 7);
    Couverture c;
    // A period is counted in whole days, whatever time the row carries.
    c.premier = std::floor(dateSemainier);
    // The last day counts both ends: DATESEMAINIER 45000.75 with n 7 gives premier 45000 and
    // dernier 45006.
    c.dernier = c.premier + n - 1;
    c.exporte = exporte;
    return c;
}

rtl::TDateTime DernierJourCouvert(const std::vector<Couverture> &lignes)
{
    // Starting from 0 makes an empty vector return 0, which callers read as no history.
    rtl::TDateTime dernier = 0;
    for (const Couverture &c : lignes)
        dernier = std::max(dernier, c.dernier);
    return dernier;
}

std::unordered_map<qint64, rtl::TDateTime> DerniersJoursCouverts(db::Connection &c)
{
    // Only the latest end counts: no order needed, nothing kept per row.
    std::unordered_map<qint64, rtl::TDateTime> derniers;
    // EXPORT is not read, so exported rows count towards a patient's last day like printed ones.
    const QString sql = QStringLiteral("select NOPATIENT, DATESEMAINIER, NBJOUR, MENSUEL from T_HISTOIMPRESSION");
    QSqlQuery q = c.run(db::parseSql(sql), {});
    while (q.next()) {
        const rtl::TDateTime fin =
            CouvertureHistorique(q.value(1).toDouble(), q.value(2).toInt(), q.value(3).toInt() != 0).dernier;
        // operator[] creates a zero entry the first time a patient is seen, so the max starts from
        // 0. Only patients with at least one row get an entry.
        rtl::TDateTime &d = derniers[q.value(0).toLongLong()];
        d = std::max(d, fin);
    }
    c.checkRead(q, sql);
    return derniers;
}

void Historiques::Lit(db::Connection &c)
{
    // Clearing first makes a second Lit replace the history rather than append duplicate rows.
    m_lignes.clear();
    // Ajoute appends, so this ORDER BY is what leaves each patient's vector sorted by
    // DATESEMAINIER, then NOIMPRESSION.
    const QString sql = QStringLiteral("select NOPATIENT, DATESEMAINIER, NBJOUR, MENSUEL, EXPORT from T_HISTOIMPRESSION "
                                       "order by DATESEMAINIER, NOIMPRESSION");
    QSqlQuery q = c.run(db::parseSql(sql), {});
    while (q.next())
        Ajoute(q.value(0).toLongLong(),
               CouvertureHistorique(q.value(1).toDouble(), q.value(2).toInt(), q.value(3).toInt() != 0,
                                    q.value(4).toInt() != 0));
    c.checkRead(q, sql);
}

const std::vector<Couverture> &Historiques::lignes(qint64 noPatient) const
{
    // A function-local static gives a patient without rows a reference that stays valid after
    // return; a local or temporary vector would dangle.
    static const std::vector<Couverture> aucune;
    const auto it = m_lignes.find(noPatient);
    return it == m_lignes.end() ? aucune : it->second;
}

TFHistoPrint::TFHistoPrint(TDatamodule1 &dm, QWidget *parent)
    : QDialog(parent), Qh(&dm.ADOConnection1), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Historique des impressions"));
    resize(820, 560);

    auto *entete = new QFrame(this);
    entete->setFrameShape(QFrame::StyledPanel);
    BFermer = new QPushButton(QStringLiteral("Fermer"), entete);
    auto *explications = new QLabel(QStringLiteral(
        "Cette liste présente la trace de chaque impression de semainier\n"
        "Semainier du : date de début du semainier\n"
        "Imprimé le : date à laquelle l'impression a été demandée"), entete);
    auto *le = new QHBoxLayout(entete);
    le->addWidget(BFermer);
    le->addSpacing(12);
    le->addWidget(explications, 1);

    auto *recherche = new QHBoxLayout;
    recherche->addWidget(new QLabel(QStringLiteral("Recherche par nom :"), this));
    Enom = new QLineEdit(this);
    recherche->addWidget(Enom, 1);
    BRecherche = new QPushButton(QStringLiteral("Recherche"), this);
    recherche->addWidget(BRecherche);

    m_modele = new db::DatasetModel(&Qh, this);
    // Column indexes matter: 0 NOMPATIENT, 1 DATESEMAINIER and 2 DATEIMPRESSION are the cases
    // TitreClique sorts on.
    m_modele->setColumns({{QStringLiteral("NOMPATIENT"), QStringLiteral("Patient"), db::DatasetModel::Kind::Text, {}},
                          {QStringLiteral("DATESEMAINIER"), QStringLiteral("Semainier du"), db::DatasetModel::Kind::Date, {}},
                          {QStringLiteral("DATEIMPRESSION"), QStringLiteral("Imprimé le"),
                           db::DatasetModel::Kind::DateTime, {}},
                          {QStringLiteral("MENSUEL"), QStringLiteral("Mensuel"), db::DatasetModel::Kind::Check, {}},
                          {QStringLiteral("PSEUDO"), QStringLiteral("Par..."), db::DatasetModel::Kind::Text, {}}});
    grille = new QTableView(this);
    grille->setModel(m_modele);
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->setAlternatingRowColors(true);
    grille->verticalHeader()->hide();
    grille->horizontalHeader()->setSectionsClickable(true);
    grille->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grille->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Both filters route through eventFilter: typing in Enom searches, and Delete in the grid
    // deletes a row.
    grille->installEventFilter(this);
    Enom->installEventFilter(this);

    auto *l = new QVBoxLayout(this);
    l->addWidget(entete);
    l->addLayout(recherche);
    l->addWidget(grille, 1);

    connect(BFermer, &QPushButton::clicked, this, &QDialog::close);
    connect(BRecherche, &QPushButton::clicked, this, [this] { Recherche(Enom->text()); });
    connect(grille->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFHistoPrint::TitreClique);
    // Moving the grid selection moves the dataset cursor, so SupprimeLigne deletes the row the
    // user selected. suitCurseur does the reverse.
    connect(grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    m_modele->moveTo(i.row());
            });
}

TFHistoPrint::~TFHistoPrint()
{
    // The grid and its model read the query: they go before it.
    delete grille;
    delete m_modele;
    // The query is closed only after the grid and model that read it are gone.
    Qh.Close();
}

void TFHistoPrint::Recharge()
{
    // The query is closed before its SQL is replaced, then reopened with the new order.
    Qh.Close();
    // The order is one of the fixed clauses of TitreClique, never user text.
    Qh.setSql(QStringLiteral("Select * From T_histoImpression\nORDER BY ") + OrdreTri);
    Qh.Open();
    suitCurseur();
}

void TFHistoPrint::TitreClique(int colonne)
{
    switch (colonne) {
    // db::ParNom builds the name ordering; each patient's newest sheet then comes first.
    case 0: OrdreTri = db::ParNom(QStringLiteral("NOMPATIENT")) + QStringLiteral(", DATESEMAINIER DESC"); break;
    case 1: OrdreTri = QStringLiteral("DATESEMAINIER DESC"); break;
    case 2: OrdreTri = QStringLiteral("DATEIMPRESSION DESC"); break;
    // Clicks on Mensuel or Par... keep the current order but still reload.
    default: break;
    }
    Recharge();
}

void TFHistoPrint::Recherche(const QString &texte)
{
    // Before showEvent opens the query there is nothing to search.
    if (!Qh.Active())
        return;
    db::LocateOptions o;
    o.caseInsensitive = true;
    o.partialKey = true;
    // On a failed Locate the cursor and the grid selection stay where they were.
    if (Qh.Locate(QStringLiteral("NOMPATIENT"), texte, o))
        suitCurseur();
}

void TFHistoPrint::SupprimeLigne()
{
    if (!Qh.Active() || Qh.IsEmpty())
        return;
    // Without the modify right the key only beeps; nothing is asked or deleted.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    if (!ui::prompts().yesNo(QStringLiteral("Suppression de cet historique ?")))
        return;
    // The trace is written before Delete, while the row's fields can still be read.
    m_dm.AjoutTrace(QStringLiteral("Suppression Historique ") + Qh.FieldByName(QStringLiteral("NOMPATIENT")).asString()
                    + QLatin1Char('-') + Qh.FieldByName(QStringLiteral("DATESEMAINIER")).asString());
    Qh.Delete();
    // After the delete, the grid selects whichever row the cursor landed on.
    suitCurseur();
}

void TFHistoPrint::suitCurseur()
{
    if (!Qh.Active() || Qh.IsEmpty())
        return;
    // RecNo counts from 1 and grid rows from 0, so record 1 selects row 0.
    grille->selectRow(Qh.RecNo() - 1);
}

bool TFHistoPrint::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Any key, arrows included, runs a search. The event is not consumed, so the key still
        // reaches the edit.
        if (o == Enom) {
            // The search runs with the text as it stands before the key is added.
            Recherche(Enom->text());
        } else if (o == grille && k->key() == Qt::Key_Delete) {
            SupprimeLigne();
            // Returning true consumes Delete so the table view does not handle it too.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFHistoPrint::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Reloading on every show lists rows printed since the dialog was last open.
    Recharge();
}

void TFHistoPrint::closeEvent(QCloseEvent *e)
{
    // Closing here releases the query as soon as the window closes; the destructor closing it
    // again covers a dialog destroyed without being closed.
    Qh.Close();
    QDialog::closeEvent(e);
}
