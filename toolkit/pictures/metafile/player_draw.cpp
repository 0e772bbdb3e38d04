/*
 * Turns shape calls into painter paths in logical units and passes them to draw(), which picks one
 * of three outcomes. With a path open, the shape joins m_path in output coordinates; without a
 * painter, its bounds are merged into m_drawnBounds; otherwise it is filled and then stroked
 * through the current transform, clip and raster operation. The device context m_dc supplies pen,
 * brush and current point, and calls that draw from the current point also move it. Raster state
 * is set by beginRop() and must be put back by endRop() before other output.
 */
#include "toolkit/pictures/metafile/player.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace tk::metafile {

namespace {

// Operations without a case, R2_BLACK and R2_WHITE among them, paint as plain SourceOver; those
// two get their effect from outputPen() and outputBrush(), which swap the colour.
QPainter::CompositionMode ropMode(int rop2)
{
    switch (rop2) {
    case R2_NOTMERGEPEN:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
        return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
        return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Dividing by the radii gives the ellipse's parametric angle, which QPainterPath::arcTo expects,
// and negating y makes it counterclockwise. In a 200 by 100 box centred on the origin, the point
// (100, -50) gives atan2(1, 1), or 45 degrees. A flat box gives 0 instead of dividing by zero.
double angleOf(const QRectF& box, QPointF p)
{
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    if (rx == 0 || ry == 0)
        return 0;
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

/// The style a pen draws with: GDI draws the dashes and dots of a cosmetic pen only while it is
/// at most one device unit wide (widths round to whole units), and wider ones solid; a
/// geometric pen keeps them, scaled to its width.
quint32 drawnStyle(const Pen& p, double deviceWidth)
{
    const quint32 style = p.style & PS_STYLE_MASK;
    const bool dashed = style == PS_DASH || style == PS_DOT || style == PS_DASHDOT
        || style == PS_DASHDOTDOT || style == PS_ALTERNATE;
    // The limit of 1.5 is where a width rounds to 2: a cosmetic PS_DASH pen stays dashed at 1.4
    // units and turns solid at 1.5.
    return dashed && !(p.style & PS_GEOMETRIC) && deviceWidth >= 1.5 ? PS_SOLID : style;
}

} // namespace

// The root of the area factor gives one scale for both axes: 2 across and 8 down gives 4.
// Mirroring does not change it, and a collapsed transform gives 0.
double axisScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.determinant()));
}

Qt::BrushStyle hatchPattern(quint32 hatch, Qt::BrushStyle otherwise)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    case HS_DIAGCROSS:
        return Qt::DiagCrossPattern;
    default:
        return otherwise;
    }
}

// Edges are merged by hand because QRectF::united() drops null rectangles, and a single point has
// to count. m_noted tells a first point at the origin from bounds that were never set.
void Player::note(const QRectF& logicalBounds)
{
    const QRectF r = logicalBounds.normalized();
    if (!m_noted) {
        m_drawnBounds = r;
        m_noted = true;
        return;
    }
    m_drawnBounds.setLeft(std::min(m_drawnBounds.left(), r.left()));
    m_drawnBounds.setTop(std::min(m_drawnBounds.top(), r.top()));
    m_drawnBounds.setRight(std::max(m_drawnBounds.right(), r.right()));
    m_drawnBounds.setBottom(std::max(m_drawnBounds.bottom(), r.bottom()));
}

// Returns false for R2_NOP, which leaves the picture as it is; the caller then draws nothing and
// needs no endRop(). Raster operations combine the bits of whole pixels, so smooth edges are kept
// for SourceOver alone.
bool Player::beginRop()
{
    const int rop = m_dc.rop2;
    if (rop == R2_NOP)
        return false;
    const auto mode = ropMode(rop);
    m_painter->setCompositionMode(mode);
    m_painter->setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
    return true;
}

// Sets fixed values and not saved ones, so antialiased SourceOver is the state to expect between
// shapes.
void Player::endRop()
{
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
}

