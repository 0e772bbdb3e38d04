#include "toolkit/pictures/metafile/emf_records.h"
#include "toolkit/pictures/metafile/record_fields.h"

namespace tk::metafile {

namespace {

constexpr quint32 maxPoints = 1u << 20;
constexpr quint32 maxRegionRects = 20000;

bool isSmall(quint32 type)
{
    return type >= 85 && type <= 92;
}

QPolygonF readPoints(ByteReader& r, quint32 count, bool small)
{
    QPolygonF p;
    p.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        p.append(small ? readPoint16(r) : readPointL(r));
    return p;
}

} // namespace

std::optional<QPainterPath> readRegionData(ByteReader r)
{
    r.u32();
    r.u32();
    const quint32 count = r.u32();
    r.u32();
    const QRectF bound = readRectL(r);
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

bool EmfRecords::playShapes(quint32 type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    switch (type) {
    case 42:
        m_player.ellipse(readRectL(r));
        break;
    case 43:
        m_player.rectangle(readRectL(r));
        break;
    case 44: {
        const QRectF box = readRectL(r);
        m_player.roundRect(box, readSizeL(r));
        break;
    }
    case 45:
    case 46:
    case 47:
    case 55: {
        const QRectF box = readRectL(r);
        const QPointF start = readPointL(r), end = readPointL(r);
        const auto kind = type == 45 ? Player::ArcKind::Arc
            : type == 46             ? Player::ArcKind::Chord
            : type == 47             ? Player::ArcKind::Pie
                                     : Player::ArcKind::ArcTo;
        if (r.ok())
            m_player.arc(kind, box, start, end);
        break;
    }
    case 41: {
        const QPointF c = readPointL(r);
        const quint32 radius = r.u32();
        const float start = r.f32(), sweep = r.f32();
        if (r.ok() && std::isfinite(start) && std::isfinite(sweep))
            m_player.angleArc(c, radius, start, sweep);
        break;
    }
    case 54:
        m_player.lineTo(readPointL(r));
        break;
    case 15: {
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

bool EmfRecords::playPolys(quint32 type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    if (type == 7 || type == 8 || type == 90 || type == 91)
        return polyPoly(type, r);
    const bool small = isSmall(type);
    const quint32 base = small ? type - 83 : type;
    if (!((base >= 2 && base <= 6) || type == 56 || type == 92)) {
        *handled = false;
        return true;
    }
    r.skip(16);
    const quint32 count = r.u32();
    if (!r.ok() || count > maxPoints || !r.has(qsizetype(count) * (small ? 4 : 8))
        || !m_player.spend(count))
        return false;
    const QPolygonF p = readPoints(r, count, small);
    switch (type == 56 || type == 92 ? 56 : base) {
    case 2:
        m_player.polyBezier(p, false);
        break;
    case 3:
        m_player.polygon(p);
        break;
    case 4:
        m_player.polyline(p, false);
        break;
    case 5:
        m_player.polyBezier(p, true);
        break;
    case 6:
        m_player.polyline(p, true);
        break;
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

bool EmfRecords::polyPoly(quint32 type, ByteReader& r)
{
    const bool small = isSmall(type);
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
    if (sum > total || !r.has(sum * (small ? 4 : 8)))
        return false;
    QList<QPolygonF> list;
    for (quint32 c : counts)
        list.append(readPoints(r, c, small));
    if (type == 8 || type == 91)
        m_player.polyPolygon(list);
    else
        m_player.polyPolyline(list);
    return true;
}

bool EmfRecords::playRegions(quint32 type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    if (type == 75) {
        const quint32 size = r.u32();
        const int mode = int(r.u32());
        if (!r.ok())
            return false;
        if (size < 32) {
            m_player.setClipRegion(nullptr, mode);
            return true;
        }
        const auto region = readRegionData(r.sub(size));
        if (!region)
            return false;
        const QPainterPath out = m_player.deviceToOutput().map(*region);
        m_player.setClipRegion(&out, mode);
        return true;
    }
    if (type < 71 || type > 74) {
        *handled = false;
        return true;
    }
    r.skip(16);
    const quint32 size = r.u32();
    const quint32 brushIndex = type == 71 || type == 72 ? r.u32() : 0;
    if (type == 72)
        r.skip(8);
    const auto region = readRegionData(r.sub(size));
    if (!region)
        return false;
    const QPainterPath out = m_player.transform().map(*region);
    if (type == 73) {
        m_player.invertOutputRegion(out);
        return true;
    }
    const GdiObject* brush = type == 74 ? nullptr : m_player.object(brushIndex);
    Brush stock;
    if (type != 74 && (brushIndex & 0x80000000u))
        stock.color = (brushIndex & 0xFF) == 4 ? QColor(Qt::black) : QColor(Qt::white);
    const Brush* use = brush && brush->kind == ObjectKind::Brush ? &brush->brush
        : type == 74                                             ? nullptr
                                                                 : &stock;
    if (type == 72) {
        QPainterPathStroker stroker;
        stroker.setWidth(1);
        m_player.fillOutputRegion(stroker.createStroke(out.simplified()), use);
    } else {
        m_player.fillOutputRegion(out, use);
    }
    return true;
}

} // namespace tk::metafile
