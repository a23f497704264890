/*
 * Owns the working drug-base connection, its cursors and the lookups the program makes on drug
 * codes. The constructor binds every cursor to ADOMyConnection and sets their tables and
 * parameterized queries. Ouvre_Mybase creates the working base from the shipped one on first use,
 * then lets OuvreEtMetANiveau run Sonde, with the upgrade as a fallback. The lookups share the
 * parameterized queries: each one closes a query, sets its parameter, opens it, reads it and
 * closes it again, so no query stays positioned between calls. Codes are scrambled with EncodeBcb
 * before a T_BCB query and labels decoded after, while T_BCBSUPP is queried with the plain code.
 */
#include "data/datamoduledib.h"

#include "data/bcb.h"
#include "data/dibschema.h"
#include "data/fichiers.h"
#include "data/globals.h"
#include "data/miseaniveau.h"
#include "data/routines.h"
#include "platform/db/databasefile.h"
#include "platform/ui/prompts.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kMybase = QStringLiteral("Myvelmaquorin.dib");
const QString kBaseLivree = QStringLiteral("VelmaquorinBase.dib");
} // namespace

TDataModuleDib::TDataModuleDib()
{
    for (db::Dataset *d : Curseurs())
        d->setConnection(&ADOMyConnection);
    // The default upgrade wraps MiseANiveauBase; it can be replaced or unset before Ouvre_Mybase.
    MiseANiveau = [](const QString &modele, const QString &base) { return MiseANiveauBase(modele, base); };
    ADOparam.setTable(QStringLiteral("T_PARAM"));
    ADObcb.setTable(QStringLiteral("T_BCB"));
    ADObcbSupp.setTable(QStringLiteral("T_BCBSUPP"));
    ADOGenerique.setTable(QStringLiteral("T_GENERIQUE"));
    ADOClasse.setTable(QStringLiteral("T_CLASSE"));
    ADOClasseATC.setTable(QStringLiteral("T_CLASSEATC"));
    ADOForme.setTable(QStringLiteral("T_FORME"));
    ADOhisto.setTable(QStringLiteral("T_HISTOMAJ"));
    ADOinfos.setTable(QStringLiteral("T_INFOS"));
    ADOArticle.setTable(QStringLiteral("T_ARTICLE"));
    ADOcommande.setTable(QStringLiteral("T_COMMANDE"));
    ADOligneBdc.setTable(QStringLiteral("T_LIGNEBDC"));
    QbcbSupp.setSql(QStringLiteral("Select * From T_BcbSupp\nwhere codecip = :code"));
    // The same scrambled code is bound to both :code and :code2, so a CIP 7 or a CIP 13 matches
    // its column.
    Qbcblibelle.setSql(QStringLiteral("Select * From T_Bcb\nwhere codecip = :code\nor codecip13 = :code2"));
    QmedFavoris.setSql(QStringLiteral("Select * From T_bcb\nwhere codecip = :code\norder by codecip"));
    Qmedoc.setSql(QStringLiteral("Select * from T_BCB\nwhere codecip = :nopr"));
    Qclasse.setSql(QStringLiteral("Select * from T_classe\nWhere codeclasse = :code"));
}

TDataModuleDib::~TDataModuleDib()
{
    Ferme_Mybase();
}

std::vector<db::Dataset *> TDataModuleDib::Curseurs()
{
    return {&ADOparam, &ADObcb, &ADObcbSupp, &ADOGenerique, &ADOClasse, &ADOClasseATC, &ADOForme,
            &ADOhisto, &ADOinfos, &ADOArticle, &ADOcommande, &ADOligneBdc, &QbcbSupp, &Qbcblibelle,
            &QmedFavoris, &Qmedoc, &Qclasse};
}

QString TDataModuleDib::CheminMybase()
{
    return TrouveFichier(RepApplication, kMybase);
}

QString TDataModuleDib::CheminBaseLivree()
{
    return TrouveFichier(RepApplication, kBaseLivree);
}

