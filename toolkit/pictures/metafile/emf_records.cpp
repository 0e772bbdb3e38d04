/*
 * Carries out EMF records as changes to the Player's state, objects and paths. EmfRecords::play
 * hands a record to groups of handlers that share one signature and report two things: *handled
 * tells whether the group knows the type, and the return value is false only for a broken record.
 * A type unknown to a group therefore gives true with *handled false. Handlers read parameters in
 * stored order through a ByteReader and check it at the end, while created objects go into the
 * Player's table under the index stored in the record.
 */
#include "toolkit/pictures/metafile/emf_records.h"

#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/record_groups.h"

namespace tk::metafile {

// Used to find out whether a dual picture has EMF drawing and to hold such records back while EMF+
// draws. Records that only set state, build objects or change the clip must stay out of the list,
// since they have to run in both cases. A new drawing record has to be added here as well as to
// its handler.
bool EmfRecords::isOutput(EmfRecord type)
{
    using enum EmfRecord;
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_SETPIXELV:
    case EMR_ANGLEARC:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_LINETO:
    case EMR_ARCTO:
    case EMR_POLYDRAW:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_PLGBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
    case EMR_POLYDRAW16:
    case EMR_POLYTEXTOUTA:
    case EMR_POLYTEXTOUTW:
    case EMR_SMALLTEXTOUT:
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
    case EMR_GRADIENTFILL:
        return true;
    default:
        return false;
    }
}

bool EmfRecords::play(EmfRecord type, const ByteReader& record)
{
    using Group = bool (EmfRecords::*)(EmfRecord, const ByteReader&, bool*);
    // playPaths is not in the table because its signature differs; playState calls it for types it
    // does not know itself.
    static constexpr Group groups[] = { &EmfRecords::playState, &EmfRecords::playMapping,
        &EmfRecords::playObjects, &EmfRecords::playShapes, &EmfRecords::playPolys,
        &EmfRecords::playRegions, &EmfRecords::playText, &EmfRecords::playBitmaps };
    return playInGroups(*this, groups, type, record);
}

// Sets drawing state directly or through the player. The reader is checked after the switch, so a
// record that is too short has already had its effect when false is returned.
bool EmfRecords::playState(EmfRecord type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    DcState& dc = m_player.dc();
    *handled = true;
    switch (type) {
    case EmfRecord::EMR_SETBKMODE:
        dc.bkMode = int(r.u32());
        break;
    case EmfRecord::EMR_SETPOLYFILLMODE:
        dc.polyFillMode = int(r.u32());
        break;
    case EmfRecord::EMR_SETROP2:
        dc.rop2 = int(r.u32());
        break;
    case EmfRecord::EMR_SETTEXTALIGN:
        dc.textAlign = r.u32();
        break;
    case EmfRecord::EMR_SETTEXTCOLOR:
        dc.textColor = readColorRef(r);
        break;
    case EmfRecord::EMR_SETBKCOLOR:
        dc.bkColor = readColorRef(r);
        break;
    case EmfRecord::EMR_SAVEDC:
        m_player.saveDc();
        break;
    case EmfRecord::EMR_RESTOREDC:
        // The number is signed: in GDI a negative one counts back from the current state, with -1
        // for the latest saved.
        m_player.restoreDc(r.i32());
        break;
    case EmfRecord::EMR_MOVETOEX:
        m_player.moveTo(readPointL(r));
        break;
    case EmfRecord::EMR_SETARCDIRECTION:
        // Any value other than AD_CLOCKWISE selects counterclockwise arcs.
        dc.clockwiseArcs = r.u32() == AD_CLOCKWISE;
        break;
    case EmfRecord::EMR_OFFSETCLIPRGN:
        m_player.offsetClip(readPointL(r));
        break;
    case EmfRecord::EMR_EXCLUDECLIPRECT:
        m_player.excludeClipRect(readRectL(r));
        break;
    case EmfRecord::EMR_INTERSECTCLIPRECT:
        m_player.intersectClipRect(readRectL(r));
        break;
    default:
        // Nothing has been read from `r` yet, so playPaths starts at the first parameter. It also
        // sets *handled anew, to false if the type is unknown to it too.
        return playPaths(type, r, handled);
    }
    return r.ok();
}

