#pragma once

#include "toolkit/pictures/picture.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// Decodes the bytes of a picture file as LoadPicture(path, size) does once it has read them;
/// an invalid `size` keeps the natural size. The path only names the file: a .wmf or .emf name
/// marks a metafile, a leading ':' one of the program's own resources. Never throws.
std::optional<Picture> decodePicture(const QString& path, const QByteArray& bytes, QSize size);

} // namespace tk
