#include "toolkit/pictures/embedded_picture.h"

#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/jpeg_frame.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_format.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <memory>

namespace tk {

namespace {
// Pictures are read on several threads at once (a page of thumbnails), and the size of the file
// around an embedded picture says nothing of what decoding it takes. The embedded pictures
// alive together hold at most this much, in KiB, from the start of their decoding until their
// pixels are freed; one that needs more waits until it is alone.
constexpr qint64 sharedKib = 48 * 1024;

QSemaphore& sharedMemory()
{
    static QSemaphore memory(static_cast<int>(sharedKib));
    return memory;
}

// The shares a thread holds. A thread that holds one already never waits for another: the
// pictures of one metafile are freed only when it has been drawn, so it would wait for itself.
using HeldCount = std::shared_ptr<std::atomic<int>>;

const HeldCount& heldByThisThread()
{
    thread_local const HeldCount held = std::make_shared<std::atomic<int>>(0);
    return held;
}

class Share
{
public:
    explicit Share(qint64 bytes)
        : m_held(heldByThisThread())
    {
        const int kib = static_cast<int>(std::min(sharedKib, bytes / 1024 + 1));
        if (*m_held == 0)
            sharedMemory().acquire(kib);
        else if (!sharedMemory().tryAcquire(kib))
            return;
        m_kib = kib;
        ++*m_held;
    }
    ~Share()
    {
        if (m_kib == 0)
            return;
        sharedMemory().release(m_kib);
        --*m_held;
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

private:
    HeldCount m_held;
    int m_kib = 0;
};

// The picture, in `format` where one is given, its pixels holding the share until they are freed.
QImage holding(QImage image, std::unique_ptr<Share> share, QImage::Format format)
{
    struct Held
    {
        QImage image;
        std::unique_ptr<Share> share;
    };
    if (format != QImage::Format_Invalid)
        image.convertTo(format);
    auto* held = new Held { std::move(image), std::move(share) };
    QImage& pixels = held->image;
    QImage shared(
        pixels.bits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), pixels.format(),
        [](void* info) { delete static_cast<Held*>(info); }, held);
    shared.setColorTable(pixels.colorTable());
    shared.setColorSpace(pixels.colorSpace());
    shared.setDotsPerMeterX(pixels.dotsPerMeterX());
    shared.setDotsPerMeterY(pixels.dotsPerMeterY());
    shared.setOffset(pixels.offset());
    for (const QString& key : pixels.textKeys())
        shared.setText(key, pixels.text(key));
    return shared;
}

// Decoded by Qt: the formats whose headers the program reads at the cost they give, the others
// at four bytes a pixel of the size Qt's reader reports. A valid `scaled` is the size Qt's reader
// gives the picture at (a JPEG by its DCT scaling).
std::optional<QImage> readWithQt(const QByteArray& bytes, qint64 maxPixels,
    const std::optional<RasterCost>& cost, QImage::Format format, QSize scaled)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!size.isValid() || pixels > maxPixels || !withinDecodedLimit(size))
        return std::nullopt;
    auto share = std::make_unique<Share>(cost ? cost->bytes : pixels * 8);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > maxPixels)
        return std::nullopt;
    return holding(std::move(image), std::move(share), format);
}

// The size of a JPEG of `stored` pixels decoded at 1/`reduction`: invalid, for its stored size,
// unless it is reduced.
QSize reducedSize(const std::optional<jpeg::Frame>& stored, int reduction)
{
    if (!stored || reduction <= 1)
        return {};
    const auto side
        = [reduction](qint64 length) { return int((length + reduction - 1) / reduction); };
    return QSize(side(stored->width), side(stored->height));
}
} // namespace

std::optional<QImage> decodeEmbeddedPicture(
    QByteArrayView bytes, qint64 maxPixels, QImage::Format format)
{
    auto picture = decodeEmbeddedPictureReduced(bytes, maxPixels, 1, format);
    return picture ? std::optional(std::move(picture->image)) : std::nullopt;
}

std::optional<ReducedPicture> decodeEmbeddedPictureReduced(
    QByteArrayView bytes, qint64 maxPixels, int reduction, QImage::Format format)
{
    const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    const HeaderReader read = headerReader(data);
    const PictureFormat* known = rasterFormat(read);
    const bool jpeg = known && known->id == FormatId::Jpeg;
    const QSize target = reducedSize(jpeg ? jpeg::readFrame(read) : std::nullopt, reduction);
    const int reducedBy = target.isValid() ? reduction : 1;
    const std::optional<RasterCost> cost = known ? known->cost(read, target) : std::nullopt;
    if (jpeg && !cost)
        return std::nullopt;
    if (cost && (cost->pixels > maxPixels || cost->bytes > maxDecodedBytes))
        return std::nullopt;
    const auto reduced = [reducedBy](std::optional<QImage> image) {
        return image ? std::optional(ReducedPicture { std::move(*image), reducedBy })
                     : std::nullopt;
    };
    if (!jpeg)
        return reduced(readWithQt(data, maxPixels, cost, format, target));
    // With the copy in ARGB32 that it is drawn from.
    const qint64 drawnPixels
        = target.isValid() ? qint64(target.width()) * target.height() : cost->pixels;
    auto share = std::make_unique<Share>(cost->bytes + drawnPixels * 4);
    QImage image;
    const jpeg::Outcome outcome = jpeg::decode(data, target, image, jpeg::Orientation::Stored);
    if (outcome == jpeg::Outcome::Unsupported) {
        share.reset();
        return reduced(readWithQt(data, maxPixels, cost, format, target));
    }
    if (outcome == jpeg::Outcome::Unreadable)
        return std::nullopt;
    return reduced(holding(std::move(image), std::move(share), format));
}

} // namespace tk
