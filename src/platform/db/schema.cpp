#include "platform/db/schema.h"

#include "platform/db/connection.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace db {

// ---- Types ---------------------------------------------------------------

QString jetTypeName(JetType type, int width)
{
    switch (type) {
    case JetType::Counter: return QStringLiteral("COUNTER");
    // A text width of 0 or less falls back to 255: TEXT with width 0 is written "TEXT(255)".
    case JetType::Text: return QStringLiteral("TEXT(%1)").arg(width > 0 ? width : 255);
    case JetType::Memo: return QStringLiteral("MEMO");
    case JetType::SmallInt: return QStringLiteral("SMALLINT");
    case JetType::Integer: return QStringLiteral("INTEGER");
    case JetType::Word: return QStringLiteral("WORD");
    case JetType::YesNo: return QStringLiteral("YESNO");
    case JetType::Float: return QStringLiteral("FLOAT");
    case JetType::Currency: return QStringLiteral("CURRENCY");
    case JetType::DateTime: return QStringLiteral("DATETIME");
    case JetType::LongBinary: return QStringLiteral("LONGBINARY");
    case JetType::Unknown: break;
    }
    return QStringLiteral("?");
}

QString Column::jetName() const
{
    // An unparsed type keeps the file's own declared text, so reports show what the file really
    // holds.
    if (type == JetType::Unknown)
        return declared.isEmpty() ? QStringLiteral("?") : declared;
    return jetTypeName(type, width);
}

std::optional<Column> parseJetType(const QString &text)
{
    // Captures the leading type word and an optional first number; a second number after a comma
    // is accepted and ignored, and anything after the match is not checked, so "VARCHAR(50) NOT
    // NULL" reads as VARCHAR with width 50.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString word = m.captured(1).toUpper();
    const int width = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    Column c;
    c.declared = text.trimmed();
    // Jet and SQL synonyms map onto one JetType; only text types keep a width (255 when none is
    // given), and an unlisted word gives nullopt.
    if (word == u"COUNTER" || word == u"AUTOINCREMENT")
        c.type = JetType::Counter;
    else if (word == u"TEXT" || word == u"VARCHAR" || word == u"CHAR" || word == u"NVARCHAR" || word == u"NCHAR"
             || word == u"CHARACTER")
        c.type = JetType::Text, c.width = width > 0 ? width : 255;
    else if (word == u"MEMO" || word == u"LONGTEXT" || word == u"CLOB")
        c.type = JetType::Memo;
    else if (word == u"SMALLINT" || word == u"SHORT")
        c.type = JetType::SmallInt;
    else if (word == u"INTEGER" || word == u"INT" || word == u"LONG" || word == u"BIGINT")
        c.type = JetType::Integer;
    else if (word == u"WORD" || word == u"BYTE" || word == u"TINYINT")
        c.type = JetType::Word;
    else if (word == u"YESNO" || word == u"BIT" || word == u"LOGICAL" || word == u"BOOLEAN")
        c.type = JetType::YesNo;
    else if (word == u"FLOAT" || word == u"DOUBLE" || word == u"REAL")
        c.type = JetType::Float;
    else if (word == u"CURRENCY" || word == u"MONEY")
        c.type = JetType::Currency;
    else if (word == u"DATETIME" || word == u"DATE" || word == u"TIME")
        c.type = JetType::DateTime;
    else if (word == u"LONGBINARY" || word == u"BLOB" || word == u"IMAGE" || word == u"BINARY")
        c.type = JetType::LongBinary;
    else
        return std::nullopt;
    return c;
}

// ---- Declaration ---------------------------------------------------------

