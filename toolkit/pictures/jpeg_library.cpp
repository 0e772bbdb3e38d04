#include "toolkit/pictures/jpeg_library.h"

#include <algorithm>
#include <array>
#include <jerror.h>

namespace tk::jpeg {

namespace {
[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorHandler*>(info->err)->jump, 1);
}

// A file cut short or with broken entropy data is unreadable rather than shown half grey.
void onMessage(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level < 0
        && (code == JWRN_JPEG_EOF || code == JWRN_HUFF_BAD_CODE
            || reinterpret_cast<ErrorHandler*>(info->err)->strict))
        fail(info);
}

void onProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > maxScans)
        fail(info);
}
} // namespace

Decoder::Decoder()
{
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = fail;
    error.manager.emit_message = onMessage;
    progress.progress_monitor = onProgress;
}

Decoder::~Decoder()
{
    jpeg_destroy_decompress(&info);
}

bool readHeader(Decoder& d, const QByteArray& bytes, bool keepExif, jpeg_source_mgr* source)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info); // clears every field but the error handler
    d.info.progress = &d.progress;
    if (source)
        d.info.src = source;
    else
        jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<unsigned long>(bytes.size()));
    if (keepExif)
        jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xffff);
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

// With the library's accurate integer IDCT and smooth chroma upsampling; BGRX is the byte order
// of QImage::Format_RGB32 here.
bool configure(Decoder& d, int eighths)
{
    if (setjmp(d.error.jump))
        return false;
    d.info.out_color_space = JCS_EXT_BGRX;
    d.info.scale_num = static_cast<unsigned int>(eighths);
    d.info.scale_denom = 8;
    d.info.dct_method = JDCT_ISLOW;
    d.info.do_fancy_upsampling = TRUE;
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

// Skipping rows decodes their entropy data only, without IDCT or colour conversion.
bool startBand(Decoder& d, JDIMENSION first)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_start_decompress(&d.info);
    return first == 0 || jpeg_skip_scanlines(&d.info, first) == first;
}

bool readRows(Decoder& d, const Band& band, JDIMENSION until)
{
    if (setjmp(d.error.jump))
        return false;
    std::array<JSAMPROW, 16> rows {};
    while (d.info.output_scanline < until) {
        const JDIMENSION count
            = std::min<JDIMENSION>(until - d.info.output_scanline, JDIMENSION(rows.size()));
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = band.bits + qsizetype(d.info.output_scanline + i) * band.bytesPerLine;
        if (jpeg_read_scanlines(&d.info, rows.data(), count) == 0)
            return false;
    }
    return true;
}

bool finish(Decoder& d, unsigned char* row)
{
    if (setjmp(d.error.jump))
        return false;
    // Read, not skipped: a skip to the last row ends the scan without reading its data.
    while (d.info.output_scanline < d.info.output_height) {
        if (jpeg_read_scanlines(&d.info, &row, 1) == 0)
            return false;
    }
    return jpeg_finish_decompress(&d.info) == TRUE;
}

} // namespace tk::jpeg
