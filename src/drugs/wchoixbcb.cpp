/*
 * Runs the drug chooser dialog. The search box goes through ConstruitRechercheBcb and
 * OuvreRechercheBcb, which fill the Qmed query, and ModeleBcb shows that query in the grid. The
 * grid selection and Qmed's current record follow each other in both directions: each side moves
 * the other only when the two differ, so the two signals do not feed each other. The current
 * record fills the aspect text and the photo below the grid. Closing with result 1 leaves Qmed on
 * the chosen row for the caller to read. The row actions (modify, delete, photo, generics,
 * equivalents) do nothing while Qmed is closed or empty.
 */
#include "drugs/wchoixbcb.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "drugs/medicamentsbcb.h"
#include "drugs/modelebcb.h"
#include "drugs/recherchebcb.h"
#include "drugs/wdetbcb.h"
#include "drugs/wequivalent.h"
#include "drugs/wgenerique.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Column positions in the grid, in the same order as the list given to Modele->setColumns in the
// constructor. ColVide is the unnamed first column. The widths and the hidden column below are set
// by these positions, so the enum and that list must change together.
enum Colonne { ColVide, ColCip7, ColDenomination, ColCip13, ColHP, ColPhoto, ColCommentaire, ColFavoris };

// Reads a field of q's current record as text. The name is a Latin-1 C string, so callers can pass
// literals such as "CODECIP".
QString Champ(db::Dataset &q, const char *nom)
{
    return q.FieldByName(QString::fromLatin1(nom)).asString();
}

} // namespace

