// libFuzzer target for the band splitter: a JPEG decoded in bands cut where its entropy data
// allows must give every row as libjpeg's decode of the whole file gives it, or fail (and be
// left to that decode); it must never crash. The first byte picks the scale and the band count.
#include "tests/support/jpeg_whole_decode.h"
#include "toolkit/pictures/jpeg_bands.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    QImage whole;
    if (!testing_support::decodeWholeJpeg(bytes, eighths, whole).decoded)
        std::abort(); // the bands gave a picture of a file that libjpeg cannot decode
    if (whole.size() != output)
        std::abort(); // the bands decoded a picture of another size
    for (int y = 0; y < output.height(); ++y) {
        if (std::memcmp(bands.constScanLine(y), whole.constScanLine(y), size_t(output.width()) * 4))
            std::abort(); // a wrong split showed wrong pixels
    }
    return 0;
}
