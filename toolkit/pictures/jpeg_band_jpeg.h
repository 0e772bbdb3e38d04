#pragma once

#include "toolkit/pictures/jpeg_band_source.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QByteArray>

#include <vector>

namespace tk::jpeg {

/// A band of a picture made a JPEG of its own for the stock library: its header, with the band's
/// height, then its entropy data. Rows are counted in MCU rows of the picture. The band's JPEG
/// starts `droppedRows` above `outputRow`: those rows only give the chroma upsampling of the
/// first rows given the rows above them; and it holds a row below `endRow` for the same reason,
/// unless `endRow` is the picture's last.
struct BandJpeg
{
    QByteArray header;
    std::vector<Piece> entropy;
    int droppedRows = 0;
    int outputRow = 0;
    int endRow = 0;
};

/// The layout's header with the height of MCU rows first to end of the picture (its last row
/// cut as the picture's is).
QByteArray bandHeader(const Layout& layout, int first, int end);

} // namespace tk::jpeg
