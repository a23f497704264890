/*
 * Shows the audit trail of a chosen period in a grid and prints it as a three-column report.
 * TFlistEvenement runs a query of its own with the data module's trace SQL, filtered by the two
 * dates through :d1 and :d2, and wraps it in a dataset model for the grid. Moving the grid's
 * current row also moves the query's cursor. Printing hands the same open query to TQRListeEven,
 * whose detail band prints one line per record, and afterwards puts the grid back on its first
 * row.
 */
#include "shell/listeevenement.h"

#include "data/datamodule1.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/commande.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Columns of the printed list, in pixels of the A4 page between its margins (718).
constexpr double kDate = 0, kLargeurDate = 140;
// Each column starts 6 pixels after the previous one ends: date 0–140, event 146–592 and user
// 598–718, so the last one ends on the page width.
constexpr double kEvenement = 146, kLargeurEvenement = 446;
constexpr double kUtilisateur = 598, kLargeurUtilisateur = 120;
constexpr double kLargeurPage = 718;
// A long event text goes on several lines, then shrinks to this size.
constexpr double kPlancher = 6;

} // namespace

TQRListeEven::TQRListeEven(db::Dataset &trace, const QString &du, const QString &au) : m_rows(trace)
{
    title = QStringLiteral("Evenements");
    page.units = report::Units::Pixels;
    designedBin = QStringLiteral("First");
    setRows(&m_rows);
    // Runs as the report starts, so the page setup of the two-sided report group applies to this
    // list.
    onStart = [this] { MiseEnPage(*this, GroupeEtat::RapportsRectoVerso); };

    report::Band &t = titleBand();
    // The title at 4–34 and the period at 40–62 both fit in the 70-pixel band.
    t.height = 70;
    QRtitre = &formulaire::boite(t, QStringLiteral("QRtitre"), 0, 4, kLargeurPage, 30, QStringLiteral("Evenements"),
                                 formulaire::police(16, true));
    QRtitre->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    QRperiode = &formulaire::boite(t, QStringLiteral("QRperiode"), 0, 40, kLargeurPage, 22,
                                   QStringLiteral("Période du ") + du + QStringLiteral(" au ") + au,
                                   formulaire::police(11));
    QRperiode->alignment = Qt::AlignHCenter | Qt::AlignVCenter;

    report::Band &ch = columnHeader();
    ch.height = 24;
    const report::FontSpec entete = formulaire::police(10, true);
    formulaire::boite(ch, QStringLiteral("QRLdate"), kDate, 2, kLargeurDate, 18, QStringLiteral("Date"), entete);
    formulaire::boite(ch, QStringLiteral("QRLevenement"), kEvenement, 2, kLargeurEvenement, 18,
                      QStringLiteral("Evènement"), entete);
    formulaire::boite(ch, QStringLiteral("QRLutilisateur"), kUtilisateur, 2, kLargeurUtilisateur, 18,
                      QStringLiteral("Utilisateur"), entete);
    ch.addShape(QStringLiteral("QRtrait"), report::ShapeKind::HorizontalLine, 0, 22, kLargeurPage, 1);

    report::Band &d = detail();
    // The row is 34 pixels high: the date box is 16 pixels high, the event and user boxes 31, and
    // all three start 2 pixels down.
    d.height = 34;
    const report::FontSpec ligne = formulaire::police(9);
    auto &date = d.addDataText(QStringLiteral("QRDate"), kDate, 2, QStringLiteral("DATEEVEN"), ligne);
    date.setGeometry(kDate, 2, kLargeurDate, 16);
    date.setDateMask(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    // Every field of the line may shrink to kPlancher points; only the event and user fields wrap.
    date.minSizePt = kPlancher;
    auto &libelle = d.addDataText(QStringLiteral("QRLibelle"), kEvenement, 2, QStringLiteral("LIBELLE"), ligne);
    libelle.setGeometry(kEvenement, 2, kLargeurEvenement, 31);
    libelle.wordWrap = true;
    libelle.minSizePt = kPlancher;
    auto &util = d.addDataText(QStringLiteral("QRUtilisateur"), kUtilisateur, 2, QStringLiteral("NOMUTIL"), ligne);
    util.setGeometry(kUtilisateur, 2, kLargeurUtilisateur, 31);
    util.wordWrap = true;
    util.minSizePt = kPlancher;
    // A long event or user name takes a third line before it gets smaller,
    // the row growing under it; what still does not hold is cut and marked.
    report::GrowingRow &rangee = d.growingRow();
    // Only the event and user boxes grow the row; the date box keeps its height.
    rangee.grow(libelle);
    rangee.grow(util);

    report::Band &pied = pageFooter();
    pied.height = 24;
    auto &numero = pied.add<report::PageNumberText>(QStringLiteral("QRpage"));
    numero.prefix = QStringLiteral("Page ");
    numero.setGeometry(0, 4, 200, 18);
    numero.font = formulaire::police(9);
    auto &jour = pied.add<report::PrintDateText>(QStringLiteral("QRdate"));
    // Right-aligned in the last 200 pixels, so it ends on the right margin like the user column.
    jour.setGeometry(kLargeurPage - 200, 4, 200, 18);
    jour.alignment = Qt::AlignRight;
    jour.font = formulaire::police(9);
}

TQRListeEven::~TQRListeEven() = default;

// The window's own query, on the data module's connection and with the text of the shared trace
// query; the shared query itself is never opened or moved here.
TFlistEvenement::TFlistEvenement(TDatamodule1 &dm, QWidget *parent)
    : QDialog(parent), Qtrace(&dm.ADOConnection1)
{
    setObjectName(QStringLiteral("TFlistEvenement"));
    setWindowTitle(QStringLiteral("Liste des évènements"));
    Qtrace.setSql(dm.QTrace.sql());

    auto *v = new QVBoxLayout(this);
    auto *barre = new QToolBar(this);
    auto action = [&](const QString &texte, const QString &aide) {
        QAction *a = barre->addAction(texte);
        a->setToolTip(aide);
        return a;
    };
    ActFermer = action(QStringLiteral("Fermer"), QStringLiteral("Fermer la fenêtre"));
    barre->addSeparator();
    ActPremier = action(QStringLiteral("|<"), QStringLiteral("Premier"));
    ActPrecedent = action(QStringLiteral("<"), QStringLiteral("Précédent"));
    ActSuivant = action(QStringLiteral(">"), QStringLiteral("Suivant"));
    ActDernier = action(QStringLiteral(">|"), QStringLiteral("Dernier"));
    barre->addSeparator();
    ActImprimer = action(QStringLiteral("Imprimer la liste"), QStringLiteral("Imprimer la liste"));
    v->addWidget(barre);

    auto *periode = new QHBoxLayout;
    periode->addWidget(new QLabel(QStringLiteral("Période du "), this));
    Jvdate1 = new QDateEdit(this);
    Jvdate1->setObjectName(QStringLiteral("Jvdate1"));
    periode->addWidget(Jvdate1);
    periode->addWidget(new QLabel(QStringLiteral("au"), this));
    Jvdate2 = new QDateEdit(this);
    Jvdate2->setObjectName(QStringLiteral("Jvdate2"));
    periode->addWidget(Jvdate2);
    for (QDateEdit *e : {Jvdate1, Jvdate2}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
    }
    BtnAfficher = new QPushButton(QStringLiteral("&Afficher"), this);
    // Kept from becoming the dialog's default button, which Qt otherwise lets an auto-default push
    // button in a dialog become.
    BtnAfficher->setAutoDefault(false);
    periode->addWidget(BtnAfficher);
    periode->addStretch();
    v->addLayout(periode);

    Grille = new QTableView(this);
    Grille->verticalHeader()->hide();
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model reads Qtrace directly; its three columns map the trace fields, and the date is
    // shown with its time.
    Modele = new db::DatasetModel(&Qtrace, this);
    Modele->setColumns({{QStringLiteral("DATEEVEN"), QStringLiteral("Date"), db::DatasetModel::Kind::DateTime},
                        {QStringLiteral("LIBELLE"), QStringLiteral("Evènement"), db::DatasetModel::Kind::Text},
                        {QStringLiteral("NOMUTIL"), QStringLiteral("Utilisateur"), db::DatasetModel::Kind::Text}});
    Grille->setModel(Modele);
    Grille->setColumnWidth(0, 200);
    // The event column takes whatever width the date column (200) and the user column (140) leave.
    Grille->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grille->setColumnWidth(2, 140);
    v->addWidget(Grille, 1);
    resize(860, 560);

    connect(ActFermer, &QAction::triggered, this, &QDialog::accept);
    connect(ActPremier, &QAction::triggered, this, [this] { Deplace(0); });
    // With no current row, Précédent and Suivant both go to the first row; from row 0, Précédent
    // asks for -1, which Deplace clamps back to 0.
    connect(ActPrecedent, &QAction::triggered, this,
            [this] { Deplace(Grille->currentIndex().isValid() ? Grille->currentIndex().row() - 1 : 0); });
    connect(ActSuivant, &QAction::triggered, this,
            [this] { Deplace(Grille->currentIndex().isValid() ? Grille->currentIndex().row() + 1 : 0); });
    // On an empty grid this asks for row -1, and Deplace returns without moving.
    connect(ActDernier, &QAction::triggered, this, [this] { Deplace(Modele->rowCount() - 1); });
    connect(ActImprimer, &QAction::triggered, this, [this] { Imprimer(); });
    connect(BtnAfficher, &QPushButton::clicked, this, [this] { ui::execute([this] { Afficher(); }); });
    // Keeps the query's cursor on the row that the grid highlights.
    connect(Grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    Modele->moveTo(i.row());
            });

    // The period is set once, as the window opens: the print dialog and the
    // preview give the window back without changing what the pharmacist chose.
    const rtl::TDateTime aujourdhui = rtl::Date();
    // rtl::TDateTime counts in days, so the period runs from a year before today to tomorrow.
    Jvdate1->setDate(rtl::toDate(aujourdhui - 365));
    Jvdate2->setDate(rtl::toDate(aujourdhui + 1));
    ui::execute([this] { Afficher(); });
}

