/*
 * Plays the EMF records that draw text, bitmaps and gradients, reading their fixed fields and
 * passing finished text runs, images and colours to m_player. playText and playBitmaps are the
 * entries; for a record type outside its group each clears `handled` and returns true, so that the
 * caller can tell "not mine" from "failed". Strings, spacing arrays and bitmaps are found by
 * offsets from the record's start, so the whole record travels down to the helpers beside the
 * field readers. stretchBlt takes the bitmap records and branches by layout, with plgBlt for the
 * parallelogram form.
 */
#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/emf_records.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/text_codec.h"

#include <utility>

namespace tk::metafile {

namespace {

// textRecord and smallText refuse a higher count before they size a string or a spacing list by
// it.
constexpr quint32 maxChars = 1u << 16;

// The header and the pixels of the bitmap whose offsets and sizes a record holds at `at`.
std::optional<std::pair<ByteReader, ByteReader>> recordBitmap(
    const ByteReader& record, qsizetype at)
{
    // Four 32-bit fields make the 16 bytes. The declarators below are evaluated from left to
    // right, so the reads follow the record's order; as arguments of one call they would have no
    // fixed order.
    ByteReader r = record.span(at, 16);
    const quint32 offBmi = r.u32(), cbBmi = r.u32(), offBits = r.u32(), cbBits = r.u32();
    // A header size of zero means that the record carries no bitmap. stretchBlt then still blits,
    // with a null image, while plgBlt draws nothing.
    if (!r.ok() || cbBmi == 0)
        return std::nullopt;
    return std::pair { record.span(offBmi, cbBmi), record.span(offBits, cbBits) };
}

// Decodes at full size, for the caller that needs the bitmap's true height to place its source
// rectangle.
std::optional<QImage> recordDib(const ByteReader& record, qsizetype at, const DibColors& colors)
{
    const auto bitmap = recordBitmap(record, at);
    return bitmap ? decodeDib(bitmap->first, bitmap->second, colors) : std::nullopt;
}

// The record's bitmap, decoded as much smaller as its part `source` is drawn smaller into `dest`,
// with `source` in the decoded bitmap's pixels.
std::optional<QImage> recordDibFor(const ByteReader& record, qsizetype at, const DibColors& colors,
    const Player& player, QRectF& source, const QPolygonF& dest)
{
    const auto bitmap = recordBitmap(record, at);
    if (!bitmap)
        return std::nullopt;
    // The reduction is asked for while `source` is still in full-size pixels, so `source` must not
    // be rescaled before this call.
    auto picture = decodeDibReduced(
        bitmap->first, bitmap->second, colors, player.bitmapReduction(source, dest));
    if (!picture)
        return std::nullopt;
    // Uses the reduction that the decoder reports, so that the rectangle matches the image
    // returned with it.
    source = reducedSource(source, picture->reduction);
    return std::move(picture->image);
}

// Keeps the high byte of each 16-bit channel, so 0x8000 becomes 128 and 0xFF00 becomes 255. The
// fourth value is read and dropped to leave the reader at the next vertex.
QColor vertexColor(ByteReader& r)
{
    const quint16 red = r.u16(), green = r.u16(), blue = r.u16();
    r.u16();
    return QColor(red >> 8, green >> 8, blue >> 8);
}

} // namespace

bool EmfRecords::playText(EmfRecord type, const ByteReader& record, bool* handled)
{
    *handled = true;
    // The first 24 bytes are the record's type and size, 4 bytes each, and its 16-byte bounds.
    ByteReader r = record.span(24, record.size() - 24);
    switch (type) {
    case EmfRecord::EMR_EXTTEXTOUTA:
    case EmfRecord::EMR_EXTTEXTOUTW: {
        // The mode stands at 24 and two 4-byte scales follow it, which puts the text description
        // at 36.
        const bool advanced = r.u32() == GM_ADVANCED;
        return textRecord(record, 36, type == EmfRecord::EMR_EXTTEXTOUTW, advanced);
    }
    case EmfRecord::EMR_POLYTEXTOUTA:
    case EmfRecord::EMR_POLYTEXTOUTW: {
        const bool advanced = r.u32() == GM_ADVANCED;
        r.skip(8);
        const quint32 count = r.u32();
        // Descriptions start at 40 and take 40 bytes each, so the one with index 2 is at 120. The
        // loop does not advance `r`; textRecord checks the bounds of each description itself.
        // Those past the first 4096 are ignored without an error.
        for (quint32 i = 0; i < count && i < 4096 && r.ok(); ++i) {
            if (!textRecord(
                    record, 40 + qsizetype(i) * 40, type == EmfRecord::EMR_POLYTEXTOUTW, advanced))
                return false;
        }
        return r.ok();
    }
    case EmfRecord::EMR_SMALLTEXTOUT:
        return smallText(record);
    default:
        *handled = false;
        return true;
    }
}

// `at` is where the 40-byte description starts, but the string and spacing offsets in it count
// from the start of the record.
bool EmfRecords::textRecord(const ByteReader& record, qsizetype at, bool wide, bool advanced)
{
    ByteReader r = record.span(at, 40);
    TextRun run;
    run.advancedMode = advanced;
    run.reference = readPointL(r);
    const quint32 count = r.u32(), offString = r.u32();
    run.options = r.u32();
    const QRectF rect = readRectL(r);
    const quint32 offDx = r.u32();
    if (!r.ok() || count > maxChars)
        return false;
    // The rectangle matters only for filling or clipping; an empty or reversed one leaves run.rect
    // unset.
    if ((run.options & (ETO_OPAQUE | ETO_CLIPPED)) && rect.width() > 0 && rect.height() > 0)
        run.rect = rect;
    const ByteReader str = record.span(offString, qsizetype(count) * (wide ? 2 : 1));
    if (!str.ok())
        return false;
    // With ETO_PDY each character has a horizontal and a vertical step, so three characters take
    // 24 bytes instead of 12. The vertical step is read only to get past it.
    const int dxStep = (run.options & ETO_PDY) ? 8 : 4;
    ByteReader dx = record.span(offDx, qsizetype(count) * dxStep);
    QList<double> advances;
    // Missing or out-of-range spacing is no error: the run goes on with an empty advance list.
    if (dx.ok() && offDx) {
        for (quint32 i = 0; i < count; ++i) {
            advances.append(dx.i32());
            if (dxStep == 8)
                dx.i32();
        }
    }
    setRunText(run, str.data(), count, wide, advances);
    m_player.text(run);
    return true;
}

// The caller must have checked that `data` holds `count` units, of two bytes if `wide`. Byte text
// is decoded by the charset of the font selected at this moment, and decodeText fills the run's
// advances itself, since in charsets such as Shift JIS two bytes can form one character.
void EmfRecords::setRunText(
    TextRun& run, const char* data, quint32 count, bool wide, const QList<double>& advances)
{
    if (wide) {
        run.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), count);
        run.advances = advances;
    } else {
        run.text = decodeText(data, count, m_player.dc().font.charset, advances, &run.advances);
    }
}

