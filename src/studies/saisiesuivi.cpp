/*
 * The weekly intake entry window shows the study patients, the weeks counted from the selected
 * patient's P2DATEDEBUT, a 57-column grid of that week's intake codes and the week's delivery.
 * ModeleSuivi draws the grid straight from the window's SemaineSuivi member, which ChargeSemaine
 * refills from the dossier for the chosen patient and week start. Cell edits change that member
 * first; then only the touched day is written back, or the whole week for the three "Tout …"
 * buttons. Choosing a patient rebuilds the week list, which selects a week, which loads the grid:
 * ChangeEtude, then ChoisitSemaine, then ChargeSemaine. On closing, the user is asked once whether
 * to send the study.
 */
#include "studies/saisiesuivi.h"

#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/report/colors.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"
#include "studies/cadresetude.h"
#include "platform/db/ordrenoms.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using rtl::TDateTime;

namespace {
const QString PasDisponible = QStringLiteral("Cette fonction n'est pas encore disponible.");
// This is the width of each of the 56 code columns; a day's label spans eight of them, 8 × 17 =
// 136 pixels.
constexpr int LargeurCase = 17;
// This is the least width of the left column, kept even when four week cells would need less.
constexpr int LargeurGauche = 270;
}

// ------------------------------------------------------------ model

ModeleSuivi::ModeleSuivi(const etude::SemaineSuivi &semaine, QObject *parent)
    : QAbstractTableModel(parent), m_semaine(semaine)
{
}

int ModeleSuivi::rowCount(const QModelIndex &parent) const
{
    // The model has one row more than the week has lines: the extra row is drawn as empty cells
    // and never takes a code.
    return parent.isValid() ? 0 : int(m_semaine.lignes().size()) + 1;
}

// Column 0 holds the medication; columns 1 to 56 are seven days of eight cells each, mapped to a
// day and an intake by SemaineSuivi.
int ModeleSuivi::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 57; }

QVariant ModeleSuivi::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int ligne = index.row();
    const int col = index.column();
    const bool utilisee = ligne < int(m_semaine.lignes().size());
    if (col == 0) {
        if (role == Qt::DisplayRole && utilisee)
            return m_semaine.lignes()[size_t(ligne)].nomMed;
        if (role == Qt::ToolTipRole && utilisee)
            return m_semaine.lignes()[size_t(ligne)].nomMed;
        return {};
    }
    const int jour = etude::SemaineSuivi::JourDeColonne(col);
    const int prise = etude::SemaineSuivi::PriseDeColonne(col);
    const etude::CelluleSuivi vide;
    // The extra row reads a default cell, so it never indexes past the week's lines.
    const etude::CelluleSuivi &c = utilisee ? m_semaine.cellule(ligne, jour, prise) : vide;
    switch (role) {
    case Qt::DisplayRole:
        // "###": whole pieces, nothing for 0 (a quarter shows an empty cell
        // that still takes its code's colour).
        return c.quantite == 0 ? QString() : rtl::FormatFloat(QStringLiteral("###"), c.quantite);
    case Qt::BackgroundRole:
        // A cell with a quantity takes its code's colour. Other cells alternate by day, odd day
        // values in CouleurJourImpair and even ones white, so each day's eight columns read as one
        // band.
        if (utilisee && c.quantite != 0)
            return QBrush(report::colorFromBgr(etude::CouleurCodeSuivi(c.code)));
        return QBrush(jour % 2 == 1 ? report::colorFromBgr(etude::CouleurJourImpair) : QColor(Qt::white));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        return utilisee && c.quantite != 0 ? etude::LegendeCode(c.code) : QVariant();
    default:
        return {};
    }
}

QVariant ModeleSuivi::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Médicament");
    // Only the first four of each day's eight columns have a letter. Section 9, for example, gives
    // (9 − 1) % 8 = 0, so "M".
    static const char *const entetes[8] = {"M", "M", "S", "C", "", "", "", ""};
    return QString::fromLatin1(entetes[(section - 1) % 8]);
}

// This is a full reset, because loading another week or patient can change the number of lines and
// so the row count.
void ModeleSuivi::Recharge()
{
    beginResetModel();
    endResetModel();
}

// Only codes change here, never the number of lines, so one dataChanged from (0, 0) to the last
// row and column 56 repaints every cell.
void ModeleSuivi::Repeint()
{
    emit dataChanged(index(0, 0), index(rowCount() - 1, 56));
}