// The width is judged in two spaces: output pixels decide whether the line needs a minimum width,
// and device units decide whether its dashes survive. With a 3 unit pen, t scaling by 0.5 and
// m_deviceToOutput by 0.25, these are 1.5 pixels and 6 device units.
QPen Player::outputPen(const QTransform& t) const
{
    const Pen& p = m_dc.pen;
    const quint32 style = p.style & PS_STYLE_MASK;
    if (style == PS_NULL)
        return Qt::NoPen;
    QColor color = m_dc.rop2 == R2_BLACK ? QColor(Qt::black)
        : m_dc.rop2 == R2_WHITE          ? QColor(Qt::white)
                                         : p.color;
    QPen pen(color);
    const double outWidth = p.width * axisScale(t);
    // Below one pixel the pen becomes a cosmetic one of width 1, and for EMF the lost width turns
    // into transparency: 0.5 pixels halves the alpha, while 0.1 stops at 0.3 so that the line
    // stays visible. A pen of width 0 keeps its full colour.
    if (outWidth < 1.0) {
        // A geometric line thinner than a pixel covers only part of it.
        if (m_dialect == Dialect::Emf && p.width > 0)
            color.setAlphaF(float(color.alphaF() * std::clamp(outWidth, 0.3, 1.0)));
        pen.setColor(color);
        pen.setWidthF(1.0);
        pen.setCosmetic(true);
    } else {
        // The width stays in path units, since the painter's transform scales it.
        pen.setWidthF(p.width);
    }
    const double deviceWidth
        = p.width * axisScale(t) / std::max(axisScale(m_deviceToOutput), 1e-12);
    switch (drawnStyle(p, deviceWidth)) {
    case PS_DASH:
        pen.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
    case PS_ALTERNATE:
        pen.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        pen.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    // Qt measures dash patterns in pen widths, so a dash of 30 on a pen of width 10 becomes 3. The
    // floor of 0.1 keeps zero lengths out, and the width test prevents a division by zero.
    if (style == PS_USERSTYLE && !p.dashes.isEmpty() && p.width > 0) {
        QList<qreal> pattern;
        for (qreal d : p.dashes)
            pattern.append(std::max<qreal>(d / p.width, 0.1));
        // Qt takes patterns with an even number of entries, so the last is repeated: 3, 1, 2
        // becomes 3, 1, 2, 2.
        if (pattern.size() % 2)
            pattern.append(pattern.last());
        pen.setDashPattern(pattern);
    }
    // A line a pixel wide has no caps: it ends where it ends, and short dashes stay apart.
    const quint32 cap = p.style & PS_ENDCAP_MASK, join = p.style & PS_JOIN_MASK;
    pen.setCapStyle(cap == PS_ENDCAP_SQUARE && !pen.isCosmetic() ? Qt::SquareCap
            : cap == PS_ENDCAP_FLAT || pen.isCosmetic()          ? Qt::FlatCap
                                                                 : Qt::RoundCap);
    pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin
            : join == PS_JOIN_MITER        ? Qt::MiterJoin
                                           : Qt::RoundJoin);
    return pen;
}

QBrush Player::outputBrush(const Brush& b) const
{
    QColor color = m_dc.rop2 == R2_BLACK ? QColor(Qt::black)
        : m_dc.rop2 == R2_WHITE          ? QColor(Qt::white)
                                         : b.color;
    switch (b.style) {
    case BS_NULL:
        return Qt::NoBrush;
    case BS_HATCHED:
        return QBrush(color, hatchPattern(b.hatch, Qt::SolidPattern));
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        // A pattern brush without a picture falls back to its flat colour.
        if (!b.pattern.isNull())
            return QBrush(b.pattern);
        return QBrush(color);
    default:
        return QBrush(color);
    }
}

