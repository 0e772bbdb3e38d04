#include "toolkit/pictures/metafile/coverage.h"
#include "toolkit/pictures/metafile/player.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace tk::metafile {

namespace {

// The work of rasterising, in the units of the budget (measured on the painter: a unit is about
// 50 ns). Qt's antialiasing rasteriser keeps the cells of a pixel row sorted as it goes, so a
// row that many edges cross costs the square of their number (8 ns each): a star of 2,000
// points takes ten seconds that way.
constexpr qint64 squaresPerUnit = 6;
/// Thin lines are drawn a pixel at a time, 25 ns a pixel, ten times that when translucent.
constexpr double opaquePixelsPerUnit = 2;
constexpr double translucentPixelsPerUnit = 0.2;
/// Filling, the rasteriser walks all the rows and columns of an edge that reaches the device's
/// rows, also those outside the device, where it draws nothing (edges wholly above or below it it
/// leaves out): up to 150 ns a row and 12 ns a column on 700 rows of the device, so a few edges
/// reaching millions of pixels beyond a small picture take seconds.
constexpr double unitsPerRowWalked = 3;
constexpr double columnsWalkedPerUnit = 4;
/// It renders in bands of about 25 rows, each band walking every edge that spans it over all its
/// rows, so the walk grows with the rows the shape covers; and it halves a band whose cells
/// overflow its pool, about 10 edges a row, which a row of more edges pays for as their square.
constexpr double rowsOfWalkMeasured = 700;
constexpr double edgesInABand = 10;
/// A path reaching farther than this from the origin, in output pixels, the rasteriser clips
/// first, and walks nothing outside the device.
constexpr double unclippedReach = 1 << 23;
/// The coverage filler: 10 ns for each edge crossing and each sample.
constexpr qint64 samplesPerUnit = 5;
/// The sampling of the coverage filler, finest first.
constexpr int coverageSamples[] = { 4, 2, 1 };

/// The largest stretch of a transform along any axis.
double largestScale(const QTransform& t)
{
    return std::sqrt(
        std::max({ t.m11() * t.m11() + t.m12() * t.m12(), t.m21() * t.m21() + t.m22() * t.m22(),
            t.m11() * t.m11() + t.m21() * t.m21(), t.m12() * t.m12() + t.m22() * t.m22() }));
}

/// A pen's width in output pixels; a cosmetic pen of no width draws one pixel wide.
double strokeWidth(const QPen& pen, const QTransform& t)
{
    return pen.isCosmetic() ? std::max(pen.widthF(), 1.0) : pen.widthF() * largestScale(t);
}

/// Whether the painter draws the pen's lines a pixel at a time; wider ones it strokes into an
/// outline and fills that.
bool thinPen(const QPen& pen, const QTransform& t)
{
    return pen.isCosmetic() ? pen.widthF() <= 1.0 : pen.widthF() * largestScale(t) <= 1.0;
}

QRectF boundsOf(const QList<QPolygonF>& polygons)
{
    QRectF bounds;
    for (const QPolygonF& p : polygons)
        bounds |= p.boundingRect();
    return bounds;
}

/// The pixels of the output that a drawing within `outputBounds` can reach: the device, within
/// the clip.
QRect reachable(const QPainter& painter, const QRectF& outputBounds)
{
    QRect r = outputBounds.toAlignedRect()
        & QRect(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        r &= painter.transform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return r;
}

/// The part of the line from `a` to `b` inside `r`, from 0 to 1.
double fractionWithin(QPointF a, QPointF b, const QRectF& r)
{
    double t0 = 0, t1 = 1;
    const double d[2] = { b.x() - a.x(), b.y() - a.y() };
    const double lo[2] = { r.left() - a.x(), r.top() - a.y() };
    const double hi[2] = { r.right() - a.x(), r.bottom() - a.y() };
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (lo[axis] > 0 || hi[axis] < 0)
                return 0;
            continue;
        }
        const double ta = lo[axis] / d[axis], tb = hi[axis] / d[axis];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    return t1 > t0 ? t1 - t0 : 0;
}

/// The length of the part of the line from `a` to `b` inside `r`.
double lengthWithin(QPointF a, QPointF b, const QRectF& r)
{
    const double f = fractionWithin(a, b, r);
    return f > 0 ? f * std::hypot(b.x() - a.x(), b.y() - a.y()) : 0;
}

/// The work of the rasteriser's walk along the parts outside `area` of the edges of `polygons`
/// (each closed) that reach the rows of a device `deviceHeight` pixels high; the rows inside
/// `area` are what their crossings count.
qint64 walkOutside(const QList<QPolygonF>& polygons, const QRect& area, int deviceHeight)
{
    const QRectF reach(-unclippedReach, -unclippedReach, 2 * unclippedReach, 2 * unclippedReach);
    if (!reach.contains(boundsOf(polygons)))
        return 0;
    const QRectF r = QRectF(area).adjusted(-1, -1, 1, 1);
    double work = 0;
    for (const QPolygonF& p : polygons) {
        const qsizetype n = p.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF a = p[i], b = p[(i + 1) % n];
            if (std::max(a.y(), b.y()) < -1 || std::min(a.y(), b.y()) > deviceHeight + 1)
                continue;
            const double outside = 1 - fractionWithin(a, b, r);
            work += outside
                * (std::abs(b.y() - a.y()) * unitsPerRowWalked
                    + std::abs(b.x() - a.x()) / columnsWalkedPerUnit);
        }
    }
    return std::isfinite(work) ? qint64(std::min(work, 1e15)) : qint64(1e15);
}