bool EmfRecords::smallText(const ByteReader& record)
{
    ByteReader r = recordParameters(record);
    TextRun run;
    run.reference = readPointL(r);
    const quint32 count = r.u32(), options = r.u32();
    run.advancedMode = r.u32() == GM_ADVANCED;
    r.skip(8);
    // The rectangle is left out of the record under ETO_NO_RECT, so where the string begins
    // depends on this flag. The string follows directly, without an offset.
    if (!(options & ETO_NO_RECT))
        run.rect = readRectL(r);
    // These two flags describe only the record's layout, so they are not passed on as drawing
    // options.
    run.options = options & ~quint32(ETO_NO_RECT | ETO_SMALL_CHARS);
    const bool bytes = options & ETO_SMALL_CHARS;
    if (!r.ok() || count > maxChars || !r.has(qsizetype(count) * (bytes ? 1 : 2)))
        return false;
    setRunText(run, r.data() + r.pos(), count, !bytes, {});
    m_player.text(run);
    return true;
}

bool EmfRecords::playBitmaps(EmfRecord type, const ByteReader& record, bool* handled)
{
    *handled = true;
    switch (type) {
    case EmfRecord::EMR_BITBLT:
    case EmfRecord::EMR_STRETCHBLT:
    case EmfRecord::EMR_MASKBLT:
    case EmfRecord::EMR_PLGBLT:
    case EmfRecord::EMR_SETDIBITSTODEVICE:
    case EmfRecord::EMR_STRETCHDIBITS:
    case EmfRecord::EMR_ALPHABLEND:
    case EmfRecord::EMR_TRANSPARENTBLT:
        return stretchBlt(type, record);
    case EmfRecord::EMR_GRADIENTFILL: {
        ByteReader r = record.span(24, record.size() - 24);
        return gradientFill(r);
    }
    default:
        *handled = false;
        return true;
    }
}

