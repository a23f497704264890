/*
 * Shows the prescription of one patient and runs its commands. TFdetordo displays the lines of the
 * Qpresc cursor of `travail` through ModeleOrdonnance and paints them with DelegateOrdonnance.
 * Each button and key maps to one operation of `travail`, run through commande. commande first has
 * lisGrille copy the grid's selection and current row into travail.Selection and the cursor. It
 * then runs the action under ui::execute, refreshes on failure, and lets afficheLignes reload the
 * model and select the cursor's row again. The global Fdetordo points to the window while it
 * exists.
 */
#include "patients/wdetordo.h"

#include "data/datamodule1.h"
#include "data/pictures.h"
#include "patients/wdetprescription.h"
#include "patients/wmodifdates.h"
#include "patients/wprtordtraitbinorm.h"
#include "platform/db/dberror.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The stop sign of a line that is not renewable.
QImage ImageStop()
{
    // A 16×16 transparent image with a red octagon and a white horizontal bar.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF octogone;
    for (int i = 0; i < 8; ++i) {
        // The corners sit at 22.5° plus 45° steps, so the top and bottom edges are flat. A radius
        // of 7.5 around (8, 8) keeps the shape inside the 16 pixels.
        const double a = (22.5 + 45 * i) * M_PI / 180;
        octogone << QPointF(8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a));
    }
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(200, 0, 0));
    p.drawPolygon(octogone);
    p.fillRect(QRectF(3.5, 7, 9, 2), Qt::white);
    return img;
}

// The drawn cells: the verification mark, the name in the line's colour,
// the flags and the stop sign; the other columns show their text.
class DelegateOrdonnance : public QStyledItemDelegate {
public:
    // The model pointer is borrowed, and the stop image is drawn once for every cell.
    DelegateOrdonnance(ModeleOrdonnance *m, QObject *parent)
        : QStyledItemDelegate(parent), m_m(m), m_stop(ImageStop()) {}
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // The look of each cell comes from RegleCelluleOrdonnance on the model's copy of the line,
        // so painting never moves the dataset cursor.
        const CelluleOrdonnance c = RegleCelluleOrdonnance(i.column(), m_m->ligne(i.row()), rtl::Date());
        QStyleOptionViewItem fond = o;
        initStyleOption(&fond, i);
        // The text is cleared so that the style draws only the background and the selection; the
        // text is drawn below in the cell's own ink.
        fond.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &fond, p, fond.widget);
        if (c.fond.isValid())
            p->fillRect(o.rect, c.fond);
        if (c.stop)
            p->drawImage(QPointF(o.rect.left(), o.rect.top() + 1), m_stop);
        if (c.texte.isEmpty())
            return;
        p->save();
        const bool choisie = o.state & QStyle::State_Selected;
        // On a selected row, black ink becomes the palette's highlighted-text colour so it stays
        // readable; coloured ink is kept.
        p->setPen(choisie && c.encre == QColor(Qt::black) ? o.palette.highlightedText().color() : c.encre);
        // The dose columns from OrdMatin to OrdCoucher are right-aligned, and the others are
        // left-aligned.
        const Qt::Alignment sens = i.column() >= OrdMatin && i.column() <= OrdCoucher ? Qt::AlignRight : Qt::AlignLeft;
        p->drawText(o.rect.adjusted(2, 1, -2, 0), sens | Qt::AlignTop | Qt::TextSingleLine, c.texte);
        p->restore();
    }
private:
    ModeleOrdonnance *m_m;
    QImage m_stop;
};

} // namespace

// Copies every record into m_lignes, then puts the cursor back on the record it was on, since the
// loop leaves it past the end. An inactive or empty dataset gives an empty model.
void ModeleOrdonnance::Recharge(db::Dataset &lignes)
{
    beginResetModel();
    m_lignes.clear();
    if (lignes.Active() && !lignes.IsEmpty()) {
        const int courante = lignes.RecNo();
        m_lignes.reserve(size_t(lignes.RecordCount()));
        for (lignes.First(); !lignes.Eof(); lignes.Next())
            m_lignes.push_back(LignePrescription::Lit(lignes));
        lignes.setRecNo(courante);
    }
    endResetModel();
}

