#include "toolkit/pictures/jpeg_band_jpeg.h"

#include <algorithm>

namespace tk::jpeg {

QByteArray bandHeader(const Layout& layout, int first, int end)
{
    const int height = std::min(layout.height, end * layout.mcuHeight) - first * layout.mcuHeight;
    QByteArray header = layout.header;
    header[layout.heightAt] = char(height >> 8);
    header[layout.heightAt + 1] = char(height & 0xff);
    return header;
}

std::vector<int> bandStarts(const Layout& layout, int count, int step)
{
    std::vector<int> starts { 0 };
    for (int k = 1; k < count; ++k) {
        const int wanted = int(qint64(k) * layout.mcuRows / count) - 1;
        const int start = std::max(1, (wanted + step / 2) / step) * step;
        // Each band gives a row at least, and the last one its own.
        if (start > starts.back() && start + 1 < layout.mcuRows)
            starts.push_back(start);
    }
    return starts;
}

} // namespace tk::jpeg
