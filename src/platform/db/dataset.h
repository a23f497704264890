#pragma once
// The cursor every window, engine and report works through. A Dataset runs
// one query (a table, or SQL text with parameters named ":name"), loads all
// its rows in memory and moves over them; it edits, appends and deletes rows
// of one table through the row's COUNTER key, which is the first column.
//
//   db::Dataset q(&conn);
//   q.setSql("select * from T_PRESCRIPTION where NOPATIENT = :nopat order by ORDRE");
//   q.setParam("nopat", 12);
//   q.Open();
//   for (q.First(); !q.Eof(); q.Next())
//       total += q.FieldByName("QTE1").asFloat();
//
// Moving the cursor or refreshing while a row is being edited posts it first.
// Failures throw DbError.

#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace db {

class Dataset;

/// Text of a stored value as Field::asString gives it for a column of that type.
QString textOf(const QVariant &v, JetType type);

/// One column of the current row (or of the row being edited).
class Field {
public:
    Field(Dataset *ds, int column) : m_ds(ds), m_column(column) {}

    const QString &name() const;
    int index() const { return m_column; }
    /// Jet type of the column in the edited table's declaration in the file
    /// (Unknown for a computed column).
    JetType jetType() const;
    const QVariant &value() const;
    bool isNull() const;

    /// NULL reads as "", 0, false or "not set" (0).
    /// asString of a FLOAT or CURRENCY column is the French text of the number
    /// ("0,25"); of a DATETIME column "dd/MM/yyyy", with " hh:nn:ss" when the
    /// time is not 0, and "" for 0 (not set).
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    /// Yes/No columns hold -1 (yes) or 0; any non-zero number is yes.
    bool asBoolean() const;
    rtl::TDateTime asDateTime() const;
    QByteArray asBytes() const;

    /// The row must be in Edit or Append; a bool is stored as -1/0, a QDate or
    /// QDateTime as a day count.
    void setValue(const QVariant &v) const;
    void clear() const { setValue(QVariant()); }

private:
    Dataset *m_ds;
    int m_column;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;   // the row's text only has to start with the value
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Row = QList<QVariant>;
    using Filter = std::function<bool(Dataset &)>;

    explicit Dataset(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection *c);
    Connection *connection() const { return m_conn; }

    /// "select * from <table>", edits go to that table.
    void setTable(const QString &table);
    /// Any query; edits go to the first table after FROM unless setUpdateTable says otherwise.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    void setUpdateTable(const QString &table) { m_updateTable = table; }
    const QString &updateTable() const { return m_updateTable; }

    // Parameters named in the text, by name (case ignored, ':' optional) or by
    // position of first appearance. Values stay set when the dataset is reopened.
    QStringList paramNames() const { return m_parsed.names; }
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);
    QVariant param(const QString &name) const;

    void Open();
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    State state() const { return m_state; }
    /// Runs the query again and stays on the same row (same key) when it still exists.
    void Refresh();

    // Cursor.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_visible.empty(); }
    int RecordCount() const { return int(m_visible.size()); }
    /// 1-based position of the current row; 0 when empty.
    int RecNo() const { return m_visible.empty() ? 0 : m_pos + 1; }
    void setRecNo(int recNo);
    /// Moves to the first row whose columns ("NOM;PRENOM" or one name) equal the values; false and no move otherwise.
    bool Locate(const QString &columns, const QVariantList &values, LocateOptions options = {});
    bool Locate(const QString &column, const QVariant &value, LocateOptions options = {})
    {
        return Locate(column, QVariantList{value}, options);
    }

    // Fields.
    Field FieldByName(const QString &name);
    /// Index of the column, found without regard to case; -1 when absent.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    Field field(int index);
    int fieldCount() const { return int(m_columns.size()); }
    const QStringList &fieldNames() const { return m_columns; }
    JetType fieldType(int index) const
    {
        return index >= 0 && index < int(m_types.size()) ? m_types[size_t(index)] : JetType::Unknown;
    }

    // Filter over the loaded rows: the function sees each row through the
    // dataset (FieldByName reads that row) and keeps it when it returns true.
    void setFilter(Filter f);
    void setFiltered(bool on);
    bool Filtered() const { return m_filtered; }

    // Editing through the COUNTER key (first column).
    void Edit();
    void Append();
    void Insert() { Append(); }
    /// Writes the row; after an Append the new key is in LastKey() and in the first column.
    void Post();
    void Cancel();
    /// Deletes the current row; the cursor stays at the same position (the next row).
    void Delete();
    bool Modified() const;
    qint64 LastKey() const { return m_lastKey; }

    /// Value of a column on a visible row, for grids (the edit buffer on the current row).
    const QVariant &valueAt(int visibleRow, int column) const;

    // Used by Field.
    const QVariant &currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &v);

signals:
    void aboutToReset();
    void reset();                         // opened, closed, refreshed, filtered
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);             // posted or cancelled
    void currentChanged(int row);         // the cursor moved (-1: no row)

private:
    void load();
    void rebuildVisible();
    void checkActive(const char *what) const;
    void checkBrowseMode();
    void moveTo(int pos);
    QVariant keyOfCurrent() const;
    void rereadRow(const QVariant &key, Row &row);
    QString detectTable() const;

    Connection *m_conn = nullptr;
    QString m_sql;
    QString m_updateTable;
    ParsedSql m_parsed;
    QVariantList m_params;

    State m_state = State::Inactive;
    QStringList m_columns;
    std::vector<JetType> m_types;        // per column, from the file's declaration of the edited table
    QHash<QString, int> m_index;         // lower-case name -> column
    std::vector<Row> m_rows;
    std::vector<int> m_visible;          // rows shown, in order (filter applied)
    int m_pos = 0;                       // index in m_visible
    bool m_eof = true;
    bool m_bof = true;

    Row m_buffer;                        // row being edited or appended
    std::vector<bool> m_changed;
    const Row *m_evalRow = nullptr;      // row seen by the filter function

    Filter m_filter;
    bool m_filtered = false;
    qint64 m_lastKey = 0;
};

} // namespace db
