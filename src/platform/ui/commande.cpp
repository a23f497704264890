/*
 * Runs a user command under the wait cursor and turns any exception it throws into one French
 * message, shown through prompts() only after the cursor is restored. messageErreur picks the
 * text: a db::DbError gives its own message(), any other std::exception its trimmed what(), and an
 * empty text falls back to the fixed unknown-error sentence.
 */
#include "platform/ui/commande.h"

#include "platform/db/dberror.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QGuiApplication>

namespace ui {

// The cursor is set only when the application object is a QGuiApplication; with a plain
// QCoreApplication, or none, qobject_cast gives null and the object does nothing.
CurseurAttente::CurseurAttente()
    : m_actif(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (m_actif)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// Restores only when the constructor set the cursor, so each override is undone exactly once.
CurseurAttente::~CurseurAttente()
{
    if (m_actif)
        QGuiApplication::restoreOverrideCursor();
}

QString messageErreur(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->message();
    // A what() of only spaces or newlines trims to empty and gets the unknown-error text.
    const QString texte = QString::fromUtf8(e.what()).trimmed();
    return texte.isEmpty() ? messageErreurInconnue() : texte;
}

QString messageErreurInconnue()
{
    return QStringLiteral("Une erreur imprévue a interrompu l'opération : rien n'a été enregistré de ce qu'elle "
                          "avait commencé.");
}

QString messageErreurCourante()
{
    try {
        // Rethrows the exception being handled, so this must be called inside a catch block.
        throw;
    } catch (const std::exception &e) {
        return messageErreur(e);
    } catch (...) {
        return messageErreurInconnue();
    }
}

bool execute(const std::function<void()> &commande)
{
    QString message;
    {
        // The message is shown after the wait cursor is gone.
        CurseurAttente curseur;
        try {
            commande();
            return true;
        } catch (...) {
            // catch (...) so that a throw that is not a std::exception still becomes the
            // unknown-error text.
            message = messageErreurCourante();
        }
    }
    // Runs after the inner block, when the cursor's destructor has already restored the cursor.
    prompts().error(message);
    return false;
}

} // namespace ui
