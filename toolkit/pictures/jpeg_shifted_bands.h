#pragma once

#include "toolkit/pictures/jpeg_band_jpeg.h"
#include "toolkit/pictures/jpeg_entropy_pass.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QByteArray>

#include <vector>

namespace tk::jpeg {

/// The bands `cut` gives of a picture without restart markers, each where `rows` says its MCU
/// rows start. Each band's entropy data is moved to a byte boundary, its
/// stuffed bytes redone, behind a row of DC terms alone whose differences set the predictors to
/// those at the band's start: the library decodes that row and the band drops it. `bytes` holds
/// the file and must outlive the bands. Nothing when the tables lack a code that row needs.
std::vector<BandJpeg> shiftedBands(const QByteArray& bytes, const Layout& layout,
    const std::vector<RowStart>& rows, const std::vector<BandRows>& cut);

} // namespace tk::jpeg
