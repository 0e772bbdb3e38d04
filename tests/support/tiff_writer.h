#pragma once

// Writes uncompressed TIFF files by hand: several pages, an orientation, 16-bit samples or CMYK,
// which Qt's TIFF writer does not offer.

#include "byte_writer.h"

#include <QByteArray>
#include <QRgb>
#include <QSize>

#include <utility>
#include <vector>

namespace testing_support {

struct TiffPage
{
    QSize size;
    QRgb colour;
    int orientation = 1;
    /// 8 or 16 bits a sample.
    int bits = 8;
    /// Stored as CMYK (the colour's complement, no black) rather than RGB.
    bool cmyk = false;
};

/// A little-endian TIFF holding `pages`, each one strip of one colour.
inline QByteArray tiffFile(const std::vector<TiffPage>& pages)
{
    QByteArray out("II*\0", 4);
    appendU32(out, 8);
    for (size_t p = 0; p < pages.size(); ++p) {
        const TiffPage& page = pages[p];
        const int samples = page.cmyk ? 4 : 3;
        const int sampleBytes = page.bits / 8;
        std::vector<int> values { qRed(page.colour), qGreen(page.colour), qBlue(page.colour) };
        if (page.cmyk)
            values = { 255 - values[0], 255 - values[1], 255 - values[2], 0 };
        QByteArray pixel;
        for (int v : values)
            for (int b = 0; b < sampleBytes; ++b)
                pixel.append(char(v)); // 16 bits: the value in both bytes, v * 257
        const qint64 stripBytes = qint64(page.size.width()) * page.size.height() * pixel.size();
        const std::vector<std::pair<int, qint64>> tags { { 256, page.size.width() },
            { 257, page.size.height() }, { 258, page.bits }, { 259, 1 }, { 262, page.cmyk ? 5 : 2 },
            { 273, 0 }, { 274, page.orientation }, { 277, samples }, { 278, page.size.height() },
            { 279, stripBytes } };
        const qint64 directory = out.size();
        const qint64 data = directory + 2 + qint64(tags.size()) * 12 + 4;
        appendU16(out, int(tags.size()));
        for (const auto& [tag, value] : tags) {
            appendU16(out, tag);
            const bool isLong = tag == 273 || tag == 279 || tag == 256 || tag == 257 || tag == 278;
            appendU16(out, isLong ? 4 : 3);
            appendU32(out, 1);
            // Several bits-per-sample values all share the first; a reader takes one value.
            appendU32(out, tag == 273 ? data : value);
        }
        const qsizetype next = out.size();
        appendU32(out, 0);
        for (qint64 i = 0; i < stripBytes / pixel.size(); ++i)
            out.append(pixel);
        if (p + 1 < pages.size()) {
            const qint64 following = out.size();
            out[next] = char(following & 0xff);
            out[next + 1] = char(following >> 8 & 0xff);
            out[next + 2] = char(following >> 16 & 0xff);
            out[next + 3] = char(following >> 24 & 0xff);
        }
    }
    return out;
}

} // namespace testing_support
