/*
 * Builds the "Comparer" dialog, which shows two dossiers side by side: the patients and
 * prescriptions of an alternative dossier on the left and those of the current base on the right.
 * Each of the four grids shows a DatasetModel that reads one cursor of the Comparaison held in
 * `travail`. Picking a row moves that grid's cursor through relie and lets the comparison follow.
 * suitGrilles then puts every grid's selection back on the row its cursor stands on. Buttons run
 * their work through ui::execute and resync the grids the same way. Closing calls Ferme and stores
 * the path in BaseAComparer before the preferences are written.
 */
#include "patients/wcomparer.h"

#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/db/datasetmodel.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using K = db::DatasetModel::Kind;

// The other dossier's treatment: "Date ordo" red for a line verified within
// the days of the alert.
class ModeleAlternatif : public db::DatasetModel {
public:
    // The line edit is not owned; its text is read again each time a cell is painted.
    ModeleAlternatif(db::Dataset *ds, QLineEdit *jours, QObject *parent)
        : db::DatasetModel(ds, parent), m_jours(jours)
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the background of column index 2 is computed here, which is DATEVERIFICATION in the
        // column list set in the constructor; every other role and column comes from the base
        // model.
        if (role == Qt::BackgroundRole && index.isValid() && index.column() == 2) {
            // fieldIndex maps the shown column to the dataset's field; a negative result gives 0
            // as the verification value.
            const int colonne = fieldIndex(index.column());
            const double verif = colonne < 0 ? 0 : dataset()->valueAt(index.row(), colonne).toDouble();
            // The verification date is read as a double and compared with rtl::Date() over the
            // days parsed from the field. The colour is only worked out when the cell is painted,
            // so the textChanged connection in the constructor has to repaint the grid.
            return Comparaison::VerifieeRecemment(verif, rtl::Date(), Comparaison::JoursAlerte(m_jours->text()))
                       ? QColor(Qt::red)
                       : QColor(Qt::white);
        }
        return db::DatasetModel::data(index, role);
    }

private:
    // Borrowed from the dialog, which outlives this model because the destructor deletes the
    // models first.
    QLineEdit *m_jours;
};

// Read-only grid with one selected row at a time, no row header, 20-pixel rows and columns sized
// to their contents.
QTableView *Grille(QWidget *parent, const QString &nom, QAbstractItemModel *modele)
{
    auto *g = new QTableView(parent);
    g->setObjectName(nom);
    g->setModel(modele);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(false);
    return g;
}

// The same four columns serve both patient grids, so the two sides line up.
std::vector<db::DatasetModel::Column> ColonnesPatients()
{
    return {{QStringLiteral("NOM"), QStringLiteral("Nom"), K::Text},
            {QStringLiteral("PRENOM"), QStringLiteral("Prenom"), K::Text},
            {QStringLiteral("SERVICE"), QStringLiteral("Service"), K::Text},
            {QStringLiteral("NUMEROCHAMBRE"), QStringLiteral("N°chmb"), K::Text}};
}

} // namespace