// Three corners define the parallelogram. The colour usage is at 92 and the bitmap's offsets at
// 96; a record without a decodable bitmap draws nothing but still succeeds if its fields could be
// read.
bool EmfRecords::plgBlt(const ByteReader& record, DibColors colors)
{
    ByteReader r = record.span(24, record.size() - 24);
    QPolygonF dest;
    for (int i = 0; i < 3; ++i)
        dest.append(readPointL(r));
    const qint32 sx = r.i32(), sy = r.i32(), sw = r.i32(), sh = r.i32();
    ByteReader u = record.span(92, 4);
    colors.paletteIndices = u.u32() == DIB_PAL_COLORS;
    QRectF src(sx, sy, sw, sh);
    const auto image = recordDibFor(record, 96, colors, m_player, src, dest);
    if (r.ok() && image)
        m_player.bitBlt(&*image, src, dest, SRCCOPY);
    return r.ok();
}

bool EmfRecords::stretchBlt(EmfRecord type, const ByteReader& record)
{
    ByteReader r = record.span(24, record.size() - 24);
    DibColors colors;
    colors.logicalPalette = &m_player.selectedPalette();
    // Only an alpha blend looks at the bitmap's own alpha.
    colors.keepAlpha = type == EmfRecord::EMR_ALPHABLEND;
    if (type == EmfRecord::EMR_PLGBLT)
        return plgBlt(record, colors);
    if (type == EmfRecord::EMR_SETDIBITSTODEVICE || type == EmfRecord::EMR_STRETCHDIBITS) {
        const qint32 xd = r.i32(), yd = r.i32(), xs = r.i32(), ys = r.i32(), ws = r.i32(),
                     hs = r.i32();
        ByteReader tail = record.span(64, record.size() - 64);
        colors.paletteIndices = tail.u32() == DIB_PAL_COLORS;
        // The tail is read in order: usage, operation, then target width and height.
        // EMR_SETDIBITSTODEVICE has none of the last three, so it copies with the source size as
        // its target size.
        const quint32 rop = type == EmfRecord::EMR_STRETCHDIBITS ? tail.u32() : SRCCOPY;
        qint32 wd = ws, hd = hs;
        if (type == EmfRecord::EMR_STRETCHDIBITS) {
            wd = tail.i32();
            hd = tail.i32();
        }
        if (!r.ok() || !tail.ok())
            return false;
        const QPolygonF dest = parallelogram(QRectF(xd, yd, wd, hd));
        if (type == EmfRecord::EMR_SETDIBITSTODEVICE) {
            const auto image = recordDib(record, 48, colors);
            // The source's y counts from the bottom row, while the image's rows count from the
            // top. With a height of 100, ys 10 and hs 30 the rectangle starts at row 60.
            const QRectF src
                = image ? QRectF(xs, image->height() - ys - hs, ws, hs) : QRectF(xs, ys, ws, hs);
            m_player.bitBlt(image ? &*image : nullptr, src, dest, rop);
            return true;
        }
        QRectF src(xs, ys, ws, hs);
        const auto image = recordDibFor(record, 48, colors, m_player, src, dest);
        m_player.bitBlt(image ? &*image : nullptr, src, dest, rop);
        return true;
    }
    const qint32 xd = r.i32(), yd = r.i32(), wd = r.i32(), hd = r.i32();
    const quint32 rop = r.u32();
    const qint32 xs = r.i32(), ys = r.i32();
    ByteReader tail = record.span(80, record.size() - 80);
    colors.paletteIndices = tail.u32() == DIB_PAL_COLORS;
    qint32 ws = wd, hs = hd;
    // The bitmap's four fields fill 84 to 99, so a source size can follow at 100. The two excluded
    // types have no source size and take the target's.
    if (type != EmfRecord::EMR_BITBLT && type != EmfRecord::EMR_MASKBLT) {
        ByteReader sizes = record.span(100, 8);
        ws = sizes.i32();
        hs = sizes.i32();
    }
    if (!r.ok() || !tail.ok())
        return false;
    QRectF src(xs, ys, ws, hs);
    const QRectF dest(xd, yd, wd, hd);
    auto image = recordDibFor(record, 84, colors, m_player, src, parallelogram(dest));
    if (type == EmfRecord::EMR_ALPHABLEND && image) {
        // The blend function: operation, flags, constant alpha and alpha format, a byte each.
        const int constAlpha = (rop >> 16) & 0xFF;
        // Converting to RGB32 makes the pixels opaque, leaving only the constant alpha. For
        // 0x01800000 the top byte keeps the bitmap's alpha and the constant is 128.
        if (!((rop >> 24) & AC_SRC_ALPHA))
            *image = image->convertToFormat(QImage::Format_RGB32);
        m_player.alphaBlend(*image, src, dest, constAlpha);
    } else if (type == EmfRecord::EMR_TRANSPARENTBLT && image) {
        // Here the same field is the transparent colour, with red in the lowest byte: 0x000000FF
        // is pure red.
        m_player.transparentBlt(
            *image, src, dest, qRgb(rop & 0xFF, (rop >> 8) & 0xFF, (rop >> 16) & 0xFF));
    } else if (image || !m_player.penColoredBlits()) {
        // The top byte of a mask blit's operation belongs to the background, so 0xAACC0020 becomes
        // 0x00CC0020, which is SRCCOPY.
        m_player.bitBlt(image ? &*image : nullptr, src, parallelogram(dest),
            type == EmfRecord::EMR_MASKBLT ? rop & 0x00FFFFFF : rop);
    } else {
        // Reached only without an image and with pen-coloured blits on, which renderEmf sets for
        // an EMF carried by a WMF.
        m_player.penColoredBlt(parallelogram(dest), rop);
    }
    return true;
}

