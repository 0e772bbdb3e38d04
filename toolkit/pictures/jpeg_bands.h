#pragma once

#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/jpeg_band_jpeg.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace tk::jpeg {

/// Decodes a baseline JPEG in up to `count` bands cut where its entropy data allows, each band
/// a JPEG of its own for the stock library, into `image`, which has the picture's size at
/// `eighths` / 8: the first band on this thread, the others each on a decoding thread. Without
/// restart markers the first band is read from the file's own data at once, while the other
/// threads find where the others start, and each band after the first must give the last line
/// of the row it overlaps with the band above as that band does. A fresh buffer's rows each cost
/// `pageCost` of their decode to write. `first`
/// is told as soon as its rows are in place, when they lie in the first band, and `told` says
/// whether it was. False, with `image` partly written, when the file gives no bands, when any
/// band fails or when the library warns of anything in one: such a file is left to the decode
/// of the whole.
bool decodeInBands(const QByteArray& bytes, int eighths, int count, QImage& image,
    const FirstRows& first, bool& told, double pageCost = 0);

/// Decodes the given bands as decodeInBands() does.
bool decodeBands(
    std::vector<BandJpeg>& bands, int eighths, QImage& image, const FirstRows& first, bool& told);

} // namespace tk::jpeg
