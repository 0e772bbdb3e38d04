#include "toolkit/pictures/metafile/emf_plus.h"
#include "toolkit/pictures/metafile/metafile_internal.h"
#include "toolkit/pictures/metafile/text_codec.h"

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

QPainterPath arcPath(const QRectF& box, float start, float sweep, bool pie)
{
    QPainterPath path;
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

} // namespace

bool EmfPlus::drawRecord(quint16 type, quint16 flags, ByteReader& r)
{
    const bool compressed = flags & 0x4000;
    const quint8 id = quint8(flags & 0xFF);
    switch (type) {
    case 0x4009:
        if (QPainter* p = m_player.painter()) {
            p->resetTransform();
            p->fillRect(p->device()->width() > 0
                    ? QRect(0, 0, p->device()->width(), p->device()->height())
                    : QRect(),
                plusColor(r.u32()));
        }
        return true;
    case 0x400A: {
        const quint32 brush = r.u32(), count = r.u32();
        fill(rectsPath(r, count, compressed), brushFor(brush, flags & 0x8000));
        return true;
    }
    case 0x400B: {
        const quint32 count = r.u32();
        stroke(rectsPath(r, count, compressed), id);
        return true;
    }
    case 0x401A:
    case 0x401B: {
        r.u32();
        r.u32();
        const QRectF src = readPlusRect(r, false);
        QPolygonF dest;
        if (type == 0x401A) {
            dest = parallelogram(readPlusRect(r, compressed));
        } else {
            dest = readPlusPoints(r, std::min<quint32>(r.u32(), 3), flags);
        }
        const PlusObject* image = objectAt(id, 5);
        if (image && dest.size() == 3)
            drawImage(*image, src, dest);
        return true;
    }
    case 0x401C:
        drawString(flags, r, false);
        return true;
    case 0x4036:
        drawString(flags, r, true);
        return true;
    default:
        return shapeRecord(type, flags, r);
    }
}

QPainterPath EmfPlus::rectsPath(ByteReader& r, quint32 count, bool compressed)
{
    QPainterPath path;
    if (!m_player.spend(count))
        return path;
    for (quint32 i = 0; i < count && r.ok(); ++i)
        path.addRect(readPlusRect(r, compressed));
    return path;
}

