#include "toolkit/pictures/metafile/wmf_records.h"

#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/record_groups.h"

namespace tk::metafile {

bool WmfRecords::play(quint16 function, ByteReader& r)
{
    using Group = bool (WmfRecords::*)(quint16, ByteReader&, bool*);
    static constexpr Group groups[] = { &WmfRecords::playState, &WmfRecords::playMapping,
        &WmfRecords::playObjects, &WmfRecords::playShapes, &WmfRecords::playRegions,
        &WmfRecords::playText, &WmfRecords::playBitmaps };
    return playInGroups(*this, groups, function, r);
}

bool WmfRecords::playState(quint16 function, ByteReader& r, bool* handled)
{
    DcState& dc = m_player.dc();
    *handled = true;
    switch (function) {
    case 0x001E:
        m_player.saveDc();
        break;
    case 0x0127:
        m_player.restoreDc(r.i16());
        break;
    case 0x0102:
        dc.bkMode = r.u16();
        break;
    case 0x0201:
        dc.bkColor = readColorRef(r);
        break;
    case 0x0209:
        dc.textColor = readColorRef(r);
        break;
    case 0x0104:
        dc.rop2 = r.u16();
        break;
    case 0x0106:
        dc.polyFillMode = r.u16();
        break;
    case 0x012E:
        dc.textAlign = r.u16();
        break;
    case 0x0108:
        dc.charExtra = r.i16();
        break;
    case 0x0214:
        m_player.moveTo(readPointYx(r));
        break;
    case 0x0415:
        m_player.excludeClipRect(readRectBrtl(r));
        break;
    case 0x0416:
        m_player.intersectClipRect(readRectBrtl(r));
        break;
    case 0x0220:
        m_player.offsetClip(readPointYx(r));
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::playMapping(quint16 function, ByteReader& r, bool* handled)
{
    const DcState& dc = m_player.dc();
    *handled = true;
    switch (function) {
    case 0x0103:
        m_player.setMapMode(r.i16() == MmIsotropic ? MmIsotropic : MmAnisotropic);
        break;
    case 0x020B:
        m_player.setWindowOrg(readPointYx(r));
        break;
    case 0x020C:
        m_player.setWindowExt(readSizeYx(r));
        break;
    case 0x020F:
        m_player.setWindowOrg(dc.windowOrg + readPointYx(r));
        break;
    case 0x0410: {
        const qint16 yd = r.i16(), yn = r.i16(), xd = r.i16(), xn = r.i16();
        if (xd && yd)
            m_player.setWindowExt(
                QSizeF(dc.windowExt.width() * xn / xd, dc.windowExt.height() * yn / yd));
        break;
    }
    case 0x020D:
    case 0x020E:
    case 0x0211:
    case 0x0412:
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::playObjects(quint16 function, ByteReader& r, bool* handled)
{
    *handled = true;
    GdiObject o;
    switch (function) {
    case 0x012D:
        m_player.selectObject(r.u16());
        break;
    case 0x01F0:
        m_player.deleteObject(r.u16());
        break;
    case 0x02FA:
        o.kind = ObjectKind::Pen;
        o.pen = readLogPen(r, false);
        if (r.ok())
            m_player.createObject(o);
        break;
    case 0x02FC:
        o.kind = ObjectKind::Brush;
        o.brush = readLogBrush(r, false);
        if (o.brush.style == BsPattern || o.brush.style == BsDibPattern
            || o.brush.style == BsDibPatternPt)
            o.brush.style = BsSolid;
        m_player.createObject(o);
        break;
    case 0x02FB:
        o.kind = ObjectKind::Font;
        o.font = readLogFont(r, false);
        m_player.createObject(o);
        return true;
    case 0x0142:
    case 0x01F9:
        return patternBrush(r);
    case 0x06FF:
        return createRegion(r);
    case 0x00F7:
        o.kind = ObjectKind::Palette;
        o.palette = readLogPalette(r);
        m_player.createObject(o);
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::createRegion(ByteReader& r)
{
    GdiObject o;
    o.kind = ObjectKind::Region;
    r.skip(10);
    const qint16 scanCount = r.i16();
    r.i16();
    const QRectF box = readRectBrtl(r);
    o.region.setFillRule(Qt::WindingFill);
    for (qint16 s = 0; s < scanCount && r.has(6); ++s) {
        const quint16 count = r.u16();
        const qint16 top = r.i16(), bottom = r.i16();
        for (quint16 i = 0; i + 1 < count && r.has(4); i += 2) {
            const qint16 left = r.i16(), right = r.i16();
            o.region.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        r.u16();
    }
    if (scanCount <= 0 && box.isValid())
        o.region.addRect(box);
    m_player.createObject(o);
    return true;
}

bool WmfRecords::patternBrush(ByteReader& r)
{
    const quint16 style = r.u16();
    const quint16 usage = r.u16();
    DibColors colors;
    colors.paletteIndices = usage == 1;
    colors.logicalPalette = &m_player.selectedPalette();
    std::optional<QImage> image;
    if (style != BsPattern)
        image = decodePackedDib(r.span(r.pos(), r.remaining()), colors);
    m_player.createObject(patternBrushObject(image));
    return true;
}

bool WmfRecords::polyPolygon(ByteReader& r)
{
    const quint16 polys = r.u16();
    QList<int> counts;
    qint64 total = 0;
    for (quint16 i = 0; i < polys && r.ok(); ++i) {
        counts.append(r.u16());
        total += counts.last();
    }
    if (!r.ok() || !r.has(total * 4) || !m_player.spend(total))
        return false;
    QList<QPolygonF> polygons;
    for (int count : counts) {
        QPolygonF p;
        p.reserve(count);
        for (int i = 0; i < count; ++i)
            p.append(readPoint16(r));
        polygons.append(p);
    }
    m_player.polyPolygon(polygons);
    return true;
}

} // namespace tk::metafile
