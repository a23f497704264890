#include "data/miseaniveau.h"

#include "data/routines.h"
#include "platform/db/comparateur.h"
#include "platform/db/dberror.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

bool MiseANiveauBase(const QString &modele, const QString &base, const db::CopieFichierFn &copie)
{
    db::RapportComparaison rapport;
    {
        ui::CurseurAttente attente;
        rapport = db::Comparateur(modele, base, copie ? copie : db::CopieFichierFn(CopieFichier));
    }
    for (const QString &m : rapport.refus)
        ui::prompts().information(m);
    return true;
}

namespace {

/// How an opening that threw ends, by the kind of the failure; Ouverte when
/// the failure is none of these.
OuvertureBase::Issue IssueDe(db::DbError::Kind kind)
{
    switch (kind) {
    case db::DbError::Kind::NotADatabase:
    case db::DbError::Kind::FileMissing:
        return OuvertureBase::Issue::Illisible;
    case db::DbError::Kind::Locked:
        return OuvertureBase::Issue::Verrouillee;
    case db::DbError::Kind::ReadOnly:
        return OuvertureBase::Issue::LectureSeule;
    case db::DbError::Kind::Damaged:
        return OuvertureBase::Issue::Endommagee;
    default:
        return OuvertureBase::Issue::NonConforme;
    }
}

} // namespace

OuvertureBase OuvreEtMetANiveau(const std::function<QString()> &ouvreEtSonde, const std::function<void()> &ferme,
                                const std::function<bool()> &miseANiveau)
{
    // One upgrade at most: a file the upgrade cannot mend is reported, not
    // upgraded again and again. Only a file whose tables differ from their
    // declaration is upgraded: a file that is locked, read-only, damaged or
    // not of the expected kind is reported as it is, unchanged.
    OuvertureBase r;
    for (;;) {
        try {
            r.detail = ouvreEtSonde();
            if (r.detail.isEmpty()) {
                r.issue = OuvertureBase::Issue::Ouverte;
                return r;
            }
        } catch (const db::DbError &e) {
            ferme();
            r.detail = e.message();
            r.issue = IssueDe(e.kind());
            return r;
        }
        ferme();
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
            // Found locked or read-only by the upgrade itself: told as such,
            // with no copy made.
            if (e.kind() == db::DbError::Kind::Locked || e.kind() == db::DbError::Kind::ReadOnly) {
                r.issue = IssueDe(e.kind());
                r.detail = echec;
                return r;
            }
        }
        if (!fait) {
            r.issue = OuvertureBase::Issue::MiseANiveauEchouee;
            r.detail = echec;
            return r;
        }
    }
}
