/*
 * Builds and drives the main window's patient panel: the filtered patient list on the left, the
 * selected patient's current treatment lines on the right. Ouvre binds the Qpatient and QPresc
 * cursors to the dossier and fills the filter combos. Afficher then rebuilds the list query from
 * the checkbox, combos and sort order and reopens Qpatient. Every move or reopen of Qpatient
 * reaches PatientChange, which reopens QPresc for that patient and shows the name and photo.
 * Creer, Voir and Supprimer work through the separate ADOpatient cursor, then refill the combos
 * and the list.
 */
#include "shell/panneaupatients.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"
#include "shell/commandes.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Alternate row colour of both grids, converted from its stored colour value by CouleurValeur.
const QColor kAlterne = CouleurValeur(16773087);
constexpr int kHauteurLigne = 17;

void RegleGrille(QTableView *g)
{
    g->verticalHeader()->hide();
    // Rows are a fixed 17 pixels high, which leaves room for the 13-pixel archive mark drawn in
    // column 5.
    g->verticalHeader()->setDefaultSectionSize(kHauteurLigne);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    QPalette p = g->palette();
    p.setColor(QPalette::AlternateBase, kAlterne);
    g->setPalette(p);
}

// The cell's background and selection without its text, for the drawn cells.
void FondSeul(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i)
{
    QStyleOptionViewItem opt(o);
    opt.index = i;
    // Clearing the text and the HasDisplay feature lets the style paint the background, alternate
    // colour and selection highlight while the delegate draws the content itself.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget *w = opt.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
}

// The inactive mark and the patient's colour.
class DelegatePatients : public QStyledItemDelegate {
public:
    DelegatePatients(db::DatasetModel *m, QObject *parent) : QStyledItemDelegate(parent), m_m(m) {}
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // Columns 0 to 4 are named fields and paint as usual. Columns 5 and 6 have no field and
        // are drawn from the row's ACTIF and COULEUR values.
        if (i.column() < 5) {
            QStyledItemDelegate::paint(p, o, i);
            return;
        }
        FondSeul(p, o, i);
        const db::Dataset *ds = m_m->dataset();
        if (i.column() == 5) {
            // An ACTIF of 0 gets the archive mark; any other value leaves the cell with its
            // background only.
            if (ds->valueAt(i.row(), ds->fieldIndex(QStringLiteral("ACTIF"))).toInt() == 0) {
                // The archive mark: a small box with its lid.
                const QRect r(o.rect.left() + 2, o.rect.top() + 1, 14, 13);
                p->save();
                p->setPen(QColor(120, 90, 40));
                p->setBrush(QColor(230, 200, 140));
                // The box body starts 4 pixels below the top of the 14 x 13 area, and the lid is a
                // 3-pixel strip across its top.
                p->drawRect(r.adjusted(1, 4, -1, -1));
                p->drawRect(QRect(r.left(), r.top() + 1, r.width() - 1, 3));
                p->restore();
            }
        } else if (i.column() == 6) {
            const qint64 v = ds->valueAt(i.row(), ds->fieldIndex(QStringLiteral("COULEUR"))).toLongLong();
            // A COULEUR of 0 is drawn white rather than as the colour value 0.
            p->fillRect(o.rect, v != 0 ? CouleurValeur(v) : QColor(Qt::white));
        }
    }
private:
    db::DatasetModel *m_m;
};

