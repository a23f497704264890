/*
 * Writes the staged organizer rows: both tables of the workstation are emptied, then each
 * LignePrint becomes one T_PRINT row holding only the fields it sets, and its detail lines are
 * inserted under that row's new key, all in one transaction. It also tests a compartment for the
 * unknown-quantity mark.
 */
#include "print/organizer/lignesprint.h"

#include "data/datamodule1.h"
#include "data/tablesposte.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

bool LignePrint::quantiteInconnue(int doseTime) const
{
    // A dose time outside 1 to 8 returns false rather than reading outside the array.
    return doseTime >= 1 && doseTime <= 8 && Detail[size_t(doseTime - 1)].contains(MarqueQuantiteInconnue);
}

void EcritTPrint(TDatamodule1 &dm, const std::vector<LignePrint> &rows)
{
    db::Dataset &p = dm.ADOprint;
    db::Connection &cx = dm.ADOConnection1;
    // The workstation's own rows: another one printing at the same time
    // neither empties them nor adds its patient to them.
    TablesDuPoste(cx);
    db::Transaction tr(cx);
    // The cursor is closed before the deletes and opened again after them, so it holds none of the
    // old rows.
    p.Close();
    cx.exec(QStringLiteral("delete from T_PRINT"));
    cx.exec(QStringLiteral("delete from T_DETAILPRINT"));
    p.Open();
    try {
        db::Statement detail(cx, QStringLiteral("insert into T_DETAILPRINT (NOPRINT, NODISTRI, LIBELLE, QTE, HORSPIL, "
                                                "AUBESOIN, MANUEL, VALIDE, NOPAGE) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const LignePrint &row : rows) {
            p.Append();
            // A zero number, zero date or empty text leaves the field null.
            if (row.Numero != 0)
                p.FieldByName(QStringLiteral("NUMERO")).setValue(row.Numero);
            if (row.DateEtiq != 0)
                p.FieldByName(QStringLiteral("DATEETIQ")).setValue(row.DateEtiq);
            if (!row.Titre.isEmpty())
                p.FieldByName(QStringLiteral("TITRE")).setValue(row.Titre);
            for (int i = 1; i <= 8; ++i) {
                // OBS1 to OBS4 come from Obs, OBS5 to OBS8 from ObsSuite[0] to ObsSuite[3].
                const QString &obs = i <= 4 ? row.Obs[size_t(i - 1)] : row.ObsSuite[size_t(i - 5)];
                if (!obs.isEmpty())
                    p.FieldByName(QStringLiteral("OBS%1").arg(i)).setValue(obs);
            }
            for (int i = 1; i <= 8; ++i) {
                const size_t x = size_t(i - 1);
                if (!row.Detail[x].isEmpty())
                    p.FieldByName(QStringLiteral("DETAIL%1").arg(i)).setValue(row.Detail[x]);
                if (row.NbCachet[x])
                    p.FieldByName(QStringLiteral("NBCACHET%1").arg(i)).setValue(*row.NbCachet[x]);
                if (row.NbManuel[x])
                    p.FieldByName(QStringLiteral("NBMANUEL%1").arg(i)).setValue(*row.NbManuel[x]);
            }
            p.Post();
            // Read right after Post: the key of the row just written links its detail lines.
            const qint64 noPrint = p.LastKey();
            for (const LigneDetailPrint &d : row.Details)
                detail.exec({noPrint, d.NoDistri > 0 ? QVariant(d.NoDistri) : QVariant(), d.Libelle.left(100), d.Qte,
                             d.HorsPil ? -1 : 0, d.Aubesoin ? -1 : 0, d.Manuel ? -1 : 0, d.Valide ? -1 : 0,
                             d.NoPage > 0 ? QVariant(d.NoPage) : QVariant()});
        }
        // Committed only after every row and line is written; on an error, a pending append is
        // cancelled, the cursor closed and the error rethrown with the transaction uncommitted.
        tr.commit();
    } catch (...) {
        if (p.state() == db::Dataset::State::Insert)
            p.Cancel();
        p.Close();
        throw;
    }
    // Reloaded and set on the first row, so a form reading the cursor starts at the first staged
    // row.
    p.Refresh();
    p.First();
}