// The painter must already have t as its transform. Patterns and hatches get the inverse of t,
// which cancels it, so their tiles keep their size in output pixels however the shape is scaled.
void Player::drawFill(const QPainterPath& path, const QTransform& t, const Brush& brush)
{
    QBrush qb = outputBrush(brush);
    if (qb.style() == Qt::NoBrush)
        return;
    m_painter->setPen(Qt::NoPen);
    if (qb.style() != Qt::SolidPattern) {
        const QTransform inverse = t.inverted();
        // Hatch brushes leave gaps between their lines; in OPAQUE mode the background colour goes
        // down first to fill them.
        if (brush.style == BS_HATCHED && m_dc.bkMode == OPAQUE) {
            m_painter->setBrush(m_dc.bkColor);
            drawPathWithin(path);
        }
        qb.setTransform(inverse);
    }
    m_painter->setBrush(qb);
    drawPathWithin(path);
}

void Player::drawStroke(const QPainterPath& path, const QTransform& t)
{
    const QPen pen = outputPen(t);
    if (pen.style() == Qt::NoPen)
        return;
    // drawFill() may have left its brush on the painter, which would fill the shape again.
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(pen);
    drawPathWithin(path);
}

// Path building comes before the painter test, so shapes inside an open path add no bounds here.
// The element count is charged to spend() before any painting, and a refusal drops the shape.
void Player::draw(const QPainterPath& logical, Paint what)
{
    if (m_inPath) {
        // Points are stored after mapping, so a later change of transform does not move those
        // already in the path.
        m_path.addPath(m_transform.map(logical));
        return;
    }
    if (!m_painter) {
        note(logical.boundingRect());
        return;
    }
    if (!spend(logical.elementCount()))
        return;
    applyClip();
    // m_clipEmpty is read after applyClip(). beginRop() stands last so that no earlier exit leaves
    // its state without a matching endRop().
    if (m_clipEmpty || !m_transform.isInvertible() || !beginRop())
        return;
    m_painter->setTransform(m_transform);
    // Filling first keeps the inner half of the outline visible.
    if (int(what) & int(Paint::Fill))
        drawFill(logical, m_transform, m_dc.brush);
    if (int(what) & int(Paint::Stroke))
        drawStroke(logical, m_transform);
    endRop();
}

// Joins an output-space figure to the open one with a line, where addPath() would start a new
// subpath. A later move element would also become a line, so callers pass a single connected
// figure.
void Player::continueFigure(const QPainterPath& output)
{
    if (output.elementCount() == 0)
        return;
    if (m_path.elementCount() == 0)
        m_path.moveTo(output.elementAt(0));
    else
        m_path.lineTo(output.elementAt(0));
    for (int i = 1; i < output.elementCount(); ++i) {
        const QPainterPath::Element e = output.elementAt(i);
        // Qt stores a curve as three elements, the first control point and two data elements. A
        // curve at index 1 uses 1 to 3, and the loop goes on at 4.
        if (e.isCurveTo() && i + 2 < output.elementCount()) {
            m_path.cubicTo(e, output.elementAt(i + 1), output.elementAt(i + 2));
            i += 2;
        } else {
            m_path.lineTo(e);
        }
    }
}

// The current point stays in logical units; only the copy in the path is mapped.
void Player::moveTo(QPointF p)
{
    m_dc.current = p;
    if (m_inPath)
        m_path.moveTo(m_transform.map(p));
}

void Player::lineTo(QPointF p)
{
    if (m_inPath) {
        // An empty QPainterPath would start its line at (0, 0), so the figure is opened at the
        // current point first.
        if (m_path.elementCount() == 0)
            m_path.moveTo(m_transform.map(m_dc.current));
        m_path.lineTo(m_transform.map(p));
    } else {
        QPainterPath path(m_dc.current);
        path.lineTo(p);
        draw(path, Paint::Stroke);
    }
    m_dc.current = p;
}

