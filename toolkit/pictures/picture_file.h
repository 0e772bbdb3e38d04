#pragma once

#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tk {

/// The bytes of a picture file of at most `limit` bytes. Only regular files (or the program's
/// own resources, ":/...") are read: a folder, a pipe or a device gives nothing, at once.
/// `identity`, when given, receives the identity of the file read (a resource has none).
std::optional<QByteArray> readPictureFile(
    const QString& path, qint64 limit, std::optional<FileIdentity>* identity = nullptr);

/// A picture file opened to read its headers: its size and a reader of its bytes.
struct PictureHeader
{
    qint64 size;
    HeaderReader read;
};

/// Opens a picture file as readPictureFile does, without reading it.
std::optional<PictureHeader> openPictureHeader(const QString& path);

} // namespace tk
