#include "data/miseaniveau.h"

#include "data/routines.h"
#include "platform/db/comparateur.h"
#include "platform/ui/prompts.h"

#include <QGuiApplication>

namespace {

/// The wait cursor while the upgrade runs, when there is a screen to show it.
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

bool MiseANiveauBase(const QString &modele, const QString &base, const db::CopieFichierFn &copie)
{
    db::RapportComparaison rapport;
    {
        CurseurAttente attente;
        rapport = db::Comparateur(modele, base, copie ? copie : db::CopieFichierFn(CopieFichier));
    }
    for (const QString &m : rapport.refus)
        ui::prompts().information(m);
    return true;
}