// The drawn cells of the treatment grid.
class DelegateTraitement : public QStyledItemDelegate {
public:
    DelegateTraitement(db::DatasetModel *m, QObject *parent) : QStyledItemDelegate(parent), m_m(m) {}
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const db::Dataset *ds = m_m->dataset();
        // Values are read by the painted row's index, not from the cursor's current record, so
        // each row is drawn from its own line.
        auto val = [&](const char *nom) { return ds->valueAt(i.row(), ds->fieldIndex(QLatin1String(nom))); };
        LigneTraitement l;
        l.nomMed = val("NOMMED").toString();
        l.dateDebut = val("DATEDEBUT").toDouble();
        l.dateFin = val("DATEFIN").toDouble();
        l.dateVerification = val("DATEVERIFICATION").toDouble();
        l.horsPilulier = val("HORSPILULIER").toInt() != 0;
        l.auBesoin = val("AUBESOIN").toInt() != 0;
        l.manuel = val("MANUEL").toInt() != 0;
        l.qte5 = val("QTE5").toDouble();
        l.codage = val("CODAGEPRESCRIPTION").toInt();
        // The date is taken on each paint, so the colours follow the day without reopening the
        // treatment.
        const CelluleTraitement c = RegleCelluleTraitement(i.column(), l, rtl::Date());
        // Cells the rule leaves undrawn show the model's own formatted field, e.g. the dates and
        // quantities.
        if (!c.dessinee) {
            QStyledItemDelegate::paint(p, o, i);
            return;
        }
        FondSeul(p, o, i);
        if (c.fond.isValid())
            p->fillRect(o.rect, c.fond);
        if (!c.texte.isEmpty()) {
            p->save();
            const bool choisie = o.state & QStyle::State_Selected;
            // Black text switches to the palette's highlighted-text colour on a selected row so it
            // stays readable. Coloured text keeps its colour.
            p->setPen(choisie && c.encre == QColor(Qt::black) ? o.palette.highlightedText().color() : c.encre);
            p->drawText(o.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c.texte);
            p->restore();
        }
    }
private:
    db::DatasetModel *m_m;
};

} // namespace