// `reglages` is kept only for done(), which writes the preferences there.
TFcomparer::TFcomparer(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent, settings::KeyStore *reglages)
    : QDialog(parent), travail(dm, dib), m_reglages(reglages)
{
    setObjectName(QStringLiteral("Fcomparer"));
    setWindowTitle(QStringLiteral("Comparer"));
    auto *titre = new QLabel(QStringLiteral("Comparaison de deux bases de données"), this);
    QFont f = titre->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titre->setFont(f);

    // The path field starts on the saved BaseAComparer, and the alert field starts on 3 days.
    EChemin = new QLineEdit(BaseAComparer, this);
    EChemin->setObjectName(QStringLiteral("EChemin"));
    Ejour = new QLineEdit(QStringLiteral("3"), this);
    Ejour->setObjectName(QStringLiteral("Ejour"));
    Ejour->setMaximumWidth(40);

    // autoDefault is off, so that no button takes the dialog's default role on focus and fires on
    // Return.
    auto bouton = [this](const QString &texte, const QString &nom, const QString &bulle = {}) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        b->setToolTip(bulle);
        b->setAutoDefault(false);
        return b;
    };
    BtnChoisir = bouton(QStringLiteral("Choisir"), QStringLiteral("BtnChoisir"));
    BtnCalculer = bouton(QStringLiteral("Calculer et Afficher "), QStringLiteral("BtnCalculer"));
    BtnRecentes = bouton(QStringLiteral("Voir les ordonnances récentes"), QStringLiteral("BtnRecentes"));
    BtnVoir = bouton(QStringLiteral("Voir la prescription"), QStringLiteral("BtnVoir"),
                     QStringLiteral("Voir la prescription de ma base actuelle"));
    BtnSupprimer = bouton(QStringLiteral("Supprimer la prescription"), QStringLiteral("BtnSupprimer"),
                          QStringLiteral("Supprimer la prescription de ma base actuelle"));
    BtnCopieResident = bouton(QStringLiteral("Copie résident"), QStringLiteral("BtnCopieResident"),
                              QStringLiteral("Copier le résident et son traitement dans ma base actuelle"));
    BtnCopieTraitement = bouton(QStringLiteral("Copie tout le traitement"), QStringLiteral("BtnCopieTraitement"),
                                QStringLiteral("Copier tout le traitement vers le patient de ma base actuelle"));
    BtnCopieMedicament = bouton(QStringLiteral("Copie 1 médicament"), QStringLiteral("BtnCopieMedicament"),
                                QStringLiteral("Copier ce médicament vers le patient de ma base actuelle"));
    BtnFermer = bouton(QStringLiteral("Fermer"), QStringLiteral("BtnFermer"));

    // The left prescriptions use ModeleAlternatif tied to Ejour, so their "Date ordo" colour
    // follows the alert days.
    m_patients2 = new db::DatasetModel(&travail.ADOpatient2, this);
    m_patients2->setColumns(ColonnesPatients());
    m_presc2 = new ModeleAlternatif(&travail.QPresc2, Ejour, this);
    // DATEVERIFICATION must stay the third entry, because ModeleAlternatif colours column index 2.
    m_presc2->setColumns({{QStringLiteral("CODECIP"), QStringLiteral("CIP"), K::Text},
                          {QStringLiteral("NOMMED"), QStringLiteral("Médicament"), K::Text},
                          {QStringLiteral("DATEVERIFICATION"), QStringLiteral("Date ordo"), K::Date},
                          {QStringLiteral("DATEDEBUT"), QStringLiteral("Début Poso"), K::Date},
                          {QStringLiteral("QTE1"), QStringLiteral("Mat"), K::Number, QStringLiteral("##0.##")},
                          {QStringLiteral("QTE2"), QStringLiteral("Midi"), K::Number, QStringLiteral("##0.##")},
                          {QStringLiteral("QTE3"), QStringLiteral("Soir"), K::Number, QStringLiteral("##0.##")},
                          {QStringLiteral("QTE4"), QStringLiteral("Nuit"), K::Number, QStringLiteral("##0.##")},
                          {QStringLiteral("QTE5"), QStringLiteral("Aut"), K::Number, QStringLiteral("##0.##")}});
    m_patients = new db::DatasetModel(&travail.Qpatient, this);
    m_patients->setColumns(ColonnesPatients());
    m_presc = new db::DatasetModel(&travail.QPresc, this);
    m_presc->setColumns({{QStringLiteral("CODECIP"), QStringLiteral("CIP"), K::Text},
                         {QStringLiteral("NOMMED"), QStringLiteral("Médicament"), K::Text},
                         {QStringLiteral("DATEDEBUT"), QStringLiteral("Début"), K::Date},
                         {QStringLiteral("QTE1"), QStringLiteral("Mat"), K::Number, QStringLiteral("##0.##")},
                         {QStringLiteral("QTE2"), QStringLiteral("Midi"), K::Number, QStringLiteral("##0.##")},
                         {QStringLiteral("QTE3"), QStringLiteral("Soir"), K::Number, QStringLiteral("##0.##")},
                         {QStringLiteral("QTE4"), QStringLiteral("Nuit"), K::Number, QStringLiteral("##0.##")},
                         {QStringLiteral("QTE5"), QStringLiteral("Aut."), K::Number, QStringLiteral("##0.##")}});
    GrillePatients2 = Grille(this, QStringLiteral("GrillePatients2"), m_patients2);
    GrillePresc2 = Grille(this, QStringLiteral("GrillePresc2"), m_presc2);
    GrillePatients = Grille(this, QStringLiteral("GrillePatients"), m_patients);
    GrillePresc = Grille(this, QStringLiteral("GrillePresc"), m_presc);
    // The patient grids make the comparison follow the new patient; the prescription grids pass no
    // follow-up and only move their cursor.
    relie(GrillePatients2, m_patients2, [this] { travail.SuitAlternatif(); });
    relie(GrillePresc2, m_presc2, {});
    relie(GrillePatients, m_patients, [this] { travail.SuitActuel(); });
    relie(GrillePresc, m_presc, {});
    // The red or white colour is computed at paint time, so editing the day count repaints the
    // left prescriptions grid.
    connect(Ejour, &QLineEdit::textChanged, GrillePresc2->viewport(), qOverload<>(&QWidget::update));

    // The title adds RESNOM from the first T_MISC row ordered by NOMISC, read with a single scalar
    // query.
    LTitreActuel = new QLabel(
        QStringLiteral("Ma base actuelle ")
            + dm.ADOConnection1.scalar(QStringLiteral("select RESNOM from T_MISC order by NOMISC")).toString(),
        this);
    auto gras = [](QLabel *l) {
        QFont g = l->font();
        g.setBold(true);
        l->setFont(g);
        return l;
    };

    // Which row a command works on: the one shown selected.
    auto commande = [this](std::function<void()> action) {
        // The slot runs the action under ui::execute and then calls suitGrilles whatever the
        // outcome, so the selections follow wherever a copy or delete left the cursors.
        return [this, action] {
            ui::execute(action);
            suitGrilles();
        };
    };
    connect(BtnChoisir, &QPushButton::clicked, this, commande([this] { ChoisirClick(); }));
    connect(BtnCalculer, &QPushButton::clicked, this, commande([this] { CalculerClick(); }));
    connect(BtnRecentes, &QPushButton::clicked, this, commande([this] { RecentesClick(); }));
    connect(BtnVoir, &QPushButton::clicked, this, commande([this] { travail.VoirPrescription(); }));
    // A double click on the current base's prescriptions does the same as "Voir la prescription".
    connect(GrillePresc, &QTableView::doubleClicked, this, commande([this] { travail.VoirPrescription(); }));
    connect(BtnSupprimer, &QPushButton::clicked, this, commande([this] { travail.SupprimePrescription(); }));
    connect(BtnCopieResident, &QPushButton::clicked, this, commande([this] { travail.CopieResident(); }));
    connect(BtnCopieTraitement, &QPushButton::clicked, this, commande([this] { travail.CopieTraitement(); }));
    connect(BtnCopieMedicament, &QPushButton::clicked, this, commande([this] { travail.CopieMedicament(); }));
    // Fermer only accepts; the closing work is in done(), which every way of closing goes through.
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);

    auto *haut = new QHBoxLayout;
    haut->addWidget(EChemin, 1);
    haut->addWidget(BtnChoisir);
    haut->addWidget(BtnCalculer);
    auto *alerte = new QHBoxLayout;
    alerte->addWidget(new QLabel(QStringLiteral("Alerte sur les ordonnances modifiées depuis "), this));
    alerte->addWidget(Ejour);
    alerte->addWidget(new QLabel(QStringLiteral(" jours"), this));
    alerte->addWidget(BtnRecentes);
    alerte->addStretch();

    auto *gauche = new QVBoxLayout;
    gauche->addWidget(gras(new QLabel(QStringLiteral("Base alternative importée "), this)));
    gauche->addWidget(GrillePatients2, 2);
    gauche->addLayout(alerte);
    gauche->addWidget(GrillePresc2, 3);
    auto *copies = new QHBoxLayout;
    copies->addWidget(BtnCopieResident);
    copies->addWidget(BtnCopieTraitement);
    copies->addWidget(BtnCopieMedicament);
    copies->addStretch();
    gauche->addLayout(copies);

    auto *droite = new QVBoxLayout;
    droite->addWidget(gras(LTitreActuel));
    droite->addWidget(GrillePatients, 2);
    // Leaves a gap as tall as the alert row on the left, so both prescription grids start at the
    // same height.
    droite->addSpacing(Ejour->sizeHint().height());
    droite->addWidget(GrillePresc, 3);
    auto *actions = new QHBoxLayout;
    actions->addWidget(BtnVoir);
    actions->addWidget(BtnSupprimer);
    actions->addStretch();
    actions->addWidget(BtnFermer);
    droite->addLayout(actions);

    auto *cotes = new QHBoxLayout;
    cotes->addLayout(gauche, 1);
    cotes->addLayout(droite, 1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titre);
    l->addLayout(haut);
    l->addLayout(cotes, 1);
    // Default size; the two sides share the width equally through their stretch factors of 1.
    resize(1280, 720);
}

