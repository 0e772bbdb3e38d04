#pragma once

// Writes JPEG files through libjpeg for the tests, the benchmarks and the fuzz seeds.

#include "byte_writer.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>

namespace testing_support {

/// A JPEG of width x height pixels whose samples, `components` to a pixel in the colour space
/// `input`, row(y) gives a row at a time. `configure` changes libjpeg's defaults before the
/// compression starts, `started` writes markers just after.
inline QByteArray writeJpeg(int width, int height, J_COLOR_SPACE input, int components,
    const std::function<void(jpeg_compress_struct&)>& configure,
    const std::function<const JSAMPLE*(int)>& row,
    const std::function<void(jpeg_compress_struct&)>& started = {})
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = input;
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    if (started)
        started(info);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = { const_cast<JSAMPLE*>(row(int(info.next_scanline))) };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(memory), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(memory);
    return out;
}

/// Puts an EXIF segment holding only an orientation right after the JPEG's start marker.
inline QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray app1("\xff\xe1", 2);
    testing_support::appendU16(app1, 34, true);
    app1.append("Exif\0\0MM\0\x2a", 10);
    testing_support::appendU32(app1, 8, true);
    testing_support::appendU16(app1, 1, true);
    testing_support::appendU16(app1, 0x0112, true);
    testing_support::appendU16(app1, 3, true);
    testing_support::appendU32(app1, 1, true);
    testing_support::appendU16(app1, orientation, true);
    testing_support::appendU16(app1, 0, true);
    testing_support::appendU32(app1, 0, true);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace testing_support