/// How many times the rasteriser walks an edge that spans the rows of `area`, which `edges` edges
/// cross in its busiest row, as a part of the walk measured.
double rasterPasses(const QRect& area, qint64 edges)
{
    const double overflow = std::max(1.0, double(edges) / edgesInABand);
    return std::max(1.0, area.height() / rowsOfWalkMeasured) * overflow * overflow;
}

/// The length of the lines of `polygons` within `area`.
double outputLength(const QList<QPolygonF>& polygons, const QRect& area)
{
    const QRectF r = QRectF(area).adjusted(-1, -1, 1, 1);
    double length = 0;
    for (const QPolygonF& p : polygons) {
        for (qsizetype i = 1; i < p.size(); ++i)
            length += lengthWithin(p[i - 1], p[i], r);
    }
    return std::isfinite(length) ? std::min(length, 1e15) : 1e15;
}

/// How many dashes a stroke of `length` output pixels breaks into.
qint64 dashCount(const QPen& pen, const QTransform& t, double length)
{
    if (pen.style() == Qt::SolidLine)
        return 0;
    double period = 0;
    for (qreal d : pen.dashPattern())
        period += d;
    period *= strokeWidth(pen, t);
    return period > 0 ? qint64(std::min(length / period, 1e15)) : qint64(length);
}

qint64 coverageCost(const RowCrossings& c, const QRect& area, int samples)
{
    return (c.crossings * samples + qint64(area.width()) * area.height() * samples * samples)
        / samplesPerUnit;
}

/// The outline of the painter's stroke of `path` in output pixels, as a fill by winding draws
/// it, without the round or mitred joins that would multiply its edges. A thin pen's width is in
/// output pixels, and its caps, which a pixel hides, are left out too.
QList<QPolygonF> strokeOutline(const QPainterPath& path, const QPen& pen, const QTransform& t)
{
    QPainterPathStroker stroker(pen);
    stroker.setJoinStyle(Qt::BevelJoin);
    if (thinPen(pen, t)) {
        stroker.setWidth(strokeWidth(pen, t));
        stroker.setCapStyle(Qt::FlatCap);
        return stroker.createStroke(t.map(path)).toSubpathPolygons();
    }
    return stroker.createStroke(path).toSubpathPolygons(t);
}