// Parented to the left widget, the panel object is destroyed with it. m_parent also parents the
// record and treatment windows.
PanneauPatients::PanneauPatients(QWidget *gauche, QWidget *droite) : QObject(gauche), m_parent(gauche)
{
    // The patient panel.
    auto *lg = new QVBoxLayout(gauche);
    lg->setContentsMargins(2, 2, 2, 2);
    CBinactif = new QCheckBox(QStringLiteral("Cacher les inactifs"), gauche);
    CBinactif->setObjectName(QStringLiteral("CBinactif"));
    // Checked at start, matching FiltrePatients' default of hiding inactive patients.
    CBinactif->setChecked(true);
    ComboService = new QComboBox(gauche);
    ComboService->setObjectName(QStringLiteral("ComboService"));
    ComboDocteur = new QComboBox(gauche);
    ComboDocteur->setObjectName(QStringLiteral("ComboDocteur"));
    auto *filtres = new QHBoxLayout;
    filtres->addWidget(ComboService, 1);
    filtres->addWidget(ComboDocteur, 1);
    lg->addWidget(CBinactif);
    lg->addLayout(filtres);
    auto *recherche = new QHBoxLayout;
    recherche->addWidget(new QLabel(QStringLiteral("Rechercher :"), gauche));
    Rechercher = new QLineEdit(gauche);
    Rechercher->setObjectName(QStringLiteral("Rechercher"));
    recherche->addWidget(Rechercher, 1);
    lg->addLayout(recherche);

    JvDBGridPatient = new QTableView(gauche);
    JvDBGridPatient->setObjectName(QStringLiteral("JvDBGridPatient"));
    RegleGrille(JvDBGridPatient);
    m_modelePatients = std::make_unique<db::DatasetModel>(&Qpatient);
    // Seven columns in the order LargeursColonnesPatients and DelegatePatients expect: five named
    // fields, then the inactive mark and the colour, which have no field.
    m_modelePatients->setColumns({{QStringLiteral("Nom"), QStringLiteral("Nom"), db::DatasetModel::Kind::Text},
                                  {QStringLiteral("Prenom"), QStringLiteral("Prénom"), db::DatasetModel::Kind::Text},
                                  {QStringLiteral("NumeroChambre"), QStringLiteral("N°chmb"), db::DatasetModel::Kind::Text},
                                  {QStringLiteral("Service"), QStringLiteral("Service"), db::DatasetModel::Kind::Text},
                                  {QStringLiteral("Medecin"), QStringLiteral("Médecin"), db::DatasetModel::Kind::Text},
                                  {QString(), QString(), db::DatasetModel::Kind::Text},
                                  {QString(), QString(), db::DatasetModel::Kind::Text}});
    JvDBGridPatient->setModel(m_modelePatients.get());
    JvDBGridPatient->setItemDelegate(new DelegatePatients(m_modelePatients.get(), JvDBGridPatient));
    auto *hp = JvDBGridPatient->horizontalHeader();
    // The columns share the grid's width (PlaceColonnesPatients), again each
    // time the panel is resized.
    hp->setSectionResizeMode(QHeaderView::Fixed);
    hp->setMinimumSectionSize(10);
    // The viewport's Resize events reach eventFilter, which places the columns again.
    JvDBGridPatient->viewport()->installEventFilter(this);
    // Widths are placed again after each reset of the model as well.
    connect(m_modelePatients.get(), &QAbstractItemModel::modelReset, this, [this] { PlaceColonnesPatients(); });
    PlaceColonnesPatients();
    // Clickable titles feed TitreClique through the sectionClicked connection below.
    hp->setSectionsClickable(true);
    lg->addWidget(JvDBGridPatient, 1);

    auto *bas = new QHBoxLayout;
    Ltotal = new QLabel(QStringLiteral("Total:"), gauche);
    Ltotal->setObjectName(QStringLiteral("Ltotal"));
    auto bouton = [&](const QString &texte, const QString &nom, const QString &aide) {
        auto *b = new QPushButton(texte, gauche);
        b->setObjectName(nom);
        b->setToolTip(aide);
        bas->addWidget(b);
        return b;
    };
    BtnCreer = bouton(QStringLiteral("Créer"), QStringLiteral("BtnCreer"), QStringLiteral("Ajouter"));
    BtnVoir = bouton(QStringLiteral("Voir"), QStringLiteral("BtnVoir"), QStringLiteral("Modifier la fiche"));
    BtnSupprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("BtnSupprimer"), QStringLiteral("Supprimer la fiche"));
    bas->addStretch();
    bas->addWidget(Ltotal);
    lg->addLayout(bas);

    // The treatment of the selected patient.
    auto *ld = new QVBoxLayout(droite);
    ld->setContentsMargins(2, 2, 2, 2);
    auto *entete = new QHBoxLayout;
    ImagePatient = new QLabel(droite);
    ImagePatient->setObjectName(QStringLiteral("ImagePatient"));
    ImagePatient->setFixedSize(64, 80);
    ImagePatient->setAlignment(Qt::AlignCenter);
    LNomPatient = new QLabel(droite);
    LNomPatient->setObjectName(QStringLiteral("LNomPatient"));
    QFont f = LNomPatient->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    LNomPatient->setFont(f);
    // A long name wraps within the room the header has: it never widens the
    // treatment side, so the patient list keeps its width from one patient
    // to the next.
    LNomPatient->setWordWrap(true);
    LNomPatient->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BtnPrescriptions = new QPushButton(QStringLiteral("Saisie/Modification des prescriptions"), droite);
    BtnPrescriptions->setObjectName(QStringLiteral("BtnPrescriptions"));
    entete->addWidget(ImagePatient);
    entete->addWidget(LNomPatient, 1);
    // The button keeps its full text width, so the wrapping name absorbs any shortage of room.
    BtnPrescriptions->setMinimumWidth(BtnPrescriptions->sizeHint().width());
    entete->addWidget(BtnPrescriptions);
    ld->addLayout(entete);

    JvDBGridPresc = new QTableView(droite);
    JvDBGridPresc->setObjectName(QStringLiteral("JvDBGridPresc"));
    RegleGrille(JvDBGridPresc);
    m_modelePresc = std::make_unique<db::DatasetModel>(&QPresc);
    using K = db::DatasetModel::Kind;
    const QString FormatQuantite = QStringLiteral("##0.##");
    // Twelve columns in ColonneTraitement order. The band, Autre, HP and rhythm columns have no
    // field, and DelegateTraitement draws them.
    m_modelePresc->setColumns({{QString(), QString(), K::Text},
                               {QStringLiteral("NOMMED"), QStringLiteral("Médicament"), K::Text},
                               {QStringLiteral("DateDebut"), QStringLiteral("Début"), K::Date},
                               {QStringLiteral("DATEFIN"), QStringLiteral("Fin"), K::Date},
                               {QStringLiteral("QTE1"), QStringLiteral("Mat"), K::Number, FormatQuantite},
                               {QStringLiteral("QTE2"), QStringLiteral("Midi"), K::Number, FormatQuantite},
                               {QStringLiteral("QTE3"), QStringLiteral("Soir"), K::Number, FormatQuantite},
                               {QStringLiteral("QTE4"), QStringLiteral("Couch"), K::Number, FormatQuantite},
                               {QString(), QStringLiteral("Autre"), K::Text},
                               {QString(), QString(), K::Text},
                               {QString(), QString(), K::Text},
                               {QStringLiteral("DATEVERIFICATION"), QStringLiteral("Vérif"), K::Date}});
    JvDBGridPresc->setModel(m_modelePresc.get());
    JvDBGridPresc->setItemDelegate(new DelegateTraitement(m_modelePresc.get(), JvDBGridPresc));
    auto *ht = JvDBGridPresc->horizontalHeader();
    ht->setMinimumSectionSize(7);
    // The medicine column takes whatever width the fixed columns leave.
    ht->setSectionResizeMode(ColMedicament, QHeaderView::Stretch);
    ht->setSectionResizeMode(ColBande, QHeaderView::Fixed);
    ht->resizeSection(ColBande, 7);
    // Début, Fin and Vérif get 80, Autre 56, HP and rhythm 24, and the four dose columns 38.
    for (int c = ColDebut; c < NbColonnesTraitement; ++c)
        ht->resizeSection(c, c == ColDebut || c == ColFin || c == ColVerif ? 80
                             : c == ColAutre                              ? 56
                             : c == ColHP || c == ColRythme               ? 24
                                                                          : 38);
    ld->addWidget(JvDBGridPresc, 1);

    // Commands: each runs through the runner, which tells a failure once.
    auto commande = [](auto f) { return [f] { ui::execute(f); }; };
    connect(CBinactif, &QCheckBox::clicked, this, commande([this] { Afficher(); }));
    // m_remplissage is set while the combos are refilled, so an activation during a refill does
    // not requery the list.
    auto filtre = commande([this] {
        if (!m_remplissage)
            Afficher();
    });
    connect(ComboService, &QComboBox::activated, this, filtre);
    connect(ComboDocteur, &QComboBox::activated, this, filtre);
    // The clicked index selects the column whose field TitreClique turns into a sort order.
    connect(hp, &QHeaderView::sectionClicked, this, [this](int c) { ui::execute([&] { TitreClique(c); }); });
    connect(BtnCreer, &QPushButton::clicked, this, commande([this] { Creer(); }));
    connect(BtnVoir, &QPushButton::clicked, this, commande([this] { Voir(); }));
    connect(JvDBGridPatient, &QTableView::doubleClicked, this, commande([this] { Voir(); }));
    connect(BtnSupprimer, &QPushButton::clicked, this, commande([this] { Supprimer(); }));
    connect(BtnPrescriptions, &QPushButton::clicked, this, commande([this] { SaisiePrescriptions(); }));
    connect(JvDBGridPresc, &QTableView::doubleClicked, this, commande([this] { SaisiePrescriptions(); }));
    connect(JvDBGridPatient->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                // RecNo is 1-based. The move is skipped when the cursor is already on that row, as
                // when SelectionneLigneCourante set the selection from the cursor.
                if (i.isValid() && Qpatient.Active() && Qpatient.RecNo() != i.row() + 1)
                    m_modelePatients->moveTo(i.row());
            });
    connect(JvDBGridPresc->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid() && QPresc.Active())
                    m_modelePresc->moveTo(i.row());
            });
    auto patientChange = commande([this] {
        SelectionneLigneCourante();
        PatientChange();
    });
    // A move or a reopen of Qpatient first selects the matching grid row, then reloads the
    // treatment side.
    connect(&Qpatient, &db::Dataset::currentChanged, this, patientChange);
    connect(&Qpatient, &db::Dataset::reset, this, patientChange);
    connect(Rechercher, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Each edit locates by Nom with the typed text. An empty field leaves the cursor where it
        // is.
        if (Qpatient.Active() && !t.isEmpty())
            Qpatient.Locate(QStringLiteral("Nom"), t, {true, true});
    });

    // The panel starts closed, with no dossier and each combo holding only its "all" entry.
    Ferme();
}

