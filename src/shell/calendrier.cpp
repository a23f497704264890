/*
 * Shows the planning of the main list's patients in a grid, prints it, and starts the weekly print
 * for the patients due or for one. The window's Planification `travail` holds the rows.
 * ModelePlanification only keeps a reference to it, so every change goes through Recharge, which
 * wraps the change in a model reset. Change then makes the same patient current again.
 * TQRplanification works on its own Planification built from `travail`, and builds its bands once
 * in its constructor. The table is read when the window is shown and at each later activation. The
 * flag m_sauteActivation skips the one activation that follows a read, or that follows a failed
 * read.
 */
#include "shell/calendrier.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/fonts.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/weekly/printsemainier.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid's sizes, in pixels: the name column, a day column, a printed row.
constexpr int kLargeurNom = 250;
constexpr int kLargeurJour = 20;
constexpr int kHauteurLigneImprimee = 40;
// The whole grid's width in pixels: 250 for the name column plus 20 for each day column. The
// window's width is built on it, and the print divides the page width by it.
constexpr int kLargeurGrille = kLargeurNom + JoursPlanification * kLargeurJour;

// The font of the day cells.
const report::FontSpec kPoliceJours{QStringLiteral("Tahoma"), 8};

// Returns a square transparent image of `cote` pixels. It is empty for Aucune, and otherwise holds
// a disc in the icon's colour with a darker 1-pixel rim. The 1.5 inset keeps the antialiased rim
// inside the image: for cote 12 the disc is 9 x 9 at (1.5, 1.5).
QImage ImageIcone(IconePlanification icone, int cote)
{
    QImage im(cote, cote, QImage::Format_ARGB32_Premultiplied);
    im.fill(Qt::transparent);
    // Without an icon the cell keeps its room, so that the names line up.
    if (icone == IconePlanification::Aucune)
        return im;
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(CouleurIcone(icone).darker(140), 1));
    p.setBrush(CouleurIcone(icone));
    p.drawEllipse(QRectF(1.5, 1.5, cote - 3, cote - 3));
    return im;
}

} // namespace

// The grid's icon and the printed disc both take their fill from here, and their rim is this
// colour darkened.
QColor CouleurIcone(IconePlanification icone)
{
    switch (icone) {
    case IconePlanification::EnRetard: return QColor(220, 30, 30);
    case IconePlanification::BientotDu: return QColor(255, 150, 0);
    case IconePlanification::Aucune: break;
    }
    // Aucune, and any value the switch does not name, give an invalid colour.
    return QColor();
}

// ---------------------------------------------------------------- the grid's model

const QString ModelePlanification::Coche = QString(QChar(0x2713));

ModelePlanification::ModelePlanification(const Planification &p, QObject *parent)
    : QAbstractTableModel(parent), m_p(p)
{
}

// The model reads the Planification by reference. The change must therefore run between
// beginResetModel and endResetModel, so that views never hold row counts or indexes of the rows
// before it.
void ModelePlanification::Recharge(const std::function<void()> &changement)
{
    beginResetModel();
    changement();
    endResetModel();
}

int ModelePlanification::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_p.Lignes.size());
}

int ModelePlanification::columnCount(const QModelIndex &parent) const
{
    // Column 0 is the name, and each planned day gets one more column.
    return parent.isValid() ? 0 : JoursPlanification + 1;
}

QVariant ModelePlanification::data(const QModelIndex &index, int role) const
{
    // An index past the rows, for example one kept by a view during a reset, yields no data.
    if (!index.isValid() || index.row() >= int(m_p.Lignes.size()))
        return {};
    const LignePlanification &l = m_p.Lignes[size_t(index.row())];
    const int k = index.column();
    if (k == 0) {
        if (role == Qt::DisplayRole)
            return l.nom;
        if (role == Qt::DecorationRole)
            return ImageIcone(m_p.Icone(l), 12);
        return {};
    }
    // Column k shows day k-1 of the row's marks: column 1 is marques[0], the first day from
    // DateDebut.
    const quint8 marque = l.marques[size_t(k - 1)];
    switch (role) {
    // Any mark other than JourVide shows the tick. The mark's own value chooses the cell's
    // background.
    case Qt::DisplayRole: return marque != JourVide ? Coche : QString();
    case Qt::BackgroundRole: return CouleurJour(marque);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: return report::toQFont(kPoliceJours);
    default: return {};
    }
}