// The model is a flat table: a valid parent has no rows or columns.
int ModeleOrdonnance::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int ModeleOrdonnance::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbColonnesOrdonnance;
}

QVariant ModeleOrdonnance::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // Only the display role is given, with the same text the delegate paints.
    return RegleCelluleOrdonnance(index.column(), ligne(index.row()), rtl::Date()).texte;
}

QVariant ModeleOrdonnance::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= NbColonnesOrdonnance)
        return {};
    // Titles come from TitresOrdonnance for horizontal sections in the range 0 to
    // NbColonnesOrdonnance - 1.
    return TitresOrdonnance[size_t(section)];
}

TFdetordo::TFdetordo(TDatamodule1 &dm, TDataModuleDib *dib, const PatientTraitement &patient, QWidget *parent)
    : QDialog(parent), travail(dm, dib, patient), Positiondepart(travail.Positiondepart), m_dm(dm), m_dib(dib)
{
    setWindowTitle(QStringLiteral("Ordonnance"));
    setObjectName(QStringLiteral("Fdetordo"));
    // The global is cleared again in the destructor, but only if it still points to this window.
    Fdetordo = this;

    // The line editor runs modally on the line passed in, and the function returns true when it is
    // accepted.
    travail.ExecEditeur = [this](db::Dataset &ligne) {
        TFdetPrescription editeur(ligne, travail.Patient, m_dib, this);
        return ui::ouvre(editeur) == QDialog::Accepted;
    };

    auto *racine = new QVBoxLayout(this);

    // The patient.
    auto *entete = new QHBoxLayout;
    auto *noms = new QVBoxLayout;
    LPrenom = new QLabel(travail.Patient.Prenom, this);
    LNom = new QLabel(travail.Patient.Nom, this);
    QFont grand = LNom->font();
    grand.setPointSize(grand.pointSize() + 4);
    grand.setBold(true);
    LPrenom->setFont(grand);
    LNom->setFont(grand);
    LAlerte = new QLabel(travail.Patient.MessageAlerte, this);
    LAlerte->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    noms->addWidget(LPrenom);
    noms->addWidget(LNom);
    noms->addWidget(LAlerte);
    entete->addLayout(noms, 1);
    ImagePatient = new QLabel(this);
    ImagePatient->setFixedSize(72, 88);
    ImagePatient->setAlignment(Qt::AlignCenter);
    ImagePatient->setFrameShape(QFrame::StyledPanel);
    entete->addWidget(ImagePatient);
    racine->addLayout(entete);

    // Sort, archives and arrows.
    auto *outils = new QHBoxLayout;
    ComboTri = new QComboBox(this);
    for (const QString &c : CaptionsTriPrescriptions)
        ComboTri->addItem(c);
    CBArchives = new QCheckBox(QStringLiteral("Avec archives"), this);
    BtnMonter = new QToolButton(this);
    BtnMonter->setArrowType(Qt::UpArrow);
    BtnMonter->setToolTip(QStringLiteral("Remonter la ligne"));
    BtnDescendre = new QToolButton(this);
    BtnDescendre->setArrowType(Qt::DownArrow);
    BtnDescendre->setToolTip(QStringLiteral("Descendre la ligne"));
    BtnRenumeroter = new QPushButton(QStringLiteral("Renuméroter"), this);
    outils->addWidget(ComboTri);
    outils->addWidget(CBArchives);
    outils->addStretch(1);
    outils->addWidget(BtnMonter);
    outils->addWidget(BtnDescendre);
    outils->addWidget(BtnRenumeroter);
    racine->addLayout(outils);

    // The lines.
    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("AdvGrid"));
    Modele = new ModeleOrdonnance(this);
    Grille->setModel(Modele);
    Grille->setItemDelegate(new DelegateOrdonnance(Modele, Grille));
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setAlternatingRowColors(true);
    QPalette pal = Grille->palette();
    pal.setColor(QPalette::AlternateBase, QColor(215, 235, 255));   // 16772055
    Grille->setPalette(pal);
    Grille->verticalHeader()->hide();
    Grille->verticalHeader()->setDefaultSectionSize(18);
    Grille->setWordWrap(false);
    auto *ht = Grille->horizontalHeader();
    // A minimum of 7 is needed for the 7-pixel verification column set just below.
    ht->setMinimumSectionSize(7);
    ht->setSectionResizeMode(OrdMedecin, QHeaderView::Stretch);
    ht->resizeSection(OrdVerif, 7);
    for (int c = OrdMedicament; c < NbColonnesOrdonnance; ++c)
        ht->resizeSection(c, c == OrdDebut || c == OrdFin || c == OrdVerifieLe || c == OrdFinOrdo ? 78
                             : c == OrdMedecin                                                      ? 120
                             : c == OrdMedicament                                                   ? 250
                             : c == OrdAutre                                                        ? 60
                             : c == OrdHP || c == OrdRythme || c == OrdStop                         ? 22
                                                                                                    : 46);
    Grille->installEventFilter(this);
    // The flat button in the grid's corner renumbers too.
    BtnCoin = new QPushButton(Grille);
    BtnCoin->setFlat(true);
    BtnCoin->setObjectName(QStringLiteral("BtnCoin"));
    // Placed at the grid's top-left corner at header height, over the narrow first section.
    BtnCoin->setGeometry(0, 0, 9, ht->sizeHint().height());
    racine->addWidget(Grille, 1);

    auto *aide1 = new QLabel(QStringLiteral(
        "Vous pouvez imprimer un semainier complet ou partiel. Dans ce dernier cas, vous devez sélectionner les "
        "médicaments à imprimer en maintenant la touche <Ctrl> enfoncée + clic sur les médicaments voulus. "), this);
    aide1->setTextFormat(Qt::PlainText);
    aide1->setWordWrap(true);
    auto *aide2 = new QLabel(QStringLiteral("Puis cliquez sur <Imprimer semainier> ci-dessous et <NON>"), this);
    aide2->setTextFormat(Qt::PlainText);
    racine->addWidget(aide1);
    racine->addWidget(aide2);

    // The commands.
    auto bouton = [this](const QString &texte, const QString &aide = QString()) {
        auto *b = new QPushButton(texte, this);
        b->setAutoDefault(false);
        if (!aide.isEmpty())
            b->setToolTip(aide);
        return b;
    };
    BtnAjouter = bouton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"));
    BtnModifier = bouton(QStringLiteral("Modifier"), QStringLiteral("Modifier la fiche"));
    BtnSupprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer la fiche"));
    BtnScan = bouton(QStringLiteral("Scan Datamatrix"));
    BtnDates = bouton(QStringLiteral("Modifier Dates"));
    BtnMedecin = bouton(QStringLiteral("Affecter médecin"));
    BtnArchiver = bouton(QStringLiteral("(dé)Archi&ver"));
    BtnImprimerListe = bouton(QStringLiteral("&Imprimer liste"));
    BtnSemainier = bouton(QStringLiteral("Imprimer &Semainier"));
    BtnOk = bouton(QStringLiteral("&Ok"));
    BtnOk->setDefault(true);
    BtnAnnuler = bouton(QStringLiteral("&Annuler"));
    auto *ligne1 = new QHBoxLayout;
    for (QPushButton *b : {BtnAjouter, BtnModifier, BtnSupprimer, BtnScan, BtnDates, BtnMedecin, BtnArchiver})
        ligne1->addWidget(b);
    ligne1->addStretch(1);
    auto *ligne2 = new QHBoxLayout;
    for (QPushButton *b : {BtnImprimerListe, BtnSemainier})
        ligne2->addWidget(b);
    ligne2->addStretch(1);
    ligne2->addWidget(BtnOk);
    ligne2->addWidget(BtnAnnuler);
    racine->addLayout(ligne1);
    racine->addLayout(ligne2);

    connect(BtnAjouter, &QPushButton::clicked, this, &TFdetordo::AjouterClick);
    connect(BtnModifier, &QPushButton::clicked, this, &TFdetordo::ModifierClick);
    connect(BtnSupprimer, &QPushButton::clicked, this, &TFdetordo::SupprimerClick);
    connect(BtnScan, &QPushButton::clicked, this, &TFdetordo::ScanClick);
    connect(BtnMonter, &QToolButton::clicked, this, &TFdetordo::MonterClick);
    connect(BtnDescendre, &QToolButton::clicked, this, &TFdetordo::DescendreClick);
    connect(BtnRenumeroter, &QPushButton::clicked, this, &TFdetordo::RenumeroterClick);
    connect(BtnCoin, &QPushButton::clicked, this, &TFdetordo::RenumeroterCoinClick);
    connect(BtnDates, &QPushButton::clicked, this, &TFdetordo::ModifierDatesClick);
    connect(BtnMedecin, &QPushButton::clicked, this, &TFdetordo::AffecterMedecinClick);
    connect(BtnArchiver, &QPushButton::clicked, this, &TFdetordo::ArchiverClick);
    connect(BtnImprimerListe, &QPushButton::clicked, this, &TFdetordo::ImprimerListeClick);
    connect(BtnSemainier, &QPushButton::clicked, this, &TFdetordo::ImprimerSemainierClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFdetordo::OkClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grille, &QTableView::doubleClicked, this, [this] { ModifierClick(); });
    // The sort index is passed straight to ChoisitTri and goes through commande like the buttons
    // do.
    connect(ComboTri, &QComboBox::activated, this, [this](int i) {
        commande([&] { travail.ChoisitTri(i); });
    });
    connect(CBArchives, &QCheckBox::toggled, this, [this](bool avec) {
        commande([&] { travail.ChoisitArchives(avec); });
    });
}