TFchoixBCB::TFchoixBCB(QWidget *parent, TDataModuleDib *dib)
    : QDialog(parent), m_dib(dib)
{
    // Publishes this window as the open chooser. The destructor clears the global only if it still
    // points here.
    FchoixBCB = this;
    // m_dib is already set by the initializer list, so dib() resolves here to the right base
    // before Qmed is bound to its connection.
    Qmed.setConnection(&this->dib().ADOMyConnection);

    setWindowTitle(QStringLiteral("Choix d'un médicament"));
    auto *principal = new QVBoxLayout(this);

    Bandeau = new QLabel(this);
    Bandeau->setStyleSheet(QStringLiteral("background-color: #FF00FF; color: white; font-weight: bold; padding: 6px;"));
    Bandeau->setCursor(Qt::PointingHandCursor);
    Bandeau->setAlignment(Qt::AlignCenter);
    // The banner stays hidden until LitDateBase finds text for it. A click on it reaches
    // BandeauClick through eventFilter.
    Bandeau->installEventFilter(this);
    Bandeau->hide();
    principal->addWidget(Bandeau);

    auto *ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("Médicament ou code :"), this));
    Erecherche = new QLineEdit(this);
    // textEdited fires only for user edits, not for setText, so upper-casing here does not trigger
    // itself again. The cursor is put back because setText moves it to the end.
    connect(Erecherche, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = Erecherche->cursorPosition();
        Erecherche->setText(t.toUpper());
        Erecherche->setCursorPosition(pos);
    });
    // The longest text a search needs: a label, or a scanned code.
    Erecherche->setMaxLength(LongueurRechercheMax);
    connect(Erecherche, &QLineEdit::returnPressed, this, [this] { ui::execute([this] { BtnChercheClick(); }); });
    ligne->addWidget(Erecherche, 1);
    BtnCherche = new QPushButton(QStringLiteral("&Rechercher"), this);
    connect(BtnCherche, &QPushButton::clicked, this, [this] { ui::execute([this] { BtnChercheClick(); }); });
    ligne->addWidget(BtnCherche);
    Lnombre = new QLabel(this);
    Lnombre->setMinimumWidth(110);
    ligne->addWidget(Lnombre);
    principal->addLayout(ligne);

    Modele = new ModeleBcb(&Qmed, this);
    // Each pair is a Qmed field and its header. The first, empty pair makes the ColVide column.
    // The code column is headed CNK when BaseBelgique is set and CIP 7 otherwise, and HORSPILULIER
    // is shown as a check box.
    Modele->setColumns({
        {QString(), QString()},
        {QStringLiteral("CODECIP"), BaseBelgique ? QStringLiteral("CNK") : QStringLiteral("CIP 7")},
        {QStringLiteral("LIBELLEMEDOC"), QStringLiteral("Dénomination")},
        {QStringLiteral("CODECIP13"), QStringLiteral("CIP 13")},
        {QStringLiteral("HORSPILULIER"), QStringLiteral("HP"), db::DatasetModel::Kind::Check},
        {QStringLiteral("SURPRISE180"), QStringLiteral("Photo")},
        {QStringLiteral("COMMENTAIRE"), QStringLiteral("COMMENTAIRE")},
        {QStringLiteral("FAVORIS"), QStringLiteral("*")},
    });
    Grille = new QTableView(this);
    Grille->setModel(Modele);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->hide();
    // Rows have a fixed height of 30 so that the 64x28 photo icons fit.
    Grille->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grille->verticalHeader()->setDefaultSectionSize(30);
    Grille->setIconSize(QSize(64, 28));
    Grille->setColumnWidth(ColVide, 12);
    Grille->setColumnWidth(ColCip7, 70);
    Grille->setColumnWidth(ColDenomination, 330);
    Grille->setColumnWidth(ColCip13, 110);
    Grille->setColumnWidth(ColHP, 36);
    Grille->setColumnWidth(ColPhoto, 68);
    // COMMENTAIRE stays in the model but is not shown.
    Grille->setColumnHidden(ColCommentaire, true);
    Grille->setColumnWidth(ColFavoris, 28);
    Grille->horizontalHeader()->setSectionResizeMode(ColDenomination, QHeaderView::Stretch);
    // The grid's key presses go through eventFilter, where Enter chooses the current row.
    Grille->installEventFilter(this);
    connect(Grille, &QTableView::doubleClicked, this, &TFchoixBCB::ChoisirSiLignes);
    // RecNo is 1-based, so grid row r matches RecNo r+1 (row 0 is record 1). The move is skipped
    // when Qmed already stands on that record, which stops this handler and the currentChanged
    // handler below from calling each other in a loop.
    connect(Grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &courant) {
                if (courant.isValid() && Qmed.Active() && Qmed.RecNo() != courant.row() + 1)
                    Modele->moveTo(courant.row());
            });
    // When Qmed moves, the grid follows with the code column as its current cell. A negative row
    // leaves the grid alone, but the aspect and photo are still reloaded.
    connect(&Qmed, &db::Dataset::currentChanged, this, [this](int row) {
        if (row >= 0 && Grille->currentIndex().row() != row)
            Grille->setCurrentIndex(Modele->index(row, ColCip7));
        ui::execute([this] { AfficheCourant(); });
    });
    connect(&Qmed, &db::Dataset::reset, this, [this] { ui::execute([this] { AfficheCourant(); }); });
    principal->addWidget(Grille, 1);

    auto *bas = new QHBoxLayout;
    Laspect = new QLabel(this);
    Laspect->setWordWrap(true);
    Laspect->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Laspect->setMinimumHeight(48);
    bas->addWidget(Laspect, 1);
    Image = new QLabel(this);
    Image->setFixedSize(120, 90);
    Image->setAlignment(Qt::AlignCenter);
    Image->setFrameShape(QFrame::StyledPanel);
    Image->setCursor(Qt::PointingHandCursor);
    Image->installEventFilter(this);
    bas->addWidget(Image);
    principal->addLayout(bas);

    auto *boutons = new QHBoxLayout;
    BtnChoisir = new QPushButton(QStringLiteral("&Choisir"), this);
    // Unlike Enter in the grid or a double click, this button returns result 1 without checking
    // that Qmed has a row.
    connect(BtnChoisir, &QPushButton::clicked, this, [this] { done(1); });
    BtnInformations = new QPushButton(QStringLiteral("Informations..."), this);
    connect(BtnInformations, &QPushButton::clicked, this, [this] { ui::execute([this] { InformationsClick(); }); });
    BtnModifier = new QToolButton(this);
    BtnModifier->setText(QStringLiteral("Modifier"));
    BtnModifier->setPopupMode(QToolButton::InstantPopup);
    BtnModifier->setToolButtonStyle(Qt::ToolButtonTextOnly);
    MenuModifier = new QMenu(BtnModifier);
    MenuModifier->addAction(QStringLiteral("Modifier un médicament"), this,
                            [this] { ui::execute([this] { ModifierClick(); }); });
    MenuModifier->addAction(QStringLiteral("Ajouter un médicament"), this,
                            [this] { ui::execute([this] { AjouterClick(); }); });
    MenuModifier->addAction(QStringLiteral("Supprimer"), this, [this] { ui::execute([this] { SupprimerClick(); }); });
    MenuModifier->addSeparator();
    MenuModifier->addAction(QStringLiteral("Prendre une photo"), this, [this] { ui::execute([this] { PhotoClick(); }); });
    BtnModifier->setMenu(MenuModifier);
    BtnEquivalent = new QPushButton(QStringLiteral("Equivalent"), this);
    BtnEquivalent->hide();
    connect(BtnEquivalent, &QPushButton::clicked, this, [this] { ui::execute([this] { EquivalentClick(); }); });
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    connect(BtnFermer, &QPushButton::clicked, this, [this] { done(2); });
    // No button is made default, so pressing Enter in the search box or the grid is not also taken
    // as a button click by the dialog.
    for (QPushButton *b : {BtnCherche, BtnChoisir, BtnInformations, BtnEquivalent, BtnFermer}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    boutons->addWidget(BtnChoisir);
    boutons->addWidget(BtnInformations);
    boutons->addWidget(BtnModifier);
    boutons->addWidget(BtnEquivalent);
    boutons->addStretch();
    boutons->addWidget(BtnFermer);
    principal->addLayout(boutons);

    resize(800, 560);
}