QVariant ModelePlanification::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and sections outside 1..JoursPlanification carry nothing. The horizontal
    // section 0 still answers an empty display string, so the name column's header stays blank.
    if (orientation != Qt::Horizontal || section <= 0 || section > JoursPlanification)
        return role == Qt::DisplayRole && orientation == Qt::Horizontal ? QVariant(QString()) : QVariant();
    switch (role) {
    // Each space of the day's header becomes a line break, so the header fits the 20-pixel column
    // on several lines.
    case Qt::DisplayRole: return m_p.Entete(section).replace(QLatin1Char(' '), QLatin1Char('\n'));
    case Qt::BackgroundRole: return m_p.FinDeSemaine(section) ? QVariant(CouleurFinDeSemaine()) : QVariant();
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: return report::toQFont(kPoliceJours);
    default: return {};
    }
}

// ---------------------------------------------------------------- the printed table

TQRplanification::TQRplanification(const Planification &p) : m_p(p)
{
    using namespace report;
    title = QStringLiteral("Préparation des piluliers");
    page.units = Units::Millimetres;
    page.landscape = true;
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = 10;

    // The grid as it is on the screen, scaled to the width of the page.
    const double largeur = page.widthMm() - page.leftMm - page.rightMm;
    // Millimetres per grid pixel, so the printed grid is the screen grid scaled to the printable
    // width. For example, 277 mm of usable width over a 950-pixel grid gives about 0.29 mm per
    // pixel.
    m_echelle = largeur / kLargeurGrille;
    const double e = m_echelle;
    const double ligne = kHauteurLigneImprimee * e;
    const double nom = kLargeurNom * e;
    const double jour = kLargeurJour * e;
    const QColor trait(128, 128, 128);

    Band &entete = pageHeader();
    const double titre = 12;
    // The page header is a 12 mm title area above one printed row of day cells. The day cells sit
    // at y = titre.
    entete.height = titre + ligne;
    formulaire::boite(entete, QStringLiteral("QRtitre"), 0, 0, largeur, 9, title, formulaire::police(14, true))
        .alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    entete.addShape(QStringLiteral("QRcoin"), ShapeKind::Rectangle, 0, titre, nom, ligne).penColor = trait;
    // One framed label per day, at the same x as its screen column once scaled. Week-end days get
    // the week-end colour and bold type.
    for (int k = 1; k <= JoursPlanification; ++k) {
        Label &j = formulaire::boite(entete, QStringLiteral("QRjour"), nom + (k - 1) * jour, titre, jour, ligne,
                                     m_p.Entete(k), kPoliceJours);
        j.alignment = Qt::AlignCenter;
        j.wordWrap = true;
        j.minSizePt = 6;
        j.keepWhole = true;
        const QColor fond = m_p.FinDeSemaine(k) ? CouleurFinDeSemaine() : QColor(240, 240, 240);
        j.setOpaque(true, fond);
        // The day stays readable on the week-end colour, also printed in
        // shades of grey: white on a dark background, black on a light one.
        j.color = qGray(fond.rgb()) < 140 ? QColor(Qt::white) : QColor(Qt::black);
        j.font.bold = m_p.FinDeSemaine(k);
        j.setFramed(true, trait);
    }

    // One row per patient, in the order of the table.
    Band &d = detail();
    d.height = ligne;
    d.addShape(QStringLiteral("QRcadrenom"), ShapeKind::Rectangle, 0, 0, nom, ligne).penColor = trait;
    // A 4 mm circle, centred vertically in the name cell. Its colours and visibility are set for
    // each row in beforePrint.
    Shape &icone = d.addShape(QStringLiteral("QRicone"), ShapeKind::Circle, 1.5, ligne / 2 - 2, 4, 4);
    // The name starts at 7 mm, to the right of the 1.5 mm + 4 mm icon, and ends 1 mm before the
    // cell's frame.
    Label &texte = formulaire::boite(d, QStringLiteral("QRnom"), 7, 0, nom - 8, ligne, QString(),
                                     formulaire::police(9));
    texte.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    texte.wordWrap = true;
    texte.minSizePt = 6;
    // Record numbers count from 1, so row recordNumber() - 1 of the print's own rows gives the
    // name.
    texte.onPrint = [this](QString &s) { s = m_p.Lignes[size_t(recordNumber() - 1)].nom; };
    // cases[k] is day k's cell, and coches[2k] and coches[2k+1] are its two tick strokes.
    // beforePrint relies on this pairing, which holds because each day pushes exactly one cell and
    // then two strokes.
    std::vector<Shape *> cases, coches;
    for (int k = 1; k <= JoursPlanification; ++k) {
        const double x = nom + (k - 1) * jour;
        Shape &c = d.addShape(QStringLiteral("QRcase"), ShapeKind::Rectangle, x, 0, jour, ligne);
        c.penColor = trait;
        cases.push_back(&c);
        // The tick: a short stroke down, a long one up, centred in the cell.
        const double w = 3.4, h = 3, x0 = x + (jour - w) / 2, y0 = (ligne - h) / 2;
        for (Shape *s : {&d.addShape(QStringLiteral("QRcoche"), ShapeKind::Diagonal, x0, y0 + h * 0.5, w * 0.35, h * 0.5),
                         &d.addShape(QStringLiteral("QRcoche"), ShapeKind::DiagonalUp, x0 + w * 0.35, y0, w * 0.65, h)}) {
            s->penWidthPx = 2;
            coches.push_back(s);
        }
    }
    // Runs before each detail row. It colours each day cell by its mark, shows both tick strokes
    // only on marked days, and hides the icon for Aucune.
    d.beforePrint = [this, cases, coches, &icone](Band &, bool &) {
        const LignePlanification &l = m_p.Lignes[size_t(recordNumber() - 1)];
        const IconePlanification i = m_p.Icone(l);
        icone.visible = i != IconePlanification::Aucune;
        icone.brush = CouleurIcone(i);
        icone.penColor = CouleurIcone(i).darker(140);
        for (size_t k = 0; k < cases.size(); ++k) {
            cases[k]->brush = CouleurJour(l.marques[k]);
            coches[2 * k]->visible = coches[2 * k + 1]->visible = l.marques[k] != JourVide;
        }
    };

    // At print start the page setup of the reports group is applied. The detail count is set to
    // the number of rows, so the detail band prints once per patient.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::Rapports);
        setDetailCount(int(m_p.Lignes.size()));
    };
}

