/*
 * Rewrites SQL with named parameters into positional "?" form, and prepares values and identifiers
 * for that SQL. parseSql walks the text once, copying quoted texts, quoted names and comments as
 * they are. It replaces each ":name" or bare "?" by "?" and records in places which entry of names
 * fills it. ParsedSql::indexOf serves twice: during parsing it merges repeated names, and
 * afterwards it finds a parameter's slot. storedValue and quoteName stand apart from the parser.
 */
#include "platform/db/sqltext.h"

#include "platform/rtl/datetime.h"

namespace db {

int ParsedSql::indexOf(const QString &name) const
{
    // A leading ':' is stripped so callers can pass ":nopat" or "nopat" alike.
    const QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

static bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Example: "select :a, :A, ?" gives text "select ?, ?, ?", names ["a", "?1"] and places [0, 0, 1],
// because ":A" matches "a" without regard to case.
ParsedSql parseSql(const QString &sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    int unnamed = 0;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Quoted text or quoted names: copied as they are.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // Square brackets close with ']' and take no doubling; the three quote characters
            // close with themselves.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;   // doubled quote inside the quoted text
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated quote leaves j at n, so the rest of the text is copied unchanged and
            // no parameter is found in it.
            j = qMin(j + 1, n);
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // The check on the previous character keeps a "::" cast such as "x::int" as text: the
        // first ':' is followed by ':', and the second is preceded by one.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int idx = out.indexOf(name);
            if (idx < 0) {
                out.names.append(name);
                idx = int(out.names.size()) - 1;
            }
            out.places.push_back(idx);
            out.text += QLatin1Char('?');
            i = j;
            continue;
        }
        if (c == QLatin1Char('?')) {
            // Bare "?" parameters are never merged; each gets its own name in order, "?1", "?2"...
            out.names.append(QStringLiteral("?%1").arg(++unnamed));
            out.places.push_back(int(out.names.size()) - 1);
            out.text += QLatin1Char('?');
            ++i;
            continue;
        }
        out.text += c;
        ++i;
    }
    return out;
}

QVariant storedValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        // A null bool stays null; otherwise yes is stored as -1, matching YESNO columns.
        return v.isNull() ? QVariant() : QVariant(v.toBool() ? -1 : 0);
    case QMetaType::QDate:
        // An invalid date is written as day count 0.0 rather than NULL.
        return v.toDate().isValid() ? QVariant(rtl::fromDate(v.toDate())) : QVariant(0.0);
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(rtl::fromDateTime(v.toDateTime())) : QVariant(0.0);
    case QMetaType::QTime:
        return v.toTime().isValid() ? QVariant(rtl::fromTime(v.toTime())) : QVariant(0.0);
    case QMetaType::Float:
        return QVariant(double(v.toFloat()));
    default:
        return v;
    }
}

QString quoteName(const QString &name)
{
    QString q = name;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace db
