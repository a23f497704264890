#pragma once
// Sticky notes ("bulles"): small coloured panels with a title and a text
// that float over the main window, kept per dossier in T_bulle. Anyone
// creates one with "Bulles", drags it, resizes it, edits it by a double
// click and deletes it from its context menu. The table is the truth: the
// panels are rebuilt from it on every activation of the main window, after
// a change of dossier and after a deletion.
//
//   Bulles notes(dm.ADOConnection1);      // the rows, each change written at once
//   BullesFenetre affichage(&mainWindow); // the panels
//   affichage.Affiche_bulle();

#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

class ChoixCouleur;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace db { class Connection; }

/// One note as T_bulle keeps it.
struct Bulle {
    qint64 no = 0;                   // NOBULLE
    rtl::TDateTime date = 0;         // DATEBULLE
    QString titre;                   // TITRE
    QString texte;                   // TEXTEBULLE
    qint64 couleur = 255;            // COULEUR: the caption bar's colour value
    QRect place;                     // X, Y, WIDTH, HEIGHT in the main window
    QString createur;                // NOMCREATEUR

    /// The foot of the panel: the creation date-time, "-" and the creator.
    QString statut() const;
};

/// The notes of the open dossier. Each change is written at once; a note
/// whose row is gone (deleted on another workstation) changes nothing.
class Bulles {
public:
    explicit Bulles(db::Connection &c) : m_c(c) {}

    /// Every note, in table order.
    std::vector<Bulle> Lit() const;
    /// Writes a new note and sets its number.
    void Ajoute(Bulle &b);
    /// Position and size after a move or a resize; false when the row is gone.
    bool Place(qint64 no, const QRect &place);
    /// Title, text and colour after an edit; false when the row is gone.
    bool Modifie(qint64 no, const QString &titre, const QString &texte, qint64 couleur);
    /// False when the row is gone.
    bool Supprime(qint64 no);

private:
    db::Connection &m_c;
};

/// The edit dialog of a note, "Bulle !". It has no behaviour of its own.
class TFBulle : public QDialog {
    Q_OBJECT
public:
    explicit TFBulle(QWidget *parent = nullptr);
    QLineEdit *Etitre;
    QPlainTextEdit *Mtexte;
    ChoixCouleur *CBCouleur;
    QPushButton *BtnOk;
    QPushButton *BtnAnnuler;
};

/// The panel of one note: a caption bar in the note's colour with its title
/// (and, once rebuilt from the table, a close button that hides it until the
/// next rebuild), the text, and at its foot the date and the creator. It is
/// dragged by its body or caption and resized by its lower right corner.
class TBulle : public QFrame {
    Q_OBJECT
public:
    static constexpr int LargeurMinimum = 80;
    static constexpr int HauteurMinimum = 40;
    static constexpr int HauteurTitre = 25;

    TBulle(const Bulle &bulle, bool boutonFermer, QWidget *parent);

    const Bulle &bulle() const { return m_bulle; }
    /// Shows a new title, text and colour.
    void Change(const QString &titre, const QString &texte, qint64 couleur);

    QWidget *Entete;           // the caption bar
    QLabel *Titre;
    QToolButton *Fermer;       // nullptr on a new note
    QLabel *Texte;
    QLabel *Statut;
    QMenu *Menu;               // "Supprimer"

signals:
    /// A move or a resize ended (the panel's geometry is the new place).
    void placee(qint64 no, const QRect &place);
    /// A double click: the note is to be edited.
    void aEditer(qint64 no);
    /// "Supprimer" of the context menu.
    void aSupprimer(qint64 no);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    enum class Geste { Aucun, Deplace, Redimensionne };
    bool DansPoignee(const QPoint &p) const;
    void Peint();
    Bulle m_bulle;
    Geste m_geste = Geste::Aucun;
    QPoint m_depart;           // the mouse on the screen when the gesture began
    QRect m_placeDepart;
};

/// The panels of the notes over the main window. The panels are children of
/// that window, so a click on a note does not activate the window again.
/// A panel's gestures are handled once its own event is over: a rebuild that
/// comes while one of its dialogs is open (the main window is activated
/// again when the dialog closes) then never removes a panel whose code is
/// still running; replaced panels are deleted later in any case.
class BullesFenetre : public QObject {
    Q_OBJECT
public:
    explicit BullesFenetre(QWidget *fenetre);
    ~BullesFenetre() override;

    /// Rebuilds every panel from the table of the open dossier (none when
    /// no dossier is open). A panel hidden by its close button comes back.
    void Affiche_bulle();
    /// "Bulles": the edit dialog preset red; on OK the note is written and shown
    /// at left 500, top 200, 150 x 150, without a close button.
    void Nouvelle();

    /// The panels shown, in table order then the new ones.
    std::vector<TBulle *> Panneaux() const;
    /// The panel of a note; nullptr when it has none.
    TBulle *Panneau(qint64 no) const;

    /// Edits a note (the double click).
    void Edite(qint64 no);
    /// Deletes a note after a confirmation, then rebuilds the panels.
    void Supprime(qint64 no);
    /// Stores a note's place.
    void Place(qint64 no, const QRect &place);

private:
    TBulle *Cree(const Bulle &b, bool boutonFermer);
    void Retire();
    QWidget *m_fenetre;
    std::vector<QPointer<TBulle>> m_panneaux;
};