/// Paints `brush` the way the painter would, through `mask` placed at `at` on the output.
void paintThroughMask(QPainter& painter, const QBrush& brush, const QImage& mask, QPoint at)
{
    QImage layer(mask.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        const QTransform toLayer
            = painter.transform() * QTransform::fromTranslate(-at.x(), -at.y());
        lp.setTransform(toLayer);
        lp.setBrushOrigin(painter.brushOrigin());
        lp.setPen(Qt::NoPen);
        lp.setBrush(brush);
        lp.drawPolygon(toLayer.inverted().map(QRectF(layer.rect())));
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(at, layer);
    painter.restore();
}

} // namespace

qint64 Player::workLeft() const
{
    return m_exhausted ? 0 : std::max<qint64>(m_budget - m_work, 0);
}

bool Player::drawPathWithin(const QPainterPath& path)
{
    QPainter& painter = *m_painter;
    const QTransform t = painter.transform();
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const bool fills = brush.style() != Qt::NoBrush, strokes = pen.style() != Qt::NoPen;
    const QList<QPolygonF> output = path.toSubpathPolygons(t);
    const double margin = strokes ? strokeWidth(pen, t) + 2 : 1;
    const QRect area
        = reachable(painter, boundsOf(output).adjusted(-margin, -margin, margin, margin));
    if (area.isEmpty())
        return true;
    const RowCrossings crossings = rowCrossings(output, area);
    const double length = strokes ? outputLength(output, area) : 0;
    const qint64 dashes = strokes ? dashCount(pen, t, length) : 0;
    const bool wide = strokes && !thinPen(pen, t);
    // A wide line is filled as its outline, whose two sides the rasteriser walks as a fill's; a
    // row of the outline holds up to four edges for each of the line's, where it turns back.
    const qint64 walk = fills || wide ? walkOutside(output, area, painter.device()->height()) : 0;
    const auto walked = [&](double sides, qint64 edgesInARow) {
        const double passes = rasterPasses(area, edgesInARow);
        return qint64(std::min(double(walk) * sides * passes, 1e15));
    };
    qint64 full = fills
        ? crossings.squares / squaresPerUnit + crossings.crossings + walked(1, crossings.most)
        : 0;
    if (wide) {
        full += 4 * crossings.squares / squaresPerUnit + crossings.crossings + dashes
            + walked(2, 4 * crossings.most);
    } else if (strokes) {
        full += qint64(
            length / (pen.color().alpha() == 255 ? opaquePixelsPerUnit : translucentPixelsPerUnit));
    }
    if (full <= workLeft()) {
        spend(full);
        painter.drawPath(path);
        return true;
    }
    // Too much for the painter: the same shapes through the coverage filler, whose cost grows
    // with the crossings and not their square, as finely sampled as what is left allows.
    QList<QPolygonF> outline;
    qint64 vertices = 0;
    for (const QPolygonF& p : output)
        vertices += p.size();
    if (strokes && spend(vertices + dashes))
        outline = strokeOutline(path, pen, t);
    const RowCrossings outlineCrossings = rowCrossings(outline, area);
    for (const int samples : coverageSamples) {
        const qint64 cost = (fills ? coverageCost(crossings, area, samples) : 0)
            + (outline.isEmpty() ? 0 : coverageCost(outlineCrossings, area, samples));
        if (cost > workLeft())
            continue;
        spend(cost);
        if (fills) {
            paintThroughMask(painter, brush, coverageMask(output, path.fillRule(), area, samples),
                area.topLeft());
        }
        if (!outline.isEmpty()) {
            paintThroughMask(painter, pen.brush(),
                coverageMask(outline, Qt::WindingFill, area, samples), area.topLeft());
        }
        return true;
    }
    return false;
}

} // namespace tk::metafile