// ------------------------------------------------------------ window

TFsaisieSuivi::TFsaisieSuivi(TDatamodule1 &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_etudes(std::make_unique<db::Dataset>(&dm.ADOConnection1))
{
    setObjectName(QStringLiteral("TFsaisieSuivi"));
    setWindowTitle(QStringLiteral("Saisie du suivi"));
    m_etudes->setSql(QStringLiteral("select * from T_ETUDEPATIENT order by ") + db::ParNom(QStringLiteral("NOMPATIENT")));
    m_etudes->setUpdateTable(QStringLiteral("T_ETUDEPATIENT"));

    auto *barre = etude::BarreHaut(this, QStringLiteral("Saisie des prises de médicaments"), &BtnFermer);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);

    // Left: the study patients and the weeks.
    auto *gauche = new QVBoxLayout;
    gauche->addWidget(new QLabel(QStringLiteral("Liste des patients de l'étude"), this));
    GrillePatients = new QTableView(this);
    GrillePatients->setObjectName(QStringLiteral("GrillePatients"));
    m_modeleEtudes = new db::DatasetModel(m_etudes.get(), this);
    m_modeleEtudes->setColumns({{QStringLiteral("NOMPATIENT"), QStringLiteral("Patient"), db::DatasetModel::Kind::Text}});
    GrillePatients->setModel(m_modeleEtudes);
    etude::StyleGrille(GrillePatients);
    // Stretch is switched off while the width is set, then back on so that the single column fills
    // the grid.
    GrillePatients->horizontalHeader()->setStretchLastSection(false);
    GrillePatients->setColumnWidth(0, 95);
    GrillePatients->horizontalHeader()->setStretchLastSection(true);
    gauche->addWidget(GrillePatients, 1);
    gauche->addWidget(new QLabel(QStringLiteral("Semaine de prise"), this));
    ListeSemaines = new QListWidget(this);
    ListeSemaines->setObjectName(QStringLiteral("ListeSemaines"));
    // Four columns of weeks.
    ListeSemaines->setFlow(QListView::LeftToRight);
    ListeSemaines->setWrapping(true);
    ListeSemaines->setResizeMode(QListView::Adjust);
    QFont petite = ListeSemaines->font();
    petite.setPointSizeF(petite.pointSizeF() - 2);
    ListeSemaines->setFont(petite);
    // Each week cell is as wide as a date written in the small font, plus 10 pixels, and 20 pixels
    // high.
    const int largeurSemaine = QFontMetrics(petite).horizontalAdvance(QStringLiteral("00/00/0000")) + 10;
    ListeSemaines->setGridSize(QSize(largeurSemaine, 20));
    ListeSemaines->setUniformItemSizes(true);
    // Room is made for four week cells a row. With the 4 × 20 + 8 = 88-pixel height, up to sixteen
    // weeks show as four rows of four without scrolling.
    ListeSemaines->setFixedWidth(std::max(LargeurGauche, 4 * largeurSemaine + 6));
    ListeSemaines->setFixedHeight(4 * 20 + 8);
    // The patient grid takes the fixed width of the week list, so the left column has one width.
    GrillePatients->setFixedWidth(ListeSemaines->maximumWidth());
    gauche->addWidget(ListeSemaines);

    // Centre: the day labels above the code grid.
    auto *centre = new QVBoxLayout;
    auto *jours = new QHBoxLayout;
    jours->setSpacing(0);
    // The 100-pixel spacer matches column 0 of the grid and each label is eight code columns wide,
    // so day d's label sits above its own eight cells.
    jours->addSpacing(100);
    for (int d = 0; d < 7; ++d) {
        auto *j = new QLabel(this);
        j->setObjectName(QStringLiteral("LJour%1").arg(d + 1));
        j->setAlignment(Qt::AlignCenter);
        j->setFixedWidth(8 * LargeurCase);
        j->setFont(petite);
        Jours[size_t(d)] = j;
        jours->addWidget(j);
    }
    jours->addStretch();
    centre->addLayout(jours);
    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    m_modele = new ModeleSuivi(m_semaine, this);
    Grille->setModel(m_modele);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->setVisible(false);
    Grille->verticalHeader()->setDefaultSectionSize(20);
    Grille->horizontalHeader()->setMinimumSectionSize(LargeurCase);
    Grille->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grille->setColumnWidth(0, 100);
    for (int c = 1; c < 57; ++c)
        Grille->setColumnWidth(c, LargeurCase);
    Grille->setStyleSheet(QStringLiteral("QTableView { gridline-color: #A0A0A0; } "
                                         "QTableView::item:selected { border: 2px solid black; color: black; }"));
    Grille->setFont(petite);
    // Space on the grid advances the current cell's code, like a double click; see eventFilter.
    Grille->installEventFilter(this);
    Grille->viewport()->installEventFilter(this);
    // The minimum width is 100 + 56 × 17 + 4 = 1056 pixels: column 0, every code column and 4
    // pixels more.
    Grille->setMinimumWidth(100 + 56 * LargeurCase + 4);
    centre->addWidget(Grille, 1);

    // Right: the legend and the week's delivery.
    auto *droite = new QVBoxLayout;
    auto *legende = new QGroupBox(QStringLiteral("&Légende"), this);
    auto *gl = new QGridLayout(legende);
    // The legend squares use CouleurCodeSuivi, the same colours the grid gives codes 0 to 3.
    for (int code = 0; code < 4; ++code) {
        auto *carre = new QLabel(legende);
        carre->setFixedSize(16, 16);
        carre->setAutoFillBackground(true);
        QPalette p = carre->palette();
        p.setColor(QPalette::Window, report::colorFromBgr(etude::CouleurCodeSuivi(code)));
        carre->setPalette(p);
        carre->setFrameShape(QFrame::Box);
        gl->addWidget(carre, code, 0);
        gl->addWidget(new QLabel(etude::LegendeCode(code), legende), code, 1);
    }
    droite->addWidget(legende);
    CBLivraison = new QComboBox(this);
    CBLivraison->setObjectName(QStringLiteral("CBLivraison"));
    // Item i stands for delivery code i (none, pharmacy, nurse, collected at the pharmacy), which
    // ChoisitSemaine uses directly as the index. The box is disabled, so the delivery is shown
    // here, not entered.
    CBLivraison->addItems({QString(), QStringLiteral("Livré par la pharmacie"), QStringLiteral("Livré par l'infirmière"),
                           QStringLiteral("Récupéré par le patient en officine")});
    CBLivraison->setEnabled(false);
    droite->addWidget(CBLivraison);
    droite->addStretch();

    auto *corps = new QHBoxLayout;
    corps->addLayout(gauche);
    corps->addLayout(centre, 1);
    corps->addLayout(droite);

    BtnOui = new QPushButton(QStringLiteral("Tout valider à &Oui"), this);
    BtnOui->setObjectName(QStringLiteral("BtnOui"));
    BtnNon = new QPushButton(QStringLiteral("Tout valider à &Non"), this);
    BtnNon->setObjectName(QStringLiteral("BtnNon"));
    BtnEffacer = new QPushButton(QStringLiteral("Tout &effacer"), this);
    BtnEffacer->setObjectName(QStringLiteral("BtnEffacer"));
    BtnEvenements = new QPushButton(QStringLiteral("E&vènements"), this);
    BtnEvenements->setObjectName(QStringLiteral("BtnEvenements"));
    connect(BtnOui, &QPushButton::clicked, this, [this] { ToutValider(etude::CodeOui); });
    connect(BtnNon, &QPushButton::clicked, this, [this] { ToutValider(etude::CodeNon); });
    // "Tout effacer" sets every cell to CodeNeSaitPas; it does not remove the cells.
    connect(BtnEffacer, &QPushButton::clicked, this, [this] { ToutValider(etude::CodeNeSaitPas); });
    connect(BtnEvenements, &QPushButton::clicked, this, &TFsaisieSuivi::Evenements);
    auto *bas = new QHBoxLayout;
    for (QPushButton *b : {BtnOui, BtnNon, BtnEffacer, BtnEvenements})
        bas->addWidget(b);
    bas->addStretch();

    MenuCodes = new QMenu(this);
    MenuCodes->setObjectName(QStringLiteral("MenuCodes"));
    // Each menu entry writes its code into the grid's current cell, the one the click made
    // current.
    for (int code : {etude::CodeOui, etude::CodeNon, etude::CodePartiel, etude::CodeNeSaitPas})
        MenuCodes->addAction(etude::MenuCode(code), this, [this, code] {
            const QModelIndex i = Grille->currentIndex();
            if (i.isValid())
                SauveCode(i.row(), i.column(), code);
        });
    // A single click opens the menu once it is sure no double click follows.
    m_clic = new QTimer(this);
    m_clic->setSingleShot(true);
    m_clic->setInterval(QApplication::doubleClickInterval());
    connect(m_clic, &QTimer::timeout, this, &TFsaisieSuivi::MenuCellule);
    connect(Grille, &QTableView::clicked, this, [this](const QModelIndex &) {
        // The cursor position is taken at the click, so the menu opens where the user clicked even
        // though it appears one double-click interval later.
        m_position = QCursor::pos();
        m_clic->start();
    });
    connect(Grille, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // Stopping the timer keeps the first click of a double click from also opening the menu.
        m_clic->stop();
        AvanceCode(i.row(), i.column());
    });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 6, 6);
    l->addWidget(barre);
    l->addLayout(corps, 1);
    l->addLayout(bas);

    connect(ListeSemaines, &QListWidget::currentRowChanged, this, [this](int i) {
        if (i >= 0)
            ChoisitSemaine(i);
    });
    // The cursor is opened only once every widget that ChangeEtude touches exists. Below, making
    // the first row current then drives the first load.
    m_etudes->Open();
    connect(GrillePatients->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (!i.isValid())
                    return;
                m_modeleEtudes->moveTo(i.row());
                ChangeEtude();
            });
    // With a first row, making it current fires the selection handler, which loads it. An empty
    // table causes no selection change, so it gets the empty week directly.
    m_etudes->First();
    if (!m_etudes->IsEmpty())
        GrillePatients->setCurrentIndex(m_modeleEtudes->index(0, 0));
    else
        ChangeEtude();
    // The window starts 100 + 56 × 17 + 560 = 1612 pixels wide: the grid plus room for the two
    // side columns.
    resize(100 + 56 * LargeurCase + 560, 560);
}