// Most path records have no parameters and act on the path the player holds. The clip record is
// the exception, with its combine mode as one number.
bool EmfRecords::playPaths(EmfRecord type, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (type) {
    case EmfRecord::EMR_BEGINPATH:
        m_player.beginPath();
        break;
    case EmfRecord::EMR_ENDPATH:
        m_player.endPath();
        break;
    case EmfRecord::EMR_CLOSEFIGURE:
        m_player.closeFigure();
        break;
    case EmfRecord::EMR_FILLPATH:
        m_player.fillPath();
        break;
    case EmfRecord::EMR_STROKEANDFILLPATH:
        m_player.strokeAndFillPath();
        break;
    case EmfRecord::EMR_STROKEPATH:
        m_player.strokePath();
        break;
    case EmfRecord::EMR_WIDENPATH:
        m_player.widenPath();
        break;
    case EmfRecord::EMR_SELECTCLIPPATH:
        m_player.selectClipPath(int(r.u32()));
        break;
    case EmfRecord::EMR_ABORTPATH:
        m_player.abortPath();
        break;
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool EmfRecords::playMapping(EmfRecord type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    const DcState& dc = m_player.dc();
    *handled = true;
    switch (type) {
    case EmfRecord::EMR_SETWINDOWEXTEX:
        m_player.setWindowExt(readSizeL(r));
        break;
    case EmfRecord::EMR_SETWINDOWORGEX:
        m_player.setWindowOrg(readPointL(r));
        break;
    case EmfRecord::EMR_SETVIEWPORTEXTEX:
        m_player.setViewportExt(readSizeL(r));
        break;
    case EmfRecord::EMR_SETVIEWPORTORGEX:
        m_player.setViewportOrg(readPointL(r));
        break;
    case EmfRecord::EMR_SETMAPMODE:
        m_player.setMapMode(int(r.u32()));
        break;
    case EmfRecord::EMR_SCALEVIEWPORTEXTEX:
    case EmfRecord::EMR_SCALEWINDOWEXTEX: {
        const qint32 xn = r.i32(), xd = r.i32(), yn = r.i32(), yd = r.i32();
        // A zero divisor leaves both extents as they are, and the record still counts as whole.
        if (!xd || !yd)
            break;
        // The scale applies to the extent in force now, so repeated records build on each other.
        const QSizeF base
            = type == EmfRecord::EMR_SCALEVIEWPORTEXTEX ? dc.viewportExt : dc.windowExt;
        // The sizes are floating point, so nothing is rounded away: 1000 * 1 / 3 stays 333.33.
        const QSizeF scaled(base.width() * xn / xd, base.height() * yn / yd);
        if (type == EmfRecord::EMR_SCALEVIEWPORTEXTEX)
            m_player.setViewportExt(scaled);
        else
            m_player.setWindowExt(scaled);
        break;
    }
    case EmfRecord::EMR_SETWORLDTRANSFORM:
        m_player.setWorldTransform(readXform(r));
        break;
    case EmfRecord::EMR_MODIFYWORLDTRANSFORM: {
        // The transform is read in a statement of its own because the mode follows it in the
        // record, and the order in which arguments of one call are evaluated is not fixed.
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

// Creates, selects and deletes objects. Each creating record starts with the table index, which
// has to be read before the object's own fields.
bool EmfRecords::playObjects(EmfRecord type, const ByteReader& record, bool* handled)
{
    ByteReader r = recordParameters(record);
    *handled = true;
    GdiObject o;
    switch (type) {
    case EmfRecord::EMR_SELECTOBJECT:
    // Palettes are in the same table as pens, brushes and fonts, so one call selects them all.
    case EmfRecord::EMR_SELECTPALETTE:
        m_player.selectObject(r.u32());
        break;
    case EmfRecord::EMR_DELETEOBJECT:
        m_player.deleteObject(r.u32());
        break;
    case EmfRecord::EMR_CREATEPEN:
        return createPen(r, false);
    case EmfRecord::EMR_EXTCREATEPEN:
        return createPen(r, true);
    case EmfRecord::EMR_CREATEMONOBRUSH:
        return createPatternBrush(r, true);
    case EmfRecord::EMR_CREATEDIBPATTERNBRUSHPT:
        return createPatternBrush(r, false);
    case EmfRecord::EMR_CREATEBRUSHINDIRECT: {
        const quint32 index = r.u32();
        o.kind = ObjectKind::Brush;
        o.brush = readLogBrush(r, true);
        // This record carries no bitmap, so only the null and hatched styles are kept and any
        // other style paints its plain colour.
        if (o.brush.style != BS_NULL && o.brush.style != BS_HATCHED)
            o.brush.style = BS_SOLID;
        // A brush cut short is not stored, so the slot keeps what it had.
        if (r.ok())
            m_player.setObject(index, o);
        break;
    }
    case EmfRecord::EMR_EXTCREATEFONTINDIRECTW: {
        const quint32 index = r.u32();
        o.kind = ObjectKind::Font;
        o.font = readLogFont(r, true);
        if (r.ok())
            m_player.setObject(index, o);
        break;
    }
    case EmfRecord::EMR_CREATEPALETTE: {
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

// Reads a plain or an extended pen and stores it only if every field was there; otherwise the
// table is unchanged and the record counts as broken.
bool EmfRecords::createPen(ByteReader& r, bool extended)
{
    GdiObject o;
    o.kind = ObjectKind::Pen;
    const quint32 index = r.u32();
    if (extended) {
        // Four numbers giving the place and size of a pattern bitmap, which is not used for pens.
        r.skip(16);
        o.pen.style = r.u32();
        o.pen.width = r.u32();
        const quint32 brushStyle = r.u32();
        o.pen.color = readColorRef(r);
        r.u32();
        const quint32 entries = r.u32();
        // At most 64 dash lengths are kept, and the loop ends early at the end of the record, so a
        // huge count costs nothing.
        for (quint32 i = 0; i < entries && i < 64 && r.has(4); ++i)
            o.pen.dashes.append(r.u32());
        // Only geometric pens keep their stored width.
        if (!(o.pen.style & PS_GEOMETRIC))
            o.pen.width = 0;
        // A pen with a null brush draws nothing, so the whole style is replaced, its dash, cap and
        // join bits included.
        if (brushStyle == BS_NULL)
            o.pen.style = PS_NULL;
    } else {
        o.pen = readLogPen(r, true);
    }
    if (!r.ok())
        return false;
    m_player.setObject(index, o);
    return true;
}

// Makes a brush from a bitmap inside the record. With `mono`, the pixels take the text and
// background colours in force now, so later colour changes do not reach this brush.
bool EmfRecords::createPatternBrush(ByteReader& r, bool mono)
{
    const quint32 index = r.u32(), usage = r.u32();
    const quint32 offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
    if (!r.ok())
        return false;
    DibColors colors;
    colors.paletteIndices = usage == DIB_PAL_COLORS;
    // The palette is borrowed, not copied; `colors` is used only within this call.
    colors.logicalPalette = &m_player.selectedPalette();
    // Offsets count from the start of the record, but `r` starts 8 bytes later. An offset of 32
    // becomes 24, just behind the six numbers of four bytes read above.
    auto image = decodeDib(
        r.span(qsizetype(offBmi) - 8, cbBmi), r.span(qsizetype(offBits) - 8, cbBits), colors);
    if (image && mono) {
        const DcState& dc = m_player.dc();
        for (int y = 0; y < image->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
            // Dark pixels become the text colour and light ones the background: black has grey 0
            // and white 255, with the split at 128.
            for (int x = 0; x < image->width(); ++x)
                line[x] = qGray(line[x]) < 128 ? dc.textColor.rgb() : dc.bkColor.rgb();
        }
    }
    // The slot is filled even when the bitmap could not be decoded; patternBrushObject then gets
    // an empty image and playing goes on.
    m_player.setObject(index, patternBrushObject(image));
    return true;
}

} // namespace tk::metafile
