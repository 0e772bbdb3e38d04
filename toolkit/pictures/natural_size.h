#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// The size at which LoadPicture(path) gives the picture (a JPEG in its EXIF orientation, an
/// icon file's largest picture), read from the file's header where the header tells it: a
/// JPEG, GIF or BMP is not read past its first few hundred kilobytes. Gives nothing for a file
/// that cannot be read.
std::optional<QSize> naturalSize(const QString& path);

} // namespace tk
