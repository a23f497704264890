/*
 * Draws the print forms' pictograms, each on a fresh 96×96 white image from toile, in black
 * round-capped strokes from trait with a few fills, and each public function returns its own
 * image. The sun pictures share rayons and soleilHorizon, and the first-day and last-day pictures
 * share barreEtTriangle. Coordinates are image pixels, with y growing downward.
 */
#include "print/common/pictogrammes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {

constexpr int Taille = 96;

QImage toile()
{
    QImage im(Taille, Taille, QImage::Format_RGB32);
    im.fill(Qt::white);
    return im;
}

QPen trait(double largeur = 5)
{
    QPen p(Qt::black, largeur);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

/// Rays round a centre, from angle a0 to a1 (degrees, 0 = right, counter-clockwise).
void rayons(QPainter &p, QPointF c, double r1, double r2, double a0, double a1, int n)
{
    for (int i = 0; i < n; ++i) {
        // The n rays are spaced evenly with both ends included: PictoMidi's 0 to 315 degrees with
        // 8 rays steps 45 degrees, filling the circle without drawing 0 and 360 twice. The sine is
        // subtracted because image y grows downward, so 90 degrees points up.
        const double a = (a0 + (a1 - a0) * i / (n - 1)) * std::numbers::pi / 180.0;
        p.drawLine(QPointF(c.x() + r1 * std::cos(a), c.y() - r1 * std::sin(a)),
                   QPointF(c.x() + r2 * std::cos(a), c.y() - r2 * std::sin(a)));
    }
}

void soleilHorizon(QPainter &p, double yHorizon, bool flecheMonte)
{
    const QPointF c(48, yHorizon);
    p.setPen(trait());
    p.setBrush(QColor(255, 200, 40));
    // Angles are in sixteenths of a degree: 0 to 180*16 is the upper half disc, a sun half above
    // the horizon line drawn next.
    p.drawChord(QRectF(c.x() - 22, c.y() - 22, 44, 44), 0, 180 * 16);
    // Five rays from 10 to 170 degrees, 40 degrees apart, all above the horizon.
    rayons(p, c, 28, 40, 10, 170, 5);
    p.setPen(trait(6));
    p.drawLine(QPointF(6, yHorizon), QPointF(90, yHorizon));
    // The arrow tells rising from setting.
    p.setPen(trait(5));
    // Rising: the shaft runs from 92 up to its tip at 72 and the wings end at 80, below the tip;
    // setting: the tip is at 92 and the wings end at 84, above it.
    const double x = 48, y0 = flecheMonte ? 92 : 72, y1 = flecheMonte ? 72 : 92;
    p.drawLine(QPointF(x, y0), QPointF(x, y1));
    const double d = flecheMonte ? 8 : -8;
    p.drawLine(QPointF(x, y1), QPointF(x - 8, y1 + d));
    p.drawLine(QPointF(x, y1), QPointF(x + 8, y1 + d));
}

} // namespace

QImage PictoHorsPilulier()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(trait(6));
    p.setBrush(QColor(230, 230, 230));
    // The box sits left and low so the arrow can leave it towards the top-right corner.
    p.drawRect(QRectF(8, 30, 50, 58));
    p.setBrush(Qt::NoBrush);
    // Arrow leaving the box towards the top right.
    p.setPen(trait(7));
    p.drawLine(QPointF(36, 60), QPointF(84, 12));
    p.drawLine(QPointF(84, 12), QPointF(58, 12));
    p.drawLine(QPointF(84, 12), QPointF(84, 38));
    return im;
}

QImage PictoPiler()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    // Pestle, leaning into the bowl.
    p.setPen(trait(4));
    p.setBrush(QColor(200, 200, 200));
    QPainterPath pilon;
    pilon.moveTo(70, 6);
    pilon.lineTo(82, 14);
    pilon.lineTo(50, 58);
    pilon.lineTo(40, 52);
    pilon.closeSubpath();
    p.drawPath(pilon);
    // Mortar: a bowl on a foot.
    p.setBrush(QColor(120, 120, 120));
    QPainterPath bol;
    bol.moveTo(10, 44);
    bol.lineTo(86, 44);
    bol.cubicTo(86, 70, 66, 80, 48, 80);
    bol.cubicTo(30, 80, 10, 70, 10, 44);
    p.drawPath(bol);
    p.drawRect(QRectF(32, 80, 32, 8));
    return im;
}

QImage PictoMatin()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    soleilHorizon(p, 60, true);
    return im;
}

QImage PictoMidi()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(trait());
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QPointF(48, 48), 22, 22);
    rayons(p, QPointF(48, 48), 29, 42, 0, 315, 8);
    return im;
}

QImage PictoSoir()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    soleilHorizon(p, 60, false);
    return im;
}

QImage PictoNuit()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath lune;
    lune.addEllipse(QPointF(44, 50), 34, 34);
    QPainterPath creux;
    creux.addEllipse(QPointF(62, 38), 30, 30);
    p.setPen(trait());
    p.setBrush(QColor(60, 60, 140));
    // The crescent is the disc minus a second disc shifted up and to the right.
    p.drawPath(lune.subtracted(creux));
    // A small star.
    p.setBrush(Qt::black);
    QPainterPath etoile;
    for (int i = 0; i < 10; ++i) {
        const double a = (-90 + 36 * i) * std::numbers::pi / 180.0;
        // Ten points 36 degrees apart alternate between radius 12 and 5, the first at -90 degrees,
        // which with y downward is the star's top point.
        const double r = i % 2 ? 5 : 12;
        const QPointF q(78 + r * std::cos(a), 70 + r * std::sin(a));
        // The first point starts the path and each later one extends it.
        i ? etoile.lineTo(q) : etoile.moveTo(q);
    }
    etoile.closeSubpath();
    p.setPen(trait(2));
    p.drawPath(etoile);
    return im;
}

namespace {

/// A triangle pointing right against a bar, the bar at the start (first
/// day) or at the end (last day).
QImage barreEtTriangle(bool barreDevant)
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Bar first: bar at 12 to 26, triangle from 34 to 84; bar last: triangle from 12 to 62, bar at
    // 70 to 84, so the two pictures mirror each other's layout.
    const double xBarre = barreDevant ? 12 : 70;
    p.drawRect(QRectF(xBarre, 14, 14, 68));
    const double x0 = barreDevant ? 34 : 12, x1 = barreDevant ? 84 : 62;
    QPainterPath triangle;
    triangle.moveTo(x0, 14);
    triangle.lineTo(x1, 48);
    triangle.lineTo(x0, 82);
    triangle.closeSubpath();
    p.drawPath(triangle);
    return im;
}

} // namespace

QImage PictoJourDonne()
{
    QImage im = toile();
    QPainter p(&im);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(18, 18, 60, 60));
    return im;
}

QImage PictoJourDebut()
{
    return barreEtTriangle(true);
}

QImage PictoJourFin()
{
    return barreEtTriangle(false);
}

QImage PictoDistributionIrreguliere()
{
    QImage im = toile();
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(trait(7));
    // Days given and days missed: a line broken in steps.
    const QPointF points[] = {{10, 62}, {30, 62}, {30, 34}, {50, 34}, {50, 62}, {66, 62}, {66, 34}, {86, 34}};
    // The red dots mark both ends of the stepped line.
    p.drawPolyline(points, int(std::size(points)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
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
    // A plain right-pointing filled triangle, without the bar of barreEtTriangle.
    p.drawPolygon(QPolygonF({QPointF(26, 18), QPointF(78, 48), QPointF(26, 78)}));
    return im;
}
