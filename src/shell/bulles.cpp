/*
 * Keeps the dossier's notes (table T_bulle) and shows each as a small frame over the main window
 * that can be moved, resized, edited and deleted. Bulles reads and writes the rows, TFBulle is the
 * edit dialog, TBulle is one panel that turns mouse gestures and its menu into signals, and
 * BullesFenetre holds the panels and answers those signals against the open dossier. A panel never
 * writes itself: it emits placee, aEditer or aSupprimer with its note's number. BullesFenetre,
 * reached through queued connections, then updates the row and the panel, or rebuilds all panels
 * after a deletion.
 */
#include "shell/bulles.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "patients/choixcouleur.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Where a new note appears, and its size.
const QRect kPlaceNouvelle(500, 200, 150, 150);
// The close button's colour under the mouse: green.
constexpr qint64 kVertSurvol = 65280;
// The lower right corner that resizes a note.
constexpr int kPoignee = 12;
} // namespace

QString Bulle::statut() const
{
    // The status line under a note: the date as Jet date-time text, a dash, then the creator's
    // name.
    return db::textOf(QVariant(date), db::JetType::DateTime) + QLatin1Char('-') + createur;
}

std::vector<Bulle> Bulles::Lit() const
{
    std::vector<Bulle> l;
    // Read by position, so the select's column order must match the value indexes below; rows come
    // in NOBULLE order.
    QSqlQuery q = m_c.run(db::parseSql(QStringLiteral(
                              "select NOBULLE, DATEBULLE, TITRE, TEXTEBULLE, COULEUR, X, Y, WIDTH, HEIGHT, NOMCREATEUR "
                              "from T_bulle order by NOBULLE")),
                          {});
    while (q.next()) {
        Bulle b;
        b.no = q.value(0).toLongLong();
        // DATEBULLE is kept as a double, the rtl::TDateTime day count that Nouvelle stores.
        b.date = q.value(1).toDouble();
        b.titre = q.value(2).toString();
        b.texte = q.value(3).toString();
        b.couleur = q.value(4).toLongLong();
        b.place = QRect(q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(), q.value(8).toInt());
        b.createur = q.value(9).toString();
        l.push_back(b);
    }
    m_c.checkRead(q, QStringLiteral("T_bulle"));
    return l;
}

void Bulles::Ajoute(Bulle &b)
{
    // Values bind by position in placeholder order, which puts HEIGHT before WIDTH here and in the
    // value list alike.
    m_c.exec(QStringLiteral("insert into T_bulle (TITRE, TEXTEBULLE, DATEBULLE, NOMCREATEUR, COULEUR, X, Y, HEIGHT, "
                            "WIDTH) values (:titre, :texte, :date, :createur, :couleur, :x, :y, :h, :w)"),
             {b.titre, b.texte, b.date, b.createur, b.couleur, b.place.x(), b.place.y(), b.place.height(),
              b.place.width()});
    // The new key goes back into b, so the panel Nouvelle creates afterwards can move, edit and
    // delete its row.
    b.no = m_c.lastInsertId();
}

bool Bulles::Place(qint64 no, const QRect &p)
{
    // Place, Modifie and Supprime return true only when a row with that number changed; the
    // callers in this file ignore the result.
    return m_c.exec(QStringLiteral("update T_bulle set X = :x, Y = :y, HEIGHT = :h, WIDTH = :w where NOBULLE = :no"),
                    {p.x(), p.y(), p.height(), p.width(), no}) > 0;
}

bool Bulles::Modifie(qint64 no, const QString &titre, const QString &texte, qint64 couleur)
{
    return m_c.exec(QStringLiteral(
                        "update T_bulle set COULEUR = :c, TITRE = :t, TEXTEBULLE = :x where NOBULLE = :no"),
                    {couleur, titre, texte, no}) > 0;
}

bool Bulles::Supprime(qint64 no)
{
    return m_c.exec(QStringLiteral("delete from T_bulle where NOBULLE = :no"), {no}) > 0;
}

