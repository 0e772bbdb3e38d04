#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace tk {

/// Decodes a compressed picture held inside another file (a JPEG or PNG bitmap in a metafile)
/// under the limits a picture file meets: its size is read from its own header, whatever the
/// file around it says, and refused beyond `maxPixels`; every buffer its decoding needs counts
/// against the program's limit; a JPEG goes through the program's own decoder and its scan
/// limit. Gives the picture at its stored size and in its rows' stored order (not turned by an
/// EXIF orientation), in `format` or, when that is invalid, as its decoder gives it. Decodes
/// running together, and the pictures they give while they live, share a bounded amount of
/// memory: a decode waits for its share, unless its thread holds one already.
std::optional<QImage> decodeEmbeddedPicture(
    QByteArrayView bytes, qint64 maxPixels, QImage::Format format = QImage::Format_Invalid);

/// An embedded picture decoded smaller than it is stored.
struct ReducedPicture
{
    QImage image;
    /// The stored pixels that one pixel of `image` stands for on each axis: 1, 2, 4 or 8.
    int reduction = 1;
};

/// As `decodeEmbeddedPicture`, with a JPEG decoded at 1/`reduction` of its stored size on each
/// axis (1, 2, 4 or 8; sides rounded up), which its DCT gives for a fraction of the memory and
/// time of a whole decode. Other pictures come at their stored size, with a reduction of 1.
std::optional<ReducedPicture> decodeEmbeddedPictureReduced(QByteArrayView bytes, qint64 maxPixels,
    int reduction, QImage::Format format = QImage::Format_Invalid);

} // namespace tk