void Player::polyline(const QPolygonF& points, bool fromCurrent)
{
    if (points.isEmpty())
        return;
    // Going through lineTo() extends the open figure, where draw() would add a separate one.
    if (m_inPath && fromCurrent) {
        for (const QPointF& p : points)
            lineTo(p);
        return;
    }
    QPolygonF line = points;
    if (fromCurrent)
        line.prepend(m_dc.current);
    QPainterPath path;
    path.addPolygon(line);
    draw(path, Paint::Stroke);
    if (fromCurrent)
        m_dc.current = points.last();
}

void Player::polygon(const QPolygonF& points)
{
    if (points.size() < 2)
        return;
    polyPolygon({ points });
}

// The polygons share one path so that the fill rule works across them, and an inner polygon can
// cut a hole. Those with fewer than two points are skipped.
void Player::polyPolygon(const QList<QPolygonF>& polygons)
{
    QPainterPath path;
    path.setFillRule(polyFillRule());
    for (const QPolygonF& p : polygons) {
        if (p.size() < 2)
            continue;
        path.addPolygon(p);
        path.closeSubpath();
    }
    draw(path, Paint::Both);
}

void Player::polyPolyline(const QList<QPolygonF>& lines)
{
    QPainterPath path;
    for (const QPolygonF& p : lines)
        path.addPolygon(p);
    draw(path, Paint::Stroke);
}

void Player::polyBezier(const QPolygonF& points, bool fromCurrent)
{
    QPainterPath path;
    qsizetype i = 0;
    if (fromCurrent) {
        path.moveTo(m_dc.current);
    } else {
        if (points.isEmpty())
            return;
        path.moveTo(points[0]);
        i = 1;
    }
    // Takes whole groups of three and ignores leftovers. Seven points without the current point
    // give a start and two curves; from the current point, six points give two curves and leave i
    // at 6, so points[5] becomes the new current point.
    for (; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (fromCurrent && points.size() >= 3)
        m_dc.current = points[i - 1];
    if (m_inPath && fromCurrent) {
        continueFigure(m_transform.map(path));
        return;
    }
    draw(path, Paint::Stroke);
}

// Stops at the shorter of the two lists. A Bezier type without two further points falls through to
// a plain line.
void Player::polyDraw(const QPolygonF& points, const QByteArray& types)
{
    QPainterPath path(m_dc.current);
    for (qsizetype i = 0; i < points.size() && i < types.size(); ++i) {
        const int type = quint8(types[i]) & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO)
            path.moveTo(points[i]);
        else if (type == PT_BEZIERTO && i + 2 < points.size()) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
        } else {
            path.lineTo(points[i]);
        }
        // After a curve, i is at its third point, so the close flag is read from that point's
        // type. The index is capped because types may end before points does.
        if (quint8(types[std::min(i, types.size() - 1)]) & PT_CLOSEFIGURE)
            path.closeSubpath();
    }
    m_dc.current = path.currentPosition();
    draw(path, Paint::Stroke);
}

void Player::rectangle(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r.normalized());
    draw(path, Paint::Both);
}

