#pragma once
// What the boxes a date or a time is typed into share.
//
// The text is the user's while he types it, key by key, as he reads the
// value ("15/12/2026", "8:05"). It is read when he leaves the box or presses
// Enter: a text the box cannot read is told (a French warning) and the box
// shows its value again, so nothing typed is dropped in silence and nothing
// the user did not give is kept. Enter only reads the box: it never goes on
// to the window's default button ("Fermer", "Imprimer", "OK").
//
// A command that uses the value calls lisSaisie() first (through the box's
// own dateSaisie() or heureSaisie()): a print started from a menu, a tool
// button or a shortcut leaves the focus in the box, and what was typed there
// must be the value printed, or the print stops with the reason.

#include <QLineEdit>

namespace ui {

class ChampSaisie : public QLineEdit {
    Q_OBJECT
public:
    explicit ChampSaisie(QWidget *parent = nullptr);

    /// Reads what was typed: true when the box holds it; otherwise the user
    /// is told and the box shows its value again.
    bool valide();
    /// Reads what was typed for a command: a text the box cannot read throws
    /// its French reason (the command runner tells it once) and the box
    /// shows its value again.
    void lisSaisie();

protected:
    /// Takes the (trimmed) text as the box's value: an empty string when
    /// taken, else the French reason it is not.
    virtual QString prends(const QString &texte) = 0;
    /// Shows the box's value as its text.
    virtual void affiche() = 0;

    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

} // namespace ui