TFsaisieSuivi::~TFsaisieSuivi()
{
    // The grids let go of the cursor and of the week before they go.
    hide();
    GrillePatients->setModel(nullptr);
    Grille->setModel(nullptr);
    m_etudes->Close();
}

void TFsaisieSuivi::ChangeEtude()
{
    // Signals are blocked so that clearing, refilling and selecting in the week list do not each
    // call ChoisitSemaine; it is called once, at the end.
    const QSignalBlocker b(ListeSemaines);
    ListeSemaines->clear();
    if (m_etudes->IsEmpty()) {
        // With no study row, patient 0 and today's week are loaded, so the grid keeps no lines
        // from a previous patient.
        ui::execute([&] { m_semaine.Charge(m_dm, 0, rtl::clock().today()); });
        m_modele->Recharge();
        return;
    }
    const TDateTime p2 = m_etudes->FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime();
    const qint64 duree = m_etudes->FieldByName(QStringLiteral("P2DUREE")).asLargeInt();
    ListeSemaines->addItems(etude::SemainesEtude(p2, duree));
    // The week that holds today, given the start date and the length, is the one selected.
    const int semaine = etude::SemaineDeSaisie(p2, duree, rtl::clock().today());
    ListeSemaines->setCurrentRow(semaine);
    ChoisitSemaine(semaine);
}