TFBulle::TFBulle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBulle"));
    setWindowTitle(QStringLiteral("Bulle !"));
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    Etitre = new QLineEdit(this);
    Etitre->setObjectName(QStringLiteral("Etitre"));
    // The title takes 255 characters at most.
    Etitre->setMaxLength(255);
    Mtexte = new QPlainTextEdit(this);
    Mtexte->setObjectName(QStringLiteral("Mtexte"));
    CBCouleur = new ChoixCouleur(this);
    CBCouleur->setObjectName(QStringLiteral("ChoixCouleur"));
    f->addRow(QStringLiteral("Titre :"), Etitre);
    f->addRow(QStringLiteral("Texte :"), Mtexte);
    f->addRow(QString(), CBCouleur);
    l->addLayout(f);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BtnAnnuler->setObjectName(QStringLiteral("BtnAnnuler"));
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    l->addLayout(boutons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 280);
}

TBulle::TBulle(const Bulle &bulle, bool boutonFermer, QWidget *parent) : QFrame(parent), m_bulle(bulle)
{
    setObjectName(QStringLiteral("Bulle%1").arg(bulle.no));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The body is light yellow for every note; only the caption takes the note's colour, in Peint.
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(pal);
    setMinimumSize(LargeurMinimum, HauteurMinimum);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    Entete = new QWidget(this);
    Entete->setObjectName(QStringLiteral("Entete"));
    Entete->setAutoFillBackground(true);
    Entete->setFixedHeight(HauteurTitre);
    auto *le = new QHBoxLayout(Entete);
    le->setContentsMargins(4, 0, 2, 0);
    Titre = new QLabel(Entete);
    Titre->setObjectName(QStringLiteral("Titre"));
    QFont gras = Titre->font();
    gras.setBold(true);
    Titre->setFont(gras);
    le->addWidget(Titre, 1);
    Fermer = nullptr;
    // Only panels from Affiche_bulle get the close button. It hides the panel without touching the
    // row, so the note returns at the next Affiche_bulle.
    if (boutonFermer) {
        Fermer = new QToolButton(Entete);
        Fermer->setObjectName(QStringLiteral("Fermer"));
        Fermer->setText(QStringLiteral("×"));
        Fermer->setAutoRaise(true);
        Fermer->setStyleSheet(QStringLiteral("QToolButton:hover { background-color: %1; }")
                                  .arg(report::colorFromBgr(kVertSurvol).name()));
        connect(Fermer, &QToolButton::clicked, this, &QWidget::hide);
        le->addWidget(Fermer);
    }
    l->addWidget(Entete);
    Texte = new QLabel(this);
    Texte->setObjectName(QStringLiteral("Texte"));
    Texte->setWordWrap(true);
    Texte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Texte->setTextFormat(Qt::PlainText);
    Texte->setContentsMargins(4, 2, 4, 2);
    l->addWidget(Texte, 1);
    Statut = new QLabel(m_bulle.statut(), this);
    Statut->setObjectName(QStringLiteral("Statut"));
    QFont petit = Statut->font();
    petit.setPointSizeF(petit.pointSizeF() * 0.85);
    Statut->setFont(petit);
    // The right margin keeps the status text out of the resize corner.
    Statut->setContentsMargins(4, 0, kPoignee, 0);
    Statut->setWordWrap(true);   // a narrow note shows it on two lines rather than cut
    l->addWidget(Statut);

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // The menu only asks for deletion; BullesFenetre confirms and deletes.
    connect(Menu->addAction(QStringLiteral("Supprimer")), &QAction::triggered, this,
            [this] { emit aSupprimer(m_bulle.no); });

    // The stored place is used as it is, relative to the parent window.
    setGeometry(m_bulle.place);
    Peint();
}

void TBulle::Change(const QString &titre, const QString &texte, qint64 couleur)
{
    m_bulle.titre = titre;
    m_bulle.texte = texte;
    m_bulle.couleur = couleur;
    Peint();
}

void TBulle::Peint()
{
    // Repaints the caption and both texts from m_bulle; called once the panel is built and after
    // each Change.
    const QColor c = report::colorFromBgr(m_bulle.couleur);
    QPalette p = Entete->palette();
    p.setColor(QPalette::Window, c);
    // The title stays readable on a dark colour.
    p.setColor(QPalette::WindowText, c.lightness() < 128 ? Qt::white : Qt::black);
    Entete->setPalette(p);
    Titre->setPalette(p);
    Titre->setText(m_bulle.titre);
    Texte->setText(m_bulle.texte);
}

