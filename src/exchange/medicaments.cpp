/*
 * Looks up drugs in the T_Bcb base table by 13- or 7-character code, and code replacements in the
 * dossier's T_correspondance table. Results are cached, so a code already answered is not queried
 * again until Oublie empties the caches. Misses are cached as unset values too. Codes are encoded
 * with EncodeBcb before querying, and the values read back are decoded with DecodeBcb. Adding a
 * drug inserts it into T_BCB and updates the caches, so the next lookup sees it.
 */
#include "exchange/medicaments.h"

#include "data/bcb.h"
#include "exchange/enregistrements.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

// Matches the code against both CODECIP13 and CODECIP, so either form finds the drug. When several
// rows match, the first by CODECIP13 is returned and seul is false.
std::optional<MedicamentBase> ReferentielMedicaments::Cherche(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const auto connu = m_medicaments.constFind(code);
    if (connu != m_medicaments.constEnd())
        return *connu;

    // The query is parsed on the first call and reused.
    static const db::ParsedSql sql = db::parseSql(
        QStringLiteral("Select CODECIP, CODECIP13, LIBELLEMEDOC, HORSPILULIER, NOMEDOC From T_Bcb\n"
                       "where Codecip13 = :code\nor codeCIP = :code7\norder by codecip13"));
    const QString cle = EncodeBcb(code);
    QSqlQuery q = m_base.run(sql, {cle, cle});
    std::optional<MedicamentBase> trouve;
    if (q.next()) {
        MedicamentBase m;
        m.codeCip = DecodeBcb(q.value(0).toString());
        m.codeCip13 = DecodeBcb(q.value(1).toString());
        m.libelle = DecodeBcb(q.value(2).toString());
        m.horsPilulier = q.value(3).toInt() != 0;
        m.noMedoc = q.value(4).toLongLong();
        // Reading a second row marks the code as ambiguous and moves the cursor, so checkRead only
        // runs once the result set is read to its end.
        m.seul = !q.next();
        if (m.seul)
            m_base.checkRead(q, sql.text);
        trouve = m;
    } else {
        m_base.checkRead(q, sql.text);
    }
    q.finish();
    // An unset result is cached too, so an unknown code is not queried again.
    m_medicaments.insert(code, trouve);
    return trouve;
}

QString ReferentielMedicaments::Correspondance(const QString &code)
{
    if (code.isEmpty())
        return code;
    // The whole table is loaded once, keyed by case-folded origin code. When an origin is listed
    // several times, its first row by NOCORRESPONDANCE wins.
    if (!m_correspondancesLues) {
        static const QString sql =
            QStringLiteral("Select CIPORIGINE, CIPDESTINATION From T_correspondance Order By CIPORIGINE, NOCORRESPONDANCE");
        QSqlQuery q = m_dossier.run(db::parseSql(sql), {});
        while (q.next()) {
            const QString origine = q.value(0).toString().toCaseFolded();
            // A row without a code to replace replaces nothing.
            if (!origine.isEmpty() && !m_correspondances.contains(origine))
                m_correspondances.insert(origine, q.value(1).toString());
        }
        m_dossier.checkRead(q, sql);
        m_correspondancesLues = true;
    }
    QString cherche = code;
    // A drug of the base without a 7-character code keeps its 13-character one.
    if (code.size() == 13)
        if (const auto m = Cherche(code); m && !m->codeCip.isEmpty())
            cherche = m->codeCip;
    const auto c = m_correspondances.constFind(cherche.toCaseFolded());
    // The code is returned unchanged when nothing replaces it.
    return c != m_correspondances.constEnd() ? *c : code;
}

// Matches CODECIP alone and takes the lowest NOMEDOC when several rows match. A separate cache
// keeps these answers apart from those of Cherche.
std::optional<MedicamentBase> ReferentielMedicaments::ChercheCip7(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const auto connu = m_parCip7.constFind(code);
    if (connu != m_parCip7.constEnd())
        return *connu;
    static const db::ParsedSql sql = db::parseSql(QStringLiteral(
        "Select CODECIP, CODECIP13, LIBELLEMEDOC, HORSPILULIER, NOMEDOC From T_Bcb where CODECIP = :code "
        "order by NOMEDOC"));
    QSqlQuery q = m_base.run(sql, {EncodeBcb(code)});
    std::optional<MedicamentBase> trouve;
    if (q.next()) {
        MedicamentBase m;
        m.codeCip = DecodeBcb(q.value(0).toString());
        m.codeCip13 = DecodeBcb(q.value(1).toString());
        m.libelle = DecodeBcb(q.value(2).toString());
        m.horsPilulier = q.value(3).toInt() != 0;
        m.noMedoc = q.value(4).toLongLong();
        trouve = m;
    } else {
        m_base.checkRead(q, sql.text);
    }
    q.finish();
    m_parCip7.insert(code, trouve);
    return trouve;
}

void ReferentielMedicaments::AjouteMedicament(const QString &code, const QString &libelle, bool horsPilulier)
{
    // HORSPILULIER is stored as -1 for true and 0 for false.
    m_base.exec(QStringLiteral("INSERT INTO T_BCB (CODECIP, LIBELLEMEDOC, ARCHIVE, HORSPILULIER) VALUES (?, ?, 0, ?)"),
                {EncodeBcb(code), EncodeBcb(libelle), horsPilulier ? -1 : 0});
    MedicamentBase m;
    m.codeCip = code;
    m.libelle = libelle;
    m.horsPilulier = horsPilulier;
    m.noMedoc = m_base.lastInsertId();
    m_parCip7.insert(code, m);
    // Cherche's entry is dropped, so a miss it cached earlier is not returned and the base is
    // queried again.
    m_medicaments.remove(code);
}

void ReferentielMedicaments::Ajoute(const QString &code, const MedicamentAjoute &m)
{
    m_base.exec(QStringLiteral("INSERT INTO T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC, GALENIQUE, HORSPILULIER, ARCHIVE, "
                               "PERSO, AVK) VALUES (?, ?, ?, ?, -1, 0, -1, 0)"),
                {EncodeBcb(m.codeCip), EncodeBcb(m.codeCip13), EncodeBcb(m.libelle), m.galenique});
    // Caches what was inserted under the caller's code, so Cherche returns it without a query.
    m_medicaments.insert(code, MedicamentBase{m.codeCip, m.codeCip13, m.libelle, true});
}

void ReferentielMedicaments::Oublie()
{
    // After this, every lookup goes back to the database, and the correspondence table is read
    // again on the next call.
    m_medicaments.clear();
    m_correspondances.clear();
    m_correspondancesLues = false;
    m_parCip7.clear();
}
