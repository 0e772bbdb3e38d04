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

} // namespace testing_support
