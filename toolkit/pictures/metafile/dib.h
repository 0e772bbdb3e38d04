#pragma once

#include "toolkit/pictures/embedded_picture.h"
#include "toolkit/pictures/metafile/byte_reader.h"

#include <QImage>
#include <QList>

#include <optional>

namespace tk::metafile {

/// How a device-independent bitmap gives its colours.
struct DibColors
{
    /// The palette holds 16-bit indices into `logicalPalette` instead of colours.
    bool paletteIndices = false;
    /// The palette selected into the device context, for `paletteIndices`.
    const QList<QRgb>* logicalPalette = nullptr;
    /// Keeps the fourth byte of 32-bit pixels as alpha (alpha-blended bitmaps).
    bool keepAlpha = false;
};

/// Decodes a bitmap whose header and palette are in `info` and whose pixels are in `bits`.
/// Gives an ARGB32 image; rows missing from a short pixel block stay transparent.
std::optional<QImage> decodeDib(ByteReader info, ByteReader bits, const DibColors& colors);

/// As `decodeDib`, a JPEG bitmap decoded at 1/`reduction` of its size on each axis (1, 2, 4 or 8)
/// where the whole is not needed; the result tells the reduction it has.
std::optional<ReducedPicture> decodeDibReduced(
    ByteReader info, ByteReader bits, const DibColors& colors, int reduction);

/// Decodes a packed bitmap: header, palette and pixels one after the other.
std::optional<QImage> decodePackedDib(ByteReader packed, const DibColors& colors);

} // namespace tk::metafile
