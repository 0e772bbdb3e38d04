#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tk {

/// The bytes of a picture file of at most `limit` bytes. Only regular files (or the program's
/// own resources, ":/...") are read: a folder, a pipe or a device gives nothing, at once.
std::optional<QByteArray> readPictureFile(const QString& path, qint64 limit);

} // namespace tk
