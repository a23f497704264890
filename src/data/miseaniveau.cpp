#include "data/miseaniveau.h"

#include "data/routines.h"
#include "platform/db/comparateur.h"
#include "platform/db/dberror.h"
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

OuvertureBase OuvreEtMetANiveau(const std::function<QString()> &ouvreEtSonde, const std::function<void()> &ferme,
                                const std::function<bool()> &miseANiveau)
{
    // One upgrade at most: a file the upgrade cannot mend is reported, not
    // upgraded again and again.
    OuvertureBase r;
    for (;;) {
        bool illisible = false;
        try {
            r.detail = ouvreEtSonde();
            if (r.detail.isEmpty()) {
                r.issue = OuvertureBase::Issue::Ouverte;
                return r;
            }
        } catch (const db::DbError &e) {
            r.detail = e.message();
            illisible = e.kind() == db::DbError::Kind::NotADatabase || e.kind() == db::DbError::Kind::FileMissing;
        }
        ferme();
        if (illisible) {
            r.issue = OuvertureBase::Issue::Illisible;
            return r;
        }
        if (r.misANiveau || !miseANiveau) {
            r.issue = OuvertureBase::Issue::NonConforme;
            return r;
        }
        r.misANiveau = true;
        bool fait = false;
        QString echec;
        try {
            fait = miseANiveau();
        } catch (const db::DbError &e) {
            echec = e.message();
        }
        if (!fait) {
            r.issue = OuvertureBase::Issue::MiseANiveauEchouee;
            r.detail = echec;
            return r;
        }
    }
}
