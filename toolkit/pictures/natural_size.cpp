#include "toolkit/pictures/natural_size.h"

#include "toolkit/pictures/jpeg_exif.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_file.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QImageReader>

#include <new>

namespace tk {

namespace {
// Enough for a JPEG's EXIF block with its preview and the frame header after it.
constexpr qint64 headBytes = qint64(256) << 10;

int u16(QByteArrayView bytes, qsizetype at)
{
    return quint8(bytes[at]) << 8 | quint8(bytes[at + 1]);
}

bool isFrameHeader(int marker)
{
    // SOF0 to SOF15, without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the JPEG's segments up to its frame header; the first EXIF orientation other than
// upright turns the size, as the decoder turns the picture.
std::optional<QSize> jpegSize(QByteArrayView bytes)
{
    int orientation = 1;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xff)
            return std::nullopt;
        const int marker = quint8(bytes[at + 1]);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const int length = u16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size())
            return std::nullopt;
        const QByteArrayView payload = bytes.sliced(at + 4, length - 2);
        if (marker == 0xe1 && orientation == 1)
            orientation = exifOrientation(payload);
        if (isFrameHeader(marker)) {
            if (payload.size() < 5)
                return std::nullopt;
            const QSize size(u16(payload, 3), u16(payload, 1));
            if (size.isEmpty())
                return std::nullopt;
            return swapsAxes(orientation) ? size.transposed() : size;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<QSize> gifOrBmpSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "gif" && format != "bmp")
        return std::nullopt;
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? std::optional(size) : std::nullopt;
}

std::optional<QSize> headerSize(const QByteArray& head)
{
    if (head.startsWith("\xff\xd8\xff"))
        return jpegSize(head);
    return gifOrBmpSize(head);
}

bool isMetafile(const QString& path, const QByteArray& head)
{
    return path.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".emf"), Qt::CaseInsensitive)
        || metafile::looksLikeMetafile(head);
}

// A metafile's frame may need its records.
std::optional<QSize> metafileSize(const QString& path)
{
    const std::optional<QByteArray> bytes
        = readPictureFile(path, maxDecodedBytes + (qint64(1) << 20));
    return bytes ? metafile::naturalSize(*bytes) : std::nullopt;
}

// An icon holds several pictures; a JPEG whose frame header lies far in is rare.
std::optional<QSize> decodedSize(const QString& path)
{
    const std::optional<Picture> picture = LoadPicture(path);
    return picture ? std::optional(QSize(picture->width(), picture->height())) : std::nullopt;
}
} // namespace

std::optional<QSize> naturalSize(const QString& path)
{
    try {
        const std::optional<PictureHeader> file = openPictureHeader(path);
        if (!file)
            return std::nullopt;
        const QByteArray head = file->read(0, qsizetype(headBytes));
        if (head.isEmpty())
            return std::nullopt;
        if (isMetafile(path, head))
            return metafileSize(path);
        if (const std::optional<QSize> size = headerSize(head))
            return size;
        return decodedSize(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace tk