PanneauPatients::~PanneauPatients() = default;

void PanneauPatients::PlaceColonnesPatients()
{
    const std::array<int, 7> l = LargeursColonnesPatients(JvDBGridPatient->viewport()->width());
    auto *hp = JvDBGridPatient->horizontalHeader();
    // Only the sections whose width differs are resized, so a resize that leaves a width unchanged
    // does not touch its section.
    for (int i = 0; i < int(l.size()); ++i)
        if (hp->sectionSize(i) != l[size_t(i)])
            hp->resizeSection(i, l[size_t(i)]);
}

bool PanneauPatients::eventFilter(QObject *o, QEvent *e)
{
    if (o == JvDBGridPatient->viewport() && e->type() == QEvent::Resize)
        PlaceColonnesPatients();
    // The event is passed on; the filter never consumes it.
    return QObject::eventFilter(o, e);
}

void PanneauPatients::Ouvre(TDatamodule1 &dm)
{
    // Until a dossier is given here, m_dm is null and every command returns at once.
    m_dm = &dm;
    Qpatient.Close();
    QPresc.Close();
    Qpatient.setConnection(&dm.ADOConnection1);
    QPresc.setConnection(&dm.ADOConnection1);
    QPresc.setSql(TexteQPresc);
    // Each opening starts from the default sort order.
    OrdreTriPatients = OrdreTriDefaut;
    ReCupservices();
    Afficher();
}

