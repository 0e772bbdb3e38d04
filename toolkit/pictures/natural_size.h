#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// The size at which LoadPicture(path) gives the picture (a JPEG in its EXIF orientation, an
/// icon file's largest picture), read from the file's headers however far in they lie, never by
/// decoding it; a metafile's frame is read from its records. Gives nothing for a file that
/// cannot be read or whose headers do not tell its size.
std::optional<QSize> naturalSize(const QString& path);

} // namespace tk
