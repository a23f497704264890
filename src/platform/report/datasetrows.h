#pragma once
// A dataset of the data layer as the rows of a detail band: the band walks
// the dataset's cursor from its first row.

#include "platform/report/rows.h"

namespace db { class Dataset; }

namespace report {

class DatasetRows : public ReportRows {
public:
    explicit DatasetRows(db::Dataset &dataset) : m_ds(dataset) {}
    db::Dataset &dataset() const { return m_ds; }

    void first() override;
    void next() override;
    /// True past the last row, and for a closed dataset.
    bool eof() const override;
    /// The field's value; an invalid QVariant for a field the dataset lacks.
    QVariant value(const QString &field) const override;

private:
    db::Dataset &m_ds;
};

} // namespace report