void PanneauPatients::Ferme()
{
    Qpatient.Close();
    QPresc.Close();
    m_dm = nullptr;
    m_remplissage = true;
    ComboService->clear();
    ComboService->addItem(QStringLiteral("<Tous les services>"));
    ComboDocteur->clear();
    ComboDocteur->addItem(QStringLiteral("<Tous les médecins>"));
    m_remplissage = false;
    Ltotal->setText(QStringLiteral("Total:"));
    LNomPatient->clear();
    ImagePatient->clear();
}

void PanneauPatients::ReCupservices()
{
    if (!m_dm)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The lists are scanned on ADOpatient rather than on the filtered Qpatient.
    if (!m_dm->ADOpatient.Active())
        m_dm->ADOpatient.Open();
    const ListesFiltres l = ::ReCupservices(m_dm->ADOpatient);
    m_remplissage = true;
    ComboService->clear();
    ComboService->addItem(QStringLiteral("<Tous les services>"));
    for (int i = 0; i < l.services.size(); ++i)
        ComboService->addItem(l.services[i], l.servicesSaisis[i]);
    // A refill always returns to the "all" entry, so any chosen filter is dropped.
    ComboService->setCurrentIndex(0);
    ComboDocteur->clear();
    ComboDocteur->addItem(QStringLiteral("<Tous les médecins>"));
    for (int i = 0; i < l.medecins.size(); ++i)
        ComboDocteur->addItem(l.medecins[i], l.medecinsSaisis[i]);
    ComboDocteur->setCurrentIndex(0);
    m_remplissage = false;
    QApplication::restoreOverrideCursor();
}

void PanneauPatients::Afficher()
{
    if (!m_dm)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FiltrePatients f;
    f.cacherInactifs = CBinactif->isChecked();
    // Index 0 is the "all" entry, and an empty service means no service filter.
    f.service = ComboService->currentIndex() > 0 ? ComboService->currentData().toString() : QString();
    f.medecin = ComboDocteur->currentIndex() > 0 ? ComboDocteur->currentData().toString() : QString();
    f.ordre = OrdreTriPatients;
    const RequetePatientsSql r = RequetePatients(f);
    // The query is kept for PatientCourant, which hands its selection and bound values to the
    // treatment window.
    m_requete = r;
    // QPresc is closed before the list reopens, and PatientChange opens it again for the first
    // patient.
    QPresc.Close();
    Qpatient.Close();
    Qpatient.setSql(r.texte());
    for (auto it = r.params.begin(); it != r.params.end(); ++it)
        Qpatient.setParam(it.key(), it.value());
    try {
        Qpatient.Open();
    } catch (...) {
        // The wait cursor is restored before the failure goes on to the caller.
        QApplication::restoreOverrideCursor();
        throw;
    }
    // The label shows the filtered count, e.g. "Total:42".
    Ltotal->setText(QStringLiteral("Total:") + QString::number(Qpatient.RecordCount()));
    Qpatient.First();
    PatientChange();
    QApplication::restoreOverrideCursor();
    emit listeAffichee();
}

