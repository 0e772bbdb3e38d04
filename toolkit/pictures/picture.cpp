/*
 * Turns a picture file, or bytes already read, into a Picture, or into nothing with a debug line
 * giving the reason. Both LoadPicture overloads and loadPictureFile go through read(), which
 * fetches the bytes and hands them to decodePicture(); that one can also be called directly. From
 * there decode() sends metafiles to be rendered and the rest to the raster format table. Sizes are
 * held against a limit before decoding starts, and running out of memory becomes an empty result
 * instead of an exception.
 */
#include "toolkit/pictures/picture.h"

#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/pictures/picture_format.h"
#include "toolkit/pictures/pictures_log.h"

#include <new>

namespace tk {

namespace {
// A file cannot be a sound picture of at most maxDecodedBytes when it is much larger.
constexpr qint64 maxFileBytes = maxDecodedBytes + (qint64(1) << 20);

// Returns the null image so that the image functions can log and give up in one statement; callers
// that return an optional ignore it and return nullopt themselves.
QImage refused(const QString& path, const char* why)
{
    qCDebug(picturesLog) << "no picture from" << path << ":" << why;
    return {};
}

QImage decodeMetafile(const QString& path, const QByteArray& bytes, QSize size)
{
    const std::optional<QSize> natural = metafile::naturalSize(bytes);
    if (!natural)
        return refused(path, "metafile header unreadable");
    // A valid target replaces the natural size here, so a metafile with huge natural dimensions
    // can still pass when it is drawn small.
    if (!withinDecodedLimit(size.isValid() ? size : *natural))
        return refused(path, "over the limit");
    const std::optional<QImage> image = metafile::render(bytes, size.isValid() ? size : QSize());
    return image ? *image : refused(path, "metafile unreadable");
}

// A JPEG is decoded at a reduced scale for a small target; the other formats are decoded whole
// whatever the target, and a thumbnail of them has a limit of its own.
qint64 decodeLimit(const PictureFormat& format, QSize size)
{
    return isThumbnailTarget(size) && format.id != FormatId::Jpeg ? maxWholeThumbnailBytes
                                                                  : maxDecodedBytes;
}

// Every buffer the decode will hold is counted against the limit before any is allocated.
QImage decodeRaster(
    const QString& path, const QByteArray& bytes, QSize size, const FirstRows& first)
{
    const HeaderReader read = headerReader(bytes);
    const PictureFormat* format = rasterFormat(read);
    if (!format)
        return refused(path, "unknown format");
    const std::optional<RasterCost> cost = format->cost(read, size);
    if (!cost)
        return refused(path, "header unreadable");
    if (cost->bytes > decodeLimit(*format, size))
        return refused(path, "over the limit");
    // RasterRead refers to the bytes, `first` and the cost rather than copying them; all three
    // outlive this call.
    QImage image = format->decode(RasterRead { bytes, size, first, *cost });
    return image.isNull() ? refused(path, "cut short or unreadable") : image;
}

QImage decode(const QString& path, const QByteArray& bytes, QSize size, const FirstRows& first)
{
    if (isMetafile(path, bytes))
        return decodeMetafile(path, bytes, size);
    return decodeRaster(path, bytes, size, first);
}

std::optional<Picture> read(const QString& path, QSize size,
    std::optional<FileIdentity>* identity = nullptr, const FirstRows& first = {})
{
    try {
        // The identity is filled before decoding, so the caller may get one even when the picture
        // itself turns out unreadable.
        const std::optional<QByteArray> bytes = readPictureFile(path, maxFileBytes, identity);
        if (!bytes) {
            refused(path, "unreadable file");
            return std::nullopt;
        }
        return decodePicture(path, *bytes, size, first);
    } catch (const std::bad_alloc&) {
        // Covers the reading of the file; decodePicture catches its own failures because it is
        // also called without read().
        refused(path, "out of memory");
        return std::nullopt;
    }
}
} // namespace

std::optional<Picture> decodePicture(
    const QString& path, const QByteArray& bytes, QSize size, const FirstRows& first)
{
    try {
        if (bytes.isEmpty()) {
            refused(path, "empty file");
            return std::nullopt;
        }
        QImage image = decode(path, bytes, size, first);
        if (image.isNull())
            return std::nullopt;
        return Picture(std::move(image));
    } catch (const std::bad_alloc&) {
        refused(path, "out of memory");
        return std::nullopt;
    }
}

std::optional<Picture> loadPictureFile(
    const QString& path, QSize size, std::optional<FileIdentity>& identity, const FirstRows& first)
{
    return read(path, size, &identity, first);
}

std::optional<Picture> LoadPicture(const QString& path)
{
    return read(path, {});
}

std::optional<Picture> LoadPicture(const QString& path, QSize size)
{
    return read(path, size);
}

} // namespace tk
