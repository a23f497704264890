#include "platform/db/comparateur.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace db {

QString TypeChampJet(JetType type, int taille)
{
    if (type == JetType::Unknown)
        return QStringLiteral("TEXT(%1)").arg(taille);
    return jetTypeName(type, taille);
}

namespace {

// Rank of the integer kinds: each holds every value of those before it.
int rangEntier(JetType t)
{
    switch (t) {
    case JetType::Word: return 1;       // 0..255
    case JetType::SmallInt: return 2;   // 16 bits
    case JetType::Integer: return 3;    // 32 bits
    default: return 0;
    }
}

/// The indexes made by CREATE INDEX on a table of the file.
std::vector<Index> indexesDe(Connection &c, const QString &table)
{
    std::vector<Index> out;
    QSqlQuery q = c.run(parseSql(QStringLiteral(
                            "SELECT name FROM pragma_index_list(:t) WHERE origin = 'c' ORDER BY seq")),
                        {table});
    QStringList noms;
    while (q.next())
        noms << q.value(0).toString();
    c.checkRead(q, QStringLiteral("pragma_index_list"));
    for (const QString &n : noms) {
        Index ix;
        ix.name = n;
        QSqlQuery qc = c.run(parseSql(QStringLiteral("SELECT name FROM pragma_index_info(:i) ORDER BY seqno")), {n});
        while (qc.next())
            ix.columns << qc.value(0).toString();
        c.checkRead(qc, QStringLiteral("pragma_index_info"));
        if (!ix.columns.isEmpty())
            out.push_back(ix);
    }
    return out;
}

} // namespace

bool ElargissementSur(const Column &de, const Column &vers)
{
    if (de.type == JetType::Text && vers.type == JetType::Text)
        return vers.width > de.width;
    if (de.type == JetType::Text && vers.type == JetType::Memo)
        return true;
    const int r1 = rangEntier(de.type), r2 = rangEntier(vers.type);
    if (r1 > 0 && r2 > 0)
        return r2 > r1;
    // Doubles and currency hold every 32-bit integer exactly.
    if (r1 > 0 && (vers.type == JetType::Float || vers.type == JetType::Currency))
        return true;
    return false;
}

QString CheminCopieSecurite(const QString &base, rtl::TDateTime maintenant)
{
    const QDir dossier = QFileInfo(base).absoluteDir();
    QDateTime quand = rtl::toDateTime(maintenant);
    quand.setTime(QTime(quand.time().hour(), quand.time().minute()));
    // Two upgrades in the same minute (the dossier, then the drug base in the
    // same folder) must not write over each other's copy.
    for (int i = 0; i < 24 * 60; ++i) {
        const QString chemin = dossier.filePath(QStringLiteral("BKP") + quand.toString(QStringLiteral("yyyyMMddHHmm")));
        if (!QFileInfo::exists(chemin))
            return chemin;
        quand = quand.addSecs(60);
    }
    return QString();
}

RapportComparaison Comparateur(const QString &BaseModele, const QString &BaseAComparer, const CopieFichierFn &copie,
                               rtl::TDateTime maintenant)
{
    RapportComparaison rapport;

    // The model first: a model that cannot be read changes nothing.
    Schema modele;
    {
        Connection m;
        m.open(QFileInfo(BaseModele).absoluteFilePath(), Connection::Mode::ReadOnly);
        modele = readSchema(m);
        for (Table &t : modele.tables)
            t.indexes = indexesDe(m, t.name);
        m.close();
    }
    if (QFileInfo(BaseModele).canonicalFilePath() == QFileInfo(BaseAComparer).canonicalFilePath())
        return rapport;

    // The file is held for writing before anything else: a file another
    // workstation is writing is reported as locked, with no copy made. Under
    // that lock nobody else can change it (and opening it put back any write
    // a crash left unfinished), so its bytes are the safety copy, made before
    // the first change: not one row of the file changes when the copy cannot
    // be made.
    Connection c;
    c.open(BaseAComparer);
    Transaction tr(c);
    const auto copier = [&](const QString &de, const QString &vers) {
        return copie ? copie(de, vers) : QFile::copy(de, vers);
    };
    rapport.copie = CheminCopieSecurite(BaseAComparer, maintenant);
    if (rapport.copie.isEmpty() || !copier(BaseAComparer, rapport.copie))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("la copie de sécurité « %1 » n'a pas pu être faite, la base n'a pas été modifiée")
                          .arg(rapport.copie.isEmpty() ? QStringLiteral("BKP") : rapport.copie));

    for (const Table &tm : modele.tables) {
        std::optional<Table> t = readTable(c, tm.name);
        if (!t) {
            createTable(c, tm);
            rapport.faits << QStringLiteral("%1 créée").arg(tm.name);
            continue;
        }

        QStringList aElargir;
        for (const Column &cm : tm.columns) {
            const Column *cf = t->column(cm.name);
            if (!cf) {
                // One column at a time: a column that cannot be added leaves the others going.
                c.beginTransaction();
                try {
                    addColumn(c, t->name, cm);
                    c.commit();
                    rapport.faits << QStringLiteral("%1 - %2 ajoutée").arg(t->name, cm.name);
                } catch (const DbError &) {
                    c.rollback();
                    rapport.refus << QStringLiteral("Impossible d'ajouter %1 - %2").arg(t->name, cm.name);
                }
            } else if (cf->sameType(cm)) {
                // nothing to do
            } else if (cf->type != JetType::Unknown && cm.type != JetType::Unknown && ElargissementSur(*cf, cm)) {
                aElargir << cf->name;
            } else {
                rapport.refus << QStringLiteral("Impossible de modifier %1 - %2 : %3 dans la base, %4 dans le modèle ; "
                                                "la colonne est laissée telle quelle pour ne perdre aucune donnée")
                                     .arg(t->name, cf->name, cf->jetName(), cm.jetName());
            }
        }
        if (aElargir.isEmpty())
            continue;

        // The rebuilt table keeps the indexes it had and gains the model's.
        Table cible = tm;
        cible.name = t->name;
        for (const Index &ix : indexesDe(c, t->name))
            cible.indexes.push_back(ix);
        c.beginTransaction();
        try {
            retypeColumns(c, cible, aElargir);
            c.commit();
            for (const QString &n : aElargir)
                rapport.faits << QStringLiteral("%1 - %2 élargie").arg(t->name, n);
        } catch (const DbError &) {
            c.rollback();
            for (const QString &n : aElargir)
                rapport.refus << QStringLiteral("Impossible de modifier %1 - %2").arg(t->name, n);
        }
    }
    tr.commit();
    c.close();
    return rapport;
}

} // namespace db