void TFsaisieSuivi::ChoisitSemaine(int index)
{
    ChargeSemaine();
    // The week's delivery, shown only.
    if (!m_etudes->IsEmpty() && index >= 0 && index < 16) {
        const int livraison = m_etudes->FieldByName(etude::ColonneSemaine(index + 1, QStringLiteral("LIVR"))).asInteger();
        if (livraison >= 0 && livraison < CBLivraison->count())
            CBLivraison->setCurrentIndex(livraison);
    }
}

void TFsaisieSuivi::ChargeSemaine()
{
    // The week comes from the list's current row, not from the index given to ChoisitSemaine; with
    // no row, the week starts today.
    const int index = ListeSemaines->currentRow();
    const qint64 no = m_etudes->IsEmpty() ? 0 : m_etudes->FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    const TDateTime p2 = m_etudes->IsEmpty() ? 0 : m_etudes->FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime();
    // Week n starts at DebutSemaine of P2DATEDEBUT; the seven day labels are that start plus 0 to
    // 6 days.
    const TDateTime premier = index >= 0 ? etude::DebutSemaine(p2, index + 1) : rtl::clock().today();
    for (int d = 0; d < 7; ++d)
        Jours[size_t(d)]->setText(rtl::FormatDateTime(QStringLiteral("ddd dd/mm/yy"), premier + d));
    ui::execute([&] { m_semaine.Charge(m_dm, no, premier); });
    // The model is reset whether or not the load succeeded, so it redraws whatever the week now
    // holds.
    m_modele->Recharge();
}