TFcomparer::~TFcomparer()
{
    // The grids' models read the comparison's cursors: gone before they are.
    for (QTableView *g : {GrillePatients2, GrillePresc2, GrillePatients, GrillePresc})
        g->setModel(nullptr);
    // The models are deleted here rather than by the QObject parent, because the parent deletes
    // its children only after the member `travail` has been destroyed.
    for (db::DatasetModel *m : {m_patients2, m_presc2, m_patients, m_presc})
        delete m;
}

// Links one grid to its cursor: the row that becomes current is written to the model, then `suite`
// runs if it is set, and then every grid is resynced.
void TFcomparer::relie(QTableView *grille, db::DatasetModel *modele, std::function<void()> suite)
{
    connect(grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, modele, suite](const QModelIndex &i) {
                // An invalid index, for example after the selection is cleared, leaves the cursor
                // where it is.
                if (!i.isValid())
                    return;
                modele->moveTo(i.row());
                // `suite` is run through ui::execute, so a failure while following is reported and
                // the resync below still happens.
                if (suite)
                    ui::execute(suite);
                suitGrilles();
            });
}

// Makes each grid's current row match its cursor after a move, a follow-up or a command has
// changed one or more of the cursors.
void TFcomparer::suitGrilles()
{
    // The grids show the rows the cursors stand on.
    const std::pair<QTableView *, db::Dataset *> paires[] = {{GrillePatients2, &travail.ADOpatient2},
                                                             {GrillePresc2, &travail.QPresc2},
                                                             {GrillePatients, &travail.Qpatient},
                                                             {GrillePresc, &travail.QPresc}};
    for (const auto &[grille, ds] : paires) {
        // RecNo is 1-based: a cursor on record 4 gives row 3. An inactive dataset gives -1, and
        // that grid is left as it is.
        const int rang = ds->Active() ? ds->RecNo() - 1 : -1;
        if (rang >= 0 && grille->currentIndex().row() != rang) {
            // The blocker stops selectRow from emitting currentRowChanged into relie, which would
            // move the cursor again and rerun the follow-up.
            const QSignalBlocker bloque(grille->selectionModel());
            grille->selectRow(rang);
        }
    }
}

