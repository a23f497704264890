/*
 * Declares the drug base's tables through chained builder calls, keeps that declaration in one
 * static object, and writes new base files from it. construit runs once, on the first SchemaDib
 * call. EcritBaseDib creates every declared table in a temporary file, adds the single T_PARAM row
 * and lets the caller's callback add rows, all in one transaction. Only after the commit, the
 * journal switch and VACUUM does it move that file onto the requested path.
 */
#include "data/dibschema.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Turns Latin-1 literals into the QStringList the column builders take, keeping their order, so
// each table below can name its columns briefly.
QStringList L(std::initializer_list<const char *> noms)
{
    QStringList out;
    for (const char *n : noms)
        out << QString::fromLatin1(n);
    return out;
}

// Each table is begun by s.table, then its counter, typed columns and indexes are added by
// chaining on the returned object; each .index call here names a single column.
db::Schema construit()
{
    db::Schema s;

    // Reference drugs; codes, labels and pill looks are stored scrambled.
    // The row whose CODECIP is "***" carries the date of the base.
    s.table(QStringLiteral("T_BCB"))
        .counter(QStringLiteral("NOMEDOC"))
        .text(10, L({"CODECIP"}))
        .text(20, L({"CODECIS", "CODECIP13"}))
        .text(100, L({"LIBELLEMEDOC"}))
        .text(50, L({"GALENIQUE", "VOIE"}))
        .text(100, L({"CONDITIONNEMENT"}))
        .yesno(L({"ARCHIVE"}))
        .text(20, L({"CIP13REMPLACE"}))
        .yesno(L({"HORSPILULIER"}))
        .text(255, L({"COMMENTAIRE", "PHOTO", "FORME"}))
        .integer(L({"NOCOULEUR", "NOFORME"}))
        .yesno(L({"PERSO"}))
        .longbinary(L({"SURPRISE180"}))
        .yesno(L({"AVK", "CONTRACEPTIF"}))
        .text(255, L({"CODECLASSE", "CODECLASSEATC"}))
        .memo(L({"ASPECT"}))
        .floating(L({"QTECOND"}))
        .yesno(L({"FAVORIS"}))
        .index(L({"CODECIP"}))
        .index(L({"CODECIP13"}))
        .index(L({"LIBELLEMEDOC"}));

    // The pharmacy's additions per drug, with plain codes.
    s.table(QStringLiteral("T_BCBSUPP"))
        .counter(QStringLiteral("NOCIPCOMP"))
        .text(255, L({"CODECIP", "LIBELLESUBSTITUTION", "COMPLEMENT"}))
        .yesno(L({"HPSUPP", "FAVORIS"}))
        .text(255, L({"CODECIP13"}))
        .longbinary(L({"PHOTOPERSO"}))
        .index(L({"CODECIP"}));

    // Generic groups: one row per member, codes scrambled.
    s.table(QStringLiteral("T_GENERIQUE"))
        .counter(QStringLiteral("NOGENERIQUE"))
        .text(15, L({"CIPREFERENT"}))
        .text(20, L({"CIPGENERIQUE"}))
        .index(L({"CIPREFERENT"}))
        .index(L({"CIPGENERIQUE"}));

    s.table(QStringLiteral("T_CLASSE"))
        .counter(QStringLiteral("NOCLASSE"))
        .text(255, L({"CODECLASSE", "LIBELLECLASSE"}))
        .index(L({"CODECLASSE"}));

    s.table(QStringLiteral("T_CLASSEATC"))
        .counter(QStringLiteral("NOCLASSEATC"))
        .text(255, L({"CODECLASSEATC", "LIBELLECLASSEATC"}))
        .index(L({"CODECLASSEATC"}));

    s.table(QStringLiteral("T_FORME"))
        .counter(QStringLiteral("NOFORME"))
        .text(50, L({"NOMFORME"}))
        .text(255, L({"CODEFORME"}));

    // The one row of pharmacy-wide options.
    s.table(QStringLiteral("T_PARAM"))
        .counter(QStringLiteral("NOPARAM"))
        .text(255, L({"CODECLIENT", "NOMCLIENT", "EMAILCLIENT", "ADRESSE", "CP", "VILLE", "TEL"}))
        .integer(L({"PORTSMTP", "SVGNOMMAGE"}))
        .yesno(L({"SVGDEMANDECONFIRMATION"}))
        .text(255, L({"DESTINATIONSVG"}))
        .yesno(L({"SVGNEPASDEMANDER"}))
        .datetime(L({"DATEDERNIERESAUVEGARDE"}));

    // Updates of the base.
    s.table(QStringLiteral("T_HISTOMAJ"))
        .counter(QStringLiteral("NOHISTO"))
        .datetime(L({"DATEMAJ"}))
        .text(255, L({"VERSION"}));

    s.table(QStringLiteral("T_INFOS"))
        .counter(QStringLiteral("NOINFO"))
        .memo(L({"INFOS"}));

    // Orderable supplies, orders and their lines.
    s.table(QStringLiteral("T_ARTICLE"))
        .counter(QStringLiteral("NOARTICLE"))
        .text(255, L({"CATEGORIE", "CODEART", "LIBELLE"}));

    s.table(QStringLiteral("T_COMMANDE"))
        .counter(QStringLiteral("NOCOMMANDE"))
        .datetime(L({"DATECOMMANDE"}))
        .text(255, L({"REMARQUE"}))
        .datetime(L({"DATEENVOI"}));

    s.table(QStringLiteral("T_LIGNEBDC"))
        .counter(QStringLiteral("NOLIGNEBDC"))
        .integer(L({"NOBDC"}))
        .text(255, L({"CODE", "LIBELLE"}))
        .integer(L({"QTE"}))
        .index(L({"NOBDC"}));

    return s;
}

} // namespace

