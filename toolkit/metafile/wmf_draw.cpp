/*
 * Plays the shape, text and bitmap records of a WMF picture. Each play function switches on the
 * record's function number, reads the parameters from r in stored order and calls the player. A
 * number it does not know sets handled to false and returns true, so it is not taken for an error.
 * A return of false means that the record could not be read or the player's allowance was refused.
 * Parameters mostly lie in the reverse order of the drawing call, so the order of reads matters
 * throughout.
 */
#include "toolkit/metafile/dib.h"
#include "toolkit/metafile/text_codec.h"
#include "toolkit/metafile/wmf_records.h"

namespace tk::metafile {

namespace {

// The reads stand in one declaration because that fixes their order; as arguments of a single call
// they could run either way round.
QPointF yx(ByteReader& r)
{
    const qint16 y = r.i16(), x = r.i16();
    return QPointF(x, y);
}

QRectF brtl(ByteReader& r)
{
    const qint16 b = r.i16(), rt = r.i16(), t = r.i16(), l = r.i16();
    return QRectF(QPointF(l, t), QPointF(rt, b));
}

// Here x comes before y. Each point takes 4 bytes, so a count of 3 needs 12; a negative count or
// one beyond the data is refused before memory is reserved.
std::optional<QPolygonF> points(ByteReader& r)
{
    const qint16 count = r.i16();
    if (count < 0 || !r.has(qsizetype(count) * 4))
        return std::nullopt;
    QPolygonF p;
    p.reserve(count);
    for (qint16 i = 0; i < count; ++i) {
        const qint16 x = r.i16(), y = r.i16();
        p.append(QPointF(x, y));
    }
    return p;
}

// Three corners are enough, as the fourth follows from them.
QPolygonF parallelogram(const QRectF& r)
{
    return { r.topLeft(), r.topRight(), r.bottomLeft() };
}

} // namespace

bool WmfRecords::playShapes(quint16 function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case 0x0213:
        m_player.lineTo(yx(r));
        break;
    case 0x0418:
        m_player.ellipse(brtl(r));
        break;
    case 0x041B:
        m_player.rectangle(brtl(r));
        break;
    case 0x061C: {
        // Height comes before width, and both before the box.
        const qint16 h = r.i16(), w = r.i16();
        m_player.roundRect(brtl(r), QSizeF(w, h));
        break;
    }
    case 0x0817:
    case 0x081A:
    case 0x0830: {
        // The end point is stored ahead of the start point.
        const QPointF end = yx(r), start = yx(r);
        const QRectF box = brtl(r);
        const auto kind = function == 0x0817 ? Player::ArcKind::Arc
            : function == 0x081A             ? Player::ArcKind::Pie
                                             : Player::ArcKind::Chord;
        if (r.ok())
            m_player.arc(kind, box, start, end);
        break;
    }
    case 0x0324:
    case 0x0325: {
        const auto p = points(r);
        // The points are charged to the player before any are drawn.
        if (!p || !m_player.spend(p->size()))
            return false;
        if (function == 0x0324)
            m_player.polygon(*p);
        else
            m_player.polyline(*p, false);
        break;
    }
    case 0x0538:
        return polyPolygon(r);
    case 0x041F: {
        // The colour is stored first, so it is read in a statement of its own before the point.
        const QColor c = readColorRef(r);
        m_player.setPixel(yx(r), c);
        break;
    }
    case 0x0228:
    case 0x012B: {
        const GdiObject* region = m_player.object(r.u16());
        // Only 0x0228 names a brush. Without one, null is passed and fillOutputRegion takes the
        // selected brush. An object that is not a region is passed over without failing the
        // record.
        const GdiObject* brush = function == 0x0228 ? m_player.object(r.u16()) : nullptr;
        if (region && region->kind == ObjectKind::Region)
            m_player.fillOutputRegion(m_player.logicalToOutput(region->region),
                brush && brush->kind == ObjectKind::Brush ? &brush->brush : nullptr);
        break;
    }
    case 0x012A: {
        const GdiObject* region = m_player.object(r.u16());
        if (region && region->kind == ObjectKind::Region)
            m_player.invertOutputRegion(m_player.logicalToOutput(region->region));
        break;
    }
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::playText(quint16 function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case 0x0521:
        return textOut(r);
    case 0x0A32:
        return extTextOut(r);
    default:
        *handled = false;
        return true;
    }
}

bool WmfRecords::textOut(ByteReader& r)
{
    const qint16 count = r.i16();
    // The text is padded to an even length and followed by the point: 5 characters take 6 bytes,
    // and 4 more for the point make 10.
    if (count <= 0 || !r.has((count + 1) / 2 * 2 + 4))
        return r.ok();
    ByteReader bytes = r.sub((count + 1) / 2 * 2);
    TextRun run;
    run.reference = yx(r);
    run.text = decodeText(bytes.data(), count, m_player.dc().font.charset, {}, nullptr);
    m_player.text(run);
    return true;
}

bool WmfRecords::extTextOut(ByteReader& r)
{
    TextRun run;
    run.reference = yx(r);
    const qint16 count = r.i16();
    run.options = r.u16();
    // The rectangle is present only when one of these options is set, and it runs left, top,
    // right, bottom, unlike brtl.
    if (run.options & (EtoOpaque | EtoClipped)) {
        const qint16 l = r.i16(), t = r.i16(), rt = r.i16(), b = r.i16();
        if (r.ok())
            run.rect = QRectF(QPointF(l, t), QPointF(rt, b));
    }
    if (!r.ok() || count < 0)
        return false;
    // A count beyond the data is cut to the bytes left. The padding byte may be absent as well, so
    // that skip is limited too.
    const qsizetype stored = std::min<qsizetype>(count, r.remaining());
    ByteReader bytes = r.sub(stored);
    r.skip(std::min<qsizetype>(stored % 2, r.remaining()));
    QList<double> byteDx;
    // Advances come one per byte of text and are used only when the whole set is there.
    if (r.remaining() >= stored * 2) {
        for (qsizetype i = 0; i < stored; ++i)
            byteDx.append(r.i16());
    }
    run.text = decodeText(bytes.data(), stored, m_player.dc().font.charset, byteDx, &run.advances);
    m_player.text(run);
    return true;
}

bool WmfRecords::playBitmaps(quint16 function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case 0x061D: {
        const quint32 rop = r.u32();
        const qint16 h = r.i16(), w = r.i16();
        const QPointF p = yx(r);
        if (r.ok())
            m_player.bitBlt(nullptr, {}, parallelogram(QRectF(p, QSizeF(w, h))), rop);
        break;
    }
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
    case 0x0D33:
        return stretchDib(function, r);
    default:
        *handled = false;
        return true;
    }
    return r.ok();
}

