#include "toolkit/pictures/qt_reader.h"

#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/decoded_limit.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

namespace tk {

namespace {
// Enough for the headers Qt's readers look at to tell a GIF's or a BMP's size.
constexpr qsizetype headBytes = qsizetype(256) << 10;

// Qt's scaling works on 32 and 64-bit pictures with premultiplied alpha; a picture in another
// of those formats is converted in place first, rather than copied by the scaling.
void prepareForScaling(QImage& image)
{
    if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (image.format() == QImage::Format_RGBA64)
        image.convertTo(QImage::Format_RGBA64_Premultiplied);
}

QImage readAsIs(const RasterRead& read, const char* name)
{
    allowLargeQtPictures();
    QBuffer buffer;
    buffer.setData(read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (reader.format() != name)
        return {};
    // An icon file holds several pictures; the largest is shown.
    if (reader.format() == "ico")
        reader.jumpToImage(read.cost.iconEntry);
    // Qt's JPEG reader scales while it decodes, before it turns the picture.
    if (reader.format() == "jpeg" && read.size.isValid())
        reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90
                ? read.size.transposed()
                : read.size);
    QImage image = reader.read();
    return withinDecodedLimit(image.size()) ? image : QImage();
}
} // namespace

void allowLargeQtPictures()
{
    static const bool once = [] {
        QImageReader::setAllocationLimit(int(maxDecodedBytes >> 20) + 1);
        return true;
    }();
    Q_UNUSED(once);
}

QImage scaledTo(QImage image, QSize size)
{
    if (size.isValid() && !image.isNull() && image.size() != size) {
        prepareForScaling(image);
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QImage decodeWithQt(const RasterRead& read, const char* name, QSize expected)
{
    QImage image = readAsIs(read, name);
    if (image.size() != expected)
        return {};
    image = scaledTo(std::move(image), read.size);
    convertToSrgb(image, image.colorSpace().iccProfile());
    return image;
}

QImage decodeWithQt(const RasterRead& read, const char* name)
{
    QImage image = scaledTo(readAsIs(read, name), read.size);
    convertToSrgb(image, image.colorSpace().iccProfile());
    return image;
}

std::optional<QSize> qtHeaderSize(const HeaderReader& read, const char* name)
{
    QBuffer buffer;
    buffer.setData(read(0, headBytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format() != name)
        return std::nullopt;
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? std::optional(size) : std::nullopt;
}

} // namespace tk