TFdetordo::~TFdetordo()
{
    if (Fdetordo == this)
        Fdetordo = nullptr;
}

// The window is placed on each show: with an available width under 1050 the side margins are 10
// pixels, otherwise 100. An area of 1920×1080 at (0, 0) gives 100, 50, 1720, 980. The lines and
// the photo are then reloaded.
void TFdetordo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *ecran = screen()) {
        const QRect r = ecran->availableGeometry();
        if (r.width() < 1050)
            setGeometry(r.left() + 10, r.top() + 50, r.width() - 20, r.height() - 100);
        else
            setGeometry(r.left() + 100, r.top() + 50, r.width() - 200, r.height() - 100);
    }
    Actualise();
}

// In the grid, "-" adds a line, "." deletes one, and Return or Enter edits one. Each of these keys
// is consumed; other keys go to the normal handling.
bool TFdetordo::eventFilter(QObject *o, QEvent *e)
{
    if (o == Grille && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->text() == QStringLiteral("-")) {
            AjouterClick();
            return true;
        }
        if (k->text() == QStringLiteral(".")) {
            SupprimerClick();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ModifierClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

template <class F>
void TFdetordo::commande(F &&f)
{
    // The selection is read before the action, so `travail` works on the rows the user sees.
    lisGrille();
    if (!ui::execute(f)) {
        // The list shows what the dossier holds after the failure.
        try {
            // An error from this refresh is swallowed, so the grid is still rebuilt below.
            travail.Rafraichir();
        } catch (const std::exception &) {
        }
    }
    afficheLignes();
}

void TFdetordo::Actualise()
{
    commande([&] { travail.Rafraichir(); });
    QImage photo;
    // The photo is scaled to fit the label with its aspect ratio kept; no photo clears the label.
    ChargeJpegChamp(travail.Patient.Photo, photo);
    if (photo.isNull())
        ImagePatient->clear();
    else
        ImagePatient->setPixmap(QPixmap::fromImage(
            photo.scaled(ImagePatient->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFdetordo::lisGrille()
{
    // The cursor on the grid's current line; the selection in the grid's order.
    travail.Selection.clear();
    // When the model's row count no longer matches the cursor, the grid is out of date. The
    // selection then stays empty and the cursor is not moved.
    if (!travail.Qpresc.Active() || Modele->rowCount() != travail.Qpresc.RecordCount())
        return;
    QModelIndexList rangs = Grille->selectionModel()->selectedRows();
    // The rows are sorted so that travail.Selection follows the grid's order and not the order of
    // the clicks.
    std::sort(rangs.begin(), rangs.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &i : rangs)
        travail.Selection.push_back(Modele->ligne(i.row()).NoPrescrip);
    const QModelIndex courant = Grille->currentIndex();
    // RecNo is 1-based: grid row 0 is record 1.
    if (courant.isValid())
        travail.Qpresc.setRecNo(courant.row() + 1);
}

void TFdetordo::afficheLignes()
{
    Modele->Recharge(travail.Qpresc);
    etatFleches();
    if (Modele->rowCount() == 0)
        return;
    // After Recharge the cursor is back on its record, whose row becomes the only selected one.
    const int rang = travail.Qpresc.RecNo() - 1;
    Grille->selectionModel()->setCurrentIndex(Modele->index(rang, OrdMedicament),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFdetordo::etatFleches()
{
    const bool actives = travail.FlechesActives();
    BtnMonter->setEnabled(actives);
    BtnDescendre->setEnabled(actives);
}

// Each matching row is added to the selection, and the current index ends on the last one matched.
void TFdetordo::SelectionneLignes(const std::vector<qint64> &lignes)
{
    auto *sel = Grille->selectionModel();
    sel->clearSelection();
    for (qint64 no : lignes)
        for (int r = 0; r < Modele->rowCount(); ++r)
            if (Modele->ligne(r).NoPrescrip == no)
                sel->setCurrentIndex(Modele->index(r, OrdMedicament),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFdetordo::AjouterClick() { commande([&] { travail.Ajouter(); }); }
void TFdetordo::ModifierClick() { commande([&] { travail.Modifier(); }); }
void TFdetordo::SupprimerClick() { commande([&] { travail.Supprimer(); }); }
void TFdetordo::ScanClick() { commande([&] { travail.ScanDatamatrix(); }); }
void TFdetordo::MonterClick() { commande([&] { travail.Monter(); }); }
void TFdetordo::DescendreClick() { commande([&] { travail.Descendre(); }); }
void TFdetordo::RenumeroterClick() { commande([&] { travail.Renumeroter(); }); }
void TFdetordo::RenumeroterCoinClick() { commande([&] { travail.RenumeroterSansArchives(); }); }
void TFdetordo::AffecterMedecinClick() { commande([&] { travail.AffecterMedecin(); }); }
void TFdetordo::ArchiverClick() { commande([&] { travail.Archiver(); }); }

void TFdetordo::ModifierDatesClick()
{
    commande([&] {
        // The function handed over asks for the dates once: a cancelled dialog returns an empty
        // function, otherwise one that applies the chosen dates to the line it is given.
        travail.ModifierDates([this]() -> std::function<void(db::Dataset &)> {
            TFmodifDates d(this);
            if (ui::ouvre(d) != QDialog::Accepted)
                return {};
            const ChoixDates choix = d.Choix();
            return [this, choix](db::Dataset &ligne) { AppliqueDates(m_dm, ligne, choix, travail.Patient.Nom); };
        });
    });
}

void TFdetordo::ImprimerListeClick()
{
    lisGrille();
    // Printing goes through the cursor, so the current line is noted and returned to with
    // VaSurLigne after the report has been destroyed at the end of the block.
    const qint64 courante = travail.LigneCourante();
    {
        TQRordtraitbinorm etat(m_dm, travail.Qpresc, travail.Patient.NoPatient);
        OptionsImpression o;
        o.parent = this;
        ImprimeEtat(etat, o);
    }
    travail.VaSurLigne(courante);
    afficheLignes();
}

void TFdetordo::ImprimerSemainierClick()
{
    lisGrille();
    // Yes prints the whole treatment, and No prints only the selected lines read by lisGrille.
    const bool tout = ui::prompts().yesNo(QStringLiteral(
        "Voulez vous imprimer TOUT le traitement ? (sinon impression uniquement des lignes cochées) "));
    const SelectionLignes selection = travail.SelectionSemainier(tout);
    // When no weekly-plan window is set, nothing is printed.
    if (FenetreSemainierPatient)
        FenetreSemainierPatient(m_dm, m_dib, travail.Patient.RequeteDeBase, travail.Patient.ParametresRequete,
                                int(travail.Patient.NoPatient), selection, this);
}

void TFdetordo::OkClick()
{
    commande([&] { travail.Valider(); });
    // accept runs after commande whatever the result of Valider.
    accept();
}