const db::Schema &SchemaDib()
{
    // A function-local static: C++ initialises it once even if first calls race, and every caller
    // then shares it by reference for the program's life.
    static const db::Schema s = construit();
    return s;
}

void EcritBaseDib(const QString &chemin, const std::function<void(db::Connection &)> &remplit)
{
    // Written beside its final name, then renamed: a half-written base never takes its place.
    const QString provisoire = chemin + QStringLiteral(".tmp");
    // Deletes a temporary file left by an earlier failed run before the new base is created under
    // that name.
    QFile::remove(provisoire);
    try {
        db::Connection c;
        c.open(provisoire, db::Connection::Mode::Create);
        {
            db::Transaction tr(c);
            db::createSchema(c, SchemaDib());
            c.exec(QStringLiteral("INSERT INTO T_PARAM DEFAULT VALUES"));
            if (remplit)
                remplit(c);
            // Commit is reached only after the schema, the T_PARAM row and remplit have all
            // succeeded; an exception from any of them skips it and lands in the catch below.
            tr.commit();
        }
        // One plain file, without journal beside it.
        c.scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // SQLite refuses VACUUM inside a transaction, which is why it follows the committed block.
        c.exec(QStringLiteral("VACUUM"));
        c.close();
    } catch (...) {
        QFile::remove(provisoire);
        // SQLite's write-ahead log and shared-memory side files take the database name with these
        // suffixes, so they are deleted with the failed temporary base.
        QFile::remove(provisoire + QStringLiteral("-wal"));
        QFile::remove(provisoire + QStringLiteral("-shm"));
        throw;
    }
    // QFile::rename does not replace an existing file, so the old base is removed first; if the
    // rename still fails, the temporary file is deleted and a DbError naming the path is thrown.
    QFile::remove(chemin);
    if (!QFile::rename(provisoire, chemin)) {
        QFile::remove(provisoire);
        throw db::DbError(db::DbError::Kind::Other,
                          QStringLiteral("Impossible d'écrire la base de médicaments %1.").arg(chemin));
    }
}
