/*
 * Turns WMF records into changes of the player's state, objects and drawing, reading each record's
 * fields from the byte reader. A record is offered to groups of handlers; a group that does not
 * know it clears `handled` and still returns true, so that false is left to mean a broken record.
 * The class itself keeps only a reference to the player, where the mapping, the clip and the
 * created objects live. Records therefore have to be played in file order: an object must exist
 * before a later record selects it by number.
 */
#include "toolkit/pictures/metafile/wmf_records.h"

#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/record_groups.h"

namespace tk::metafile {

bool WmfRecords::play(WmfRecord function, ByteReader& r)
{
    using Group = bool (WmfRecords::*)(WmfRecord, ByteReader&, bool*);
    // A group's records are reached only through this table, and a group must set `handled` on
    // every path.
    static constexpr Group groups[] = { &WmfRecords::playState, &WmfRecords::playMapping,
        &WmfRecords::playObjects, &WmfRecords::playShapes, &WmfRecords::playRegions,
        &WmfRecords::playText, &WmfRecords::playBitmaps };
    return playInGroups(*this, groups, function, r);
}

bool WmfRecords::playState(WmfRecord function, ByteReader& r, bool* handled)
{
    // Plain settings are written straight into the player's current state; saving, moving and
    // clipping go through the player's methods.
    DcState& dc = m_player.dc();
    *handled = true;
    switch (function) {
    case WmfRecord::META_SAVEDC:
        m_player.saveDc();
        break;
    case WmfRecord::META_RESTOREDC:
        // Signed, because a negative number counts back from the latest saved state.
        m_player.restoreDc(r.i16());
        break;
    case WmfRecord::META_SETBKMODE:
        dc.bkMode = r.u16();
        break;
    case WmfRecord::META_SETBKCOLOR:
        dc.bkColor = readColorRef(r);
        break;
    case WmfRecord::META_SETTEXTCOLOR:
        dc.textColor = readColorRef(r);
        break;
    case WmfRecord::META_SETROP2:
        dc.rop2 = r.u16();
        break;
    case WmfRecord::META_SETPOLYFILLMODE:
        dc.polyFillMode = r.u16();
        break;
    case WmfRecord::META_SETTEXTALIGN:
        dc.textAlign = r.u16();
        break;
    case WmfRecord::META_SETTEXTCHAREXTRA:
        dc.charExtra = r.i16();
        break;
    case WmfRecord::META_MOVETO:
        // WMF stores parameters in reverse, so y comes before x and a rectangle runs bottom,
        // right, top, left.
        m_player.moveTo(readPointYx(r));
        break;
    case WmfRecord::META_EXCLUDECLIPRECT:
        m_player.excludeClipRect(readRectBrtl(r));
        break;
    case WmfRecord::META_INTERSECTCLIPRECT:
        m_player.intersectClipRect(readRectBrtl(r));
        break;
    case WmfRecord::META_OFFSETCLIPRGN:
        m_player.offsetClip(readPointYx(r));
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::playMapping(WmfRecord function, ByteReader& r, bool* handled)
{
    const DcState& dc = m_player.dc();
    *handled = true;
    switch (function) {
    case WmfRecord::META_SETMAPMODE:
        // Any mode but isotropic is played as anisotropic, MM_TEXT included.
        m_player.setMapMode(r.i16() == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC);
        break;
    case WmfRecord::META_SETWINDOWORG:
        m_player.setWindowOrg(readPointYx(r));
        break;
    case WmfRecord::META_SETWINDOWEXT:
        m_player.setWindowExt(readSizeYx(r));
        break;
    case WmfRecord::META_OFFSETWINDOWORG:
        m_player.setWindowOrg(dc.windowOrg + readPointYx(r));
        break;
    case WmfRecord::META_SCALEWINDOWEXT: {
        // The order of these reads is the order in the record: y before x, divisor before
        // multiplier. A width of 1000 with xn 1 and xd 2 becomes 500; a zero divisor leaves the
        // extent unchanged.
        const qint16 yd = r.i16(), yn = r.i16(), xd = r.i16(), xn = r.i16();
        if (xd && yd)
            m_player.setWindowExt(
                QSizeF(dc.windowExt.width() * xn / xd, dc.windowExt.height() * yn / yd));
        break;
    }
    // Viewport records are claimed but change nothing, so the window alone sets the mapping here.
    case WmfRecord::META_SETVIEWPORTORG:
    case WmfRecord::META_SETVIEWPORTEXT:
    case WmfRecord::META_OFFSETVIEWPORTORG:
    case WmfRecord::META_SCALEVIEWPORTEXT:
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::playObjects(WmfRecord function, ByteReader& r, bool* handled)
{
    *handled = true;
    GdiObject o;
    switch (function) {
    case WmfRecord::META_SELECTOBJECT:
        m_player.selectObject(r.u16());
        break;
    case WmfRecord::META_DELETEOBJECT:
        m_player.deleteObject(r.u16());
        break;
    case WmfRecord::META_CREATEPENINDIRECT:
        o.kind = ObjectKind::Pen;
        o.pen = readLogPen(r, false);
        if (r.ok())
            m_player.createObject(o);
        break;
    case WmfRecord::META_CREATEBRUSHINDIRECT:
        o.kind = ObjectKind::Brush;
        o.brush = readLogBrush(r, false);
        // This record carries no bitmap, so a pattern style has nothing to paint with and falls
        // back to the solid colour.
        if (o.brush.style == BS_PATTERN || o.brush.style == BS_DIBPATTERN
            || o.brush.style == BS_DIBPATTERNPT)
            o.brush.style = BS_SOLID;
        m_player.createObject(o);
        break;
    case WmfRecord::META_CREATEFONTINDIRECT:
        o.kind = ObjectKind::Font;
        o.font = readLogFont(r, false);
        m_player.createObject(o);
        // A font counts as played even when the record ends before all its fields are read.
        return true;
    case WmfRecord::META_DIBCREATEPATTERNBRUSH:
    case WmfRecord::META_CREATEPATTERNBRUSH:
        return patternBrush(r);
    case WmfRecord::META_CREATEREGION:
        return createRegion(r);
    case WmfRecord::META_CREATEPALETTE:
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
    // With winding fill, overlapping rectangles add up instead of cancelling out.
    o.region.setFillRule(Qt::WindingFill);
    for (qint16 s = 0; s < scanCount && r.has(6); ++s) {
        const quint16 count = r.u16();
        const qint16 top = r.i16(), bottom = r.i16();
        // `count` is the number of edges, not of pairs: 4 gives two rectangles, at i = 0 and 2.
        for (quint16 i = 0; i + 1 < count && r.has(4); i += 2) {
            const qint16 left = r.i16(), right = r.i16();
            o.region.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        // The count is repeated after the edges; reading it moves on to the next scan.
        r.u16();
    }
    // The bounding box stands in for the region only when there are no scans.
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
    colors.paletteIndices = usage == DIB_PAL_COLORS;
    colors.logicalPalette = &m_player.selectedPalette();
    std::optional<QImage> image;
    // The packed DIB is the rest of the record after the two words; for BS_PATTERN the image stays
    // empty.
    if (style != BS_PATTERN)
        image = decodePackedDib(r.span(r.pos(), r.remaining()), colors);
    m_player.createObject(patternBrushObject(image));
    return true;
}

bool WmfRecords::polyPolygon(ByteReader& r)
{
    const quint16 polys = r.u16();
    QList<int> counts;
    // 64 bits wide, since 65535 polygons of 65535 points would overflow an int.
    qint64 total = 0;
    for (quint16 i = 0; i < polys && r.ok(); ++i) {
        counts.append(r.u16());
        total += counts.last();
    }
    // All counts precede the points, so the whole need is checked before any polygon is allocated.
    // Counts of 3 and 4 need 7 points of 4 bytes, 28 in all. The budget is charged only once the
    // points are known to be there.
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
