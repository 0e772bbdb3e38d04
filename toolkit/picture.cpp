/*
 * Decodes an image file into a Picture, at its own size or a given one, and gives nullopt when it
 * cannot be read or is too large.
 */
#include "toolkit/picture.h"

#include <QImageReader>

namespace tk {

namespace {
std::optional<Picture> read(const QString& path, QSize size)
{
    QImageReader::setAllocationLimit(static_cast<int>(maxDecodedBytes >> 20));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // Checked before any pixel is decoded, at four bytes each, and on the file's own size even
    // when a smaller one is asked for.
    if (natural.isValid() && qint64(natural.width()) * natural.height() * 4 > maxDecodedBytes)
        return std::nullopt;
    if (size.isValid())
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return Picture(std::move(image));
}
} // namespace

std::optional<Picture> LoadPicture(const QString& path)
{
    return read(path, {});
}
std::optional<Picture> LoadPicture(const QString& path, QSize size)
{
    return read(path, size);
}

} // namespace tk
