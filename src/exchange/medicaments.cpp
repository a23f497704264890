#include "exchange/medicaments.h"

#include "data/bcb.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

std::optional<MedicamentBase> ReferentielMedicaments::Cherche(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const auto connu = m_medicaments.constFind(code);
    if (connu != m_medicaments.constEnd())
        return *connu;

    static const db::ParsedSql sql = db::parseSql(
        QStringLiteral("Select CODECIP, CODECIP13, LIBELLEMEDOC, HORSPILULIER From T_Bcb\n"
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
        trouve = m;
    } else {
        m_base.checkRead(q, sql.text);
    }
    q.finish();
    m_medicaments.insert(code, trouve);
    return trouve;
}

QString ReferentielMedicaments::Correspondance(const QString &code)
{
    if (code.isEmpty())
        return code;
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
    return c != m_correspondances.constEnd() ? *c : code;
}
