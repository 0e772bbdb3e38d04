#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QSize>

#include <optional>

namespace tk {

/// What decoding a raster picture takes, read from its format's own headers.
struct RasterCost
{
    /// The most memory the decode holds at once, in bytes: the picture, the decoder's work
    /// buffers (a multi-scan JPEG's coefficients, an icon's mask) and the copies made to scale,
    /// convert or turn it. The bytes of the file itself are not counted.
    qint64 bytes = 0;
    /// The pixels of the picture at its own size, as its header gives them.
    qint64 pixels = 0;
    /// For an icon file: the entry shown, the largest by its own header.
    int iconEntry = 0;
    /// The picture's own size as its header gives it, before any EXIF turn.
    QSize size;
    /// For an icon file: whether the entry shown holds a PNG.
    bool pngEntry = false;
};

/// The cost of decoding a picture of one format to `target` (its natural size when `target` is
/// invalid) as the program decodes it; nothing for other data or a header that cannot be read.
std::optional<RasterCost> jpegCost(const HeaderReader& read, QSize target);
std::optional<RasterCost> gifCost(const HeaderReader& read, QSize target);
std::optional<RasterCost> bmpCost(const HeaderReader& read, QSize target);
std::optional<RasterCost> iconCost(const HeaderReader& read, QSize target);
std::optional<RasterCost> pngCost(const HeaderReader& read, QSize target);
/// A WebP or a TIFF, read through Qt's readers.
std::optional<RasterCost> containerCost(const HeaderReader& read, QSize target);
/// A HEIC or AVIF, read through libheif.
std::optional<RasterCost> heifCost(const HeaderReader& read, QSize target);

} // namespace tk
