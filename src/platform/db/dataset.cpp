/*
 * Runs a query once, keeps every row it returns in memory, and serves those rows through a cursor,
 * filters, field handles and row edits. Open and Refresh call load, which reads all rows through a
 * statement kept by the connection. They then build m_visible, the list of indexes into m_rows
 * that the cursor and views walk. A Field is only a dataset and a column number: each read goes
 * through currentValue, so it answers for the row a filter is testing, the edit buffer or the
 * cursor row. Edit and Append fill m_buffer. Post writes only the columns marked in m_changed,
 * taking the first column as the row's key, then reads the row back from the table.
 */
#include "platform/db/dataset.h"

#include "platform/rtl/format.h"
#include "platform/rtl/math.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace db {

namespace {
// Methods that return a const reference need a lasting object to refer to when there is no row; a
// temporary returned by reference would dangle.
const QVariant &nullValue()
{
    static const QVariant v;
    return v;
}

/// Restores the filter's row pointer even when the filter throws.
struct EvalGuard {
    // A reference to the dataset's own m_evalRow, so the destructor clears the member itself;
    // while it is set, currentValue answers from that row and not from the cursor.
    const Dataset::Row *&slot;
    ~EvalGuard() { slot = nullptr; }
};

// Byte arrays count as text, so a blob cell in Locate is compared as a string.
bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// A null wanted value matches a null cell or an empty text. If either side is text, both are
// compared as strings, with partialKey meaning a prefix. Otherwise both are compared as doubles. A
// wanted bool matches any nonzero cell: wanted true, cell 2 gives (2 != 0) == true, a match.
bool cellMatches(const QVariant &cell, const QVariant &wanted, const LocateOptions &o)
{
    const bool cellEmpty = cell.isNull() || (isText(cell) && cell.toString().isEmpty());
    if (wanted.isNull())
        return cellEmpty;
    if (isText(wanted) || isText(cell)) {
        const QString w = wanted.toString();
        if (cell.isNull())
            return w.isEmpty();
        const QString a = cell.toString();
        const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return o.partialKey ? a.startsWith(w, cs) : a.compare(w, cs) == 0;
    }
    if (cell.isNull())
        return false;
    if (wanted.typeId() == QMetaType::Bool)
        return (cell.toDouble() != 0) == wanted.toBool();
    // The wanted value goes through storedValue, the same conversion setCurrentValue applies
    // before it stores an edited value.
    return cell.toDouble() == storedValue(wanted).toDouble();
}
} // namespace

// ---- Field ---------------------------------------------------------------

const QString &Field::name() const { return m_ds->fieldNames().at(m_column); }
// May be the row a filter is testing or the edit buffer, not only the cursor row; see
// currentValue.
const QVariant &Field::value() const { return m_ds->currentValue(m_column); }
bool Field::isNull() const { return value().isNull(); }

JetType Field::jetType() const { return m_ds->fieldType(m_column); }

// The column's type decides the text for numbers: Float and Currency go through rtl::FloatToStr. A
// DateTime of 0 gives an empty text, and the time follows the date after one space only when
// rtl::timeOf is nonzero. Anything else is QVariant::toString.
QString textOf(const QVariant &v, JetType type)
{
    if (v.isNull())
        return QString();
    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::Int;
    if (number && (type == JetType::Float || type == JetType::Currency))
        return rtl::FloatToStr(v.toDouble());
    if (number && type == JetType::DateTime) {
        const double d = v.toDouble();
        if (d == 0)
            return QString();
        QString text = rtl::DateToStr(d);
        if (rtl::timeOf(d) != 0)
            text += QLatin1Char(' ') + rtl::TimeToStr(d);
        return text;
    }
    return v.toString();
}

QString Field::asString() const { return textOf(value(), jetType()); }

// Null gives 0 and a double is rounded. A text such as "2.5" fails toLongLong, then is read as a
// double and rounded. An unreadable or non-finite value gives 0.
qint64 Field::asLargeInt() const
{
    const QVariant &v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return rtl::Round(v.toDouble());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? rtl::Round(d) : 0;
}

int Field::asInteger() const { return int(asLargeInt()); }

