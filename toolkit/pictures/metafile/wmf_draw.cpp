/*
 * Plays the WMF records that draw: shapes, regions, text and bitmaps. Each group method decodes
 * the parameters from the reader and calls the player, which holds the device state and the object
 * table. A group clears `handled` and returns true for a record it doesn't know, so that
 * playInGroups can offer it to the next; otherwise the result tells whether the record was whole.
 * Fields have to be read in stored order, and where a call needs several, the earlier ones go into
 * locals first because C++ doesn't fix the order in which arguments are evaluated.
 */
#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/text_codec.h"
#include "toolkit/pictures/metafile/wmf_records.h"

namespace tk::metafile {

namespace {

/// The parameter words of the blits that carry no bitmap: raster operation, source, a reserved
/// word, size and destination (and the source size of a stretching one).
constexpr qsizetype bitBltWordsWithoutBitmap = 9;
// Two words each for the raster operation, source size, source, size and destination, plus the
// reserved one, make 11; the plain blit lacks the source size and has 9.
constexpr qsizetype stretchBltWordsWithoutBitmap = 11;

// Reads a count and that many points, or nothing if the count is negative or exceeds the data. The
// size is checked before the reserve: 100 points need 400 bytes.
std::optional<QPolygonF> points(ByteReader& r)
{
    const qint16 count = r.i16();
    if (count < 0 || !r.has(qsizetype(count) * 4))
        return std::nullopt;
    QPolygonF p;
    p.reserve(count);
    for (qint16 i = 0; i < count; ++i)
        p.append(readPoint16(r));
    return p;
}

} // namespace

bool WmfRecords::playShapes(WmfRecord function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case WmfRecord::META_LINETO:
        m_player.lineTo(readPointYx(r));
        break;
    case WmfRecord::META_ELLIPSE:
        m_player.ellipse(readRectBrtl(r));
        break;
    case WmfRecord::META_RECTANGLE:
        m_player.rectangle(readRectBrtl(r));
        break;
    case WmfRecord::META_ROUNDRECT: {
        // The corner size is stored ahead of the rectangle.
        const QSizeF corner = readSizeYx(r);
        m_player.roundRect(readRectBrtl(r), corner);
        break;
    }
    case WmfRecord::META_ARC:
    case WmfRecord::META_PIE:
    case WmfRecord::META_CHORD: {
        // The end point is stored before the start point; swapping them would draw the
        // complementary arc.
        const QPointF end = readPointYx(r), start = readPointYx(r);
        const QRectF box = readRectBrtl(r);
        const auto kind = function == WmfRecord::META_ARC ? Player::ArcKind::Arc
            : function == WmfRecord::META_PIE             ? Player::ArcKind::Pie
                                                          : Player::ArcKind::Chord;
        // A cut record leaves some of these values unread, so nothing is drawn from it.
        if (r.ok())
            m_player.arc(kind, box, start, end);
        break;
    }
    case WmfRecord::META_POLYGON:
    case WmfRecord::META_POLYLINE: {
        const auto p = points(r);
        // The points are charged to the player before drawing; a refusal is reported like a broken
        // record.
        if (!p || !m_player.spend(p->size()))
            return false;
        if (function == WmfRecord::META_POLYGON)
            m_player.polygon(*p);
        else
            m_player.polyline(*p, false);
        break;
    }
    case WmfRecord::META_POLYPOLYGON:
        return polyPolygon(r);
    case WmfRecord::META_SETPIXEL: {
        const QColor c = readColorRef(r);
        m_player.setPixel(readPointYx(r), c);
        break;
    }
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

// Looks up the region by its index in the object table, converts it to output coordinates and then
// clips to, inverts or fills it.
bool WmfRecords::playRegions(WmfRecord function, ByteReader& r, bool* handled)
{
    *handled = function == WmfRecord::META_SELECTCLIPREGION
        || function == WmfRecord::META_FILLREGION || function == WmfRecord::META_PAINTREGION
        || function == WmfRecord::META_INVERTREGION;
    if (!*handled)
        return true;
    const GdiObject* region = m_player.object(r.u16());
    // Only META_FILLREGION stores a brush index after the region's. For META_PAINTREGION, or an
    // index that isn't a brush, fillOutputRegion receives null.
    const GdiObject* brush
        = function == WmfRecord::META_FILLREGION ? m_player.object(r.u16()) : nullptr;
    // An index without a region still reaches the player for META_SELECTCLIPREGION, as a null
    // region; the other records draw nothing.
    if (!region || region->kind != ObjectKind::Region) {
        if (function == WmfRecord::META_SELECTCLIPREGION)
            m_player.setClipRegion(nullptr, RGN_COPY);
        return r.ok();
    }
    const QPainterPath output = m_player.logicalToOutput(region->region);
    if (function == WmfRecord::META_SELECTCLIPREGION)
        m_player.setClipRegion(&output, RGN_COPY);
    else if (function == WmfRecord::META_INVERTREGION)
        m_player.invertOutputRegion(output);
    else
        m_player.fillOutputRegion(
            output, brush && brush->kind == ObjectKind::Brush ? &brush->brush : nullptr);
    return r.ok();
}

bool WmfRecords::playText(WmfRecord function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case WmfRecord::META_TEXTOUT:
        return textOut(r);
    case WmfRecord::META_EXTTEXTOUT:
        return extTextOut(r);
    default:
        *handled = false;
        return true;
    }
}

// The string comes before its position and is padded to whole words: 5 characters take (5 + 1) / 2
// * 2 = 6 bytes, and the point another 4. Only `count` bytes are decoded, so the padding never
// shows up as text.
bool WmfRecords::textOut(ByteReader& r)
{
    const qint16 count = r.i16();
    if (count <= 0 || !r.has((count + 1) / 2 * 2 + 4))
        return r.ok();
    ByteReader bytes = r.sub((count + 1) / 2 * 2);
    TextRun run;
    run.reference = readPointYx(r);
    run.text = decodeText(bytes.data(), count, m_player.dc().font.charset, {}, nullptr);
    m_player.text(run);
    return true;
}

// Here the position comes first, and the rectangle is present only when an option flag asks for
// it. Reading it without the flag would swallow the start of the string.
bool WmfRecords::extTextOut(ByteReader& r)
{
    TextRun run;
    run.reference = readPointYx(r);
    const qint16 count = r.i16();
    run.options = r.u16();
    if (run.options & (ETO_OPAQUE | ETO_CLIPPED)) {
        const QRectF rect = readRect16(r);
        if (r.ok())
            run.rect = rect;
    }
    if (!r.ok() || count < 0)
        return false;
    // A count beyond the end of the record is cut to the bytes that are there.
    const qsizetype stored = std::min<qsizetype>(count, r.remaining());
    ByteReader bytes = r.sub(stored);
    r.skip(std::min<qsizetype>(stored % 2, r.remaining()));
    QList<double> byteDx;
    // The advances are optional and are taken only when there is one for each byte. With 5
    // characters and 16 bytes left, the string and its padding take 6, and the other 10 hold 5
    // advances.
    if (r.remaining() >= stored * 2) {
        for (qsizetype i = 0; i < stored; ++i)
            byteDx.append(r.i16());
    }
    run.text = decodeText(bytes.data(), stored, m_player.dc().font.charset, byteDx, &run.advances);
    // An empty string is passed on too, as the record may still have an opaque rectangle to fill.
    m_player.text(run);
    return true;
}

bool WmfRecords::playBitmaps(WmfRecord function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case WmfRecord::META_PATBLT: {
        const quint32 rop = r.u32();
        const QSizeF size = readSizeYx(r);
        const QPointF p = readPointYx(r);
        if (r.ok())
            m_player.bitBlt(nullptr, {}, parallelogram(QRectF(p, size)), rop);
        break;
    }
    case WmfRecord::META_DIBBITBLT:
    case WmfRecord::META_DIBSTRETCHBLT:
    case WmfRecord::META_STRETCHDIB:
    case WmfRecord::META_SETDIBTODEV:
        return stretchDib(function, r);
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

// Reads the fixed fields of four layouts into one set of source, destination and raster operation,
// then hands the rest of the record to blit as a packed bitmap. META_SETDIBTODEV stores no raster
// operation and keeps SRCCOPY.
bool WmfRecords::stretchDib(WmfRecord function, ByteReader& r)
{
    // Relies on the reader covering this record's parameters alone, since the word count tells
    // whether a bitmap follows.
    const qsizetype words = r.size() / 2;
    quint32 rop = SRCCOPY;
    bool palIndices = false;
    QRectF src, dest;
    bool bitmap = true;
    if (function == WmfRecord::META_SETDIBTODEV) {
        palIndices = r.u16() == DIB_PAL_COLORS;
        r.skip(4);
        const QPointF s = readPointYx(r);
        const QSizeF size = readSizeYx(r);
        src = QRectF(s, size);
        dest = QRectF(readPointYx(r), size);
    } else if (function == WmfRecord::META_DIBBITBLT) {
        rop = r.u32();
        const QPointF s = readPointYx(r);
        // Exactly 9 words, or 18 bytes, leave no room for a bitmap. In that form a reserved word
        // sits between source and size and has to be skipped.
        bitmap = words != bitBltWordsWithoutBitmap;
        if (!bitmap)
            r.skip(2);
        const QSizeF size = readSizeYx(r);
        src = QRectF(s, size);
        dest = QRectF(readPointYx(r), size);
    } else {
        rop = r.u32();
        if (function == WmfRecord::META_STRETCHDIB)
            palIndices = r.u16() == DIB_PAL_COLORS;
        const QSizeF sourceSize = readSizeYx(r);
        const QPointF s = readPointYx(r);
        // META_STRETCHDIB is excluded from the length test because its layout has a colour usage
        // word and no form without a bitmap.
        bitmap = function == WmfRecord::META_STRETCHDIB || words != stretchBltWordsWithoutBitmap;
        if (!bitmap)
            r.skip(2);
        const QSizeF destSize = readSizeYx(r);
        src = QRectF(s, sourceSize);
        dest = QRectF(readPointYx(r), destSize);
    }
    if (!r.ok())
        return false;
    if (!bitmap) {
        m_player.penColoredBlt(parallelogram(dest), rop);
        return true;
    }
    blit(r.span(r.pos(), r.remaining()), rop, src, dest, palIndices);
    return true;
}

// Decodes the bitmap and draws it. One that can't be decoded is left out silently, and as
// stretchDib still reports success, the picture goes on without it.
void WmfRecords::blit(ByteReader dib, quint32 rop, QRectF src, QRectF dest, bool paletteIndices)
{
    DibColors colors;
    colors.paletteIndices = paletteIndices;
    colors.logicalPalette = &m_player.selectedPalette();
    const auto image = decodePackedDib(dib, colors);
    if (!image)
        return;
    // An empty source rectangle stands for the whole bitmap: a 0 by 0 source of a 32 by 16 image
    // becomes (0, 0, 32, 16).
    if (src.width() <= 0 || src.height() <= 0)
        src = QRectF(image->rect());
    m_player.bitBlt(&*image, src, parallelogram(dest), rop);
}

} // namespace tk::metafile
