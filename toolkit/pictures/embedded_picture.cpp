#include "toolkit/pictures/embedded_picture.h"

#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_size.h"

#include <QBuffer>
#include <QImageReader>

namespace tk {

namespace {
// Formats whose headers the program does not read are decoded by Qt, with the size its reader
// reports counted at four bytes a pixel.
std::optional<QImage> readWithQt(const QByteArray& bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels
        || qint64(size.width()) * size.height() * 4 > maxDecodedBytes)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > maxPixels)
        return std::nullopt;
    return image;
}
} // namespace

std::optional<QImage> decodeEmbeddedPicture(QByteArrayView bytes, qint64 maxPixels)
{
    const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    const std::optional<RasterCost> cost = rasterCost(headerReader(data), QSize());
    const bool jpeg = data.startsWith("\xff\xd8\xff");
    if (jpeg && !cost)
        return std::nullopt;
    if (cost && (cost->pixels > maxPixels || cost->bytes > maxDecodedBytes))
        return std::nullopt;
    std::optional<QImage> image;
    if (jpeg) {
        QImage decoded;
        const jpeg::Outcome outcome
            = jpeg::decode(data, QSize(), decoded, jpeg::Orientation::Stored);
        if (outcome == jpeg::Outcome::Unreadable)
            return std::nullopt;
        if (outcome == jpeg::Outcome::Decoded)
            image = std::move(decoded);
    }
    return image ? image : readWithQt(data, maxPixels);
}

} // namespace tk
