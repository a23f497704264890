/*
 * Lets a report band walk a db::Dataset; a closed dataset reads as empty.
 */
#include "platform/report/datasetrows.h"

#include "platform/db/dataset.h"

namespace report {

void DatasetRows::first()
{
    if (m_ds.Active())
        m_ds.First();
}

void DatasetRows::next()
{
    if (m_ds.Active())
        m_ds.Next();
}

bool DatasetRows::eof() const { return !m_ds.Active() || m_ds.Eof(); }

QVariant DatasetRows::value(const QString &field) const
{
    // Past the end or for a missing field: invalid QVariant.
    if (eof() || !m_ds.hasField(field))
        return {};
    return m_ds.FieldByName(field).value();
}

} // namespace report
