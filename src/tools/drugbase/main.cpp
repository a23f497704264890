// Writes the shipped sample drug base "VelmaquorinBase.dib" from the plain
// text files of resources/drugbase (see the README there):
//   velma_drugbase_gen <source folder> <output file>
// Codes and labels of the reference tables are stored scrambled, as the
// program reads them; the "***" row of T_BCB carries the date of the base.

#include "data/bcb.h"
#include "data/dibschema.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/rtl/datetime.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextStream>

namespace {

// One parsed text file: its name for messages, the field names of its first non-empty line, then
// every later row split into as many fields as that header.
struct Fichier {
    QString nom;
    QStringList entete;
    QList<QStringList> lignes;
};

// Read and conversion failures are thrown as the same DbError kind as database errors, so the
// single catch in main reports all of them and returns 1.
[[noreturn]] void echec(const QString &texte)
{
    throw db::DbError(db::DbError::Kind::Other, texte);
}

Fichier lit(const QDir &dossier, const QString &nom)
{
    Fichier f;
    f.nom = nom;
    QFile in(dossier.filePath(nom));
    if (!in.open(QIODevice::ReadOnly))
        echec(QStringLiteral("%1 : lecture impossible").arg(in.fileName()));
    // The whole file is decoded in one pass; a single invalid byte stops the run before any row is
    // read.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(in.readAll());
    if (utf8.hasError())
        echec(QStringLiteral("%1 : le texte n'est pas en UTF-8").arg(nom));
    // Dropping a trailing '\r' reads LF and CRLF files alike. Blank lines are skipped anywhere,
    // and i+1 still matches the line in the file. Fields are split on ';' with no quoting. An
    // empty file yields no header, no rows and no error.
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        QString l = lignes.at(i);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (l.isEmpty())
            continue;
        const QStringList champs = l.split(QLatin1Char(';'));
        if (f.entete.isEmpty()) {
            f.entete = champs;
            continue;
        }
        if (champs.size() != f.entete.size())
            echec(QStringLiteral("%1, ligne %2 : %3 champs au lieu de %4")
                      .arg(nom).arg(i + 1).arg(champs.size()).arg(f.entete.size()));
        f.lignes.append(champs);
    }
    return f;
}

/// The value of a field as its declared column stores it.
QVariant valeur(const Fichier &f, int ligne, const db::Column &col, const QString &texte, bool brouille)
{
    // Scrambled columns take EncodeBcb of the raw text before any type or width check.
    if (brouille)
        return EncodeBcb(texte);
    bool ok = true;
    QVariant v;
    switch (col.type) {
    case db::JetType::Counter:
    case db::JetType::Integer:
    case db::JetType::SmallInt:
    case db::JetType::Word:
    case db::JetType::YesNo:
        v = texte.toLongLong(&ok);
        // A YesNo field accepts only 0 or -1, so "1" is rejected.
        if (ok && col.type == db::JetType::YesNo && v.toLongLong() != 0 && v.toLongLong() != -1)
            ok = false;
        break;
    case db::JetType::Float:
    case db::JetType::Currency:
        v = texte.toDouble(&ok);
        break;
    case db::JetType::Text:
        // The width check counts QString UTF-16 units against the declared width.
        ok = texte.size() <= col.width;
        v = texte;
        break;
    case db::JetType::Memo:
        v = texte;
        break;
    // Any other declared type rejects every value, so no file can fill such a column.
    default:
        ok = false;
    }
    if (!ok)
        echec(QStringLiteral("%1, enregistrement %2 : valeur « %3 » impossible pour %4 (%5)")
                  .arg(f.nom).arg(ligne + 1).arg(texte, col.name, col.jetName()));
    return v;
}