bool WmfRecords::stretchDib(quint16 function, ByteReader& r)
{
    // The length tells whether a bitmap follows. For 0x0940 without one, the operation takes 2
    // words, the source point 2, an unused word 1, the size 2 and the target point 2: 9 in all.
    // 0x0B41 also has a source size, which makes 11.
    const qsizetype words = r.size() / 2;
    quint32 rop = 0xCC0020;
    bool palIndices = false;
    QRectF src, dest;
    bool bitmap = true;
    // This record carries no raster operation, so rop keeps its initial value.
    if (function == 0x0D33) {
        palIndices = r.u16() == 1;
        r.skip(4);
        const QPointF s = yx(r);
        const qint16 h = r.i16(), w = r.i16();
        src = QRectF(s, QSizeF(w, h));
        dest = QRectF(yx(r), QSizeF(w, h));
    } else if (function == 0x0940) {
        rop = r.u32();
        const QPointF s = yx(r);
        bitmap = words != 9;
        if (!bitmap)
            r.skip(2);
        const qint16 h = r.i16(), w = r.i16();
        src = QRectF(s, QSizeF(w, h));
        dest = QRectF(yx(r), QSizeF(w, h));
    } else {
        rop = r.u32();
        if (function == 0x0F43)
            palIndices = r.u16() == 1;
        const qint16 sh = r.i16(), sw = r.i16();
        const QPointF s = yx(r);
        bitmap = function == 0x0F43 || words != 11;
        if (!bitmap)
            r.skip(2);
        const qint16 dh = r.i16(), dw = r.i16();
        src = QRectF(s, QSizeF(sw, sh));
        dest = QRectF(yx(r), QSizeF(dw, dh));
    }
    if (!r.ok())
        return false;
    if (!bitmap) {
        m_player.penColoredBlt(parallelogram(dest), rop);
        return true;
    }
    // The bitmap is whatever remains, so all parameters must have been read by now.
    blit(r.span(r.pos(), r.remaining()), rop, src, dest, palIndices);
    return true;
}

void WmfRecords::blit(ByteReader dib, quint32 rop, QRectF src, QRectF dest, bool paletteIndices)
{
    DibColors colors;
    colors.paletteIndices = paletteIndices;
    colors.logicalPalette = &m_player.selectedPalette();
    const auto image = decodePackedDib(dib, colors);
    // A bitmap that cannot be decoded is left out, and the picture plays on.
    if (!image)
        return;
    // A source without a positive size stands for the whole image.
    if (src.width() <= 0 || src.height() <= 0)
        src = QRectF(image->rect());
    m_player.bitBlt(&*image, src, parallelogram(dest), rop);
}

} // namespace tk::metafile
