#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/text_codec.h"
#include "toolkit/pictures/metafile/wmf_records.h"

namespace tk::metafile {

namespace {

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

bool WmfRecords::playShapes(quint16 function, ByteReader& r, bool* handled)
{
    *handled = true;
    switch (function) {
    case 0x0213:
        m_player.lineTo(readPointYx(r));
        break;
    case 0x0418:
        m_player.ellipse(readRectBrtl(r));
        break;
    case 0x041B:
        m_player.rectangle(readRectBrtl(r));
        break;
    case 0x061C: {
        const QSizeF corner = readSizeYx(r);
        m_player.roundRect(readRectBrtl(r), corner);
        break;
    }
    case 0x0817:
    case 0x081A:
    case 0x0830: {
        const QPointF end = readPointYx(r), start = readPointYx(r);
        const QRectF box = readRectBrtl(r);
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

bool WmfRecords::playRegions(quint16 function, ByteReader& r, bool* handled)
{
    *handled = function == 0x012C || function == 0x0228 || function == 0x012B || function == 0x012A;
    if (!*handled)
        return true;
    const GdiObject* region = m_player.object(r.u16());
    const GdiObject* brush = function == 0x0228 ? m_player.object(r.u16()) : nullptr;
    if (!region || region->kind != ObjectKind::Region) {
        if (function == 0x012C)
            m_player.setClipRegion(nullptr, RgnCopy);
        return r.ok();
    }
    const QPainterPath output = m_player.logicalToOutput(region->region);
    if (function == 0x012C)
        m_player.setClipRegion(&output, RgnCopy);
    else if (function == 0x012A)
        m_player.invertOutputRegion(output);
    else
        m_player.fillOutputRegion(
            output, brush && brush->kind == ObjectKind::Brush ? &brush->brush : nullptr);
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
    if (count <= 0 || !r.has((count + 1) / 2 * 2 + 4))
        return r.ok();
    ByteReader bytes = r.sub((count + 1) / 2 * 2);
    TextRun run;
    run.reference = readPointYx(r);
    run.text = decodeText(bytes.data(), count, m_player.dc().font.charset, {}, nullptr);
    m_player.text(run);
    return true;
}

bool WmfRecords::extTextOut(ByteReader& r)
{
    TextRun run;
    run.reference = readPointYx(r);
    const qint16 count = r.i16();
    run.options = r.u16();
    if (run.options & (EtoOpaque | EtoClipped)) {
        const QRectF rect = readRect16(r);
        if (r.ok())
            run.rect = rect;
    }
    if (!r.ok() || count < 0)
        return false;
    const qsizetype stored = std::min<qsizetype>(count, r.remaining());
    ByteReader bytes = r.sub(stored);
    r.skip(std::min<qsizetype>(stored % 2, r.remaining()));
    QList<double> byteDx;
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
        const QSizeF size = readSizeYx(r);
        const QPointF p = readPointYx(r);
        if (r.ok())
            m_player.bitBlt(nullptr, {}, parallelogram(QRectF(p, size)), rop);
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
    const qsizetype words = r.size() / 2;
    quint32 rop = 0xCC0020;
    bool palIndices = false;
    QRectF src, dest;
    bool bitmap = true;
    if (function == 0x0D33) {
        palIndices = r.u16() == 1;
        r.skip(4);
        const QPointF s = readPointYx(r);
        const QSizeF size = readSizeYx(r);
        src = QRectF(s, size);
        dest = QRectF(readPointYx(r), size);
    } else if (function == 0x0940) {
        rop = r.u32();
        const QPointF s = readPointYx(r);
        bitmap = words != 9;
        if (!bitmap)
            r.skip(2);
        const QSizeF size = readSizeYx(r);
        src = QRectF(s, size);
        dest = QRectF(readPointYx(r), size);
    } else {
        rop = r.u32();
        if (function == 0x0F43)
            palIndices = r.u16() == 1;
        const QSizeF sourceSize = readSizeYx(r);
        const QPointF s = readPointYx(r);
        bitmap = function == 0x0F43 || words != 11;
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

void WmfRecords::blit(ByteReader dib, quint32 rop, QRectF src, QRectF dest, bool paletteIndices)
{
    DibColors colors;
    colors.paletteIndices = paletteIndices;
    colors.logicalPalette = &m_player.selectedPalette();
    const auto image = decodePackedDib(dib, colors);
    if (!image)
        return;
    if (src.width() <= 0 || src.height() <= 0)
        src = QRectF(image->rect());
    m_player.bitBlt(&*image, src, parallelogram(dest), rop);
}

} // namespace tk::metafile
