/*
 * Draws the two report marks on a white 96-pixel square. Each function paints a fresh antialiased
 * canvas and returns it by value, so no drawing state is shared between calls.
 */
#include "reports/pictosrapport.h"

#include <QPainter>
#include <QPolygonF>

namespace {

// Every coordinate below assumes this 96-pixel side.
constexpr int Taille = 96;

QImage toile()
{
    QImage im(Taille, Taille, QImage::Format_RGB32);
    im.fill(Qt::white);
    return im;
}

} // namespace

QImage PictoDistributionIrreguliere()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 7);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // Days given and days missed: a line broken in steps.
    const QPointF points[] = {{10, 62}, {30, 62}, {30, 34}, {50, 34}, {50, 62}, {66, 62}, {66, 34}, {86, 34}};
    p.drawPolyline(points, int(std::size(points)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    // The red dots are drawn after the stepped line, so they cover its two ends.
    p.drawEllipse(QPointF(10, 62), 8, 8);
    p.drawEllipse(QPointF(86, 34), 8, 8);
    return im;
}

QImage PictoDirective()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(26, 18), QPointF(78, 48), QPointF(26, 78)}));
    return im;
}
