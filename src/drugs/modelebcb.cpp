/*
 * Grid model over a T_BCB query that changes how three kinds of column are shown. Code and label
 * columns are decoded, and the label is replaced by COMMENTAIRE when that is set. The photo blob
 * SURPRISE180 is shown as a scaled picture cached per row key. FAVORIS shows a drawn star. Every
 * other column goes to the base DatasetModel unchanged.
 */
#include "drugs/modelebcb.h"

#include "data/bcb.h"
#include "data/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

ModeleBcb::ModeleBcb(db::Dataset *dataset, QObject *parent) : db::DatasetModel(dataset, parent)
{
    // Any reset or row change empties the photo cache, so an edited or reloaded photo is decoded
    // again instead of showing the stale one.
    connect(dataset, &db::Dataset::reset, this, [this] { m_photos.clear(); });
    connect(dataset, &db::Dataset::rowChanged, this, [this] { m_photos.clear(); });
}

QPixmap ModeleBcb::Etoile()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath chemin;
    // Ten vertices with radii alternating 7.5 and 3.2, starting straight up at angle −π/2 and
    // stepping 36°. This gives a five-pointed star centred at (8, 8.5) that fits inside the
    // 16-pixel square.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? 7.5 : 3.2;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        i == 0 ? chemin.moveTo(pt) : chemin.lineTo(pt);
    }
    chemin.closeSubpath();
    g.setPen(QPen(QColor(176, 120, 0), 1));
    g.setBrush(QColor(255, 200, 0));
    g.drawPath(chemin);
    return p;
}

QVariant ModeleBcb::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int f = fieldIndex(index.column());
    if (f < 0)
        return {};
    db::Dataset *ds = dataset();
    const QString champ = ds->fieldNames().at(f).toUpper();
    const QVariant &v = ds->valueAt(index.row(), f);

    if (champ == QLatin1String("CODECIP") || champ == QLatin1String("CODECIP13")
        || champ == QLatin1String("LIBELLEMEDOC")) {
        // Decoded text is offered only for display. Edit and other roles get nothing, so these
        // encoded fields are never shown raw.
        if (role != Qt::DisplayRole)
            return {};
        if (champ == QLatin1String("LIBELLEMEDOC") && !libelleBrut) {
            const int c = ds->fieldIndex(QStringLiteral("COMMENTAIRE"));
            if (c >= 0) {
                const QString commentaire = ds->valueAt(index.row(), c).toString();
                if (!commentaire.isEmpty())
                    return commentaire;
            }
        }
        return DecodeBcb(v.toString());
    }
    if (champ == QLatin1String("SURPRISE180")) {
        if (role != Qt::DecorationRole)
            return {};
        const QByteArray octets = v.toByteArray();
        if (octets.isEmpty())
            return {};
        // The cache key is the row's first column, so every row needs a distinct value there.
        const qint64 cle = ds->valueAt(index.row(), 0).toLongLong();
        auto it = m_photos.find(cle);
        if (it == m_photos.end()) {
            QImage image;
            ChargeJpegChamp(octets, image);
            QPixmap p;
            if (!image.isNull())
                p = QPixmap::fromImage(image.scaled(64, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // A photo that fails to decode is cached as a null pixmap, so it is not decoded again
            // on each repaint and shows no decoration.
            it = m_photos.insert(cle, p);
        }
        return it->isNull() ? QVariant() : QVariant(*it);
    }
    if (champ == QLatin1String("FAVORIS")) {
        // The star of the favourites; nothing for the others.
        if (role == Qt::DecorationRole && !v.isNull() && v.toDouble() != 0)
            return Etoile();
        return {};
    }
    return db::DatasetModel::data(index, role);
}
