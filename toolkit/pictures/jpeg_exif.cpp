#include "toolkit/pictures/jpeg_exif.h"

#include <QTransform>

namespace tk {

namespace {
constexpr quint16 orientationTag = 0x0112;
constexpr quint16 shortType = 3;
constexpr quint16 tiffMagic = 42;
constexpr qsizetype directoryEntrySize = 12;

// The orientation values as TIFF names them: where row 0 and column 0 of the stored picture
// lie in the picture as seen.
enum Orientation : int {
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    BottomLeft = 4,
    LeftTop = 5,
    RightTop = 6,
    RightBottom = 7,
    LeftBottom = 8,
};

class TiffReader
{
public:
    explicit TiffReader(QByteArrayView tiff)
        : m_tiff(tiff)
        , m_bigEndian(tiff.startsWith("MM"))
    {
    }

    bool valid() const
    {
        return (m_tiff.startsWith("II") || m_tiff.startsWith("MM")) && u16(2) == tiffMagic;
    }
    // Reads outside the data give 0, which no caller takes for a valid value.
    quint16 u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_tiff.size())
            return 0;
        const auto a = quint16(quint8(m_tiff[at])), b = quint16(quint8(m_tiff[at + 1]));
        return m_bigEndian ? quint16(a << 8 | b) : quint16(b << 8 | a);
    }
    quint32 u32(qsizetype at) const
    {
        const quint32 a = u16(at), b = u16(at + 2);
        return m_bigEndian ? a << 16 | b : b << 16 | a;
    }

private:
    QByteArrayView m_tiff;
    bool m_bigEndian;
};
} // namespace

int exifOrientation(QByteArrayView app1)
{
    const QByteArrayView signature("Exif\0\0", 6);
    if (!app1.startsWith(signature))
        return TopLeft;
    const TiffReader tiff(app1.sliced(signature.size()));
    if (!tiff.valid())
        return TopLeft;
    const qsizetype directory = qsizetype(tiff.u32(4));
    const int entries = tiff.u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + qsizetype(i) * directoryEntrySize;
        if (tiff.u16(entry) != orientationTag)
            continue;
        const int value = tiff.u16(entry + 8);
        return tiff.u16(entry + 2) == shortType && value >= TopLeft && value <= LeftBottom
            ? value
            : TopLeft;
    }
    return TopLeft;
}

bool swapsAxes(int orientation)
{
    return orientation >= LeftTop;
}

QImage oriented(QImage image, int orientation)
{
    // Mirror first, then turn: 2 mirrors, 3 turns half way, 4 flips, 5 flips and turns
    // right, 6 turns right, 7 mirrors and turns right, 8 turns left.
    const bool mirror
        = orientation == TopRight || orientation == BottomRight || orientation == RightBottom;
    const bool flip
        = orientation == BottomRight || orientation == BottomLeft || orientation == LeftTop;
    if (mirror || flip)
        image = std::move(image).mirrored(mirror, flip);
    if (swapsAxes(orientation))
        image = image.transformed(QTransform().rotate(orientation == LeftBottom ? 270 : 90));
    return image;
}

} // namespace tk
