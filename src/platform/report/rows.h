#pragma once
// What a detail band walks through: any cursor of rows with named fields.
// The data layer adapts its datasets to this; in-memory tables of the print
// windows use ListRows.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

namespace report {

class ReportRows {
public:
    virtual ~ReportRows() = default;
    /// Moves to the first row (eof() at once when there is none).
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    /// Value of a field of the current row; an invalid QVariant when unknown.
    virtual QVariant value(const QString &field) const = 0;
};

/// Rows held in memory, field names compared without regard to case.
class ListRows : public ReportRows {
public:
    ListRows() = default;
    explicit ListRows(std::vector<QVariantMap> rows);
    void append(const QVariantMap &row);
    void clear();
    int size() const { return int(m_rows.size()); }
    /// Current position (0-based), size() once past the end.
    int position() const { return m_pos; }

    void first() override { m_pos = 0; }
    void next() override { if (m_pos < size()) ++m_pos; }
    bool eof() const override { return m_pos >= size(); }
    QVariant value(const QString &field) const override;
private:
    std::vector<QVariantMap> m_rows;
    int m_pos = 0;
};

} // namespace report
