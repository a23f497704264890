#include "platform/ui/champsaisie.h"

#include "platform/ui/prompts.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <stdexcept>

namespace ui {

ChampSaisie::ChampSaisie(QWidget *parent) : QLineEdit(parent) {}

bool ChampSaisie::valide()
{
    const QString raison = prends(text().trimmed());
    if (raison.isEmpty())
        return true;
    // Never dropped in silence: the box shows its value again (before the
    // message takes the focus from it), and the user is told.
    affiche();
    ui::prompts().warning(raison);
    return false;
}

void ChampSaisie::lisSaisie()
{
    const QString raison = prends(text().trimmed());
    if (raison.isEmpty())
        return;
    affiche();
    throw std::runtime_error(raison.toStdString());
}

void ChampSaisie::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter reads the box and stops there: the window's default button
        // does not run on a value the user is typing, nor on one just read.
        // A value read ends the editing as a line edit's Enter does.
        if (valide())
            QLineEdit::keyPressEvent(e);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void ChampSaisie::focusOutEvent(QFocusEvent *e)
{
    // A popup (the box's calendar, a button's menu) taking the focus is not
    // leaving the box, nor another window becoming the active one (the text
    // is there to be finished on coming back; a command reads it first).
    // Otherwise the text is read before the line edit tells that the editing
    // is over, so that those who listen read the new value.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        valide();
    QLineEdit::focusOutEvent(e);
}

} // namespace ui