void PanneauPatients::TitreClique(int colonne)
{
    // A title without a field, such as the mark or the colour, gives no order, and the list keeps
    // its order.
    const auto ordre = OrdreDeColonne(m_modelePatients->columns().at(size_t(colonne)).field);
    if (!ordre)
        return;
    OrdreTriPatients = *ordre;
    Afficher();
}

bool PanneauPatients::VaSurPatient(qint64 noPatient)
{
    // Returns false on a closed list or when the filtered list does not hold that patient.
    return Qpatient.Active() && Qpatient.Locate(QStringLiteral("NOPATIENT"), noPatient);
}

qint64 PanneauPatients::NoPatientCourant() const
{
    if (!Qpatient.Active() || Qpatient.IsEmpty())
        return 0;
    // Reads by row index from the 1-based RecNo: the record at RecNo 1 is row 0.
    return Qpatient.valueAt(Qpatient.RecNo() - 1, Qpatient.fieldIndex(QStringLiteral("NOPATIENT"))).toLongLong();
}

void PanneauPatients::RouvreTraitement()
{
    // Closing QPresc makes PatientChange reopen it even for the same patient, so changed lines
    // show.
    QPresc.Close();
    PatientChange();
}

void PanneauPatients::SelectionneLigneCourante()
{
    if (!Qpatient.Active() || Qpatient.IsEmpty())
        return;
    const QModelIndex i = m_modelePatients->index(Qpatient.RecNo() - 1, 0);
    if (JvDBGridPatient->currentIndex().row() != i.row())
        JvDBGridPatient->setCurrentIndex(i);
}

void PanneauPatients::PatientChange()
{
    // With no dossier or no patient, the treatment side is emptied.
    if (!m_dm || !Qpatient.Active() || Qpatient.IsEmpty()) {
        QPresc.Close();
        LNomPatient->clear();
        ImagePatient->clear();
        return;
    }
    const qint64 no = Qpatient.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    // The treatment is reopened only when the patient differs from the one bound to noPat, so
    // further moves onto the same patient do not requery.
    if (!QPresc.Active() || QPresc.param(QStringLiteral("noPat")).toLongLong() != no) {
        QPresc.Close();
        QPresc.setParam(QStringLiteral("noPat"), no);
        QPresc.Open();
    }
    LNomPatient->setText(Qpatient.FieldByName(QStringLiteral("Prenom")).asString() + QLatin1Char(' ') +
                         Qpatient.FieldByName(QStringLiteral("Nom")).asString());
    QImage photo;
    ChargeJpegChamp(Qpatient.FieldByName(QStringLiteral("PHOTOPATIENT")).asBytes(), photo);
    // A photo that yields no image (height 0) clears the label.
    if (photo.height() == 0)
        ImagePatient->clear();
    else
        ImagePatient->setPixmap(QPixmap::fromImage(photo.scaled(ImagePatient->size(), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)));
}

namespace {
// Writes the row the record window edited; a write that fails leaves the
// cursor as it was before the edit, and the failure goes on to the runner.
void postOuAnnule(db::Dataset &p)
{
    try {
        p.Post();
    } catch (...) {
        // Cancel is called only if the failed Post left the row in append or edit.
        if (p.state() != db::Dataset::State::Browse)
            p.Cancel();
        throw;
    }
}
} // namespace

