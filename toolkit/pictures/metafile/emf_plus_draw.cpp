/*
 * Turns EMF+ drawing records into painting on the player's output. drawRecord handles clearing,
 * rectangles, images and text and passes other types to shapeRecord, which passes what it doesn't
 * know to areaRecord; a type unknown there is skipped and still counts as handled. They share one
 * ByteReader, so fields must be read in the order they are stored. Shapes become a QPainterPath
 * for fill or stroke, while images and text paint directly between begin and end.
 */
#include "toolkit/pictures/metafile/emf_plus.h"
#include "toolkit/pictures/metafile/metafile_internal.h"
#include "toolkit/pictures/metafile/text_codec.h"
#include "toolkit/pictures/metafile/text_within.h"

#include <QFontMetricsF>

#include <cmath>

namespace tk::metafile {

namespace {

QPainterPath polygonPath(const QPolygonF& p, bool close)
{
    QPainterPath path;
    path.addPolygon(p);
    if (close)
        path.closeSubpath();
    return path;
}

// Angles are negated because Qt counts them counter-clockwise and these records clockwise: start 0
// with sweep 90 runs from three o'clock down to six. A pie starts at the centre, so arcTo adds the
// line out to the arc and closeSubpath the line back; a plain arc must first move to its own
// start, or it would be joined to the origin.
QPainterPath arcPath(const QRectF& box, float start, float sweep, bool pie)
{
    QPainterPath path;
    // Testing the sum catches infinity and NaN in either angle at once; the path is then empty.
    if (!std::isfinite(start + sweep))
        return path;
    if (pie)
        path.moveTo(box.center());
    else
        path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -std::clamp(sweep, -3600.0f, 3600.0f));
    if (pie)
        path.closeSubpath();
    return path;
}

/// The pixels of a nested picture drawn `extent` output pixels across, within what it may have.
int pixelsAcross(double extent)
{
    // 0.2 gives 1 and 100.3 gives 101. NaN would pass through the clamp, and converting it to int
    // is undefined, hence the test.
    return std::isfinite(extent) ? int(std::clamp(std::ceil(extent), 1.0, 4096.0)) : 4096;
}

} // namespace

bool EmfPlus::drawRecord(EmfPlusRecord type, quint16 flags, ByteReader& r)
{
    const bool compressed = flags & FlagC;
    const quint8 id = flagsLowByte(flags);
    switch (type) {
    case EmfPlusRecord::EmfPlusClear:
        if (QPainter* p = m_player.painter()) {
            // The fill is given in device pixels, so a transform left by an earlier record must
            // not move it.
            p->resetTransform();
            p->fillRect(p->device()->width() > 0
                    ? QRect(0, 0, p->device()->width(), p->device()->height())
                    : QRect(),
                plusColor(r.u32()));
        }
        return true;
    case EmfPlusRecord::EmfPlusFillRects: {
        // Both numbers are read before the call, because C++ doesn't fix the order in which
        // arguments are evaluated and the rectangles follow them in the record.
        const quint32 brush = r.u32(), count = r.u32();
        fill(rectsPath(r, count, compressed), brushFor(brush, flags & FlagS));
        return true;
    }
    case EmfPlusRecord::EmfPlusDrawRects: {
        const quint32 count = r.u32();
        stroke(rectsPath(r, count, compressed), id);
        return true;
    }
    case EmfPlusRecord::EmfPlusDrawImage:
    case EmfPlusRecord::EmfPlusDrawImagePoints: {
        r.u32();
        r.u32();
        const QRectF src = readPlusRect(r, false);
        QPolygonF dest;
        if (type == EmfPlusRecord::EmfPlusDrawImage) {
            dest = parallelogram(readPlusRect(r, compressed));
        } else {
            // At most three corners are read, enough to fix a parallelogram; with fewer, the size
            // test below draws nothing.
            dest = readPlusPoints(r, std::min<quint32>(r.u32(), 3), flags);
        }
        const PlusObject* image = objectAt(id, ObjectTypeImage);
        if (image && dest.size() == 3)
            drawImage(*image, src, dest);
        return true;
    }
    case EmfPlusRecord::EmfPlusDrawString:
        drawString(flags, r, false);
        return true;
    case EmfPlusRecord::EmfPlusDrawDriverString:
        drawString(flags, r, true);
        return true;
    default:
        return shapeRecord(type, flags, r);
    }
}

// The player is charged one unit a rectangle before any is read, so a huge count is refused here
// or ends when the reader fails.
QPainterPath EmfPlus::rectsPath(ByteReader& r, quint32 count, bool compressed)
{
    QPainterPath path;
    if (!m_player.spend(count))
        return path;
    for (quint32 i = 0; i < count && r.ok(); ++i)
        path.addRect(readPlusRect(r, compressed));
    return path;
}

