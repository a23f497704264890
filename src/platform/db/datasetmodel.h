#pragma once
// A read-only table model over a Dataset, for the grids: one grid row per
// visible row of the dataset, the columns chosen by the grid. The model
// follows the dataset's opening, refresh, filter, posts, appends and deletes.

#include "platform/db/dataset.h"

#include <QAbstractTableModel>

#include <vector>

namespace db {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind {
        Auto,       // by the column's Jet type: check box for YESNO, numbers right-aligned, dates as text
        Text,       // the value as text
        Number,     // a real with a decimal comma, no useless zeros
        Date,       // day count shown "dd/MM/yyyy", 0 shown empty
        DateTime,   // "dd/MM/yyyy hh:mm"
        Time,       // "hh:mm"
        Check,      // a Yes/No column shown as a check box
    };
    struct Column {
        Column(QString f = {}, QString c = {}, Kind k = Kind::Auto, QString m = {})
            : field(std::move(f)), caption(std::move(c)), kind(k), mask(std::move(m))
        {
        }
        QString field;
        QString caption;
        Kind kind = Kind::Auto;
        QString mask;   // numbers: a display mask ("##0.##"); empty: no useless zeros
    };

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    /// The grid's columns; without a call, every field of the dataset, by its type.
    void setColumns(std::vector<Column> columns);
    void addColumn(const QString &field, const QString &caption, Kind kind = Kind::Auto);
    const std::vector<Column> &columns() const { return m_columns; }

    Dataset *dataset() const { return m_ds; }
    /// Dataset column shown in a grid column; -1 when the field is absent.
    int fieldIndex(int column) const;
    /// Moves the dataset to a grid row.
    void moveTo(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Display text of a value in a column kind.
    static QString display(const QVariant &v, Kind kind, const QString &mask = {});

private:
    Dataset *m_ds;
    std::vector<Column> m_columns;
    bool m_allFields = true;
};

} // namespace db
