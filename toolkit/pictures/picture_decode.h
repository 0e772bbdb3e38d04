#pragma once

#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// Decodes the bytes of a picture file as LoadPicture(path, size) does once it has read them;
/// an invalid `size` keeps the natural size. The path only names the file: a .wmf or .emf name
/// marks a metafile, a leading ':' one of the program's own resources. A large picture shows its
/// top rows to `first` before the rest is decoded, where it can. Never throws.
std::optional<Picture> decodePicture(
    const QString& path, const QByteArray& bytes, QSize size, const FirstRows& first = {});

/// Reads a picture as LoadPicture(path, size) does (at its own size for an invalid size);
/// `identity` receives the identity of the file as it was read, or nothing when it was not read.
std::optional<Picture> loadPictureFile(const QString& path, QSize size,
    std::optional<FileIdentity>& identity, const FirstRows& first = {});

} // namespace tk
