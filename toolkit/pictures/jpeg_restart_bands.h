#pragma once

#include "toolkit/pictures/jpeg_band_jpeg.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QByteArray>

#include <vector>

namespace tk::jpeg {

/// Up to `count` bands of about equal height of a picture with restart markers, each starting
/// where a restart interval starts an MCU row, so that each band's entropy data is a run of the
/// file's own, its markers renumbered from the first. `bytes` holds the file and must outlive
/// the bands. Fewer bands where the intervals start rows too seldom; none for a picture without
/// markers.
std::vector<BandJpeg> restartBands(const QByteArray& bytes, const Layout& layout, int count);

} // namespace tk::jpeg