/// Appends the rows of a file to a table; the named columns are scrambled.
void charge(db::Connection &c, const Fichier &f, const QString &table, const QSet<QString> &brouilles)
{
    const db::Table *t = SchemaDib().find(table);
    QStringList noms, marques;
    std::vector<const db::Column *> colonnes;
    for (const QString &n : f.entete) {
        // Every header name must be a column of the declared table. The file's field order sets
        // the order of the placeholders, and so of the bound values.
        const db::Column *col = t->column(n);
        if (!col)
            echec(QStringLiteral("%1 : colonne %2 inconnue de la table %3").arg(f.nom, n, table));
        colonnes.push_back(col);
        // The declared spelling, never the file's text, goes into the statement.
        noms << db::quoteName(col->name);
        marques << QStringLiteral("?");
    }
    // One statement text per file, run once per row with the values bound by position.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteName(t->name), noms.join(QStringLiteral(", ")),
                                 marques.join(QStringLiteral(", ")));
    for (int i = 0; i < f.lignes.size(); ++i) {
        QVariantList valeurs;
        for (size_t k = 0; k < colonnes.size(); ++k)
            valeurs << valeur(f, i, *colonnes[k], f.lignes[i][qsizetype(k)], brouilles.contains(colonnes[k]->name));
        c.exec(sql, valeurs);
    }
}

void remplit(db::Connection &c, const QDir &source)
{
    charge(c, lit(source, QStringLiteral("formes.csv")), QStringLiteral("T_FORME"), {});
    charge(c, lit(source, QStringLiteral("classes.csv")), QStringLiteral("T_CLASSE"),
           {QStringLiteral("LIBELLECLASSE")});
    charge(c, lit(source, QStringLiteral("classesatc.csv")), QStringLiteral("T_CLASSEATC"),
           {QStringLiteral("LIBELLECLASSEATC")});
    charge(c, lit(source, QStringLiteral("medicaments.csv")), QStringLiteral("T_BCB"),
           {QStringLiteral("CODECIP"), QStringLiteral("CODECIP13"), QStringLiteral("LIBELLEMEDOC"),
            QStringLiteral("ASPECT")});
    charge(c, lit(source, QStringLiteral("generiques.csv")), QStringLiteral("T_GENERIQUE"),
           {QStringLiteral("CIPREFERENT"), QStringLiteral("CIPGENERIQUE")});
    charge(c, lit(source, QStringLiteral("articles.csv")), QStringLiteral("T_ARTICLE"), {});

    // The date of the base: the "***" row (plain) and the update history.
    const Fichier base = lit(source, QStringLiteral("base.csv"));
    // base.csv needs exactly one data row and exactly the header DATEBASE;VERSION, in that order.
    if (base.lignes.size() != 1 || base.entete != QStringList{QStringLiteral("DATEBASE"), QStringLiteral("VERSION")})
        echec(QStringLiteral("base.csv : une ligne DATEBASE;VERSION attendue"));
    const QString texteDate = base.lignes[0][0];
    const QDate date = QDate::fromString(texteDate, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        echec(QStringLiteral("base.csv : date « %1 » illisible").arg(texteDate));
    // The "***" row is written plain, unlike the scrambled codes and labels of the other T_BCB
    // rows. It keeps the date text as it appears in the file, while the history row gets the
    // converted date.
    c.exec(QStringLiteral("INSERT INTO T_BCB (CODECIP, LIBELLEMEDOC) VALUES (?, ?)"),
           {QStringLiteral("***"), texteDate});
    c.exec(QStringLiteral("INSERT INTO T_HISTOMAJ (DATEMAJ, VERSION) VALUES (?, ?)"),
           {rtl::fromDate(date), base.lignes[0][1]});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program name is dropped, so exactly the source folder and the output path must remain.
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: velma_drugbase_gen <source folder> <VelmaquorinBase.dib>\n";
        // Exit codes: 2 for wrong usage, 1 for any DbError, 0 for success.
        return 2;
    }
    try {
        const QDir source(args[0]);
        // remplit is handed to EcritBaseDib as the callback that fills the connection it is given;
        // the source folder is captured by reference.
        EcritBaseDib(args[1], [&](db::Connection &c) { remplit(c, source); });
    } catch (const db::DbError &e) {
        err << e.message() << " " << e.detail() << "\n";
        return 1;
    }
    return 0;
}