bool EmfPlus::shapeRecord(quint16 type, quint16 flags, ByteReader& r)
{
    const bool colorBrush = flags & 0x8000;
    const quint8 id = quint8(flags & 0xFF);
    switch (type) {
    case 0x400C: {
        const quint32 brush = r.u32(), count = r.u32();
        QPainterPath path = polygonPath(readPlusPoints(r, count, flags), true);
        path.setFillRule((flags & 0x2000) ? Qt::WindingFill : Qt::OddEvenFill);
        fill(path, brushFor(brush, colorBrush));
        break;
    }
    case 0x400D:
    case 0x4019:
    case 0x4018:
    case 0x4017: {
        if (type == 0x4018)
            r.skip(12);
        if (type == 0x4017)
            r.skip(4);
        const quint32 count = r.u32();
        const QPolygonF points = readPlusPoints(r, count, flags);
        if (type == 0x4019 && points.size() >= 4) {
            QPainterPath path(points[0]);
            for (qsizetype i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
            stroke(path, id);
        } else {
            stroke(polygonPath(points, type == 0x4017 || (type == 0x400D && (flags & 0x2000))), id);
        }
        break;
    }
    case 0x4016: {
        const quint32 brush = r.u32();
        r.skip(4);
        const quint32 count = r.u32();
        fill(polygonPath(readPlusPoints(r, count, flags), true), brushFor(brush, colorBrush));
        break;
    }
    default:
        return areaRecord(type, flags, r);
    }
    return true;
}

bool EmfPlus::areaRecord(quint16 type, quint16 flags, ByteReader& r)
{
    const bool compressed = flags & 0x4000;
    const bool colorBrush = flags & 0x8000;
    const quint8 id = quint8(flags & 0xFF);
    switch (type) {
    case 0x400E: {
        const quint32 brush = r.u32();
        QPainterPath path;
        path.addEllipse(readPlusRect(r, compressed));
        fill(path, brushFor(brush, colorBrush));
        break;
    }
    case 0x400F: {
        QPainterPath path;
        path.addEllipse(readPlusRect(r, compressed));
        stroke(path, id);
        break;
    }
    case 0x4010: {
        const quint32 brush = r.u32();
        const float start = r.f32(), sweep = r.f32();
        fill(arcPath(readPlusRect(r, compressed), start, sweep, true), brushFor(brush, colorBrush));
        break;
    }
    case 0x4011:
    case 0x4012: {
        const float start = r.f32(), sweep = r.f32();
        stroke(arcPath(readPlusRect(r, compressed), start, sweep, type == 0x4011), id);
        break;
    }
    case 0x4013:
    case 0x4014: {
        const quint32 brush = r.u32();
        const PlusObject* o = objectAt(id, type == 0x4014 ? 3 : 4);
        if (o)
            fill(o->path, brushFor(brush, colorBrush));
        break;
    }
    case 0x4015: {
        const PlusObject* o = objectAt(id, 3);
        const quint32 pen = r.u32();
        if (o)
            stroke(o->path, quint8(pen & 0xFF));
        break;
    }
    default:
        break;
    }
    return true;
}

void EmfPlus::drawImage(const PlusObject& image, const QRectF& src, const QPolygonF& dest)
{
    QPainter* p = m_player.painter();
    if (!p || !m_player.spend(1000))
        return;
    const QTransform t = toOutput();
    QImage picture = image.image;
    QRectF source = src;
    if (!image.metafile.isEmpty()) {
        const QRectF box = t.map(dest).boundingRect();
        const QSize size(std::clamp(int(std::ceil(box.width())), 1, 4096),
            std::clamp(int(std::ceil(box.height())), 1, 4096));
        const auto nested = renderNested(image.metafile, size, m_depth + 1);
        if (!nested)
            return;
        picture = *nested;
        source = QRectF(picture.rect());
    }
    if (picture.isNull() || source.width() == 0 || source.height() == 0)
        return;
    if (!begin())
        return;
    p->setTransform(sourceToParallelogram(source, dest) * t);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(source, picture, source);
    end();
}

void EmfPlus::drawString(quint16 flags, ByteReader& r, bool driver)
{
    const PlusObject* font = objectAt(flags & 0xFF, 6);
    const QBrush brush = brushFor(r.u32(), flags & 0x8000);
    QString text;
    QPolygonF positions;
    QRectF layout;
    if (driver) {
        const quint32 options = r.u32();
        r.u32();
        const quint32 count = std::min<quint32>(r.u32(), 8192);
        text = readPlusChars(r, count);
        positions = readPlusPoints(r, count, 0);
        if (!(options & 1))
            return;
    } else {
        r.u32();
        const quint32 length = std::min<quint32>(r.u32(), 8192);
        layout = readPlusRect(r, false);
        text = readPlusChars(r, length);
    }
    if (!font || text.isEmpty() || !m_player.spend(text.size() * 8) || !begin())
        return;
    const QTransform t = toOutput();
    const double worldPerUnit = font->sizeUnit == 0 || font->sizeUnit == 2
        ? 1.0
        : unitToDevice(font->sizeUnit) / (unitToDevice(m_pageUnit) * m_pageScale);
    const double em = font->emSize * worldPerUnit;
    QFont qfont = font->font;
    qfont.setFamily(fontFamily(qfont.family(), 0));
    qfont.setPointSizeF(std::clamp(em * 100, 0.5, 100000.0) * 0.75);
    QPainter* p = m_player.painter();
    p->setTransform(QTransform::fromScale(0.01, 0.01) * t);
    p->setFont(qfont);
    p->setPen(QPen(brush.color()));
    if (driver) {
        for (qsizetype i = 0; i < text.size() && i < positions.size(); ++i)
            p->drawText(positions[i] * 100, QString(text[i]));
    } else {
        const QFontMetricsF m(qfont);
        p->drawText(QPointF(layout.left() * 100, layout.top() * 100 + m.ascent()), text);
    }
    end();
}

} // namespace tk::metafile
