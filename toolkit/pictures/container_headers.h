#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QSize>

#include <optional>

namespace tk {

/// The raster formats read through Qt's plugins whose headers hold their size in a container:
/// WebP's RIFF chunks and TIFF's first image directory.
enum class ContainerFormat { Webp, Tiff };

/// What a WebP or TIFF header says of its first picture before anything is decoded.
struct ContainerHeader
{
    ContainerFormat format;
    /// The picture as stored, before any turn.
    QSize stored;
    /// The bits a pixel of the picture Qt's reader gives: 64 for a TIFF of 16 bits a sample.
    int decodedBits = 32;
    /// The EXIF orientation (1 to 8) a TIFF or a still WebP gives its picture.
    int orientation = 1;
    /// A WebP of several frames, which Qt's reader composes on a canvas of its own.
    bool animated = false;
    /// A simple lossy WebP, which libwebp scales row by row as it decodes; the others it decodes
    /// whole first.
    bool lossy = false;
};

/// Reads a WebP or TIFF header; nothing for other data or a header that cannot be read.
std::optional<ContainerHeader> readContainerHeader(const HeaderReader& read);

/// The size the picture is shown at, turned as its orientation says.
QSize shownSize(const ContainerHeader& header);

/// The size a WebP or TIFF is shown at; nothing for other data.
std::optional<QSize> containerSize(const HeaderReader& read);

} // namespace tk