TFlistEvenement::~TFlistEvenement()
{
    // The grid's model goes before the query it reads.
    Grille->setModel(nullptr);
    // Deleted here although the dialog is its parent: QObject children are deleted only by the
    // base class destructor, which runs after the member Qtrace is destroyed, so the model would
    // otherwise outlive the query it reads.
    delete Modele;
    Modele = nullptr;
    Qtrace.Close();
}

void TFlistEvenement::Afficher()
{
    // The parameters are set on the closed query, which is then opened again with both dates.
    Qtrace.Close();
    Qtrace.setParam(QStringLiteral("d1"), rtl::fromDate(Jvdate1->date()));
    Qtrace.setParam(QStringLiteral("d2"), rtl::fromDate(Jvdate2->date()));
    Qtrace.Open();
    // Selecting row 0 also moves the query's cursor there, through the grid's row-change handler;
    // an empty result leaves no selection.
    if (Modele->rowCount() > 0)
        Grille->setCurrentIndex(Modele->index(0, 0));
}

QString TFlistEvenement::TexteDu() const
{
    // Uses the same day/month/year form as the date fields; the result goes into the report's
    // period line.
    return Jvdate1->date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString TFlistEvenement::TexteAu() const
{
    return Jvdate2->date().toString(QStringLiteral("dd/MM/yyyy"));
}

void TFlistEvenement::Deplace(int ligne)
{
    // With no rows there is nothing to select, whatever row was asked for.
    if (Modele->rowCount() == 0)
        return;
    // Rows out of range are clamped: asking for row 10 in a 4-row grid selects row 3.
    ligne = qBound(0, ligne, Modele->rowCount() - 1);
    Grille->setCurrentIndex(Modele->index(ligne, 0));
}

SortieImpression TFlistEvenement::Imprimer()
{
    // The report reads Qtrace as it stands, so it prints the records the grid shows.
    TQRListeEven etat(Qtrace, TexteDu(), TexteAu());
    OptionsImpression o;
    o.parent = this;
    const SortieImpression s = ImprimeEtat(etat, o);
    // The report walked the rows: the grid goes back to the first one.
    Deplace(0);
    return s;
}
