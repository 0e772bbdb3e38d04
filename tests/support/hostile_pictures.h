#pragma once

// Small pictures whose headers promise far more than their bytes hold, for the tests and the
// benchmarks that measure what reading them costs.

#include "byte_writer.h"
#include "icon_writer.h"

#include <QByteArray>
#include <QImage>

namespace testing_support {

// A 43-byte GIF: a one-pixel frame on a logical screen of the given size.
inline QByteArray screenGif(int width, int height)
{
    QByteArray out("GIF89a");
    appendU16(out, width);
    appendU16(out, height);
    out.append("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);
    out.append("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);
    out.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    out.append("\x02\x02\x44\x01\x00\x3b", 6);
    return out;
}

// An icon whose directory says 256 x 256 and whose entry is a PNG of side x side.
inline QByteArray iconWithPng(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    return iconFile({ { 256, 256, 0, 32, savedBytes(picture, "PNG") } });
}

// The CRC of PNG chunks (ISO 3309).
inline quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

// A PNG whose header says width x height, 8-bit RGB, and whose data holds four rows of them.
inline QByteArray claimingPng(int width, int height)
{
    const auto chunk = [](QByteArray& out, const char* type, const QByteArray& data) {
        appendU32(out, data.size(), true);
        const QByteArray typed = QByteArray(type) + data;
        out += typed;
        appendU32(out, pngCrc(typed), true);
    };
    QByteArray header;
    appendU32(header, width, true);
    appendU32(header, height, true);
    header.append("\x08\x02\x00\x00\x00", 5);
    const QByteArray rows(4 * (1 + qsizetype(width) * 3), '\0');
    QByteArray out("\x89PNG\r\n\x1a\n");
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", qCompress(rows).mid(4)); // without Qt's length in front of the stream
    chunk(out, "IEND", {});
    return out;
}

} // namespace testing_support