double Field::asFloat() const
{
    const QVariant &v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// Text is trimmed, so " TRUE " is true. Any other text counts only as a nonzero number: "1" is
// true, while "0", "false" and "" are false.
bool Field::asBoolean() const
{
    const QVariant &v = value();
    if (v.isNull())
        return false;
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toDouble() != 0;
}

// A date is read as the same number asFloat gives; null is 0.
rtl::TDateTime Field::asDateTime() const { return asFloat(); }

QByteArray Field::asBytes() const
{
    const QVariant &v = value();
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// Throws unless the dataset is in Edit or Insert.
void Field::setValue(const QVariant &v) const { m_ds->setCurrentValue(m_column, v); }

// ---- Dataset -------------------------------------------------------------

Dataset::Dataset(Connection *connection, QObject *parent) : QObject(parent), m_conn(connection) {}

Dataset::~Dataset() = default;

// Closes first, so rows read through one connection never stay open beside another.
void Dataset::setConnection(Connection *c)
{
    if (Active())
        Close();
    m_conn = c;
}

// Overrides what setSql detected: the regex takes only plain identifiers, so a table name with
// other characters is kept exactly as given here.
void Dataset::setTable(const QString &table)
{
    setSql(QStringLiteral("SELECT * FROM ") + quoteName(table));
    m_updateTable = table;
}

// Values of parameters that keep their name survive. With old names a, b holding 1, 2 and new
// names b, c, m_params becomes [2, null].
void Dataset::setSql(const QString &sql)
{
    if (Active())
        Close();
    const ParsedSql old = m_parsed;
    const QVariantList oldValues = m_params;
    m_sql = sql;
    m_parsed = parseSql(sql);
    m_params = QVariantList(m_parsed.names.size());
    // Values of parameters that keep their name are kept.
    for (int i = 0; i < old.names.size(); ++i) {
        const int j = m_parsed.indexOf(old.names.at(i));
        if (j >= 0 && i < oldValues.size())
            m_params[j] = oldValues.at(i);
    }
    // The first FROM in the text decides the table that Post and Delete write to.
    m_updateTable = detectTable();
}

QString Dataset::detectTable() const
{
    // A word "from", spaces, an optional opening quote, bracket or backtick, then an identifier:
    // "select * from [Patients] where ..." gives Patients.
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+[\"\\[`]?([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(m_parsed.text);
    return m.hasMatch() ? m.captured(1) : QString();
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    const int i = m_parsed.indexOf(name);
    if (i < 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Paramètre inconnu : %1").arg(name), m_sql);
    m_params[i] = value;
}

void Dataset::setParam(int index, const QVariant &value)
{
    if (index < 0 || index >= m_params.size())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Paramètre inconnu : n° %1").arg(index), m_sql);
    m_params[index] = value;
}

QVariant Dataset::param(const QString &name) const
{
    const int i = m_parsed.indexOf(name);
    return i < 0 ? QVariant() : m_params.at(i);
}

// Every cursor, field and edit call begins here, so a closed dataset throws Usage rather than
// reading empty lists.
void Dataset::checkActive(const char *what) const
{
    if (!Active())
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Opération impossible sur un jeu de données fermé (%1).").arg(QLatin1String(what)),
                      m_sql);
}

// Everything is built in locals and assigned to the members only at the end, so a throw partway
// leaves the members as they were for the caller to clear.
void Dataset::load()
{
    if (!m_conn)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Aucune connexion pour ce jeu de données."), m_sql);
    // The same texts are read again and again (a patient's lines, sheet after
    // sheet): their statements and the table's description are kept by the
    // connection while the file's schema stays the same.
    m_conn->followSchema();
    const std::shared_ptr<Statement> st = m_conn->statement(m_sql);
    struct Fin {
        Statement &s;
        ~Fin() { s.finish(); }   // never left holding the file's read lock
    } fin{*st};
    QSqlQuery &q = st->start(m_params);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QStringList columns;
    QHash<QString, int> index;
    columns.reserve(n);
    for (int i = 0; i < n; ++i)
        columns << rec.fieldName(i);
    // When two columns share a name (a join), the first one answers.
    for (int i = n - 1; i >= 0; --i)
        index.insert(columns.at(i).toLower(), i);
    std::vector<Row> rows;
    while (q.next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(q.value(i));
        rows.push_back(std::move(r));
    }
    // A read that stopped on a damaged page is not the end of the rows: the
    // cursor would list a part of them as if it were the whole.
    m_conn->checkRead(q, m_parsed.text);
    // Released as soon as the rows are read, before the table description is fetched; the guard
    // covers the paths that throw before this point.
    st->finish();
    // A column not found in the described table, such as a computed expression, keeps Unknown, and
    // textOf then shows it with toString.
    std::vector<JetType> types(size_t(n), JetType::Unknown);
    if (!m_updateTable.isEmpty()) {
        if (const std::shared_ptr<const Table> t = m_conn->describedTable(m_updateTable))
            for (int i = 0; i < n; ++i) {
                // "select *" lists the table's columns in its own order.
                const Column *c = i < int(t->columns.size())
                        && t->columns[size_t(i)].name.compare(columns.at(i), Qt::CaseInsensitive) == 0
                    ? &t->columns[size_t(i)]
                    : t->column(columns.at(i));
                if (c)
                    types[size_t(i)] = c->type;
            }
    }
    m_types = std::move(types);
    m_columns = std::move(columns);
    m_index = std::move(index);
    m_rows = std::move(rows);
}

// With a filter active, the filter is called once per stored row, with m_evalRow pointing at that
// row, so the Fields it reads answer for the candidate. Without a filter, every row is visible in
// stored order.
void Dataset::rebuildVisible()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    if (m_filtered && m_filter) {
        EvalGuard g{m_evalRow};
        for (int i = 0; i < int(m_rows.size()); ++i) {
            m_evalRow = &m_rows[i];
            if (m_filter(*this))
                m_visible.push_back(i);
        }
    } else {
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_visible.push_back(i);
    }
}

// The failure path still emits reset, so listeners that saw aboutToReset are not left waiting; the
// state stays Inactive. On success the cursor is on the first visible row, and currentChanged
// reports -1 when there is none.
void Dataset::Open()
{
    if (Active())
        return;
    emit aboutToReset();
    try {
        load();
    } catch (...) {
        m_rows.clear();
        m_visible.clear();
        emit reset();
        throw;
    }
    m_state = State::Browse;
    rebuildVisible();
    m_pos = 0;
    m_bof = true;
    m_eof = m_visible.empty();
    emit reset();
    emit currentChanged(m_visible.empty() ? -1 : 0);
}

// A pending edit or insert is dropped, not posted.
void Dataset::Close()
{
    if (!Active())
        return;
    emit aboutToReset();
    m_state = State::Inactive;
    m_buffer.clear();
    m_changed.clear();
    m_rows.clear();
    m_visible.clear();
    m_pos = 0;
    m_eof = m_bof = true;
    emit reset();
}

// The first column serves as the row key for Refresh, Post and Delete; it is null when there is no
// row.
QVariant Dataset::keyOfCurrent() const
{
    if (m_visible.empty() || m_columns.isEmpty())
        return QVariant();
    return m_rows[m_visible[m_pos]].at(0);
}

// After the reload, the cursor goes back to the row with the same key, or else stays at the same
// position within range. Old position 7, key gone, 5 rows: min(7, 4) gives 4; with no rows, -1
// becomes 0. If the reload fails, the dataset ends inactive.
void Dataset::Refresh()
{
    checkActive("Refresh");
    checkBrowseMode();
    const QVariant key = keyOfCurrent();
    const int oldPos = m_pos;
    emit aboutToReset();
    try {
        load();
    } catch (...) {
        m_state = State::Inactive;
        m_rows.clear();
        m_visible.clear();
        emit reset();
        throw;
    }
    rebuildVisible();
    int pos = -1;
    if (!key.isNull()) {
        for (int i = 0; i < int(m_visible.size()); ++i)
            if (m_rows[m_visible[i]].at(0) == key) {
                pos = i;
                break;
            }
    }
    if (pos < 0)
        pos = qMin(oldPos, int(m_visible.size()) - 1);
    m_pos = qMax(pos, 0);
    m_bof = m_pos == 0;
    m_eof = m_visible.empty();
    emit reset();
    emit currentChanged(m_visible.empty() ? -1 : m_pos);
}

// ---- Cursor ----------------------------------------------------------------

void Dataset::checkBrowseMode()
{
    // Called before any move, so a pending change is written (and may throw, leaving the cursor
    // where it was) or dropped when nothing changed.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (Modified())
            Post();
        else
            Cancel();
    }
}

// Emits only on a real move; callers set the BOF and EOF flags themselves.
void Dataset::moveTo(int pos)
{
    if (pos != m_pos) {
        m_pos = pos;
        emit currentChanged(pos);
    }
}

void Dataset::First()
{
    checkActive("First");
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = m_visible.empty();
}

// EOF is set at once here, whereas Next sets it only when there is no further row to move to.
void Dataset::Last()
{
    checkActive("Last");
    checkBrowseMode();
    moveTo(qMax(0, int(m_visible.size()) - 1));
    m_eof = true;
    m_bof = m_visible.empty();
}

// On the last row the cursor stays put and only m_eof is set, so a loop that reads, then calls
// Next until the flag is set, sees each row once.
void Dataset::Next()
{
    checkActive("Next");
    checkBrowseMode();
    if (m_pos + 1 < int(m_visible.size())) {
        moveTo(m_pos + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::Prior()
{
    checkActive("Prior");
    checkBrowseMode();
    if (m_pos > 0 && !m_visible.empty()) {
        moveTo(m_pos - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// 1-based and clamped: 0 goes to the first row, and 99 on 5 rows goes to the fifth.
void Dataset::setRecNo(int recNo)
{
    checkActive("RecNo");
    checkBrowseMode();
    if (m_visible.empty())
        return;
    moveTo(qBound(1, recNo, int(m_visible.size())) - 1);
    m_bof = m_eof = false;
}

// Names are split on ';' and trimmed, with one value per name. The search starts at the first
// visible row, not at the cursor, and the cursor stays where it was when nothing matches.
bool Dataset::Locate(const QString &columns, const QVariantList &values, LocateOptions options)
{
    checkActive("Locate");
    checkBrowseMode();
    const QStringList names = columns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Recherche : %1 colonnes pour %2 valeurs.").arg(names.size()).arg(values.size()),
                      m_sql);
    std::vector<int> cols;
    for (const QString &n : names) {
        const int c = fieldIndex(n.trimmed());
        if (c < 0)
            throw DbError(DbError::Kind::Usage, QStringLiteral("Le champ %1 n'existe pas.").arg(n.trimmed()), m_sql);
        cols.push_back(c);
    }
    for (int i = 0; i < int(m_visible.size()); ++i) {
        const Row &r = m_rows[m_visible[i]];
        bool ok = true;
        for (size_t k = 0; k < cols.size() && ok; ++k)
            ok = cellMatches(r.at(cols[k]), values.at(int(k)), options);
        if (ok) {
            moveTo(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---- Fields ----------------------------------------------------------------

int Dataset::fieldIndex(const QString &name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.constEnd() ? -1 : it.value();
}

Field Dataset::FieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Le champ %1 n'existe pas.").arg(name), m_sql);
    return Field(this, i);
}

Field Dataset::field(int index)
{
    if (index < 0 || index >= m_columns.size())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Le champ n° %1 n'existe pas.").arg(index), m_sql);
    return Field(this, index);
}

// The filter's candidate row comes first, then the edit or insert buffer, then the cursor row;
// without rows the shared null value is returned.
const QVariant &Dataset::currentValue(int column) const
{
    if (m_evalRow)
        return m_evalRow->at(column);
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.at(column);
    if (m_visible.empty())
        return nullValue();
    return m_rows[m_visible[m_pos]].at(column);
}

// For views, the buffer shows only for a row being edited; an appended row is not in m_visible
// until Post.
const QVariant &Dataset::valueAt(int visibleRow, int column) const
{
    if (visibleRow < 0 || visibleRow >= int(m_visible.size()) || column < 0 || column >= m_columns.size())
        return nullValue();
    if (m_state == State::Edit && visibleRow == m_pos)
        return m_buffer.at(column);
    return m_rows[m_visible[visibleRow]].at(column);
}

void Dataset::setCurrentValue(int column, const QVariant &v)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Le champ %1 ne peut être modifié : la ligne n'est pas en modification.")
                          .arg(m_columns.value(column)),
                      m_sql);
    // Marking the column is what makes Post write it; an insert emits no rowChanged because its
    // row is not yet listed.
    m_buffer[column] = storedValue(v);
    m_changed[column] = true;
    if (m_state == State::Edit)
        emit rowChanged(m_pos);
}

// m_filtered is cleared first because setFiltered does nothing when the flag is unchanged; this
// forces the new filter to be applied.
void Dataset::setFilter(Filter f)
{
    m_filter = std::move(f);
    if (m_filtered && Active()) {
        m_filtered = false;
        setFiltered(true);
    }
}

// Any pending edit is settled first, and the cursor returns to the first visible row.
void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (!Active())
        return;
    checkBrowseMode();
    emit aboutToReset();
    rebuildVisible();
    m_pos = 0;
    m_bof = true;
    m_eof = m_visible.empty();
    emit reset();
    emit currentChanged(m_visible.empty() ? -1 : 0);
}

// ---- Editing -----------------------------------------------------------------

bool Dataset::Modified() const
{
    for (bool c : m_changed)
        if (c)
            return true;
    return false;
}

// A second Edit keeps the changes made so far; the buffer starts as a copy of the cursor row.
void Dataset::Edit()
{
    checkActive("Edit");
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_visible.empty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Aucune ligne à modifier."), m_sql);
    m_buffer = m_rows[m_visible[m_pos]];
    m_changed.assign(m_columns.size(), false);
    m_state = State::Edit;
}

// The buffer starts as one null per column, and the row joins the lists only when posted.
void Dataset::Append()
{
    checkActive("Append");
    checkBrowseMode();
    m_buffer = Row(m_columns.size());
    m_changed.assign(m_columns.size(), false);
    m_state = State::Insert;
}

// Values the table itself sets, such as defaults or converted types, replace those of the buffer;
// result columns the dataset lacks are skipped.
void Dataset::rereadRow(const QVariant &key, Row &row)
{
    const QSqlRecord rec = m_conn->statement(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                                 .arg(quoteName(m_updateTable), quoteName(m_columns.at(0))))
                               ->firstRecord({key});
    for (int i = 0; i < rec.count(); ++i) {
        const int c = fieldIndex(rec.fieldName(i));
        if (c >= 0)
            row[c] = rec.value(i);
    }
}

void Dataset::Post()
{
    checkActive("Post");
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_updateTable.isEmpty() || m_columns.isEmpty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Ce jeu de données ne peut pas être modifié."), m_sql);

    QStringList names;
    QVariantList values;
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_changed[i]) {
            names << quoteName(m_columns.at(i));
            values << m_buffer.at(i);
        }

    // Only marked columns are named, with as many "?" as names; an insert with nothing marked uses
    // DEFAULT VALUES. The new row goes at the end of the visible list whatever the filter, and its
    // key comes from lastInsertId.
    if (m_state == State::Insert) {
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_updateTable))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteName(m_updateTable), names.join(QStringLiteral(", ")),
                       QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        m_conn->exec(sql, values);
        const qint64 key = m_conn->lastInsertId();
        Row row = m_buffer;
        row[0] = key;
        rereadRow(key, row);
        m_lastKey = key;
        const int at = int(m_visible.size());
        emit rowAboutToBeInserted(at);
        m_rows.push_back(std::move(row));
        m_visible.push_back(int(m_rows.size()) - 1);
        m_state = State::Browse;
        m_buffer.clear();
        m_changed.clear();
        m_pos = at;
        m_bof = m_eof = false;
        emit rowInserted(at);
        emit currentChanged(at);
        return;
    }

    // With nothing marked, no UPDATE is run and the row is not reread. The key is appended last,
    // to fill the WHERE placeholder after the SET values.
    const QVariant key = keyOfCurrent();
    if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        values << key;
        const int n = m_conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                       .arg(quoteName(m_updateTable), sets.join(QStringLiteral(", ")),
                                            quoteName(m_columns.at(0))),
                                   values);
        // The throw comes before the state changes, so the edit and its buffer remain for another
        // try or Cancel.
        if (n == 0)
            throw DbError(DbError::Kind::RowGone,
                          QStringLiteral("La ligne à enregistrer n'existe plus dans la table %1.").arg(m_updateTable),
                          m_sql);
        Row &row = m_rows[m_visible[m_pos]];
        row = m_buffer;
        // If the key column itself was edited, the row is read back under its new key.
        rereadRow(m_changed[0] ? m_buffer.at(0) : key, row);
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
    emit rowChanged(m_pos);
}

void Dataset::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Cancelling an insert emits nothing, since its row was never listed.
    const bool wasEdit = m_state == State::Edit;
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
    if (wasEdit)
        emit rowChanged(m_pos);
}

void Dataset::Delete()
{
    checkActive("Delete");
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (m_visible.empty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Aucune ligne à supprimer."), m_sql);
    if (m_updateTable.isEmpty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Ce jeu de données ne peut pas être modifié."), m_sql);
    // A pending edit of the row is dropped, not posted, before the row is deleted.
    Cancel();
    const QVariant key = keyOfCurrent();
    m_conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteName(m_updateTable), quoteName(m_columns.at(0))),
                 {key});
    const int at = m_pos;
    const int rowIndex = m_visible[at];
    emit rowAboutToBeRemoved(at);
    m_rows.erase(m_rows.begin() + rowIndex);
    m_visible.erase(m_visible.begin() + at);
    // Erasing from m_rows shifts later indexes down by one: visible [0, 2, 5] minus row 2 becomes
    // [0, 4].
    for (int &v : m_visible)
        if (v > rowIndex)
            --v;
    // The cursor keeps its position, which now holds the next row, or moves back to the last row
    // when the removed one was last.
    if (m_pos >= int(m_visible.size()))
        m_pos = qMax(0, int(m_visible.size()) - 1);
    m_bof = m_pos == 0;
    m_eof = m_visible.empty();
    emit rowRemoved(at);
    emit currentChanged(m_visible.empty() ? -1 : m_pos);
}

} // namespace db
