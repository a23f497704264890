#pragma once
// Grid model over a query on the reference drug table: the codes and labels,
// stored scrambled, are shown decoded; the display label is the pharmacy's
// substitution label when it gave one; photos are drawn as pictures and
// favourites get a star.

#include "platform/db/datasetmodel.h"

#include <QHash>
#include <QPixmap>

class ModeleBcb : public db::DatasetModel {
    Q_OBJECT
public:
    /// Columns whose field is one of these are shown decoded; "LIBELLEMEDOC"
    /// shows COMMENTAIRE when it is not empty (unless `libelleBrut`).
    explicit ModeleBcb(db::Dataset *dataset, QObject *parent = nullptr);

    /// LIBELLEMEDOC shown as stored in the table, decoded, never replaced.
    bool libelleBrut = false;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /// The 16 × 16 star of the favourites.
    static QPixmap Etoile();

private:
    mutable QHash<qint64, QPixmap> m_photos;   // decoded photos by row key
};
