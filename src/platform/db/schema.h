#pragma once
// Declaration of a database's tables with the Jet type names the pharmacy's
// files have always used, their SQLite form, the DDL that creates them, and
// the reading of an open file's own catalogue to compare it with the
// declaration (the schema upgrade creates what is missing from that list).
//
// How Jet types are written in a SQLite file: the declared type of each
// column starts with the Jet name, followed where needed by the word that
// gives SQLite the right storage class, so the Jet type and text width can
// be read back from the file itself:
//   COUNTER     INTEGER PRIMARY KEY AUTOINCREMENT (keys never reused)
//   TEXT(n)     TEXT(n) COLLATE NOCASE
//   MEMO        MEMO TEXT COLLATE NOCASE
//   SMALLINT    SMALLINT           INTEGER   INTEGER      WORD  WORD INTEGER
//   YESNO       YESNO INTEGER NOT NULL DEFAULT 0   (-1 yes, 0 no)
//   FLOAT       FLOAT              CURRENCY  CURRENCY REAL
//   DATETIME    DATETIME REAL      (day count, 0 = not set)
//   LONGBINARY  LONGBINARY BLOB

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {

class Connection;

enum class JetType { Counter, Text, Memo, SmallInt, Integer, Word, YesNo, Float, Currency, DateTime, LongBinary, Unknown };

struct Column {
    QString name;
    JetType type = JetType::Unknown;
    int width = 0;              // characters, TEXT only
    QString declared;           // the file's own declared type (introspection only)

    /// Jet SQL name: "TEXT(50)", "YESNO", "COUNTER"...
    QString jetName() const;
    bool sameType(const Column &other) const { return type == other.type && (type != JetType::Text || width == other.width); }
};

/// Jet SQL name of a type; width for TEXT.
QString jetTypeName(JetType type, int width = 0);
/// Reads a Jet SQL name ("TEXT(50)", "yesno", "LONG"); nothing when unknown.
std::optional<Column> parseJetType(const QString &text);

struct Index {
    QString name;
    QStringList columns;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Index> indexes;

    /// The column, found without regard to case; nullptr when absent.
    const Column *column(const QString &name) const;
    const Column &key() const { return columns.front(); }

    // Builders, in the order of the columns.
    Table &add(JetType type, const QStringList &names, int width = 0);
    Table &counter(const QString &name) { return add(JetType::Counter, {name}); }
    Table &text(int width, const QStringList &names) { return add(JetType::Text, names, width); }
    Table &memo(const QStringList &names) { return add(JetType::Memo, names); }
    Table &smallint(const QStringList &names) { return add(JetType::SmallInt, names); }
    Table &integer(const QStringList &names) { return add(JetType::Integer, names); }
    Table &word(const QStringList &names) { return add(JetType::Word, names); }
    Table &yesno(const QStringList &names) { return add(JetType::YesNo, names); }
    Table &floating(const QStringList &names) { return add(JetType::Float, names); }
    Table &currency(const QStringList &names) { return add(JetType::Currency, names); }
    Table &datetime(const QStringList &names) { return add(JetType::DateTime, names); }
    Table &longbinary(const QStringList &names) { return add(JetType::LongBinary, names); }
    Table &index(const QStringList &columns);
};

struct Schema {
    std::vector<Table> tables;

    /// A new table, appended; its first column must be its COUNTER.
    Table &table(const QString &name);
    /// The table, found without regard to case; nullptr when absent.
    const Table *find(const QString &name) const;
};

/// "HOR1".."HOR8" is serie("HOR", 1, 8); "D01".."D31" is serie("D", 1, 31, 2).
QStringList serie(const QString &prefix, int from, int to, int digits = 0, const QString &suffix = QString());

// ---- DDL -----------------------------------------------------------------

/// SQLite column definition ("\"Nom\" TEXT(50) COLLATE NOCASE").
QString columnDefinition(const Column &c);
QString createTableSql(const Table &t);
QString addColumnSql(const QString &table, const Column &c);

/// Creates the table and its indexes.
void createTable(Connection &c, const Table &t);
/// Adds one column to an existing table (never a COUNTER).
void addColumn(Connection &c, const QString &table, const Column &column);
/// Gives the named columns of the file's table their declared type or width
/// (SQLite cannot alter a column in place): the table is rebuilt in one
/// transaction with every row, its keys and its key counter; the file's other
/// columns keep their types; the declared indexes are made again. A column
/// that becomes YESNO reads NULL as 0.
void retypeColumns(Connection &c, const Table &declared, const QStringList &columns);
/// Creates the declared indexes that the file lacks.
void createIndexes(Connection &c, const Table &t);
/// Creates every table of the declaration, in one transaction.
void createSchema(Connection &c, const Schema &s);

// ---- Introspection -------------------------------------------------------

/// Names of the file's tables (SQLite's own excluded), as the file spells them.
QStringList tableNames(Connection &c);
/// The file's table, found without regard to case, with the Jet type and
/// width of every column; nothing when absent.
std::optional<Table> readTable(Connection &c, const QString &name);
Schema readSchema(Connection &c);

// ---- Comparison ----------------------------------------------------------

struct Difference {
    enum class Kind { MissingTable, MissingColumn, OtherType, OtherWidth };
    Kind kind;
    QString table;              // declared spelling
    Column expected;            // declared column (empty for MissingTable)
    std::optional<Column> found;

    /// French description: "table T_PRINT, colonne DETAIL1 : TEXT(100) au lieu de TEXT(255)".
    QString text() const;
};

/// What the file lacks or holds differently from the declaration, table by
/// table in declared order. Tables and columns the file has in excess are not
/// differences.
std::vector<Difference> compare(const Schema &declared, const Schema &actual);
/// The same for the declared tables named (all when empty).
std::vector<Difference> compare(Connection &c, const Schema &declared, const QStringList &tables = {});

} // namespace db
