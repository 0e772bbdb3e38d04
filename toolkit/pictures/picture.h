#pragma once

#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/first_rows.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// A picture held by a control. Copies share the pixels; an empty picture has no pixels.
class Picture
{
public:
    Picture() = default;
    explicit Picture(QImage image)
        : m_image(std::move(image))
    {
    }

    bool isEmpty() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

/// Reads a BMP, ICO, WMF, EMF, GIF (first frame), JPEG, PNG, WebP, TIFF (first page), HEIC or
/// AVIF file at its own pixel size.
/// Gives nothing for a file that cannot be read; never throws.
std::optional<Picture> LoadPicture(const QString& path);

/// Reads a picture decoded straight to `size` (stretched, not keeping the aspect ratio),
/// as a stretched image control shows it.
std::optional<Picture> LoadPicture(const QString& path, QSize size);

/// The empty picture.
inline Picture LoadPicture()
{
    return {};
}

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