TFchoixBCB::~TFchoixBCB()
{
    // The grid and its model go before the query they show.
    delete Grille;
    delete Modele;
    Qmed.Close();
    if (FchoixBCB == this)
        FchoixBCB = nullptr;
}

TDataModuleDib &TFchoixBCB::dib() const
{
    // Falls back to the global DataModuleDib when no module was passed, so that global must exist
    // in that case.
    return m_dib ? *m_dib : *DataModuleDib;
}

void TFchoixBCB::reject()
{
    // Escape and the window's close box give result 2, the same as Fermer.
    done(2);
}

void TFchoixBCB::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // showEvent runs on every show. m_ouvert limits the banner read and the first focus to the
    // first show.
    if (m_ouvert)
        return;
    m_ouvert = true;
    LitDateBase();
    Erecherche->setFocus();
}

void TFchoixBCB::LitDateBase()
{
    QString texte;
    try {
        // The banner text is built from the base's connection and today's date. An empty text, or
        // an exception, leaves the banner hidden.
        texte = BandeauMiseAJour(dib().ADOMyConnection, rtl::Date());
    } catch (...) {
        // An unreadable date leaves the banner hidden.
    }
    Bandeau->setText(texte);
    Bandeau->setVisible(!texte.isEmpty());
    // Qmed is closed, so the grid starts empty until the first search.
    Qmed.Close();
}

