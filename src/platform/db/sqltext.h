#pragma once
// Parameters named in SQL text (":nopat"). The text is rewritten with one "?"
// per occurrence; a name used twice takes the same value at both places. A
// plain "?" in the text is a parameter of its own. Quoted texts, quoted
// names and comments are left alone.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {

struct ParsedSql {
    QString text;              // the statement with "?" in place of each parameter
    QStringList names;         // distinct parameters in order of first use ("?" ones are named "?1", "?2"...)
    std::vector<int> places;    // for each "?" of text, the index of its parameter in names

    /// Index of a parameter, found without regard to case (a leading ':' is allowed); -1 when absent.
    int indexOf(const QString &name) const;
};

ParsedSql parseSql(const QString &sql);

/// The value as it is written to the file: true/false become -1/0, dates and
/// date-times become day counts, anything else is unchanged.
QVariant storedValue(const QVariant &v);

/// An identifier quoted for SQL text ("T_PATIENT"). Only names declared by the
/// program go through here, never text typed by a user or read from a file.
QString quoteName(const QString &name);

} // namespace db
