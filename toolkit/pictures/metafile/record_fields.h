#pragma once

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/gdi_objects.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cmath>
#include <optional>

namespace tk::metafile {

// The fields that records of both formats are made of. EMF keeps 32-bit values, x before y;
// WMF keeps 16-bit values, most records y before x and rectangles bottom first.

/// A 32-bit point: x, y.
inline QPointF readPointL(ByteReader& r)
{
    const qint32 x = r.i32(), y = r.i32();
    return QPointF(x, y);
}

/// A 16-bit point: x, y.
inline QPointF readPoint16(ByteReader& r)
{
    const qint16 x = r.i16(), y = r.i16();
    return QPointF(x, y);
}

/// A 16-bit point stored y first.
inline QPointF readPointYx(ByteReader& r)
{
    const qint16 y = r.i16(), x = r.i16();
    return QPointF(x, y);
}

/// A 32-bit size: width, height.
inline QSizeF readSizeL(ByteReader& r)
{
    const QPointF p = readPointL(r);
    return QSizeF(p.x(), p.y());
}

/// A 16-bit size stored height first.
inline QSizeF readSizeYx(ByteReader& r)
{
    const QPointF p = readPointYx(r);
    return QSizeF(p.x(), p.y());
}

/// A 32-bit rectangle: left, top, right, bottom.
inline QRectF readRectL(ByteReader& r)
{
    const QPointF topLeft = readPointL(r);
    return QRectF(topLeft, readPointL(r));
}

/// A 16-bit rectangle: left, top, right, bottom.
inline QRectF readRect16(ByteReader& r)
{
    const QPointF topLeft = readPoint16(r);
    return QRectF(topLeft, readPoint16(r));
}

/// A 16-bit rectangle stored bottom, right, top, left.
inline QRectF readRectBrtl(ByteReader& r)
{
    const QPointF bottomRight = readPointYx(r);
    return QRectF(readPointYx(r), bottomRight);
}

/// A 32-bit colour reference: red, green, blue and a byte left unused.
inline QColor readColorRef(ByteReader& r)
{
    const quint8 red = r.u8(), green = r.u8(), blue = r.u8();
    r.u8();
    return QColor(red, green, blue);
}

/// A matrix of six floats (m11, m12, m21, m22, dx, dy); the identity when one is not finite.
inline QTransform readXform(ByteReader& r)
{
    const float m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(),
                dy = r.f32();
    const QTransform t(m11, m12, m21, m22, dx, dy);
    return std::isfinite(m11 + m12 + m21 + m22 + dx + dy) ? t : QTransform();
}

// The logical objects, alike in both formats but for the width of their fields: `wide` reads
// them as EMF keeps them (32-bit fields, a UTF-16 face name), otherwise as WMF does (16-bit
// fields, an 8-bit face name).

/// A logical pen: style, width (the x of a point) and colour.
Pen readLogPen(ByteReader& r, bool wide);
/// A logical brush: style, colour and hatch, as stored.
Brush readLogBrush(ByteReader& r, bool wide);
/// A logical font.
Font readLogFont(ByteReader& r, bool wide);
/// A logical palette: version, count and the entries.
QList<QRgb> readLogPalette(ByteReader& r);
/// A pattern brush with the bitmap it was made of; one whose bitmap could not be read paints
/// solid grey.
GdiObject patternBrushObject(const std::optional<QImage>& image);

} // namespace tk::metafile
