#pragma once

// The sizes the viewer draws a metafile at, for the tests and the fuzz targets that draw
// pictures as the viewer does.

#include "toolkit/pictures/metafile/metafile.h"

#include <QSize>

#include <vector>

namespace support {

/// A thumbnail's picture, inside its frame.
constexpr QSize thumbnailSize(121, 105);

/// The sizes the viewer draws the picture `bytes` at: a thumbnail's, fitted into a window, and
/// its own; none for a file that is no picture.
inline std::vector<QSize> viewerSizes(const QByteArray& bytes)
{
    const std::optional<QSize> natural = tk::metafile::naturalSize(bytes);
    if (!natural)
        return {};
    const QSize fitted = natural->scaled(1000, 700, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return { thumbnailSize, fitted, *natural };
}

} // namespace support
