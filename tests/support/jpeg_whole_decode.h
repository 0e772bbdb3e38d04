#pragma once

// libjpeg's decode of a whole JPEG on one thread, set up as the program sets up its own decodes,
// for the tests, the benchmarks and the fuzz targets to hold the program's decodes against.

#include <QByteArray>
#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace testing_support {

struct WholeJpeg
{
    bool decoded = false; // false where the library gave up
    int warnings = 0;
    // A warning that the program takes for an unreadable file: cut short, or a code no table holds.
    bool unreadable = false;
};

/// Decodes `bytes` at `eighths` / 8 into 32-bit BGRX rows of `image`, which is made anew unless
/// it has the output size already.
inline WholeJpeg decodeWholeJpeg(const QByteArray& bytes, int eighths, QImage& image)
{
    struct Errors
    {
        jpeg_error_mgr manager; // first, so that the library's pointer is also ours
        std::jmp_buf jump;
        WholeJpeg result;
    };
    jpeg_decompress_struct info {};
    Errors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<Errors*>(common->err)->jump, 1);
    };
    errors.manager.emit_message = [](j_common_ptr common, int level) {
        if (level >= 0)
            return;
        WholeJpeg& result = reinterpret_cast<Errors*>(common->err)->result;
        ++result.warnings;
        const int code = common->err->msg_code;
        result.unreadable |= code == JWRN_JPEG_EOF || code == JWRN_HUFF_BAD_CODE;
    };
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        errors.result.decoded = false;
        return errors.result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    if (image.width() != int(info.output_width) || image.height() != int(info.output_height))
        image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_destroy_decompress(&info);
    errors.result.decoded = true;
    return errors.result;
}

} // namespace testing_support
