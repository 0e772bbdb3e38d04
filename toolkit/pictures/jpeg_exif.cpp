#include "toolkit/pictures/jpeg_exif.h"

#include <QTransform>

namespace tk {

namespace {
constexpr quint16 orientationTag = 0x0112;
constexpr quint16 shortType = 3;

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
        return (m_tiff.startsWith("II") || m_tiff.startsWith("MM")) && u16(2) == 42;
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
        return 1;
    const TiffReader tiff(app1.sliced(signature.size()));
    if (!tiff.valid())
        return 1;
    const qsizetype directory = qsizetype(tiff.u32(4));
    const int entries = tiff.u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + qsizetype(i) * 12;
        if (tiff.u16(entry) != orientationTag)
            continue;
        const int value = tiff.u16(entry + 8);
        return tiff.u16(entry + 2) == shortType && value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

bool swapsAxes(int orientation)
{
    return orientation >= 5;
}

QImage oriented(QImage image, int orientation)
{
    // Mirror first, then turn: 2 mirrors, 3 turns half way, 4 flips, 5 flips and turns
    // right, 6 turns right, 7 mirrors and turns right, 8 turns left.
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
    if (mirror || flip)
        image = std::move(image).mirrored(mirror, flip);
    if (orientation >= 5)
        image = image.transformed(QTransform().rotate(orientation == 8 ? 270 : 90));
    return image;
}

} // namespace tk
