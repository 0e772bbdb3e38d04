// libFuzzer target for the band splitter: a JPEG decoded in bands cut where its entropy data
// allows must give every row as libjpeg's decode of the whole file gives it, or fail (and be
// left to that decode); it must never crash. The first byte picks the scale and the band count.
#include "picture_input.h"
#include "toolkit/pictures/jpeg_bands.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace {
struct Failure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

void quiet(j_common_ptr, int)
{
}

// libjpeg's decode of the whole file, as the program sets it up, into `image`.
bool decodeWhole(const QByteArray& bytes, int eighths, QImage& image)
{
    jpeg_decompress_struct info {};
    Failure error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = fail;
    error.manager.emit_message = quiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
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
    if (int(info.output_width) != image.width() || int(info.output_height) != image.height())
        std::abort(); // the bands decoded a picture of another size
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_destroy_decompress(&info);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int eighths = 8 >> (data[0] & 3);
    const int count = 2 + (data[0] >> 2) % 4;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    if (!layout || qint64(layout->width) * layout->height > 4 << 20)
        return 0;
    const QSize output((layout->width * eighths + 7) / 8, (layout->height * eighths + 7) / 8);
    QImage bands(output, QImage::Format_RGB32);
    bool told = false;
    if (!tk::jpeg::decodeInBands(bytes, eighths, count, bands, {}, told))
        return 0;
    QImage whole(output, QImage::Format_RGB32);
    if (!decodeWhole(bytes, eighths, whole))
        std::abort(); // the bands gave a picture of a file that libjpeg cannot decode
    for (int y = 0; y < output.height(); ++y) {
        if (std::memcmp(bands.constScanLine(y), whole.constScanLine(y), size_t(output.width()) * 4))
            std::abort(); // a wrong split showed wrong pixels
    }
    return 0;
}