void Player::roundRect(const QRectF& r, QSizeF corner)
{
    QPainterPath path;
    // The corner is the full size of the corner ellipse while Qt takes radii: 20 by 10 gives 10
    // and 5.
    path.addRoundedRect(
        r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    draw(path, Paint::Both);
}

void Player::ellipse(const QRectF& r)
{
    QPainterPath path;
    path.addEllipse(r.normalized());
    draw(path, Paint::Both);
}

// Reports a box without area through ok, so that arc() neither draws nor moves the current point.
QPainterPath Player::arcPath(
    ArcKind kind, const QRectF& rawBox, QPointF start, QPointF end, bool* ok) const
{
    const QRectF box = rawBox.normalized();
    double a0 = angleOf(box, start), a1 = angleOf(box, end);
    bool clockwise = m_dc.clockwiseArcs;
    // Under a mirroring transform an EMF arc has to be built the other way round to keep its
    // direction on the output.
    if (m_transform.determinant() < 0 && m_dialect == Dialect::Emf)
        clockwise = !clockwise;
    // Whole turns are added until the sign fits the direction. From 135 to -135 degrees the
    // difference is -270: clockwise keeps it, counterclockwise makes it 90. Equal angles give a
    // full turn.
    double sweep = a1 - a0;
    if (clockwise) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    *ok = box.width() > 0 && box.height() > 0;
    if (!*ok)
        return path;
    // arcTo() draws a line from the path's position to the start of the arc. That gives a pie its
    // first side and joins ArcTo to the current point; the other kinds move straight to the arc
    // and get no such line.
    if (kind == ArcKind::Pie)
        path.moveTo(box.center());
    else if (kind == ArcKind::ArcTo)
        path.moveTo(m_dc.current);
    else
        path.arcMoveTo(box, a0);
    path.arcTo(box, a0, sweep);
    if (kind == ArcKind::Pie || kind == ArcKind::Chord)
        path.closeSubpath();
    return path;
}

void Player::arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end)
{
    bool ok = false;
    const QPainterPath path = arcPath(kind, box, start, end, &ok);
    if (!ok)
        return;
    if (kind == ArcKind::ArcTo)
        m_dc.current = path.currentPosition();
    // The path begins at the old current point, so it can carry on the open figure.
    if (m_inPath && kind == ArcKind::ArcTo) {
        continueFigure(m_transform.map(path));
        return;
    }
    draw(path, kind == ArcKind::Arc || kind == ArcKind::ArcTo ? Paint::Stroke : Paint::Both);
}

// A line leads from the current point to the arc, whose end becomes the new current point. The
// sweep is limited to ten turns either way.
void Player::angleArc(QPointF center, double radius, double startDeg, double sweepDeg)
{
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(m_dc.current);
    path.arcTo(box, startDeg, std::clamp(sweepDeg, -3600.0, 3600.0));
    m_dc.current = path.currentPosition();
    draw(path, Paint::Stroke);
}

/// Sets the device pixel the point falls on, whatever the size of a logical unit: a plot of
/// thousands of pixels in fine logical units shows as dots of full colour. Where a device pixel
/// comes to an output pixel or more, it covers whole output pixels, as it does on the device.
void Player::setPixel(QPointF p, const QColor& color)
{
    if (!beginOutput(QRectF(p, QSizeF(1, 1))))
        return;
    // Undoing m_deviceToOutput gives device coordinates, which are rounded to the nearest pixel
    // corner: 10.6 picks the pixel from 11 to 12.
    const QPointF device = m_deviceToOutput.inverted().map(m_transform.map(p));
    QRectF pixel = m_deviceToOutput.mapRect(
        QRectF(std::floor(device.x() + 0.5), std::floor(device.y() + 0.5), 1, 1));
    // A device pixel 2.3 output pixels wide is drawn 2 wide on whole pixels around the same
    // centre. One of 0.4 rounds to 0 and keeps its fractional rectangle.
    const double w = std::round(pixel.width()), h = std::round(pixel.height());
    if (w >= 1 && h >= 1) {
        const QPointF c = pixel.center();
        pixel = QRectF(std::round(c.x() - w / 2), std::round(c.y() - h / 2), w, h);
    }
    m_painter->resetTransform();
    m_painter->fillRect(pixel, color);
}

// Gate for output that bypasses draw(). False means there is nothing to paint, either because the
// bounds were merely noted or because the clip is empty; true means the clip is applied and the
// painter can be used.
bool Player::beginOutput(const QRectF& logicalBounds)
{
    if (!m_painter) {
        note(logicalBounds);
        return false;
    }
    applyClip();
    return !m_clipEmpty;
}

void Player::fillRect(const QRectF& logical, const QColor& color)
{
    if (!beginOutput(logical))
        return;
    m_painter->setTransform(m_transform);
    m_painter->fillRect(logical.normalized(), color);
}

} // namespace tk::metafile
