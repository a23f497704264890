/*
 * Maintains the pharmacy's own drugs and its settings on any drug in T_BCB (codes and labels
 * stored encoded) and in T_BCBSUPP (plain codes). FicheDeModification fills the dialog's fields,
 * ValideFicheBcb checks them, and AjouteMedicament or ModifieMedicament writes them back. Each
 * write goes to T_BCB and, through GestionSupp, to T_BCBSUPP inside one transaction of
 * ADOMyConnection. GestionSupp, FicheDeModification and AspectEtObservation share the parametered
 * query QbcbSupp: each one closes it, sets :code and reopens it, so none of them may be called
 * while another still reads it.
 */
#include "drugs/medicamentsbcb.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompts.h"

#include <exception>

namespace {

QString Champ(db::Dataset &q, const char *nom)
{
    return q.FieldByName(QString::fromLatin1(nom)).asString();
}

// Leaves a cursor in browse mode after a failed write.
void Annule(db::Dataset &q)
{
    if (q.state() == db::Dataset::State::Edit || q.state() == db::Dataset::State::Insert)
        q.Cancel();
}

} // namespace

// The caller's transaction, when there is one, covers this write. On any failure the query is put
// back to browse mode and closed before the exception goes on, so the next user of QbcbSupp starts
// clean.
void GestionSupp(TDataModuleDib &dib, const QString &Code, const QString &code13, const QString &Libelle,
                 const QString &Obs, bool Hp, bool Cestfavoris)
{
    db::Dataset &q = dib.QbcbSupp;
    q.Close();
    q.setParam(QStringLiteral("code"), Code);
    try {
        q.Open();
        // A missing row is first posted with its codes and both flags false. The edit below then
        // fills it exactly as it fills an existing row, whose CODECIP13 it leaves alone.
        if (q.IsEmpty()) {
            q.Append();
            q.FieldByName(QStringLiteral("CODECIP")).setValue(Code);
            q.FieldByName(QStringLiteral("CODECIP13")).setValue(code13);
            q.FieldByName(QStringLiteral("HPSUPP")).setValue(false);
            q.FieldByName(QStringLiteral("FAVORIS")).setValue(false);
            q.Post();
        }
        q.Edit();
        q.FieldByName(QStringLiteral("LIBELLESUBSTITUTION")).setValue(Libelle);
        q.FieldByName(QStringLiteral("COMPLEMENT")).setValue(Obs);
        q.FieldByName(QStringLiteral("HPSUPP")).setValue(Hp);
        q.FieldByName(QStringLiteral("FAVORIS")).setValue(Cestfavoris);
        q.Post();
    } catch (...) {
        Annule(q);
        q.Close();
        throw;
    }
    q.Close();
}

// The checks run in order and the first fault wins: a 6-character code gets the 7-digit message
// even when the 13-digit code is also wrong.
QString ValideFicheBcb(const FicheBcb &f)
{
    if (f.cip7.size() != 7)
        return QStringLiteral("Le code CIP  (7 caractéres) doit être renseigné à 7 chiffres");
    if (f.cip7.at(0) > QLatin1Char('9'))
        return QStringLiteral("Le code CIP  doit être numérique");
    if (f.cip13.size() != 13)
        return QStringLiteral("Le code CIP 13 doit être renseigné à 13 chiffres");
    return QString();
}

FicheBcb FicheDeModification(TDataModuleDib &dib, db::Dataset &qmed)
{
    FicheBcb f;
    // Codes and labels are decoded for the dialog. QTECOND is a number and is shown as stored.
    f.cip7 = DecodeBcb(Champ(qmed, "CODECIP"));
    f.cip13 = DecodeBcb(Champ(qmed, "CODECIP13"));
    f.libelle = DecodeBcb(Champ(qmed, "LIBELLEMEDOC"));
    f.aspect = DecodeBcb(Champ(qmed, "ASPECT"));
    f.condition = Champ(qmed, "QTECOND");
    f.avk = qmed.FieldByName(QStringLiteral("AVK")).asBoolean();
    f.contraceptif = qmed.FieldByName(QStringLiteral("CONTRACEPTIF")).asBoolean();
    // Without settings of its own, the drug keeps the flags of its reference
    // row: confirming the dialog unchanged must not clear them.
    f.horsPilulier = qmed.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
    f.favoris = qmed.FieldByName(QStringLiteral("FAVORIS")).asBoolean();

    db::Dataset &s = dib.QbcbSupp;
    s.Close();
    // T_BCBSUPP is looked up with the plain 7-digit code, not the encoded one.
    s.setParam(QStringLiteral("code"), f.cip7);
    s.Open();
    if (!s.IsEmpty()) {
        f.libellePerso = Champ(s, "LIBELLESUBSTITUTION");
        f.observation = Champ(s, "COMPLEMENT");
        f.horsPilulier = s.FieldByName(QStringLiteral("HPSUPP")).asBoolean();
        f.favoris = s.FieldByName(QStringLiteral("FAVORIS")).asBoolean();
    }
    s.Close();
    return f;
}