bool EmfPlus::shapeRecord(EmfPlusRecord type, quint16 flags, ByteReader& r)
{
    const bool colorBrush = flags & FlagS;
    const quint8 id = flagsLowByte(flags);
    switch (type) {
    case EmfPlusRecord::EmfPlusFillPolygon: {
        const quint32 brush = r.u32(), count = r.u32();
        QPainterPath path = polygonPath(readPlusPoints(r, count, flags), true);
        // FlagA chooses the fill rule here; for EmfPlusDrawLines below, the same bit closes the
        // line.
        path.setFillRule((flags & FlagA) ? Qt::WindingFill : Qt::OddEvenFill);
        fill(path, brushFor(brush, colorBrush));
        break;
    }
    case EmfPlusRecord::EmfPlusDrawLines:
    case EmfPlusRecord::EmfPlusDrawBeziers: {
        const quint32 count = r.u32();
        const QPolygonF points = readPlusPoints(r, count, flags);
        if (type == EmfPlusRecord::EmfPlusDrawBeziers && points.size() >= 4) {
            QPainterPath path(points[0]);
            // After the first point each curve takes three: 7 points give curves at i = 1 and 4,
            // while of 6 the last two are left out.
            for (qsizetype i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            stroke(path, id);
        } else {
            stroke(polygonPath(points, type == EmfPlusRecord::EmfPlusDrawLines && (flags & FlagA)),
                id);
        }
        break;
    }
    case EmfPlusRecord::EmfPlusDrawCurve: {
        const float tension = r.f32();
        const quint32 first = r.u32(), segments = r.u32(), count = r.u32();
        const QPolygonF points = readPlusPoints(r, count, flags);
        stroke(cardinalCurve(points, tension, false, first, segments), id);
        break;
    }
    case EmfPlusRecord::EmfPlusDrawClosedCurve: {
        const float tension = r.f32();
        const quint32 count = r.u32();
        stroke(cardinalCurve(readPlusPoints(r, count, flags), tension, true), id);
        break;
    }
    case EmfPlusRecord::EmfPlusFillClosedCurve: {
        const quint32 brush = r.u32();
        const float tension = r.f32();
        const quint32 count = r.u32();
        fill(cardinalCurve(readPlusPoints(r, count, flags), tension, true),
            brushFor(brush, colorBrush));
        break;
    }
    default:
        return areaRecord(type, flags, r);
    }
    return true;
}

bool EmfPlus::areaRecord(EmfPlusRecord type, quint16 flags, ByteReader& r)
{
    const bool compressed = flags & FlagC;
    const bool colorBrush = flags & FlagS;
    const quint8 id = flagsLowByte(flags);
    switch (type) {
    case EmfPlusRecord::EmfPlusFillEllipse: {
        const quint32 brush = r.u32();
        QPainterPath path;
        path.addEllipse(readPlusRect(r, compressed));
        fill(path, brushFor(brush, colorBrush));
        break;
    }
    case EmfPlusRecord::EmfPlusDrawEllipse: {
        QPainterPath path;
        path.addEllipse(readPlusRect(r, compressed));
        stroke(path, id);
        break;
    }
    case EmfPlusRecord::EmfPlusFillPie: {
        const quint32 brush = r.u32();
        const float start = r.f32(), sweep = r.f32();
        fill(arcPath(readPlusRect(r, compressed), start, sweep, true), brushFor(brush, colorBrush));
        break;
    }
    case EmfPlusRecord::EmfPlusDrawPie:
    case EmfPlusRecord::EmfPlusDrawArc: {
        const float start = r.f32(), sweep = r.f32();
        stroke(arcPath(readPlusRect(r, compressed), start, sweep,
                   type == EmfPlusRecord::EmfPlusDrawPie),
            id);
        break;
    }
    case EmfPlusRecord::EmfPlusFillRegion:
    case EmfPlusRecord::EmfPlusFillPath: {
        const quint32 brush = r.u32();
        // Regions and paths both keep their outline in `path`, so only the type asked of objectAt
        // differs.
        const PlusObject* o = objectAt(
            id, type == EmfPlusRecord::EmfPlusFillPath ? ObjectTypePath : ObjectTypeRegion);
        if (o)
            fill(o->path, brushFor(brush, colorBrush));
        break;
    }
    case EmfPlusRecord::EmfPlusDrawPath: {
        const PlusObject* o = objectAt(id, ObjectTypePath);
        // The low byte of the flags already names the path, so the pen's id comes from the data,
        // cut to its low 8 bits.
        const quint32 pen = r.u32();
        if (o)
            stroke(o->path, quint8(pen));
        break;
    }
    default:
        break;
    }
    return true;
}

// The picture is the decoded image, a reduced decoding chosen for the size on the output, or a
// nested metafile drawn on the spot. `source` has to change along with it, as it is measured in
// the pixels of the picture in hand.
void EmfPlus::drawImage(const PlusObject& image, const QRectF& src, const QPolygonF& dest)
{
    QPainter* p = m_player.painter();
    if (!p || !m_player.spend(1000))
        return;
    const QTransform t = toOutput();
    QImage picture = image.image;
    QRectF source = src;
    if (image.compressed) {
        const ReducedPicture* reduced = image.compressed->at(reductionFor(src, t.map(dest)));
        if (!reduced)
            return;
        picture = reduced->image;
        source = reducedSource(src, reduced->reduction);
    }
    if (!image.metafile.isEmpty()) {
        const QRectF box = t.map(dest).boundingRect();
        const QSize size(pixelsAcross(box.width()), pixelsAcross(box.height()));
        qint64 spent = 0;
        // The nested metafile gets only the work this player has left, and what it spent is
        // charged even when no picture comes back. The raised depth lets renderAny end a chain of
        // nested pictures.
        const auto nested
            = renderNested(image.metafile, size, m_depth + 1, m_player.workLeft(), &spent);
        m_player.spend(spent);
        if (!nested)
            return;
        picture = *nested;
        source = QRectF(picture.rect());
    }
    // A source without area can't be mapped onto the parallelogram. The tests come before begin,
    // so that no return skips the matching end.
    if (picture.isNull() || source.width() == 0 || source.height() == 0)
        return;
    if (!begin())
        return;
    // Qt applies the left factor first: source to parallelogram, then to the output. The picture
    // is therefore drawn onto its own source rectangle, and the transform alone places it.
    p->setTransform(sourceToParallelogram(source, dest) * t);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(source, picture, source);
    end();
}

void EmfPlus::drawString(quint16 flags, ByteReader& r, bool driver)
{
    const PlusObject* font = objectAt(flagsLowByte(flags), ObjectTypeFont);
    const QBrush brush = brushFor(r.u32(), flags & FlagS);
    QString text;
    QPolygonF positions;
    QRectF layout;
    if (driver) {
        const quint32 options = r.u32();
        r.u32();
        const quint32 count = std::min<quint32>(r.u32(), 8192);
        text = readPlusChars(r, count);
        positions = readPlusPoints(r, count, 0);
        // Without this option the values are glyph indices rather than characters, and nothing is
        // drawn.
        if (!(options & DriverStringOptionsCmapLookup))
            return;
    } else {
        r.u32();
        const quint32 length = std::min<quint32>(r.u32(), 8192);
        layout = readPlusRect(r, false);
        text = readPlusChars(r, length);
    }
    if (!font || text.isEmpty() || !m_player.spend(text.size() * 8))
        return;
    // Other units are turned into world units through device pixels: if the font's unit measures 4
    // pixels, the page unit 2 and the page scale is 1, an em size of 10 becomes 20.
    const double worldPerUnit = font->sizeUnit == UnitTypeWorld || font->sizeUnit == UnitTypePixel
        ? 1.0
        : unitToDevice(font->sizeUnit) / (unitToDevice(m_pageUnit) * m_pageScale);
    const double em = font->emSize * worldPerUnit;
    if (!(em > 0 && std::isfinite(em)) || !begin())
        return;
    // The font is taken a hundred times larger and scaled down, for sizes finer than its pixels,
    // up to the largest size the font engine is asked for.
    const double pixels = std::clamp(em * 100, 1.0, maxFontPixels);
    // An em of 12 gives 1200 pixels, if maxFontPixels allows, and a scale of 0.01; beyond that
    // limit `pixels` stays put and the scale grows instead.
    const double scale = em / pixels;
    QFont qfont = font->font;
    qfont.setFamily(fontFamily(qfont.family(), ANSI_CHARSET));
    qfont.setPointSizeF(pixels * 0.75);
    QPainter* p = m_player.painter();
    // The text is drawn in enlarged units, so the positions below are divided by `scale`: at 0.01,
    // 50 is passed as 5000 and lands at 50 again.
    p->setTransform(QTransform::fromScale(scale, scale) * toOutput());
    p->setFont(qfont);
    p->setPen(QPen(brush.color()));
    if (driver) {
        // The shorter of the two lists decides, so neither is read past its end.
        const qsizetype count = std::min(text.size(), positions.size());
        m_player.drawTextWithin(
            text.left(count), pixels,
            [&] {
                for (qsizetype i = 0; i < count; ++i)
                    p->drawText(positions[i] / scale, QString(text[i]));
            },
            [&] {
                QPainterPath outlines;
                for (qsizetype i = 0; i < count; ++i)
                    outlines.addPath(
                        textOutlines(QString(text[i]), qfont, pixels, positions[i] / scale));
                return outlines;
            });
    } else {
        const QFontMetricsF m(qfont);
        // QPainter places text by its baseline, so the ascent is added to the top of the
        // rectangle.
        const QPointF at(layout.left() / scale, layout.top() / scale + m.ascent());
        m_player.drawTextWithin(
            text, pixels, [&] { p->drawText(at, text); },
            [&] { return textOutlines(text, qfont, pixels, at); });
    }
    end();
}

} // namespace tk::metafile