bool TDataModuleDib::Ouvre_Mybase()
{
    // Returning early avoids closing the cursors that windows may have positioned on the open
    // base.
    if (Ouverte())
        return true;
    const QString chemin = CheminMybase();

    // Only a missing file is created; an existing working base is never replaced by the shipped
    // one.
    if (!QFileInfo::exists(chemin)) {
        // Journal files left under that name belong to a base that is gone.
        // The copy is written whole under a temporary name, then renamed: a
        // failed copy leaves no partial base behind.
        if (!db::removeJournalFiles(chemin) || !CopieFichier(CheminBaseLivree(), chemin) ||
            !RetireLectureSeule(chemin)) {
            // Any file left by the failed step is removed. Otherwise the next call would find a
            // file and skip the creation.
            QFile::remove(chemin);
            ui::prompts().error(QStringLiteral("Impossible d'initialiser la fonction, fonctionnement impossible"));
            return false;
        }
        ui::prompts().warning(
            QStringLiteral("Première utilisation. Paramétrez vos coordonnées dans fichiers/A propos de/Utilitaires"));
    }

    // An unset MiseANiveau is passed as an empty function, so a mismatch is reported without any
    // upgrade.
    const OuvertureBase r = OuvreEtMetANiveau(
        [&] {
            ADOMyConnection.open(chemin);
            return Sonde();
        },
        [&] { Ferme_Mybase(); },
        MiseANiveau ? std::function<bool()>([&] { return MiseANiveau(CheminBaseLivree(), chemin); })
                    : std::function<bool()>());
    switch (r.issue) {
    case OuvertureBase::Issue::Ouverte:
        return true;
    case OuvertureBase::Issue::Illisible:
    // Unlike the dossier, a damaged drug base is not offered a restore or a retry; both issues
    // share one message with the detail.
    case OuvertureBase::Issue::Endommagee:
        ui::prompts().error(QStringLiteral("La base de médicaments « %1 » ne peut pas être ouverte : %2")
                                .arg(chemin, r.detail));
        break;
    case OuvertureBase::Issue::Verrouillee:
        ui::prompts().error(QStringLiteral("La base de médicaments « %1 » est en cours d'utilisation sur un autre "
                                           "poste de la pharmacie, qui y enregistre des données. Elle reste fermée.")
                                .arg(chemin));
        break;
    case OuvertureBase::Issue::LectureSeule:
        ui::prompts().error(QStringLiteral("La base de médicaments « %1 » est en lecture seule (support protégé en "
                                           "écriture, ou droits insuffisants sur le fichier ou sur son dossier). Elle "
                                           "reste fermée.")
                                .arg(chemin));
        break;
    case OuvertureBase::Issue::MiseANiveauEchouee:
        ui::prompts().error(
            QStringLiteral("La mise à niveau de la base de médicaments « %1 » a échoué%2. Elle reste fermée.")
                .arg(chemin, r.detail.isEmpty() ? QString() : QStringLiteral(" : ") + r.detail));
        break;
    case OuvertureBase::Issue::NonConforme:
        ui::prompts().error(
            QStringLiteral("La base de médicaments « %1 » ne peut pas être ouverte%2 : %3. Elle reste fermée.")
                .arg(chemin, r.misANiveau ? QStringLiteral(", même après sa mise à niveau") : QString(), r.detail));
        break;
    }
    // Failure closes only the drug base; nothing stops the program here.
    return false;
}

QString TDataModuleDib::Sonde()
{
    // Every declared table must be there with its columns and their kinds; a
    // width that differs is harmless to SQLite and left to the upgrade.
    for (const db::Difference &d : db::compare(ADOMyConnection, SchemaDib()))
        if (d.kind != db::Difference::Kind::OtherWidth)
            return d.text();
    // The query of the pharmacy's additions, as every lookup runs it.
    QbcbSupp.setParam(QStringLiteral("code"), QStringLiteral("xx"));
    QbcbSupp.Open();
    QbcbSupp.Close();
    return QString();
}

void TDataModuleDib::Ferme_Mybase()
{
    // Cursors are closed before both connections, so none reads from a closed connection.
    for (db::Dataset *d : Curseurs())
        d->Close();
    ADOConnectionDibVide.close();
    ADOMyConnection.close();
}