void PanneauPatients::Creer()
{
    if (!m_dm)
        return;
    // Without modification rights the command only beeps.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    db::Dataset &p = m_dm->ADOpatient;
    if (!p.Active())
        p.Open();
    p.Append();
    // A new patient starts active, with a fresh GUID, HOR1 to HOR8 at 0 and RES11, RES21 up to
    // RES71 (i = 7 gives 71) set true.
    p.FieldByName(QStringLiteral("ACTIF")).setValue(true);
    p.FieldByName(QStringLiteral("GUID")).setValue(NouveauGUID());
    for (int i = 1; i <= 8; ++i)
        p.FieldByName(QStringLiteral("HOR%1").arg(i)).setValue(0);
    for (int i = 1; i <= 7; ++i)
        p.FieldByName(QStringLiteral("RES%1").arg(i * 10 + 1)).setValue(true);
    qint64 cree = 0;
    // Without a record window, or on a cancel, the appended row is dropped.
    if (FenetreFichePatient && FenetreFichePatient(*m_dm, true, m_parent)) {
        postOuAnnule(p);
        // The number is read after the Post so the list can be put on the new patient once
        // reopened.
        cree = p.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    } else if (p.state() != db::Dataset::State::Browse) {
        p.Cancel();
    }
    // ReCupservices sets both combos back to "all", so only the inactive filter can keep the new
    // patient out of the reopened list.
    ReCupservices();
    Afficher();
    if (cree != 0)
        VaSurPatient(cree);
}

void PanneauPatients::Voir()
{
    if (!m_dm || !Qpatient.Active() || Qpatient.IsEmpty())
        return;
    const qint64 no = Qpatient.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    db::Dataset &p = m_dm->ADOpatient;
    if (!p.Active())
        p.Open();
    // The refresh makes the record window edit the row as stored now, not as ADOpatient last read
    // it.
    p.Refresh();
    if (!p.Locate(QStringLiteral("NOPATIENT"), no))
        return;
    p.Edit();
    // DroitModification is passed on, so Voir opens the record even without the right, unlike
    // Creer.
    if (FenetreFichePatient && FenetreFichePatient(*m_dm, DroitModification, m_parent))
        postOuAnnule(p);
    else if (p.state() != db::Dataset::State::Browse)
        p.Cancel();
    ReCupservices();
    Afficher();
    // Returns to the patient that was shown, if the reopened list still holds it.
    VaSurPatient(no);
}

void PanneauPatients::Supprimer()
{
    if (!m_dm || !Qpatient.Active() || Qpatient.IsEmpty())
        return;
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous ?")))
        return;
    const qint64 no = Qpatient.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    // When the patient is no longer found, the list is left as it is.
    if (!SupprimePatient(*m_dm, no))
        return;
    ReCupservices();
    Afficher();
}

void PanneauPatients::SaisiePrescriptions()
{
    if (!m_dm || !Qpatient.Active() || Qpatient.IsEmpty())
        return;
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    // The current line's NoPrescrip, or 0 when the patient has no current line, is where the
    // treatment window starts.
    const qint64 depart = QPresc.Active() && !QPresc.IsEmpty()
                              ? QPresc.FieldByName(QStringLiteral("NoPrescrip")).asLargeInt() : 0;
    PatientTraitement patient;
    if (FenetreTraitement && PatientCourant(patient))
        FenetreTraitement(*m_dm, patient, depart, m_parent);
    // The treatment is reopened whether or not the window ran, so any changed lines show.
    RouvreTraitement();
    // The treatment changed: the planned productions with it.
    if (FenetresPrincipales.AfficheAlerteOubli)
        FenetresPrincipales.AfficheAlerteOubli();
}

bool PanneauPatients::PatientCourant(PatientTraitement &patient)
{
    if (!m_dm || !Qpatient.Active() || Qpatient.IsEmpty())
        return false;
    if (!patient.Lit(m_dm->ADOConnection1, Qpatient.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt()))
        return false;
    // The doctors offered are the combo's texts, including its first entry "<Tous les médecins>".
    patient.Medecins.clear();
    for (int i = 0; i < ComboDocteur->count(); ++i)
        patient.Medecins << ComboDocteur->itemText(i);
    // The list's query without its order line, with its bound values, lets the treatment window
    // start from the same selection.
    patient.RequeteDeBase = m_requete.selection();
    patient.ParametresRequete = m_requete.params;
    return true;
}