const Column *Table::column(const QString &n) const
{
    // Names compare without case; the first match wins.
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Table &Table::add(JetType type, const QStringList &names, int width)
{
    for (const QString &n : names) {
        // Duplicate names, and a COUNTER anywhere but alone in first place, are caught only by
        // these assertions in debug builds; createTable checks the key's place again at run time.
        Q_ASSERT_X(!column(n), "Table::add", qPrintable(name + QLatin1Char('.') + n));
        Q_ASSERT_X((type == JetType::Counter) == columns.empty(), "Table::add", "the COUNTER key comes first, alone");
        Column c;
        c.name = n;
        c.type = type;
        c.width = type == JetType::Text ? width : 0;
        columns.push_back(c);
    }
    return *this;
}

Table &Table::index(const QStringList &cols)
{
    // The name derives from table and columns: table T on columns A and B gives IX_T_A_B, so the
    // same index declared twice gets one name.
    indexes.push_back({QStringLiteral("IX_%1_%2").arg(name, cols.join(QLatin1Char('_'))), cols});
    return *this;
}

Table &Schema::table(const QString &name)
{
    // The returned reference points into the tables vector and can be invalidated by the next
    // table call, so each chain of add and index calls must finish before the next table starts.
    Q_ASSERT(!find(name));
    tables.push_back(Table{name, {}, {}});
    return tables.back();
}

const Table *Schema::find(const QString &name) const
{
    for (const Table &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Zero-padded numbers: prefix "Q", 1 to 3, 2 digits, suffix "X" gives Q01X, Q02X, Q03X; from
// greater than to gives an empty list.
QStringList serie(const QString &prefix, int from, int to, int digits, const QString &suffix)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QStringLiteral("%1").arg(i, digits, 10, QLatin1Char('0')) + suffix;
    return out;
}

// ---- DDL -----------------------------------------------------------------

QString columnDefinition(const Column &c)
{
    // Each type is written with its Jet name as the leading word and an SQLite type after it for
    // affinity, so parseJetType reads the Jet type back from the file ("WORD INTEGER" reads as
    // WORD).
    const QString n = quoteName(c.name);
    switch (c.type) {
    // The key is SQLite's rowid alias with AUTOINCREMENT, so its counter lives in sqlite_sequence;
    // readTable recognises it as COUNTER through its primary key flag.
    case JetType::Counter: return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case JetType::Text: return n + QStringLiteral(" TEXT(%1) COLLATE NOCASE").arg(c.width > 0 ? c.width : 255);
    case JetType::Memo: return n + QStringLiteral(" MEMO TEXT COLLATE NOCASE");
    case JetType::SmallInt: return n + QStringLiteral(" SMALLINT");
    case JetType::Integer: return n + QStringLiteral(" INTEGER");
    case JetType::Word: return n + QStringLiteral(" WORD INTEGER");
    // Yes/No never holds NULL: inserts without a value store 0.
    case JetType::YesNo: return n + QStringLiteral(" YESNO INTEGER NOT NULL DEFAULT 0");
    case JetType::Float: return n + QStringLiteral(" FLOAT");
    case JetType::Currency: return n + QStringLiteral(" CURRENCY REAL");
    case JetType::DateTime: return n + QStringLiteral(" DATETIME REAL");
    case JetType::LongBinary: return n + QStringLiteral(" LONGBINARY BLOB");
    case JetType::Unknown: break;
    }
    throw DbError(DbError::Kind::Usage, QStringLiteral("Type de colonne inconnu pour %1.").arg(c.name));
}

QString createTableSql(const Table &t)
{
    QStringList defs;
    for (const Column &c : t.columns)
        defs << columnDefinition(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(t.name), defs.join(QStringLiteral(", ")));
}

QString addColumnSql(const QString &table, const Column &c)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table), columnDefinition(c));
}

void createTable(Connection &c, const Table &t)
{
    // Checked before any statement runs: Dataset edits rows through a COUNTER key in the first
    // column.
    if (t.columns.empty() || t.columns.front().type != JetType::Counter)
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("La table %1 doit commencer par sa clé COUNTER.").arg(t.name));
    // The table and its indexes run under one Transaction that is committed only after both
    // succeed.
    Transaction tr(c);
    c.exec(createTableSql(t));
    createIndexes(c, t);
    tr.commit();
}