bool TFchoixBCB::eventFilter(QObject *o, QEvent *e)
{
    if (o == Grille && e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent *>(e)->key();
        // The key is consumed here, so the grid does not also act on Enter.
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            ChoisirSiLignes();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        if (o == Bandeau) {
            BandeauClick();
            return true;
        }
        // A click enlarges the photo only when the current drug has one, because AfficheCourant
        // resets Photo to null otherwise.
        if (o == Image && !Photo.isNull()) {
            TFimage f(Photo, this);
            ui::ouvre(f);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFchoixBCB::BtnChercheClick()
{
    const RechercheBcb r = ConstruitRechercheBcb(Erecherche->text());
    // The box is rewritten with the saisie of the built search, so it shows the text that was
    // actually searched.
    Erecherche->setText(r.saisie);
    OuvreRechercheBcb(Qmed, r);
    // For example, "3 réponse(s)". The count is shown even when it is 0.
    Lnombre->setText(QString::number(Qmed.RecordCount()) + QStringLiteral(" réponse(s)"));
    if (!Qmed.IsEmpty())
        Grille->setCurrentIndex(Modele->index(Qmed.RecNo() - 1, ColCip7));
    Grille->setFocus();
    // Refreshes the panel directly, which also covers an empty result, where no row is selected
    // above.
    AfficheCourant();
}

void TFchoixBCB::ChoisirSiLignes()
{
    if (Qmed.Active() && !Qmed.IsEmpty())
        done(1);
}

void TFchoixBCB::AfficheCourant()
{
    // Photo is cleared first, so a closed query, an empty result or a drug without a picture
    // leaves no stale image for eventFilter to enlarge.
    Photo = QImage();
    if (!Qmed.Active() || Qmed.IsEmpty()) {
        Laspect->clear();
        Image->clear();
        return;
    }
    Laspect->setText(AspectEtObservation(dib(), Qmed));
    ChargeJpegChamp(Qmed.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), Photo);
    if (Photo.isNull())
        Image->clear();
    else
        Image->setPixmap(QPixmap::fromImage(Photo.scaled(Image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFchoixBCB::AjouterClick()
{
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous la création d'un nouveau produit ?")))
        return;
    TFdetBCB d(true, this);
    // The detail window opens on an empty FicheBcb.
    d.setFiche(FicheBcb{});
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    const FicheBcb f = d.fiche();
    // Only a result of ResultatAjout::Ajoute goes on. The new drug is then found again by its
    // cip7, so it appears and becomes current in the grid.
    if (AjouteMedicament(dib(), f) != ResultatAjout::Ajoute)
        return;
    Erecherche->setText(f.cip7);
    BtnChercheClick();
}

void TFchoixBCB::ModifierClick()
{
    if (!Qmed.Active() || Qmed.IsEmpty())
        return;
    TFdetBCB d(false, this);
    d.setFiche(FicheDeModification(dib(), Qmed));
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    ModifieMedicament(dib(), Qmed, d.fiche());
    // The row is written, then redisplayed without a new search, so the grid keeps its result and
    // position.
    AfficheCourant();
}

void TFchoixBCB::SupprimerClick()
{
    if (!Qmed.Active() || Qmed.IsEmpty())
        return;
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous la suppression de ce médicament ?")))
        return;
    SupprimeMedicament(dib(), Qmed);
    // The search runs again so that the deleted drug leaves the grid and the count.
    BtnChercheClick();
}

void TFchoixBCB::PhotoClick()
{
    if (!Qmed.Active() || Qmed.IsEmpty())
        return;
    // When SURPRISE180 already holds bytes, the user must agree to replace the photo before the
    // photo hook is called.
    if (!Qmed.FieldByName(QStringLiteral("SURPRISE180")).asBytes().isEmpty()
        && !ui::prompts().yesNo(QStringLiteral("Une photo est déja affectée, voulez vous la remplacer ?")))
        return;
    // The hook is optional. Without it, the action does nothing.
    if (OuvrePrisePhoto)
        OuvrePrisePhoto(*this);
}

std::unique_ptr<TFgenerique> TFchoixBCB::PrepareGenerique()
{
    if (!Qmed.Active() || Qmed.IsEmpty())
        return nullptr;
    auto g = std::make_unique<TFgenerique>(dib(), this);
    // The generics window keeps a pointer to Qmed, so it must not outlive this chooser.
    g->Courant = &Qmed;
    g->Lreferent->setText(QStringLiteral("CIP : ") + DecodeBcb(Champ(Qmed, "CODECIP")));
    g->LLibelle->setText(LibelleAffiche(Qmed));
    g->Laspect->setText(Laspect->text());
    g->Qgenerique.Close();
    // The parameter takes the raw CODECIP field, while the labels above show it through DecodeBcb.
    g->Qgenerique.setParam(QStringLiteral("gener"), Champ(Qmed, "CODECIP"));
    g->Qgenerique.Open();
    return g;
}

void TFchoixBCB::InformationsClick()
{
    if (auto g = PrepareGenerique())
        ui::ouvre(*g);
}

std::unique_ptr<TFequivalent> TFchoixBCB::PrepareEquivalent()
{
    if (!Qmed.Active() || Qmed.IsEmpty())
        return nullptr;
    auto e = std::make_unique<TFequivalent>(dib(), this);
    e->CodeCIPIN = DecodeBcb(Champ(Qmed, "CODECIP"));
    return e;
}

void TFchoixBCB::EquivalentClick()
{
    if (auto e = PrepareEquivalent())
        ui::ouvre(*e);
}

void TFchoixBCB::BandeauClick()
{
    // The chooser closes with result 2 before the update window starts, so its caller sees a plain
    // close.
    done(2);
    if (OuvreMiseAJour)
        OuvreMiseAJour();
}

TFimage::TFimage(const QImage &image, QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Photo"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Image = new QLabel(this);
    Image->setPixmap(QPixmap::fromImage(image));
    // The picture stretches with the window, which starts at the picture's own size.
    Image->setScaledContents(true);
    l->addWidget(Image);
    resize(image.size());
}