// ---------------------------------------------------------------- the window

TFcalendrier::TFcalendrier(const ContexteCommande &contexte, const db::Dataset &liste)
    : QDialog(contexte.parent), m_dm(contexte.dm), m_liste(liste), m_requete(contexte.RequeteDeBase),
      m_parametres(contexte.ParametresRequete)
{
    setObjectName(QStringLiteral("TFcalendrier"));
    setWindowTitle(QStringLiteral("Planification"));
    // The grid opens one week before today, so the days just past stay in view.
    travail.DateDebut = rtl::Date() - 7;
    modele = new ModelePlanification(travail, this);

    Titre = new QLabel(QStringLiteral("Planification de la préparation et livraisons"));
    QFont f = Titre->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    Titre->setFont(f);

    BtnPrecedent = new QToolButton;
    BtnPrecedent->setArrowType(Qt::LeftArrow);
    BtnPrecedent->setToolTip(QStringLiteral("Semaine précédente"));
    BtnSuivant = new QToolButton;
    BtnSuivant->setArrowType(Qt::RightArrow);
    BtnSuivant->setToolTip(QStringLiteral("Semaine suivante"));
    ComboTri = new QComboBox;
    ComboTri->addItems({QStringLiteral("Tri par date de fin"), QStringLiteral("Tri par ordre alphabétique")});
    // The default sort is set before the combo's signal is connected below, so it does not trigger
    // a Trie on rows that have not been read yet.
    ComboTri->setCurrentIndex(Planification::TriAlphabetique);
    BtnImprimer = new QPushButton(QStringLiteral("Imprimer"));
    BtnImprimer->setToolTip(QStringLiteral("Imprimer le tableau"));
    BtnHebdo = new QPushButton(QStringLiteral("Piluliers hebdo"));
    BtnUnPatient = new QPushButton(QStringLiteral("Pilulier 1 patient"));
    BtnFermer = new QPushButton(QStringLiteral("Fermer"));

    // The legend: the two colours of a covered day.
    auto legende = [](const QString &texte, quint8 marque) {
        auto *l = new QLabel(texte);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(90);
        l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; padding: 2px 6px;")
                             .arg(CouleurJour(marque).name()));
        return l;
    };

    auto *haut = new QHBoxLayout;
    haut->addWidget(Titre, 1);
    haut->addWidget(BtnFermer);
    auto *outils = new QHBoxLayout;
    outils->addWidget(BtnPrecedent);
    outils->addWidget(BtnSuivant);
    outils->addWidget(ComboTri);
    outils->addSpacing(12);
    outils->addWidget(legende(QStringLiteral("Imprimé"), JourImprime));
    outils->addWidget(legende(QStringLiteral("Export robot"), JourExporte));
    outils->addStretch(1);
    outils->addWidget(BtnImprimer);
    outils->addWidget(BtnHebdo);
    outils->addWidget(BtnUnPatient);

    sg1 = new QTableView;
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setModel(modele);
    // One cell is current (the name when the program chooses): the colours
    // of the row's days stay in sight.
    sg1->setSelectionBehavior(QAbstractItemView::SelectItems);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->verticalHeader()->hide();
    sg1->verticalHeader()->setDefaultSectionSize(22);
    sg1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sg1->horizontalHeader()->setMinimumSectionSize(kLargeurJour);
    sg1->horizontalHeader()->setDefaultSectionSize(kLargeurJour);
    sg1->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    sg1->setColumnWidth(0, kLargeurNom);
    sg1->setIconSize(QSize(12, 12));

    auto *v = new QVBoxLayout(this);
    v->addLayout(haut);
    v->addLayout(outils);
    v->addWidget(sg1, 1);
    // The width fits the whole grid, the view's two frames, a vertical scroll bar and a 30-pixel
    // margin. The height of 600 is replaced by place() once shown.
    resize(kLargeurGrille + 2 * sg1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 30, 600);

    // Week changes, prints and opened windows run inside ui::execute, like the reads in showEvent
    // and changeEvent. The sort calls Trie directly, since it only reorders rows already read.
    connect(BtnPrecedent, &QToolButton::clicked, this, [this] { ui::execute([this] { ChangeSemaine(-1); }); });
    connect(BtnSuivant, &QToolButton::clicked, this, [this] { ui::execute([this] { ChangeSemaine(1); }); });
    connect(ComboTri, &QComboBox::currentIndexChanged, this, [this] { Trie(); });
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnHebdo, &QPushButton::clicked, this, [this] { ui::execute([this] { PiluliersHebdo(); }); });
    connect(BtnUnPatient, &QPushButton::clicked, this, [this] { ui::execute([this] { PilulierUnPatient(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
}

TFcalendrier::~TFcalendrier() = default;

// Rebuilds the rows from the database and the main list for the current DateDebut, then sorts
// them, all inside one model reset.
void TFcalendrier::Actualise()
{
    Change([this] {
        travail.CalculeOubli(m_dm.ADOConnection1, m_liste);
        travail.Trie(ComboTri->currentIndex());
    });
}

// Only reorders the rows already read, without reading the database.
void TFcalendrier::Trie()
{
    Change([this] { travail.Trie(ComboTri->currentIndex()); });
}

void TFcalendrier::Change(const std::function<void()> &changement)
{
    // The current patient is remembered by number, not by row, because a rebuild or a sort moves
    // rows. It is 0 when no row is current.
    const int courante = sg1->currentIndex().row();
    const qint64 no = courante >= 0 && courante < int(travail.Lignes.size())
                          ? travail.Lignes[size_t(courante)].noPatient : 0;
    modele->Recharge(changement);
    // When the patient is not found, ligne stays 0, the first row. For example, a patient at row 5
    // sorted by date who lands on row 2 alphabetically makes cell (2, 0) current.
    int ligne = 0;
    for (size_t i = 0; i < travail.Lignes.size(); ++i)
        if (travail.Lignes[i].noPatient == no) {
            ligne = int(i);
            break;
        }
    // An empty table gets no current index.
    if (!travail.Lignes.empty())
        sg1->setCurrentIndex(modele->index(ligne, 0));
}

void TFcalendrier::ChangeSemaine(int sens)
{
    // sens is -1 or 1: DateDebut moves by one week, then the rows are read again in full.
    travail.DateDebut += 7 * sens;
    Actualise();
}

void TFcalendrier::Imprimer()
{
    // The report builds its own Planification from `travail`, so the print shows the rows as they
    // were when it was asked for.
    TQRplanification etat(travail);
    OptionsImpression o;
    o.imprimante = Imprimantepardefaut;   // the printer of ordinary reports
    o.parent = this;
    ImprimeEtat(etat, o);
}

void TFcalendrier::PiluliersHebdo()
{
    // The weekly print gets the main list's selection lines and bound values, is flagged as called
    // from the planning, and receives the due patients from PatientsDus.
    TFprintSemainier w(m_dm, DataModuleDib, this);
    w.travail.RequeteDeBase = m_requete;
    w.travail.ParametresRequete = m_parametres;
    w.travail.AppelDepuisPlanification = true;
    w.travail.TableauPlanif = travail.PatientsDus();
    ui::ouvre(w);
}

void TFcalendrier::PilulierUnPatient()
{
    const int ligne = sg1->currentIndex().row();
    // Without a current row there is nothing to print.
    if (ligne < 0 || ligne >= int(travail.Lignes.size()))
        return;
    TFprintSemainier w(m_dm, DataModuleDib, this);
    w.travail.RequeteDeBase = m_requete;
    w.travail.ParametresRequete = m_parametres;
    w.travail.AppelDepuisPlanification = true;
    // Only this row's patient is passed, and the print date is the one DateUnPatient gives for
    // this row.
    w.travail.TableauPlanif = {int(travail.Lignes[size_t(ligne)].noPatient)};
    w.JvDate->setDate(rtl::toDate(travail.DateUnPatient(ligne)));
    ui::ouvre(w);
}

void TFcalendrier::place()
{
    // At 20, 20, the height of the screen less 40.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        setGeometry(r.left() + 20, r.top() + 20, width(), std::max(300, r.height() - 40));
    }
}

void TFcalendrier::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    place();
    // The first read runs once the window is shown and placed.
    ui::execute([this] { Actualise(); });
    // The first activation follows (once the message box is closed, when
    // the reading failed): the table was just read.
    m_sauteActivation = true;
}

void TFcalendrier::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Each time the window becomes active again (a print window it opened
    // has closed), the table is read again.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible())
        return;
    // This activation directly follows a read, or the message box of a failed read: it is skipped,
    // and the flag is cleared.
    if (m_sauteActivation) {
        m_sauteActivation = false;
        return;
    }
    place();
    // A failure is told in a message box, whose closing activates the
    // window again: that activation does not read (and fail, and tell) again.
    m_sauteActivation = !ui::execute([this] { Actualise(); });
}

void OuvreCalendrier(const ContexteCommande &contexte, const db::Dataset &liste)
{
    // The window is a local object and lives only as long as this call.
    TFcalendrier w(contexte, liste);
    ui::ouvre(w);
}