void addColumn(Connection &c, const QString &table, const Column &column)
{
    // SQLite's ADD COLUMN cannot add a PRIMARY KEY column, so a key cannot join an existing table.
    if (column.type == JetType::Counter)
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Impossible d'ajouter la clé %1 à la table existante %2.").arg(column.name, table));
    c.exec(addColumnSql(table, column));
}

void retypeColumns(Connection &c, const Table &declared, const QStringList &columns)
{
    // SQLite cannot change a column's type in place, so the table is rebuilt: a copy with the new
    // definitions, the rows copied over, the old table dropped and the copy renamed.
    const std::optional<Table> have = readTable(c, declared.name);
    if (!have)
        throw DbError(DbError::Kind::Usage, QStringLiteral("La table %1 n'existe pas.").arg(declared.name));
    // Every listed column must exist both in the file and in the declaration.
    for (const QString &n : columns)
        if (!have->column(n) || !declared.column(n))
            throw DbError(DbError::Kind::Usage,
                          QStringLiteral("La colonne %1 de la table %2 n'existe pas.").arg(n, declared.name));

    const QString provisoire = QStringLiteral("velma_rebuild_") + have->name;
    QStringList defs, names, selects;
    // Columns not being retyped are rewritten from their parsed Jet type in columnDefinition's own
    // form; an unparsed type is recreated with its bare name and no declared type.
    for (const Column &col : have->columns) {
        Column target = col;
        if (columns.contains(col.name, Qt::CaseInsensitive)) {
            target = *declared.column(col.name);
            // The file's spelling of the name is kept even when the declaration spells it
            // differently.
            target.name = col.name;
        }
        defs << (target.type == JetType::Unknown ? quoteName(target.name) : columnDefinition(target));
        names << quoteName(col.name);
        // NULLs going into a Yes/No column become 0, since the new NOT NULL definition would
        // refuse them.
        selects << (target.type == JetType::YesNo
                        ? QStringLiteral("COALESCE(%1, 0)").arg(quoteName(col.name))
                        : quoteName(col.name));
    }

    Transaction tr(c);
    // Read before the old table is dropped, since dropping it removes its sqlite_sequence row.
    const QVariant seq = c.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :n"), {have->name});
    c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(provisoire), defs.join(QStringLiteral(", "))));
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
               .arg(quoteName(provisoire), names.join(QStringLiteral(", ")), selects.join(QStringLiteral(", ")),
                    quoteName(have->name)));
    c.exec(QStringLiteral("DROP TABLE %1").arg(quoteName(have->name)));
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(provisoire), quoteName(have->name)));
    // Keys are never reused: the counter goes on from where it was.
    if (!seq.isNull()) {
        // No row updated means the table has no counter row, so one is inserted with the saved
        // value.
        if (c.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = :s WHERE name = :n"), {seq, have->name}) == 0)
            c.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:n, :s)"), {have->name, seq});
    }
    // Indexes come from the declaration under the file's spelling of the table name, minus any
    // index on a column the file lacks; the old indexes went away with DROP TABLE.
    Table withIndexes = declared;
    withIndexes.name = have->name;
    std::erase_if(withIndexes.indexes, [&](const Index &ix) {
        for (const QString &col : ix.columns)
            if (!have->column(col))
                return true;
        return false;
    });
    createIndexes(c, withIndexes);
    tr.commit();
}

void createIndexes(Connection &c, const Table &t)
{
    for (const Index &ix : t.indexes) {
        QStringList cols;
        for (const QString &col : ix.columns)
            cols << quoteName(col);
        // IF NOT EXISTS lets this run again over a table that already has its indexes.
        c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(quoteName(ix.name), quoteName(t.name), cols.join(QStringLiteral(", "))));
    }
}

void createSchema(Connection &c, const Schema &s)
{
    // Each createTable opens its own Transaction inside this one.
    Transaction tr(c);
    for (const Table &t : s.tables)
        createTable(c, t);
    tr.commit();
}

// ---- Introspection -------------------------------------------------------