void TDataModuleDib::MedicamentFavoris(const QString &CodeCIP)
{
    // A closed base makes the call a silent no-op.
    if (!Ouverte())
        return;
    QmedFavoris.Close();
    // T_BCB holds scrambled codes, so the code is encoded for QmedFavoris but given plain to
    // QbcbSupp below.
    QmedFavoris.setParam(QStringLiteral("code"), EncodeBcb(CodeCIP));
    QmedFavoris.Open();
    if (QmedFavoris.IsEmpty()) {
        QmedFavoris.Close();
        return;
    }
    // Both tables change together or not at all.
    try {
        // The commit is reached only when both posts succeeded.
        db::Transaction tr(ADOMyConnection);
        QmedFavoris.Edit();
        QmedFavoris.FieldByName(QStringLiteral("FAVORIS")).setValue(true);
        QmedFavoris.Post();

        QbcbSupp.Close();
        QbcbSupp.setParam(QStringLiteral("code"), CodeCIP);
        QbcbSupp.Open();
        if (QbcbSupp.IsEmpty()) {
            QbcbSupp.Append();
            QbcbSupp.FieldByName(QStringLiteral("CODECIP")).setValue(CodeCIP);
            // The CIP 13 read from T_BCB is scrambled; it is decoded because T_BCBSUPP keeps plain
            // codes.
            QbcbSupp.FieldByName(QStringLiteral("CODECIP13"))
                .setValue(DecodeBcb(QmedFavoris.FieldByName(QStringLiteral("CODECIP13")).asString()));
        } else {
            QbcbSupp.Edit();
        }
        // The outside-organizer flag of the reference row is copied into the pharmacy's row on
        // both paths, a new row or an edited one.
        QbcbSupp.FieldByName(QStringLiteral("HPSUPP"))
            .setValue(QmedFavoris.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean());
        QbcbSupp.FieldByName(QStringLiteral("FAVORIS")).setValue(true);
        QbcbSupp.Post();
        tr.commit();
    } catch (...) {
        // Pending edits are cancelled and both queries closed, so neither is left in Edit or
        // Insert for the next lookup; the error is then rethrown.
        for (db::Dataset *d : {&QmedFavoris, &QbcbSupp}) {
            if (d->state() == db::Dataset::State::Edit || d->state() == db::Dataset::State::Insert)
                d->Cancel();
            d->Close();
        }
        throw;
    }
    QbcbSupp.Close();
    QmedFavoris.Close();
}

QString TDataModuleDib::DonneLibelle(const QString &CodeCIP)
{
    QString resultat = QStringLiteral("?");
    if (!Ouverte())
        return resultat;
    QbcbSupp.Close();
    QbcbSupp.setParam(QStringLiteral("code"), CodeCIP);
    QbcbSupp.Open();
    const QString substitution =
        QbcbSupp.IsEmpty() ? QString() : QbcbSupp.FieldByName(QStringLiteral("LIBELLESUBSTITUTION")).asString();
    QbcbSupp.Close();
    // The pharmacy's label when it gave one. A row of its own without label
    // (a favourite, an outside-organizer choice) keeps the reference label.
    if (!substitution.trimmed().isEmpty())
        return substitution;
    const QString code = EncodeBcb(CodeCIP);
    Qbcblibelle.Close();
    Qbcblibelle.setParam(QStringLiteral("code"), code);
    Qbcblibelle.setParam(QStringLiteral("code2"), code);
    Qbcblibelle.Open();
    if (!Qbcblibelle.IsEmpty())
        resultat = DecodeBcb(Qbcblibelle.FieldByName(QStringLiteral("LIBELLEMEDOC")).asString());
    Qbcblibelle.Close();
    return resultat;
}

QString TDataModuleDib::DonneDCI(const QString &LocCodeCIP)
{
    QString resultat;
    if (!Ouverte())
        return resultat;
    Qmedoc.Close();
    Qmedoc.setParam(QStringLiteral("nopr"), EncodeBcb(LocCodeCIP));
    Qmedoc.Open();
    // With no drug row, the class code is empty and is still queried; the result stays empty
    // unless a class has an empty code.
    const QString classe = Qmedoc.IsEmpty() ? QString() : Qmedoc.FieldByName(QStringLiteral("CODECLASSE")).asString();
    Qmedoc.Close();
    Qclasse.Close();
    Qclasse.setParam(QStringLiteral("code"), classe);
    Qclasse.Open();
    if (!Qclasse.IsEmpty())
        resultat = DecodeBcb(Qclasse.FieldByName(QStringLiteral("LIBELLECLASSE")).asString());
    Qclasse.Close();
    return resultat;
}
