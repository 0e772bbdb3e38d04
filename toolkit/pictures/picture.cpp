#include "toolkit/pictures/picture.h"

#include "toolkit/pictures/decode_cost.h"
#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/picture_file.h"

#include <QBuffer>
#include <QImageReader>

#include <new>

namespace tk {

namespace {
// A file cannot be a sound picture of at most maxDecodedBytes when it is much larger.
constexpr qint64 maxFileBytes = maxDecodedBytes + (qint64(1) << 20);

bool tooLarge(QSize size)
{
    return qint64(size.width()) * size.height() * 4 > maxDecodedBytes;
}

void allowLargePictures()
{
    static const bool once = [] {
        QImageReader::setAllocationLimit(int(maxDecodedBytes >> 20) + 1);
        return true;
    }();
    Q_UNUSED(once);
}

bool isJpeg(const QByteArray& bytes)
{
    return bytes.startsWith("\xff\xd8\xff");
}

// The program's own resources may be PNG; files are read only as the picture types it lists.
bool acceptedFormat(const QByteArray& format, bool resource)
{
    return format == "jpeg" || format == "gif" || format == "bmp" || format == "ico"
        || (resource && format == "png");
}

// Qt's scaling works on 32 and 64-bit pictures with premultiplied alpha; a picture in another
// of those formats is converted in place first, rather than copied by the scaling.
void prepareForScaling(QImage& image)
{
    if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (image.format() == QImage::Format_RGBA64)
        image.convertTo(QImage::Format_RGBA64_Premultiplied);
}

QImage readWithQt(const QByteArray& bytes, bool resource, QSize size, int iconEntry)
{
    allowLargePictures();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!acceptedFormat(reader.format(), resource))
        return {};
    // An icon file holds several pictures; the largest is shown.
    if (reader.format() == "ico")
        reader.jumpToImage(iconEntry);
    // Qt's JPEG reader scales while it decodes, before it turns the picture.
    if (reader.format() == "jpeg" && size.isValid())
        reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90
                ? size.transposed()
                : size);
    QImage image = reader.read();
    return tooLarge(image.size()) ? QImage() : image;
}

// Every buffer the decode will hold is counted against the limit before any is allocated.
QImage decodeRaster(const QByteArray& bytes, QSize size, bool resource, const FirstRows& first)
{
    const std::optional<RasterCost> cost = rasterCost(headerReader(bytes), size);
    if (!cost || cost->bytes > maxDecodedBytes)
        return {};
    QImage image;
    if (isJpeg(bytes)) {
        const jpeg::Outcome outcome
            = jpeg::decode(bytes, size, image, jpeg::Orientation::Exif, first);
        if (outcome != jpeg::Outcome::Unsupported)
            return image;
    }
    image = readWithQt(bytes, resource, size, cost->iconEntry);
    if (size.isValid() && !image.isNull() && image.size() != size) {
        prepareForScaling(image);
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

bool isMetafile(const QString& path, const QByteArray& bytes)
{
    return path.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".emf"), Qt::CaseInsensitive)
        || metafile::looksLikeMetafile(bytes);
}

QImage decode(const QString& path, const QByteArray& bytes, QSize size, const FirstRows& first)
{
    if (isMetafile(path, bytes)) {
        const std::optional<QSize> natural = metafile::naturalSize(bytes);
        if (!natural || tooLarge(size.isValid() ? size : *natural))
            return {};
        return metafile::render(bytes, size.isValid() ? size : QSize()).value_or(QImage());
    }
    return decodeRaster(bytes, size, path.startsWith(QLatin1Char(':')), first);
}

std::optional<Picture> read(const QString& path, QSize size,
    std::optional<FileIdentity>* identity = nullptr, const FirstRows& first = {})
{
    try {
        const std::optional<QByteArray> bytes = readPictureFile(path, maxFileBytes, identity);
        if (!bytes)
            return std::nullopt;
        return decodePicture(path, *bytes, size, first);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
} // namespace

std::optional<Picture> decodePicture(
    const QString& path, const QByteArray& bytes, QSize size, const FirstRows& first)
{
    try {
        if (bytes.isEmpty())
            return std::nullopt;
        QImage image = decode(path, bytes, size, first);
        if (image.isNull())
            return std::nullopt;
        return Picture(std::move(image));
    } catch (const std::bad_alloc&) {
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