QStringList tableNames(Connection &c)
{
    QStringList out;
    // User tables in creation order (sqlite_master rowid), without SQLite's internal sqlite_
    // tables; the underscore is escaped because it is a LIKE wildcard.
    QSqlQuery q = c.run(parseSql(QStringLiteral(
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                            "ORDER BY rowid")),
                        {});
    while (q.next())
        out << q.value(0).toString();
    c.checkRead(q, QStringLiteral("sqlite_master"));
    return out;
}

std::optional<Table> readTable(Connection &c, const QString &name)
{
    // Matched without case; the stored spelling becomes the Table's name for the statements that
    // follow.
    const QVariant stored = c.scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = :n COLLATE NOCASE"), {name});
    if (stored.isNull())
        return std::nullopt;
    Table t;
    t.name = stored.toString();
    QSqlQuery q = c.run(parseSql(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(:t) ORDER BY cid")),
                        {t.name});
    while (q.next()) {
        Column col;
        const QString declared = q.value(1).toString();
        // A type that does not parse leaves the type Unknown, while declared holds the file's text
        // either way.
        if (auto parsed = parseJetType(declared))
            col = *parsed;
        col.declared = declared;
        col.name = q.value(0).toString();
        // pk 1 marks the first primary key column: the rowid key declared INTEGER PRIMARY KEY
        // reads back as COUNTER.
        if (q.value(2).toInt() == 1 && col.type == JetType::Integer)
            col.type = JetType::Counter;
        t.columns.push_back(col);
    }
    c.checkRead(q, QStringLiteral("pragma_table_info"));
    return t;
}

Schema readSchema(Connection &c)
{
    Schema s;
    for (const QString &n : tableNames(c))
        if (auto t = readTable(c, n))
            s.tables.push_back(*t);
    return s;
}

// ---- Comparison ----------------------------------------------------------

QString Difference::text() const
{
    switch (kind) {
    case Kind::MissingTable:
        return QStringLiteral("table %1 absente").arg(table);
    case Kind::MissingColumn:
        return QStringLiteral("table %1, colonne %2 absente").arg(table, expected.name);
    case Kind::OtherType:
    case Kind::OtherWidth:
        // For a width mismatch, e.g. "table T, colonne C : TEXT(50) au lieu de TEXT(255)".
        return QStringLiteral("table %1, colonne %2 : %3 au lieu de %4")
            .arg(table, expected.name, found ? found->jetName() : QStringLiteral("?"), expected.jetName());
    }
    return QString();
}

static void compareTable(const Table &want, const Table *have, std::vector<Difference> &out)
{
    // Only declared columns are checked, so extra columns in the file are not reported; the same
    // Jet type failing sameType is reported as a width difference.
    if (!have) {
        out.push_back({Difference::Kind::MissingTable, want.name, Column{}, std::nullopt});
        return;
    }
    for (const Column &c : want.columns) {
        const Column *f = have->column(c.name);
        if (!f)
            out.push_back({Difference::Kind::MissingColumn, want.name, c, std::nullopt});
        else if (f->type != c.type)
            out.push_back({Difference::Kind::OtherType, want.name, c, *f});
        else if (!f->sameType(c))
            out.push_back({Difference::Kind::OtherWidth, want.name, c, *f});
    }
}

std::vector<Difference> compare(const Schema &declared, const Schema &actual)
{
    std::vector<Difference> out;
    for (const Table &t : declared.tables)
        compareTable(t, actual.find(t.name), out);
    return out;
}

std::vector<Difference> compare(Connection &c, const Schema &declared, const QStringList &tables)
{
    std::vector<Difference> out;
    for (const Table &t : declared.tables) {
        // An empty list means every declared table; otherwise only the named ones, matched without
        // case.
        if (!tables.isEmpty() && !tables.contains(t.name, Qt::CaseInsensitive))
            continue;
        const std::optional<Table> have = readTable(c, t.name);
        compareTable(t, have ? &*have : nullptr, out);
    }
    return out;
}

} // namespace db
