/*
 * Reads the drawing records of an enhanced metafile (shapes, point lists and regions) and passes
 * them to m_player. Each play method takes one group of record types: for a type outside its group
 * it clears handled and returns true, so a false result stands for a record it could not accept.
 * Counts from the record are checked against fixed limits and the bytes present before anything is
 * allocated for them. Point lists must also pass m_player.spend().
 */
#include "toolkit/pictures/metafile/emf_records.h"
#include "toolkit/pictures/metafile/record_fields.h"

namespace tk::metafile {

namespace {

constexpr quint32 maxPoints = 1u << 20;
constexpr quint32 maxRegionRects = 20000;
/// The size of the header of region data.
constexpr quint32 regionHeaderBytes = 32;

/// The records of 16-bit points and the records of 32-bit points they stand for.
std::optional<EmfRecord> wideEquivalent(EmfRecord type)
{
    using enum EmfRecord;
    switch (type) {
    case EMR_POLYBEZIER16:
        return EMR_POLYBEZIER;
    case EMR_POLYGON16:
        return EMR_POLYGON;
    case EMR_POLYLINE16:
        return EMR_POLYLINE;
    case EMR_POLYBEZIERTO16:
        return EMR_POLYBEZIERTO;
    case EMR_POLYLINETO16:
        return EMR_POLYLINETO;
    case EMR_POLYPOLYLINE16:
        return EMR_POLYPOLYLINE;
    case EMR_POLYPOLYGON16:
        return EMR_POLYPOLYGON;
    case EMR_POLYDRAW16:
        return EMR_POLYDRAW;
    default:
        return std::nullopt;
    }
}

// Allocates for count before reading, so callers first check that the points are there.
QPolygonF readPoints(ByteReader& r, quint32 count, bool small)
{
    QPolygonF p;
    p.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        p.append(small ? readPoint16(r) : readPointL(r));
    return p;
}

} // namespace

// Gives the region in the coordinates of the record; mapping it is left to the caller. Winding
// fill keeps places where rectangles overlap filled.
std::optional<QPainterPath> readRegionData(ByteReader r)
{
    r.u32();
    r.u32();
    const quint32 count = r.u32();
    r.u32();
    const QRectF bound = readRectL(r);
    // Capping the count keeps the size asked for small. A region above the limit needs bytes for
    // only 20001 rectangles here and is then replaced by its bounding rectangle.
    if (!r.ok() || !r.has(qsizetype(std::min(count, maxRegionRects + 1)) * 16))
        return std::nullopt;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (count > maxRegionRects) {
        path.addRect(bound);
        return path;
    }
    for (quint32 i = 0; i < count; ++i)
        path.addRect(readRectL(r));
    return path;
}

bool EmfRecords::playShapes(EmfRecord type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    switch (type) {
    case EmfRecord::EMR_ELLIPSE:
        m_player.ellipse(readRectL(r));
        break;
    case EmfRecord::EMR_RECTANGLE:
        m_player.rectangle(readRectL(r));
        break;
    case EmfRecord::EMR_ROUNDRECT: {
        // Read in a statement of its own, because the order in which call arguments are evaluated
        // is not fixed and the box comes first in the record.
        const QRectF box = readRectL(r);
        m_player.roundRect(box, readSizeL(r));
        break;
    }
    case EmfRecord::EMR_ARC:
    case EmfRecord::EMR_CHORD:
    case EmfRecord::EMR_PIE:
    case EmfRecord::EMR_ARCTO: {
        const QRectF box = readRectL(r);
        const QPointF start = readPointL(r), end = readPointL(r);
        const auto kind = type == EmfRecord::EMR_ARC ? Player::ArcKind::Arc
            : type == EmfRecord::EMR_CHORD           ? Player::ArcKind::Chord
            : type == EmfRecord::EMR_PIE             ? Player::ArcKind::Pie
                                                     : Player::ArcKind::ArcTo;
        if (r.ok())
            m_player.arc(kind, box, start, end);
        break;
    }
    case EmfRecord::EMR_ANGLEARC: {
        const QPointF c = readPointL(r);
        const quint32 radius = r.u32();
        const float start = r.f32(), sweep = r.f32();
        // A float read from the record may be infinite or not a number, which r.ok() does not
        // notice.
        if (r.ok() && std::isfinite(start) && std::isfinite(sweep))
            m_player.angleArc(c, radius, start, sweep);
        break;
    }
    case EmfRecord::EMR_LINETO:
        m_player.lineTo(readPointL(r));
        break;
    case EmfRecord::EMR_SETPIXELV: {
        const QPointF p = readPointL(r);
        m_player.setPixel(p, readColorRef(r));
        break;
    }
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

// Both point sizes share one path: base picks the drawing call and small the layout of the points.
// Records of several polygons go on to polyPoly() with the reader still at the start of the
// parameters.
bool EmfRecords::playPolys(EmfRecord type, const ByteReader& record, bool* handled)
{
    using enum EmfRecord;
    ByteReader r = recordParameters(record);
    *handled = true;
    const auto wide = wideEquivalent(type);
    const bool small = wide.has_value();
    const EmfRecord base = wide.value_or(type);
    if (base == EMR_POLYPOLYLINE || base == EMR_POLYPOLYGON)
        return polyPoly(type, r);
    if (!(base == EMR_POLYBEZIER || base == EMR_POLYGON || base == EMR_POLYLINE
            || base == EMR_POLYBEZIERTO || base == EMR_POLYLINETO || base == EMR_POLYDRAW)) {
        *handled = false;
        return true;
    }
    r.skip(16);
    const quint32 count = r.u32();
    // The count is limited before it is used for sizes, and spend() is asked last, once the record
    // has proved long enough. 100 points need 400 bytes in the 16-bit form and 800 in the other.
    if (!r.ok() || count > maxPoints || !r.has(qsizetype(count) * (small ? 4 : 8))
        || !m_player.spend(count))
        return false;
    const QPolygonF p = readPoints(r, count, small);
    switch (base) {
    case EMR_POLYBEZIER:
        m_player.polyBezier(p, false);
        break;
    case EMR_POLYGON:
        m_player.polygon(p);
        break;
    case EMR_POLYLINE:
        m_player.polyline(p, false);
        break;
    case EMR_POLYBEZIERTO:
        m_player.polyBezier(p, true);
        break;
    case EMR_POLYLINETO:
        m_player.polyline(p, true);
        break;
    // Only EMR_POLYDRAW is left here. Its points are followed by one type byte each, and the
    // reader now stands at the first.
    default: {
        if (!r.has(count))
            return false;
        const QByteArray types(r.data() + r.pos(), count);
        m_player.polyDraw(p, types);
        break;
    }
    }
    return true;
}

// The record gives the number of polygons, the total of their points, the count of each polygon
// and then all the points in one row.
bool EmfRecords::polyPoly(EmfRecord type, ByteReader& r)
{
    const bool small = wideEquivalent(type).has_value();
    r.skip(16);
    const quint32 polys = r.u32(), total = r.u32();
    if (!r.ok() || polys > maxPoints || total > maxPoints || !r.has(qsizetype(polys) * 4)
        || !m_player.spend(qint64(total) + polys))
        return false;
    QList<quint32> counts;
    qint64 sum = 0;
    for (quint32 i = 0; i < polys; ++i) {
        counts.append(r.u32());
        sum += counts.last();
    }
    // Each count may be any 32-bit value, so they are summed in 64 bits and held against the total
    // before readPoints() reserves memory. Counts of 3 and 4 need 7 points, or 28 bytes in the
    // 16-bit form.
    if (sum > total || !r.has(sum * (small ? 4 : 8)))
        return false;
    QList<QPolygonF> list;
    for (quint32 c : counts)
        list.append(readPoints(r, c, small));
    if (type == EmfRecord::EMR_POLYPOLYGON || type == EmfRecord::EMR_POLYPOLYGON16)
        m_player.polyPolygon(list);
    else
        m_player.polyPolyline(list);
    return true;
}

bool EmfRecords::playRegions(EmfRecord type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    if (type == EmfRecord::EMR_EXTSELECTCLIPRGN) {
        const quint32 size = r.u32();
        const int mode = int(r.u32());
        if (!r.ok())
            return false;
        // Too small for even a region header, so there is no region: the player gets null and the
        // mode alone.
        if (size < regionHeaderBytes) {
            m_player.setClipRegion(nullptr, mode);
            return true;
        }
        const auto region = readRegionData(r.sub(size));
        if (!region)
            return false;
        // Clip regions are stored in device units, hence this mapping. The regions drawn below are
        // in logical units and go through the full transform.
        const QPainterPath out = m_player.deviceToOutput().map(*region);
        m_player.setClipRegion(&out, mode);
        return true;
    }
    if (type != EmfRecord::EMR_FILLRGN && type != EmfRecord::EMR_FRAMERGN
        && type != EmfRecord::EMR_INVERTRGN && type != EmfRecord::EMR_PAINTRGN) {
        *handled = false;
        return true;
    }
    r.skip(16);
    const quint32 size = r.u32();
    // The fields ahead of the region data differ by type, and each must be consumed for the data
    // to start at the right place. Only filling and framing records name a brush.
    const quint32 brushIndex
        = type == EmfRecord::EMR_FILLRGN || type == EmfRecord::EMR_FRAMERGN ? r.u32() : 0;
    if (type == EmfRecord::EMR_FRAMERGN)
        r.skip(8);
    const auto region = readRegionData(r.sub(size));
    if (!region)
        return false;
    const QPainterPath out = m_player.transform().map(*region);
    // Inverting needs no brush, so it is done before one is looked up.
    if (type == EmfRecord::EMR_INVERTRGN) {
        m_player.invertOutputRegion(out);
        return true;
    }
    const GdiObject* brush
        = type == EmfRecord::EMR_PAINTRGN ? nullptr : m_player.object(brushIndex);
    Brush stock;
    if (type != EmfRecord::EMR_PAINTRGN && (brushIndex & STOCK_OBJECT))
        stock.color
            = quint8(brushIndex) == quint8(BLACK_BRUSH) ? QColor(Qt::black) : QColor(Qt::white);
    // A brush object from the table comes first. Painting records name none and pass null, and any
    // other index falls back to stock, which is black or white if the index carries the stock
    // flag.
    const Brush* use = brush && brush->kind == ObjectKind::Brush ? &brush->brush
        : type == EmfRecord::EMR_PAINTRGN                        ? nullptr
                                                                 : &stock;
    if (type == EmfRecord::EMR_FRAMERGN) {
        QPainterPathStroker stroker;
        stroker.setWidth(1);
        // simplified() merges the rectangles first, so that the frame follows the outline of the
        // region and not the seams between them. The path is already mapped, so the width of 1 is
        // in output units.
        m_player.fillOutputRegion(stroker.createStroke(out.simplified()), use);
    } else {
        m_player.fillOutputRegion(out, use);
    }
    return true;
}

} // namespace tk::metafile
