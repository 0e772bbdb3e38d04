#pragma once

#include "toolkit/pictures/header_reader.h"

namespace tk {

/// The EXIF orientation (1 to 8) a PNG's eXIf chunk gives its picture, which Qt's reader does not
/// read; 1 when it has none before its picture data, as browsers take it.
int pngOrientation(const HeaderReader& read);

/// The EXIF orientation (1 to 8) a WebP's EXIF chunk gives its picture, which neither libwebp nor
/// Qt's reader reads; 1 when it has none.
int webpOrientation(const HeaderReader& read);

} // namespace tk