bool TBulle::DansPoignee(const QPoint &p) const
{
    // The lower right square of kPoignee pixels: on a 150 x 150 note, (140, 145) is inside since
    // both are at least 138, while (100, 145) is not.
    return p.x() >= width() - kPoignee && p.y() >= height() - kPoignee;
}

void TBulle::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(e);
        return;
    }
    // The press decides the gesture for the whole drag: in the corner it resizes, elsewhere it
    // moves. The screen position and the geometry at the press are what each move is measured
    // from.
    m_geste = DansPoignee(e->position().toPoint()) ? Geste::Redimensionne : Geste::Deplace;
    m_depart = e->globalPosition().toPoint();
    m_placeDepart = geometry();
    // Brings the note above the others it overlaps.
    raise();
    e->accept();
}

void TBulle::mouseMoveEvent(QMouseEvent *e)
{
    if (m_geste == Geste::Aucun) {
        // Without a gesture the mouse only changes the cursor over the resize corner.
        setCursor(DansPoignee(e->position().toPoint()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        QFrame::mouseMoveEvent(e);
        return;
    }
    // On the screen: the note moves under the mouse.
    const QPoint ecart = e->globalPosition().toPoint() - m_depart;
    if (m_geste == Geste::Deplace) {
        QPoint coin = m_placeDepart.topLeft() + ecart;
        // The caption stays within the main window, so the note can always be reached.
        if (const QWidget *p = parentWidget()) {
            // X stays between 0 and the window's width minus the note's; for a note wider than the
            // window the bounds swap. A window 800 wide with a note of 150 gives 0 to 650, a note
            // of 900 gives -100 to 0. The min and max keep the lower bound not above the upper
            // one, as std::clamp requires.
            coin.setX(std::clamp(coin.x(), std::min(0, p->width() - width()), std::max(0, p->width() - width())));
            // Y lets the caption, HauteurTitre high, reach the bottom edge but not pass it, nor go
            // above the top.
            coin.setY(std::clamp(coin.y(), 0, std::max(0, p->height() - HauteurTitre)));
        }
        move(coin);
    } else {
        // Resizing keeps the minimum size, whichever way the mouse goes.
        resize(std::max(LargeurMinimum, m_placeDepart.width() + ecart.x()),
               std::max(HauteurMinimum, m_placeDepart.height() + ecart.y()));
    }
    e->accept();
}

void TBulle::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_geste == Geste::Aucun || e->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(e);
        return;
    }
    // Compared before the gesture is reset: a click with no movement writes nothing.
    const bool change = geometry() != m_placeDepart;
    m_geste = Geste::Aucun;
    e->accept();
    if (change) {
        m_bulle.place = geometry();
        // m_bulle takes the new place first, so a later repaint or edit sees it.
        emit placee(m_bulle.no, geometry());
    }
}

void TBulle::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Ends any gesture so the release that follows the double click moves nothing.
    m_geste = Geste::Aucun;
    e->accept();
    emit aEditer(m_bulle.no);
}

void TBulle::contextMenuEvent(QContextMenuEvent *e)
{
    Menu->popup(e->globalPos());
    e->accept();
}

// A QObject child of the main window, so it goes with it; the panels are parented to the same
// window.
BullesFenetre::BullesFenetre(QWidget *fenetre) : QObject(fenetre), m_fenetre(fenetre) {}

BullesFenetre::~BullesFenetre() = default;

void BullesFenetre::Retire()
{
    // Destroyed panels show as null QPointer entries and are skipped; the rest are hidden at once
    // and deleted on a later pass of the event loop.
    for (const QPointer<TBulle> &p : m_panneaux)
        if (p) {
            p->hide();
            p->deleteLater();
        }
    m_panneaux.clear();
}

