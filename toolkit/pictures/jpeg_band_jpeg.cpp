/*
 * Cuts a picture into bands of MCU rows and builds headers and data for them. bandRows plans the
 * cuts, with neighbouring bands overlapping; the other two functions turn planned rows into parts
 * of a JPEG.
 */
#include "toolkit/pictures/jpeg_band_jpeg.h"

#include <algorithm>

namespace tk::jpeg {

QByteArray bandHeader(const Layout& layout, int first, int end)
{
    // With 16-line MCUs and a height of 100, rows 3 to 7 give min(100, 112) - 48 = 52 lines.
    const int height = std::min(layout.height, end * layout.mcuHeight) - first * layout.mcuHeight;
    QByteArray header = layout.header;
    header[layout.heightAt] = char(height >> 8);
    header[layout.heightAt + 1] = char(height & 0xff);
    return header;
}

std::vector<BandRows> bandRows(const Layout& layout, int count, int step, double firstShare)
{
    std::vector<int> starts { 0 };
    for (int k = 1; k < count; ++k) {
        // For 100 rows, 3 bands, a step of 1 and a first share of 0.5, the starts are 0, 49 and
        // 74. The 1 taken off is the overlap row, so the bands give rows up to 50, 75 and 100.
        const double share = firstShare + (1 - firstShare) * (k - 1) / (count - 1);
        const int wanted = int(share * layout.mcuRows) - 1;
        const int start = std::max(1, (wanted + step / 2) / step) * step;
        // Each band gives a row at least, and the last one its own.
        if (start > starts.back() && start + 1 < layout.mcuRows)
            starts.push_back(start);
    }
    std::vector<BandRows> bands;
    for (size_t k = 0; k < starts.size(); ++k) {
        const bool last = k + 1 == starts.size();
        const int end = last ? layout.mcuRows : starts[k + 1] + 1;
        bands.push_back({ starts[k], end, last ? end : end + 1 });
    }
    return bands;
}

BandJpeg fromTheStart(const QByteArray& bytes, const Layout& layout, const BandRows& rows)
{
    BandJpeg band;
    // The header keeps the whole picture's height, and the data, which points into `bytes`, runs
    // to their end; only endRow stops this band.
    band.header = layout.header;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    band.entropy.push_back(
        { data + layout.entropyBegin, size_t(bytes.size() - layout.entropyBegin) });
    band.endRow = rows.end;
    return band;
}

} // namespace tk::jpeg
