/*
 * Turns the data of EMF+ object records into brushes, pens, paths, regions, images and fonts, kept
 * by slot number for the records that draw. EmfPlus::object first joins an object split over
 * several records in m_pending; parseObject then picks the reader for its type and stores the
 * result in m_objects. The readers share a ByteReader that moves forward with each read, so fields
 * must be read or skipped in stored order. Regions become painter paths too, and a pen ends with a
 * brush read by the same code as a brush object.
 */
#include "toolkit/pictures/metafile/emf_plus.h"
#include "toolkit/pictures/metafile/record_fields.h"

#include <QLinearGradient>

namespace tk::metafile {

namespace {

// Limits on sizes the picture states about itself, tested before memory is set aside for them:
// 1,048,576 points, 64 MiB for a split object and 67,108,864 pixels.
constexpr quint32 maxPlusPoints = 1u << 20;
constexpr quint32 maxObjectBytes = 64u << 20;
constexpr qint64 maxPixels = qint64(1) << 26;

// Reads a signed number of one or two bytes. With the top bit clear, the low seven bits are the
// value: 0x7F gives 127 - 128 = -1. With it set, 15 bits follow, high byte first: 0x81 0x00 gives
// 256, and 0xFF 0xFE gives 0x7FFE - 0x8000 = -2.
qint32 relativeValue(ByteReader& r)
{
    const quint8 b0 = r.u8();
    if (!(b0 & 0x80))
        return (b0 & 0x40) ? qint32(b0) - 128 : qint32(b0);
    const qint32 v = ((b0 & 0x7F) << 8) | r.u8();
    return (v & 0x4000) ? v - 0x8000 : v;
}

QBrush readBrush(ByteReader& r)
{
    r.u32();
    const quint32 type = r.u32();
    switch (type) {
    case BrushTypeSolidColor:
        return QBrush(plusColor(r.u32()));
    case BrushTypeHatchFill: {
        const quint32 style = r.u32();
        const QColor fore = plusColor(r.u32());
        return QBrush(fore, hatchPattern(style, Qt::Dense4Pattern));
    }
    case BrushTypeLinearGradient: {
        const quint32 flags = r.u32();
        r.u32();
        // Separate declarators are evaluated from left to right. The same reads as arguments of
        // one call could run in any order and mix up the fields.
        const float x = r.f32(), y = r.f32(), w = r.f32();
        r.f32();
        const QColor a = plusColor(r.u32()), b = plusColor(r.u32());
        r.skip(8);
        // The gradient runs from the left edge to the right edge of its rectangle; any other
        // direction comes from the brush transform below.
        QLinearGradient g(QPointF(x, y), QPointF(x + w, y));
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        QBrush brush(g);
        if (flags & BrushDataTransform) {
            const float m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(),
                        dy = r.f32();
            // A transform cut short is dropped, and the brush keeps its two colours without it.
            if (r.ok())
                brush.setTransform(QTransform(m11, m12, m21, m22, dx, dy));
        }
        return brush;
    }
    case BrushTypePathGradient:
        return readPathGradient(r);
    default:
        return QBrush(Qt::gray);
    }
}

void readBitmap(ByteReader& r, PlusObject& o)
{
    const qint32 w = r.i32(), h = r.i32(), stride = r.i32();
    const quint32 format = r.u32(), type = r.u32();
    if (!r.ok())
        return;
    if (type == BitmapDataTypeCompressed) {
        o.compressed = std::make_shared<CompressedBitmap>(
            QByteArray(r.data() + r.pos(), r.remaining()), maxPixels);
        return;
    }
    // The products are taken in 64 bits so that large sizes cannot wrap around. The last test
    // makes sure that all rows are present, which the unchecked pointer reads below depend on.
    if (w <= 0 || h <= 0 || qint64(w) * h > maxPixels || stride <= 0 || !r.has(qint64(stride) * h))
        return;
    // The second byte of the format holds the bits per pixel: 0x26200A gives 0x20, which is 32.
    const int bits = (format >> 8) & 0xFF;
    QImage image(w, h, QImage::Format_ARGB32);
    const auto* src = reinterpret_cast<const uchar*>(r.data() + r.pos());
    for (int y = 0; y < h; ++y) {
        const uchar* line = src + qint64(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A pixel is read only if it lies wholly within its row. With 32 bits and a stride of
            // 10, x = 1 ends at byte 7 and is read, while x = 2 would end at byte 11 and turns
            // grey, as do pixels of other depths.
            if (bits == 32 && qint64(x) * 4 + 3 < stride)
                out[x] = qRgba(line[4 * x + 2], line[4 * x + 1], line[4 * x],
                    format == PixelFormat32bppRGB ? 255 : line[4 * x + 3]);
            else if (bits == 24 && qint64(x) * 3 + 2 < stride)
                out[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
            else
                out[x] = qRgb(128, 128, 128);
        }
    }
    // The colours were stored already multiplied by alpha, so only the label of the format
    // changes; a conversion would multiply them a second time.
    if (format == PixelFormat32bppPARGB)
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    o.image = image;
}

// Reads a region tree in prefix order: an operator node is followed by its left and then its right
// subtree. An empty path is a valid empty region, while nullopt means that the tree is broken,
// which makes every node above it fail too. The depth limit bounds the recursion.
std::optional<QPainterPath> readRegionNode(ByteReader& r, int depth)
{
    const quint32 type = r.u32();
    if (!r.ok() || depth > 32)
        return std::nullopt;
    QPainterPath path;
    switch (type) {
    case RegionNodeDataTypeRect:
        path.addRect(readPlusRect(r, false));
        return path;
    case RegionNodeDataTypePath: {
        const quint32 size = r.u32();
        return readPlusPath(r.sub(size));
    }
    case RegionNodeDataTypeEmpty:
        return path;
    case RegionNodeDataTypeInfinite:
        path.addRect(wholePlane);
        return path;
    default:
        break;
    }
    const auto left = readRegionNode(r, depth + 1);
    const auto right = left ? readRegionNode(r, depth + 1) : std::nullopt;
    if (!right)
        return std::nullopt;
    // The node type is passed on as the combine mode, which relies on both enumerations using the
    // same numbers. A type that is neither a leaf nor a known mode gives nullopt here.
    return combinePlusPaths(*left, *right, type);
}

void readPen(ByteReader& r, PlusObject& o)
{
    r.skip(8);
    const quint32 flags = r.u32();
    r.u32();
    o.penWidth = r.f32();
    // The optional fields in the order of their flags: a transform, then single values.
    static constexpr std::pair<quint32, qsizetype> fields[] = { { PenDataTransform, 24 },
        { PenDataStartCap, 4 }, { PenDataEndCap, 4 }, { PenDataJoin, 4 }, { PenDataMiterLimit, 4 },
        { PenDataLineStyle, 4 }, { PenDataDashedLineCap, 4 }, { PenDataDashedLineOffset, 4 } };
    int style = 0;
    // Only fields whose flag is set are stored, so each one has to be stepped over exactly; the
    // brush at the end is found by position alone.
    for (const auto& [flag, size] : fields) {
        if (!(flags & flag))
            continue;
        if (flag == PenDataLineStyle)
            style = r.i32();
        else
            r.skip(size);
    }
    if (flags & PenDataDashedLine)
        r.skip(qsizetype(std::min<quint32>(r.u32(), 1024)) * 4);
    if (flags & PenDataNonCenter)
        r.skip(4);
    if (flags & PenDataCompoundLine)
        r.skip(qsizetype(std::min<quint32>(r.u32(), 1024)) * 4);
    for (quint32 capBit : { PenDataCustomStartCap, PenDataCustomEndCap }) {
        if (flags & capBit)
            r.skip(r.u32());
    }
    o.brush = readBrush(r);
    // Qt numbers its pen styles one higher: 0 becomes 1, a solid line, and 4 becomes 5, dash dot
    // dot. Larger values are held at 5. The real width stays in penWidth, apart from the pen's own
    // 1.
    o.pen = QPen(o.brush, 1, Qt::PenStyle(std::clamp(style + 1, 1, 5)), Qt::FlatCap, Qt::MiterJoin);
}

void readImage(ByteReader& r, PlusObject& o)
{
    r.u32();
    const quint32 kind = r.u32();
    if (kind == ImageDataTypeBitmap) {
        readBitmap(r, o);
    } else if (kind == ImageDataTypeMetafile) {
        r.u32();
        const quint32 size = r.u32();
        const ByteReader data = r.sub(size);
        // The bytes are copied because a joined object's buffer is gone once EmfPlus::object
        // returns.
        if (data.ok())
            o.metafile = QByteArray(data.data(), data.size());
    }
}

void readFont(ByteReader& r, PlusObject& o)
{
    r.u32();
    o.emSize = r.f32();
    o.sizeUnit = r.u32();
    const qint32 style = r.i32();
    r.u32();
    const quint32 length = std::min<quint32>(r.u32(), 64);
    o.font.setFamily(readPlusChars(r, length));
    o.font.setBold(style & FontStyleBold);
    o.font.setItalic(style & FontStyleItalic);
    o.font.setUnderline(style & FontStyleUnderline);
    o.font.setStrikeOut(style & FontStyleStrikeout);
}

} // namespace

// Combines two areas, with `a` as the existing or left one. The order matters for two modes:
// exclude keeps a without b, complement keeps b without a. Modes not listed give nullopt, so the
// caller has to deal with them.
std::optional<QPainterPath> combinePlusPaths(
    const QPainterPath& a, const QPainterPath& b, quint32 mode)
{
    switch (mode) {
    case CombineModeIntersect:
        return a.intersected(b);
    case CombineModeUnion:
        return a.united(b);
    case CombineModeXOR:
        return a.united(b).subtracted(a.intersected(b));
    case CombineModeExclude:
        return a.subtracted(b);
    case CombineModeComplement:
        return b.subtracted(a);
    default:
        return std::nullopt;
    }
}

// Reads up to `count` UTF-16 units and stops early when fewer than two bytes are left, giving a
// shorter string instead of a failed read.
QString readPlusChars(ByteReader& r, quint32 count)
{
    QString text;
    for (quint32 i = 0; i < count && r.has(2); ++i)
        text.append(QChar(r.u16()));
    return text;
}

QColor plusColor(quint32 argb)
{
    return QColor::fromRgba(argb);
}

QRectF readPlusRect(ByteReader& r, bool compressed)
{
    if (compressed) {
        const qint16 x = r.i16(), y = r.i16(), w = r.i16(), h = r.i16();
        return QRectF(x, y, w, h);
    }
    const float x = r.f32(), y = r.f32(), w = r.f32(), h = r.f32();
    // One test covers four numbers, since a NaN or an infinity in any of them makes the sum
    // non-finite.
    return std::isfinite(x + y + w + h) ? QRectF(x, y, w, h) : QRectF();
}

// Reads all `count` points or gives an empty polygon. Relative points take precedence over 16-bit
// ones, and floats are the form when neither flag is set. Each relative point is an offset from
// the one before, the first from the origin: (10, 5) and (-3, 2) give (10, 5) and (7, 7).
QPolygonF readPlusPoints(ByteReader& r, quint32 count, quint16 flags)
{
    QPolygonF p;
    if (count > maxPlusPoints)
        return p;
    p.reserve(count);
    QPointF last;
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        if (flags & FlagP) {
            const qint32 dx = relativeValue(r), dy = relativeValue(r);
            last += QPointF(dx, dy);
            p.append(last);
        } else if (flags & FlagC) {
            p.append(readPoint16(r));
        } else {
            const float x = r.f32(), y = r.f32();
            // A non-finite point becomes the origin instead of being left out, so that points
            // still match their type bytes by index.
            p.append(std::isfinite(x + y) ? QPointF(x, y) : QPointF());
        }
    }
    return r.ok() ? p : QPolygonF();
}

std::optional<QPainterPath> readPlusPath(ByteReader r)
{
    r.u32();
    const quint32 count = r.u32();
    const quint32 flags = r.u32();
    if (!r.ok() || count > maxPlusPoints)
        return std::nullopt;
    // Translates the path's own flags to the record flags that readPlusPoints tests.
    const quint16 pointFlags = quint16(
        ((flags & PathPointRelative) ? FlagP : 0) | (flags & (PathPointCompressed | FlagP)));
    const QPolygonF points = readPlusPoints(r, count, pointFlags);
    // One type byte a point follows the points. Relative points vary in length, so the place of
    // these bytes is known only after the points are read.
    if (!r.has(count) || quint32(points.size()) != count)
        return std::nullopt;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (quint32 i = 0; i < count; ++i) {
        const quint8 t = r.u8();
        const int kind = t & PathPointTypeMask;
        // The first point starts a figure whatever its type says, so that no line or curve begins
        // without a current point.
        if (kind == PathPointTypeStart || path.elementCount() == 0)
            path.moveTo(points[i]);
        else if (kind == PathPointTypeBezier && i + 2 < count) {
            // A curve uses three points and three type bytes. The first byte is already read, two
            // are skipped, and the close flag is taken from the last. From i = 1 it uses points 1
            // to 3 and the loop goes on at 4.
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            r.skip(2);
            i += 2;
            if (quint8(r.data()[r.pos() - 1]) & PathPointTypeCloseSubpath)
                path.closeSubpath();
            continue;
        } else {
            path.lineTo(points[i]);
        }
        if (t & PathPointTypeCloseSubpath)
            path.closeSubpath();
    }
    return path;
}

void EmfPlus::object(quint16 flags, ByteReader r)
{
    // Bits 8 to 14 are the type and the low byte is the slot: 0x8502 gives type 5 and slot 2, with
    // the top bit masked out.
    const auto type = ObjectType((flags >> 8) & 0x7F);
    const quint8 id = flagsLowByte(flags);
    if (flags & FlagS) {
        const quint32 total = r.u32();
        if (total > maxObjectBytes)
            return;
        // Each flagged piece repeats the total size, but only the first one sets the size to wait
        // for.
        if (m_pending.isEmpty())
            m_pendingSize = total;
        m_pending.append(r.data() + r.pos(), r.remaining());
        if (quint32(m_pending.size()) < m_pendingSize)
            return;
    } else if (!m_pending.isEmpty()) {
        // A piece without the flag has no total size in front and ends the object, whatever size
        // was announced.
        m_pending.append(r.data(), r.size());
    }
    if (!m_pending.isEmpty()) {
        // ByteReader gets its bytes from this local, which therefore has to live until parseObject
        // returns, while m_pending is already free for the next object.
        const QByteArray whole = m_pending;
        m_pending.clear();
        parseObject(type, id, ByteReader(whole));
        return;
    }
    parseObject(type, id, r);
}

void EmfPlus::parseObject(ObjectType type, quint8 id, ByteReader r)
{
    PlusObject o;
    o.type = type;
    switch (type) {
    case ObjectTypeBrush:
        o.brush = readBrush(r);
        break;
    case ObjectTypePen:
        readPen(r, o);
        break;
    case ObjectTypePath:
        if (const auto path = readPlusPath(r))
            o.path = *path;
        break;
    case ObjectTypeRegion:
        r.skip(8);
        if (const auto region = readRegionNode(r, 0))
            o.path = *region;
        break;
    case ObjectTypeImage:
        readImage(r, o);
        break;
    case ObjectTypeFont:
        readFont(r, o);
        break;
    default:
        return;
    }
    // The slot is replaced even if a path or region could not be read; the object then has an
    // empty path. Types not listed above leave the slot as it was.
    m_objects[id] = o;
}

} // namespace tk::metafile