void TFsaisieSuivi::SauveCode(int ligne, int colonne, int code)
{
    // Column 0, the medication name, and anything past 56 carry no code.
    if (colonne < 1 || colonne > 56)
        return;
    const int jour = etude::SemaineSuivi::JourDeColonne(colonne);
    // When ChangeCode reports no change, neither the dossier nor the grid is touched.
    if (!m_semaine.ChangeCode(ligne, jour, etude::SemaineSuivi::PriseDeColonne(colonne), code))
        return;
    // Only the day of the changed cell is written back, not the whole week.
    ui::execute([&] { etude::EcritJourSuivi(m_dm.ADOConnection1, m_semaine, ligne, jour); });
    m_modele->Repeint();
}

void TFsaisieSuivi::AvanceCode(int ligne, int colonne)
{
    if (colonne < 1 || colonne > 56)
        return;
    const int jour = etude::SemaineSuivi::JourDeColonne(colonne);
    if (!m_semaine.Avance(ligne, jour, etude::SemaineSuivi::PriseDeColonne(colonne)))
        return;
    ui::execute([&] { etude::EcritJourSuivi(m_dm.ADOConnection1, m_semaine, ligne, jour); });
    m_modele->Repeint();
}

void TFsaisieSuivi::ToutValider(int code)
{
    // Memory and grid change first, then the dossier takes the whole week in a single write.
    m_semaine.AffecteMemeCode(code);
    m_modele->Repeint();
    if (!ui::execute([&] { etude::EcritSemaineSuivi(m_dm.ADOConnection1, m_semaine); }))
        ChargeSemaine();   // what the dossier holds, after a failure
}

void TFsaisieSuivi::Evenements()
{
    if (m_etudes->IsEmpty())
        return;
    if (!etude::Crochets.Evenements) {
        ui::prompts().information(PasDisponible);
        return;
    }
    const TDateTime p2 = m_etudes->FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime();
    // The period runs from P2DATEDEBUT to the last day of its last week: a start on day D with
    // DureeEtude giving 4 ends on D + 27. With no start date (0), both ends are 0.
    const int duree = etude::DureeEtude(m_etudes->FieldByName(QStringLiteral("P2DUREE")).asLargeInt());
    etude::Crochets.Evenements(m_dm, this, m_etudes->FieldByName(QStringLiteral("NOPATIENT")).asLargeInt(),
                               m_etudes->FieldByName(QStringLiteral("NOMPATIENT")).asString(), p2,
                               p2 == 0 ? 0 : p2 + 7 * duree - 1);
}

void TFsaisieSuivi::MenuCellule()
{
    const QModelIndex i = Grille->currentIndex();
    // The menu opens only over a code cell of a real line: not column 0 and not the extra empty
    // row.
    if (!i.isValid() || i.column() < 1 || i.row() >= int(m_semaine.lignes().size()))
        return;
    MenuCodes->exec(m_position);
}

bool TFsaisieSuivi::eventFilter(QObject *o, QEvent *e)
{
    // Space is consumed even with no current cell, so the view never handles it itself.
    if (o == Grille && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        const QModelIndex i = Grille->currentIndex();
        if (i.isValid())
            AvanceCode(i.row(), i.column());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFsaisieSuivi::done(int r)
{
    // m_ferme makes the sending question come once per window, even if done is reached again.
    if (!m_ferme) {
        m_ferme = true;
        if (ui::prompts().yesNo(QStringLiteral("Envoi de l'étude URPS ?"))) {
            if (etude::Crochets.EnvoiEtude)
                etude::Crochets.EnvoiEtude(m_dm, this, true);
            else
                ui::prompts().information(PasDisponible);
        }
    }
    QDialog::done(r);
}