void BullesFenetre::Affiche_bulle()
{
    // All panels are removed first so a second call does not duplicate them; with no open dossier
    // none are shown.
    Retire();
    TDatamodule1 *dm = Datamodule1;
    if (!dm || !dm->Ouverte())
        return;
    for (const Bulle &b : Bulles(dm->ADOConnection1).Lit())
        Cree(b, true);
}

TBulle *BullesFenetre::Cree(const Bulle &b, bool boutonFermer)
{
    auto *p = new TBulle(b, boutonFermer, m_fenetre);
    // Handled once the panel's own event is over (see the class comment).
    connect(p, &TBulle::placee, this, [this](qint64 no, const QRect &r) { ui::execute([&] { Place(no, r); }); },
            Qt::QueuedConnection);
    // Each handler runs under ui::execute, which takes any error the dossier raises.
    connect(p, &TBulle::aEditer, this, [this](qint64 no) { ui::execute([&] { Edite(no); }); }, Qt::QueuedConnection);
    connect(p, &TBulle::aSupprimer, this, [this](qint64 no) { ui::execute([&] { Supprime(no); }); },
            Qt::QueuedConnection);
    p->show();
    p->raise();
    // Kept as QPointer, so a panel deleted elsewhere shows as null rather than dangling.
    m_panneaux.emplace_back(p);
    return p;
}

void BullesFenetre::Nouvelle()
{
    TDatamodule1 *dm = Datamodule1;
    if (!dm || !dm->Ouverte())
        return;
    TFBulle d(m_fenetre);
    // A new note starts with the colour value 255 in the chooser.
    d.CBCouleur->setValeur(255);
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    Bulle b;
    b.titre = d.Etitre->text();
    b.texte = d.Mtexte->toPlainText();
    b.couleur = d.CBCouleur->valeur();
    b.date = rtl::Now();
    b.createur = UtilisateurCourant;
    b.place = kPlaceNouvelle;
    // Written first: a note the dossier refused is not shown.
    Bulles(dm->ADOConnection1).Ajoute(b);
    // A new note gets no close button and sits at kPlaceNouvelle until moved.
    Cree(b, false);
}

std::vector<TBulle *> BullesFenetre::Panneaux() const
{
    std::vector<TBulle *> l;
    for (const QPointer<TBulle> &p : m_panneaux)
        if (p)
            l.push_back(p);
    return l;
}

TBulle *BullesFenetre::Panneau(qint64 no) const
{
    for (const QPointer<TBulle> &p : m_panneaux)
        if (p && p->bulle().no == no)
            return p;
    return nullptr;
}

void BullesFenetre::Place(qint64 no, const QRect &place)
{
    TDatamodule1 *dm = Datamodule1;
    // Without an open dossier the new place stays only on screen.
    if (dm && dm->Ouverte())
        Bulles(dm->ADOConnection1).Place(no, place);
}

void BullesFenetre::Edite(qint64 no)
{
    TDatamodule1 *dm = Datamodule1;
    const TBulle *p = Panneau(no);
    if (!dm || !dm->Ouverte() || !p)
        return;
    TFBulle d(m_fenetre);
    // The dialog starts from the panel's current values, not from the row.
    d.CBCouleur->setValeur(p->bulle().couleur);
    d.Etitre->setText(p->bulle().titre);
    d.Mtexte->setPlainText(p->bulle().texte);
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    const QString titre = d.Etitre->text();
    const QString texte = d.Mtexte->toPlainText();
    const qint64 couleur = d.CBCouleur->valeur();
    Bulles(dm->ADOConnection1).Modifie(no, titre, texte, couleur);
    // The panels may have been rebuilt while the dialog was open: the one
    // that shows the note now takes the change.
    if (TBulle *actuel = Panneau(no))
        actuel->Change(titre, texte, couleur);
}

void BullesFenetre::Supprime(qint64 no)
{
    TDatamodule1 *dm = Datamodule1;
    if (!dm || !dm->Ouverte())
        return;
    // A refusal leaves the note and its panel as they were.
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous la suppression de cette bulle ?")))
        return;
    Bulles(dm->ADOConnection1).Supprime(no);
    // Rebuilds every panel from the dossier, which also removes the panel whose menu asked for the
    // deletion.
    Affiche_bulle();
}