// The file dialog starts on the current path. A cancelled dialog returns an empty optional and
// changes nothing. An empty path is written into the field but not opened.
void TFcomparer::ChoisirClick()
{
    const auto chemin = ui::fileDialogs().openFile(QStringLiteral("Dossier à comparer"), EChemin->text(),
                                                   QStringLiteral("Fichiers Velmaquorin (*.vlq)"));
    if (!chemin)
        return;
    EChemin->setText(*chemin);
    if (!chemin->isEmpty())
        CalculerClick();
}

// Opens whatever the field holds, whether it was typed or picked.
void TFcomparer::CalculerClick()
{
    travail.Ouvre(EChemin->text());
}

void TFcomparer::RecentesClick()
{
    // The text of the recent-prescriptions list is built by the comparison and shown in an
    // information box.
    ui::prompts().information(travail.OrdonnancesRecentes());
}

// Runs for Fermer, Escape and the window's close alike: it closes the comparison, keeps the path
// for the next opening and writes the preferences, then finishes closing.
void TFcomparer::done(int r)
{
    travail.Ferme();
    BaseAComparer = EChemin->text();
    EcritPreferences(m_reglages);
    QDialog::done(r);
}

// The dialog lives on the stack and is opened modally by ui::ouvre, with the default settings
// store.
void OuvreComparer(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
{
    TFcomparer w(dm, dib, parent);
    ui::ouvre(w);
}
