#pragma once

// Icon files put together by hand, for the tests and the fuzz seeds: a directory of entries,
// each a picture held as a BMP without its file header (the colours, then the AND mask, under
// a header that gives twice the picture's height) or as a whole PNG file.

#include "byte_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <vector>

namespace testing_support {

/// A picture as Qt saves it in a format ("bmp", "png", ...).
inline QByteArray savedBytes(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

/// One picture of an icon file: what its directory entry says and the bytes it points at.
struct IconEntry
{
    int width = 0; // 256 and over are written as their low byte, 256 as 0
    int height = 0;
    int colours = 0; // the palette's size; 0 for none or 256
    int bitCount = 32;
    QByteArray data;
};

/// The AND mask of a BMP entry, every pixel clear: rows of whole 32-bit words.
inline QByteArray clearMask(int width, int height)
{
    return QByteArray(qsizetype(height) * ((width + 31) / 32 * 4), '\0');
}

/// A square 32-bit BMP entry of one colour.
inline IconEntry filledIconEntry(int side, QRgb colour)
{
    QByteArray dib;
    appendU32(dib, 40);
    appendU32(dib, side);
    appendU32(dib, side * 2);
    appendU16(dib, 1);
    appendU16(dib, 32);
    dib.append(24, '\0');
    for (int i = 0; i < side * side; ++i)
        appendU32(dib, qint64(colour));
    return { side, side, 0, 32, dib + clearMask(side, side) };
}

/// An entry of a picture as Qt saves it, as a PNG or as a BMP; the directory gives the
/// picture's own size, palette and depth.
inline IconEntry iconEntry(const QImage& image, bool png)
{
    IconEntry entry { image.width(), image.height(), image.colorCount(), image.depth(), {} };
    if (png) {
        entry.data = savedBytes(image, "png");
        return entry;
    }
    QByteArray dib = savedBytes(image, "bmp").mid(14);
    const int height = image.height() * 2;
    dib[8] = char(height & 0xff);
    dib[9] = char(height >> 8 & 0xff);
    entry.data = dib + clearMask(image.width(), image.height());
    return entry;
}

/// The icon file: its header, the directory, then the entries' bytes in the same order.
inline QByteArray iconFile(const std::vector<IconEntry>& entries)
{
    QByteArray out;
    appendU16(out, 0);
    appendU16(out, 1);
    appendU16(out, int(entries.size()));
    QByteArray data;
    const qint64 dataStart = 6 + 16 * qint64(entries.size());
    for (const IconEntry& entry : entries) {
        out.append(char(entry.width & 0xff)).append(char(entry.height & 0xff));
        out.append(char(entry.colours & 0xff)).append('\0');
        appendU16(out, 1);
        appendU16(out, entry.bitCount);
        appendU32(out, entry.data.size());
        appendU32(out, dataStart + data.size());
        data.append(entry.data);
    }
    return out + data;
}

} // namespace testing_support
