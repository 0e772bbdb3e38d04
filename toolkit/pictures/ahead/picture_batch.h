#pragma once

#include "toolkit/pictures/picture.h"

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace tk {

/// Reads several pictures at once, each decoded straight to `size` as LoadPicture(path, size)
/// does, on worker threads. Result i belongs to paths[i] and is nothing where that file cannot
/// be read. A path given more than once is read once and its picture shared. Returns when all
/// are read; holds no full-size picture beyond the one each worker is decoding.
std::vector<std::optional<Picture>> loadPictures(const std::vector<QString>& paths, QSize size);

/// Whether a picture of a format beyond those the program first read (a PNG, WebP, TIFF or HEIF
/// file, or an icon whose picture is a PNG) takes long to decode to `size`, by the memory its
/// headers say the decode takes: such a picture is read while its page shows, not before.
bool readsLong(const QString& path, QSize size);

} // namespace tk