ResultatAjout AjouteMedicament(TDataModuleDib &dib, const FicheBcb &f)
{
    // Returns before any query is opened, so an incomplete form writes nothing and shows no
    // warning.
    if (f.cip7.size() != 7 || f.libelle.isEmpty())
        return ResultatAjout::Incomplet;

    db::Dataset t(&dib.ADOMyConnection);
    t.setSql(QStringLiteral("Select * from T_BCB\nwhere CODECIP = :code"));
    // T_BCB holds encoded codes, so the lookup parameter is encoded too.
    t.setParam(QStringLiteral("code"), EncodeBcb(f.cip7));
    t.Open();
    if (!t.IsEmpty()) {
        ui::prompts().warning(QStringLiteral("Création impossible le code CIP existe déjà"));
        return ResultatAjout::CodeExistant;
    }

    // The existence check runs before the transaction. From here on, the row and its T_BCBSUPP
    // settings are committed together or not at all.
    db::Transaction tr(dib.ADOMyConnection);
    try {
        t.Append();
        t.FieldByName(QStringLiteral("CODECIP")).setValue(EncodeBcb(f.cip7));
        t.FieldByName(QStringLiteral("CODECIP13")).setValue(EncodeBcb(f.cip13));
        t.FieldByName(QStringLiteral("LIBELLEMEDOC")).setValue(EncodeBcb(f.libelle));
        // COMMENTAIRE takes the plain label, so LibelleAffiche and the grid show it without
        // decoding.
        t.FieldByName(QStringLiteral("COMMENTAIRE")).setValue(f.libelle);
        t.FieldByName(QStringLiteral("AVK")).setValue(f.avk);
        t.FieldByName(QStringLiteral("HORSPILULIER")).setValue(f.horsPilulier);
        t.FieldByName(QStringLiteral("FAVORIS")).setValue(f.favoris);
        t.FieldByName(QStringLiteral("CONTRACEPTIF")).setValue(f.contraceptif);
        t.FieldByName(QStringLiteral("PERSO")).setValue(true);
        // Written, not left to the column: an archived or unknown state would
        // hide the new drug from every search.
        t.FieldByName(QStringLiteral("ARCHIVE")).setValue(false);
        bool nombre = false;
        // A decimal comma is accepted: "12,5" becomes "12.5" and is stored as 12.5. Text such as
        // "boîte", or an empty field, fails to convert and leaves QTECOND unset.
        const double qte = QString(f.condition).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&nombre);
        if (nombre)
            t.FieldByName(QStringLiteral("QTECOND")).setValue(qte);
        t.Post();
        // The codes are read back from the posted row and decoded, so T_BCBSUPP receives exactly
        // the plain form of what T_BCB now holds.
        GestionSupp(dib, DecodeBcb(Champ(t, "CODECIP")), DecodeBcb(Champ(t, "CODECIP13")), f.libelle, f.observation,
                    f.horsPilulier, f.favoris);
        tr.commit();
    } catch (...) {
        Annule(t);
        throw;
    }
    return ResultatAjout::Ajoute;
}

void ModifieMedicament(TDataModuleDib &dib, db::Dataset &qmed, const FicheBcb &f)
{
    if (qmed.IsEmpty())
        return;
    // The failure is kept rather than rethrown inside the block. This lets the Transaction end
    // with its scope before qmed is refreshed.
    std::exception_ptr echec;
    {
        db::Transaction tr(dib.ADOMyConnection);
        try {
            qmed.Edit();
            qmed.FieldByName(QStringLiteral("HORSPILULIER")).setValue(f.horsPilulier);
            qmed.FieldByName(QStringLiteral("FAVORIS")).setValue(f.favoris);
            qmed.FieldByName(QStringLiteral("AVK")).setValue(f.avk);
            qmed.FieldByName(QStringLiteral("CONTRACEPTIF")).setValue(f.contraceptif);
            // COMMENTAIRE gets the substitution label. When it is empty, LibelleAffiche falls back
            // to the standard label.
            qmed.FieldByName(QStringLiteral("COMMENTAIRE")).setValue(f.libellePerso);
            qmed.Post();
            GestionSupp(dib, DecodeBcb(Champ(qmed, "CODECIP")), DecodeBcb(Champ(qmed, "CODECIP13")),
                        f.libellePerso, f.observation, f.horsPilulier, f.favoris);
            tr.commit();
            return;
        } catch (...) {
            Annule(qmed);
            echec = std::current_exception();
        }
    }
    // Rolled back: the row shown becomes the stored one again.
    qmed.Refresh();
    std::rethrow_exception(echec);
}

void SupprimeMedicament(TDataModuleDib &dib, db::Dataset &qmed)
{
    if (qmed.IsEmpty())
        return;
    const QString code = DecodeBcb(Champ(qmed, "CODECIP"));
    db::Transaction tr(dib.ADOMyConnection);
    // T_BCBSUPP is keyed by the plain code, taken from the current row before Delete moves the
    // cursor.
    dib.ADOMyConnection.exec(QStringLiteral("Delete from T_BCBSUPP where CODECIP = :code"), {code});
    qmed.Delete();
    tr.commit();
}

QString AspectEtObservation(TDataModuleDib &dib, db::Dataset &qmed)
{
    if (!qmed.Active() || qmed.IsEmpty())
        return QString();
    QString texte = DecodeBcb(Champ(qmed, "ASPECT"));
    db::Dataset &s = dib.QbcbSupp;
    s.Close();
    s.setParam(QStringLiteral("code"), DecodeBcb(Champ(qmed, "CODECIP")));
    s.Open();
    if (!s.IsEmpty()) {
        const QString obs = Champ(s, "COMPLEMENT");
        if (!obs.isEmpty())
            texte += QLatin1Char(' ') + obs;
    }
    s.Close();
    return texte;
}

// Used by lists outside the grid, with the same precedence that ModeleBcb applies to LIBELLEMEDOC.
QString LibelleAffiche(db::Dataset &q)
{
    const QString commentaire = Champ(q, "COMMENTAIRE");
    if (!commentaire.isEmpty())
        return commentaire;
    return DecodeBcb(Champ(q, "LIBELLEMEDOC"));
}
