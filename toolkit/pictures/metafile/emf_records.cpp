#include "toolkit/pictures/metafile/emf_records.h"

#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/record_groups.h"

namespace tk::metafile {

bool EmfRecords::isOutput(quint32 type)
{
    constexpr quint32 ranges[][2]
        = { { 2, 8 }, { 15, 15 }, { 41, 47 }, { 54, 56 }, { 62, 64 }, { 71, 74 }, { 76, 81 },
              { 83, 92 }, { 96, 97 }, { 108, 108 }, { 114, 114 }, { 116, 116 }, { 118, 118 } };
    for (const auto& range : ranges) {
        if (type >= range[0] && type <= range[1])
            return true;
    }
    return false;
}

bool EmfRecords::play(quint32 type, const ByteReader& record)
{
    using Group = bool (EmfRecords::*)(quint32, const ByteReader&, bool*);
    static constexpr Group groups[] = { &EmfRecords::playState, &EmfRecords::playMapping,
        &EmfRecords::playObjects, &EmfRecords::playShapes, &EmfRecords::playPolys,
        &EmfRecords::playRegions, &EmfRecords::playText, &EmfRecords::playBitmaps };
    return playInGroups(*this, groups, type, record);
}

bool EmfRecords::playState(quint32 type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    DcState& dc = m_player.dc();
    *handled = true;
    switch (type) {
    case 18:
        dc.bkMode = int(r.u32());
        break;
    case 19:
        dc.polyFillMode = int(r.u32());
        break;
    case 20:
        dc.rop2 = int(r.u32());
        break;
    case 22:
        dc.textAlign = r.u32();
        break;
    case 24:
        dc.textColor = readColorRef(r);
        break;
    case 25:
        dc.bkColor = readColorRef(r);
        break;
    case 33:
        m_player.saveDc();
        break;
    case 34:
        m_player.restoreDc(r.i32());
        break;
    case 27:
        m_player.moveTo(readPointL(r));
        break;
    case 57:
        dc.clockwiseArcs = r.u32() == 2;
        break;
    case 26:
        m_player.offsetClip(readPointL(r));
        break;
    case 29:
        m_player.excludeClipRect(readRectL(r));
        break;
    case 30:
        m_player.intersectClipRect(readRectL(r));
        break;
    default:
        return playPaths(type, r, handled);
    }
    return r.ok();
}

bool EmfRecords::playPaths(quint32 type, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (type) {
    case 59:
        m_player.beginPath();
        break;
    case 60:
        m_player.endPath();
        break;
    case 61:
        m_player.closeFigure();
        break;
    case 62:
        m_player.fillPath();
        break;
    case 63:
        m_player.strokeAndFillPath();
        break;
    case 64:
        m_player.strokePath();
        break;
    case 66:
        m_player.widenPath();
        break;
    case 67:
        m_player.selectClipPath(int(r.u32()));
        break;
    case 68:
        m_player.abortPath();
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool EmfRecords::playMapping(quint32 type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    const DcState& dc = m_player.dc();
    *handled = true;
    switch (type) {
    case 9:
        m_player.setWindowExt(readSizeL(r));
        break;
    case 10:
        m_player.setWindowOrg(readPointL(r));
        break;
    case 11:
        m_player.setViewportExt(readSizeL(r));
        break;
    case 12:
        m_player.setViewportOrg(readPointL(r));
        break;
    case 17:
        m_player.setMapMode(int(r.u32()));
        break;
    case 31:
    case 32: {
        const qint32 xn = r.i32(), xd = r.i32(), yn = r.i32(), yd = r.i32();
        if (!xd || !yd)
            break;
        const QSizeF base = type == 31 ? dc.viewportExt : dc.windowExt;
        const QSizeF scaled(base.width() * xn / xd, base.height() * yn / yd);
        if (type == 31)
            m_player.setViewportExt(scaled);
        else
            m_player.setWindowExt(scaled);
        break;
    }
    case 35:
        m_player.setWorldTransform(readXform(r));
        break;
    case 36: {
        const QTransform t = readXform(r);
        m_player.modifyWorldTransform(t, r.u32());
        break;
    }
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool EmfRecords::playObjects(quint32 type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    GdiObject o;
    switch (type) {
    case 37:
    case 48:
        m_player.selectObject(r.u32());
        break;
    case 40:
        m_player.deleteObject(r.u32());
        break;
    case 38:
        return createPen(r, false);
    case 95:
        return createPen(r, true);
    case 93:
        return createPatternBrush(r, true);
    case 94:
        return createPatternBrush(r, false);
    case 39: {
        const quint32 index = r.u32();
        o.kind = ObjectKind::Brush;
        o.brush = readLogBrush(r, true);
        if (o.brush.style != BsNull && o.brush.style != BsHatched)
            o.brush.style = BsSolid;
        if (r.ok())
            m_player.setObject(index, o);
        break;
    }
    case 82: {
        const quint32 index = r.u32();
        o.kind = ObjectKind::Font;
        o.font = readLogFont(r, true);
        if (r.ok())
            m_player.setObject(index, o);
        break;
    }
    case 49: {
        const quint32 index = r.u32();
        o.kind = ObjectKind::Palette;
        o.palette = readLogPalette(r);
        m_player.setObject(index, o);
        break;
    }
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool EmfRecords::createPen(ByteReader& r, bool extended)
{
    GdiObject o;
    o.kind = ObjectKind::Pen;
    const quint32 index = r.u32();
    if (extended) {
        r.skip(16);
        o.pen.style = r.u32();
        o.pen.width = r.u32();
        const quint32 brushStyle = r.u32();
        o.pen.color = readColorRef(r);
        r.u32();
        const quint32 entries = r.u32();
        for (quint32 i = 0; i < entries && i < 64 && r.has(4); ++i)
            o.pen.dashes.append(r.u32());
        if (!(o.pen.style & PsGeometric))
            o.pen.width = 0;
        if (brushStyle == BsNull)
            o.pen.style = PsNull;
    } else {
        o.pen = readLogPen(r, true);
    }
    if (!r.ok())
        return false;
    m_player.setObject(index, o);
    return true;
}

bool EmfRecords::createPatternBrush(ByteReader& r, bool mono)
{
    const quint32 index = r.u32(), usage = r.u32();
    const quint32 offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
    if (!r.ok())
        return false;
    DibColors colors;
    colors.paletteIndices = usage == 1;
    colors.logicalPalette = &m_player.selectedPalette();
    auto image = decodeDib(
        r.span(qsizetype(offBmi) - 8, cbBmi), r.span(qsizetype(offBits) - 8, cbBits), colors);
    if (image && mono) {
        const DcState& dc = m_player.dc();
        for (int y = 0; y < image->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = 0; x < image->width(); ++x)
                line[x] = qGray(line[x]) < 128 ? dc.textColor.rgb() : dc.bkColor.rgb();
        }
    }
    m_player.setObject(index, patternBrushObject(image));
    return true;
}

} // namespace tk::metafile
