/*
 * Turns the stored fields of GDI pens, brushes, fonts and palettes into the objects of this
 * namespace, reading strictly in stored order so that each field starts where the last one ended.
 */
#include "toolkit/pictures/metafile/record_fields.h"

namespace tk::metafile {

Pen readLogPen(ByteReader& r, bool wide)
{
    Pen p;
    p.style = wide ? r.u32() : r.u16();
    // The width is stored as a whole point; its y is read and dropped to bring the reader to the
    // colour.
    p.width = wide ? readPointL(r).x() : readPoint16(r).x();
    p.color = readColorRef(r);
    return p;
}

Brush readLogBrush(ByteReader& r, bool wide)
{
    Brush b;
    b.style = wide ? r.u32() : r.u16();
    b.color = readColorRef(r);
    b.hatch = wide ? r.u32() : r.u16();
    return b;
}

Font readLogFont(ByteReader& r, bool wide)
{
    const auto integer = [&r, wide]() -> qint32 { return wide ? r.i32() : r.i16(); };
    Font f;
    f.height = integer();
    f.width = integer();
    f.escapement = integer();
    integer(); // orientation: glyphs follow the escapement
    f.weight = integer();
    f.italic = r.u8();
    f.underline = r.u8();
    f.strikeOut = r.u8();
    f.charset = r.u8();
    r.skip(4);
    // A name of 32 units has no terminating zero, and a short record may end inside the name, so
    // both limits are tested as well.
    for (int i = 0; i < 32 && r.has(wide ? 2 : 1); ++i) {
        const quint16 c = wide ? r.u16() : r.u8();
        if (!c)
            break;
        f.face.append(QChar(c));
    }
    return f;
}

QList<QRgb> readLogPalette(ByteReader& r)
{
    r.u16();
    const quint16 count = r.u16();
    QList<QRgb> palette;
    // The count may promise more than the data holds: a count of 256 with 40 bytes left gives 10
    // entries.
    for (quint16 i = 0; i < count && r.has(4); ++i) {
        const quint8 red = r.u8(), green = r.u8(), blue = r.u8();
        r.u8();
        palette.append(qRgb(red, green, blue));
    }
    return palette;
}

GdiObject patternBrushObject(const std::optional<QImage>& image)
{
    GdiObject o;
    o.kind = ObjectKind::Brush;
    o.brush.style = image ? BS_DIBPATTERN : BS_SOLID;
    o.brush.color = Qt::gray;
    if (image)
        o.brush.pattern = *image;
    return o;
}

} // namespace tk::metafile
