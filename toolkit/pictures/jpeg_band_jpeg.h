#pragma once

#include "toolkit/pictures/jpeg_band_source.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace tk::jpeg {

/// A band of a picture made a JPEG of its own for the stock library: its header, with the band's
/// height, then its entropy data. Rows are counted in MCU rows of the picture. The band's JPEG
/// starts `droppedRows` above `outputRow`: those rows only give the chroma upsampling of the
/// first rows given the rows above them; and it holds a row below `endRow` for the same reason,
/// unless `endRow` is the picture's last. `make`, when set, makes the entropy data on the
/// thread that decodes the band (false when it cannot), into `bits` or pieces of the file. A band
/// that `ends` must take the whole of its entropy data, and the library is left to read on to
/// the end of its JPEG for any bytes left over.
struct BandJpeg
{
    QByteArray header;
    std::vector<Piece> entropy;
    int droppedRows = 0;
    int outputRow = 0;
    int endRow = 0;
    std::function<bool(BandJpeg& band)> make;
    QByteArray bits;
    bool ends = false;
};

/// The MCU rows of a band: its JPEG's first, one above the first row it gives (but for the first
/// band), the row it stops before, and the row its JPEG stops before, one further down (but for
/// the last band).
struct BandRows
{
    int first;
    int end;
    int held;
};

/// Up to `count` bands, each band's JPEG starting at a multiple of `step`: the first about
/// `firstShare` of the picture's height, the others of about equal height.
std::vector<BandRows> bandRows(const Layout& layout, int count, int step, double firstShare);

/// The layout's header with the height of MCU rows first to end of the picture (its last row
/// cut as the picture's is).
QByteArray bandHeader(const Layout& layout, int first, int end);

/// The first band read from the file's own data, as the decode of the whole reads it; it stops
/// after its rows, wherever its data goes on.
BandJpeg fromTheStart(const QByteArray& bytes, const Layout& layout, const BandRows& rows);

} // namespace tk::jpeg
