/*
 * Adapts a Dataset to Qt's table model. Each grid row is one visible row of the dataset, read
 * through valueAt, and each grid column is either a dataset field in its own order (until columns
 * are set) or one entry of the chosen Column list, resolved by name. The constructor turns the
 * dataset's paired signals into the matching begin/end model calls, so views follow opening,
 * refresh, filtering, appends and deletes without polling. A cell's text, check state and
 * alignment come from its column kind, and an Auto kind is refined from the field's Jet type.
 */
#include "platform/db/datasetmodel.h"

#include "platform/rtl/format.h"

#include "platform/rtl/datetime.h"

namespace db {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    connect(m_ds, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_ds, &Dataset::reset, this, [this] { endResetModel(); });
    connect(m_ds, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_ds, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    // Repaints the whole row after a post or cancel; with no columns there is no valid last index,
    // so nothing is emitted.
    connect(m_ds, &Dataset::rowChanged, this, [this](int row) {
        if (columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setColumns(std::vector<Column> columns)
{
    // Switching to an explicit list changes the column set, so views must be reset rather than
    // just repainted.
    beginResetModel();
    m_columns = std::move(columns);
    m_allFields = false;
    endResetModel();
}

void DatasetModel::addColumn(const QString &field, const QString &caption, Kind kind)
{
    beginResetModel();
    // The first addColumn leaves all-fields mode and appends to whatever setColumns left, which is
    // empty by default.
    m_allFields = false;
    m_columns.push_back({field, caption, kind});
    endResetModel();
}

int DatasetModel::fieldIndex(int column) const
{
    if (m_allFields)
        return column < m_ds->fieldCount() ? column : -1;
    if (column < 0 || column >= int(m_columns.size()))
        return -1;
    // Looked up by name on every call, so a listed field that the current query lacks gives -1 and
    // its cells stay empty.
    return m_ds->fieldIndex(m_columns[column].field);
}

void DatasetModel::moveTo(int row)
{
    // Grid rows count from 0 and RecNo from 1: grid row 0 is record 1. Nothing happens while the
    // dataset is closed.
    if (m_ds->Active())
        m_ds->setRecNo(row + 1);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A closed dataset shows no rows; the model is flat, so a valid parent has no children.
    return parent.isValid() || !m_ds->Active() ? 0 : m_ds->RecordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_allFields ? m_ds->fieldCount() : int(m_columns.size());
}

QString DatasetModel::display(const QVariant &v, Kind kind, const QString &mask)
{
    if (v.isNull())
        return QString();
    switch (kind) {
    case Kind::Auto:
    case Kind::Text:
        return v.toString();
    case Kind::Number: {
        if (!mask.isEmpty())
            return rtl::FormatFloat(mask, v.toDouble());
        // Without a mask: six decimals, then trailing zeros and a bare point dropped, then a
        // decimal comma. 2.5 gives "2.500000", then "2.5", then "2,5"; 3.0 gives "3".
        QString s = QString::number(v.toDouble(), 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // Values are day counts; 0 means not set and shows empty. Time has no such case and shows a 0
    // value.
    case Kind::Date:
        return v.toDouble() == 0 ? QString() : rtl::toDate(v.toDouble()).toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::DateTime:
        return v.toDouble() == 0 ? QString()
                                 : rtl::toDateTime(v.toDouble()).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case Kind::Time:
        return rtl::toTime(v.toDouble()).toString(QStringLiteral("hh:mm"));
    // A check column has no text; its state is given through CheckStateRole in data.
    case Kind::Check:
        return QString();
    }
    return QString();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int f = fieldIndex(index.column());
    if (f < 0)
        return {};
    // Auto becomes a check box for YESNO and a right-aligned number for the numeric types; any
    // other type stays Auto and is shown through textOf.
    Kind kind = m_allFields ? Kind::Auto : m_columns[index.column()].kind;
    const JetType type = m_ds->fieldType(f);
    if (kind == Kind::Auto) {
        if (type == JetType::YesNo)
            kind = Kind::Check;
        else if (type == JetType::Float || type == JetType::Currency || type == JetType::Integer
                 || type == JetType::SmallInt || type == JetType::Word || type == JetType::Counter)
            kind = Kind::Number;
    }
    // On the current row this is the edit buffer, so a row being edited shows its values before
    // they are posted.
    const QVariant &v = m_ds->valueAt(index.row(), f);
    switch (role) {
    case Qt::DisplayRole:
        return kind == Kind::Auto ? textOf(v, type)
                                  : display(v, kind, m_allFields ? QString() : m_columns[index.column()].mask);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        // Any non-zero value is checked, as asBoolean reads -1 or any other non-zero number as
        // yes; NULL is unchecked.
        if (kind == Kind::Check)
            return (!v.isNull() && v.toDouble() != 0) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (kind == Kind::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (kind == Kind::Check)
            return int(Qt::AlignCenter);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // QStringList::value gives an empty string for a section out of range.
    if (m_allFields)
        return m_ds->fieldNames().value(section);
    if (section < 0 || section >= int(m_columns.size()))
        return {};
    return m_columns[section].caption;
}

} // namespace db
