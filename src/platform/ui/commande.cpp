#include "platform/ui/commande.h"

#include "platform/db/dberror.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QGuiApplication>

namespace ui {

namespace {

// The wait cursor for the length of a command, restored however it ends.
class CurseurAttente {
public:
    CurseurAttente()
        : m_actif(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_actif)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CurseurAttente()
    {
        if (m_actif)
            QGuiApplication::restoreOverrideCursor();
    }
    CurseurAttente(const CurseurAttente &) = delete;
    CurseurAttente &operator=(const CurseurAttente &) = delete;

private:
    bool m_actif;
};

} // namespace

QString messageErreur(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->message();
    const QString texte = QString::fromUtf8(e.what()).trimmed();
    return texte.isEmpty() ? messageErreurInconnue() : texte;
}

QString messageErreurInconnue()
{
    return QStringLiteral("Une erreur imprévue a interrompu l'opération : rien n'a été enregistré de ce qu'elle "
                          "avait commencé.");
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
        } catch (const std::exception &e) {
            message = messageErreur(e);
        } catch (...) {
            message = messageErreurInconnue();
        }
    }
    prompts().error(message);
    return false;
}

} // namespace ui
