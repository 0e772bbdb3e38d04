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

} // namespace tk::jpeg
