#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>

namespace tk {

/// Reads up to `count` bytes of a picture file from `offset`; fewer, or none, past its end.
using HeaderReader = std::function<QByteArray(qint64 offset, qsizetype count)>;

/// A reader over bytes held in memory.
HeaderReader headerReader(const QByteArray& bytes);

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
};

/// The cost of decoding a BMP, GIF, ICO, JPEG or PNG to `target` (its natural size when
/// `target` is invalid) as the program decodes it. Nothing for other data or a header that
/// cannot be read.
std::optional<RasterCost> rasterCost(const HeaderReader& read, QSize target);

/// A JPEG's size as its frame header gives it, before any EXIF turn; nothing for other data.
std::optional<QSize> storedJpegSize(const HeaderReader& read);

} // namespace tk