bool EmfRecords::gradientFill(ByteReader& r)
{
    const quint32 vertices = r.u32(), shapes = r.u32(), mode = r.u32();
    // The counts are bounded and the work is paid for before the lists are built. A vertex takes
    // 16 bytes: 8 for the point and 8 for the colour.
    if (!r.ok() || vertices > 65536 || shapes > 65536 || !r.has(qsizetype(vertices) * 16)
        || !m_player.spend(vertices + shapes))
        return false;
    QList<QPointF> points;
    QList<QColor> colors;
    for (quint32 i = 0; i < vertices; ++i) {
        points.append(readPointL(r));
        colors.append(vertexColor(r));
    }
    for (quint32 i = 0; i < shapes && r.ok(); ++i) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const quint32 a = r.u32(), b = r.u32(), c = r.u32();
            // Indices come from the record, so a shape that names a vertex outside the list is
            // skipped and the next one is still drawn.
            if (a < vertices && b < vertices && c < vertices) {
                // A triangle gets one flat colour, the mean of its corners: reds of 255, 0 and 0
                // give 85.
                const QColor mean((colors[a].red() + colors[b].red() + colors[c].red()) / 3,
                    (colors[a].green() + colors[b].green() + colors[c].green()) / 3,
                    (colors[a].blue() + colors[b].blue() + colors[c].blue()) / 3);
                m_player.gradientTriangle({ points[a], points[b], points[c] }, mean);
            }
        } else {
            const quint32 a = r.u32(), b = r.u32();
            if (a < vertices && b < vertices)
                m_player.gradientRect(QRectF(points[a], points[b]), colors[a], colors[b],
                    mode == GRADIENT_FILL_RECT_V);
        }
    }
    return true;
}

} // namespace tk::metafile
