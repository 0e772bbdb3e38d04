/*
 * Walks the chunks of a WebP file and has libwebp decode and scale it in one pass. The decoder
 * writes straight into the image that is returned, and the file's ICCP chunk then drives the
 * conversion to sRGB.
 */
#include "toolkit/pictures/webp_decoder.h"

#include "toolkit/pictures/colour/colour_profile.h"

#include <webp/decode.h>

namespace tk::webp {

namespace {
// The caller makes sure that four bytes stand at `at`.
quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8
        | quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
}
} // namespace

QByteArray chunk(const QByteArray& bytes, const char* fourcc)
{
    // The chunks follow "RIFF", the file's size and "WEBP", each padded to an even size.
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const qint64 size = le32(bytes, at + 4);
        if (bytes.mid(at, 4) == fourcc)
            return bytes.mid(at + 8, qsizetype(std::min<qint64>(size, bytes.size() - at - 8)));
        // An odd size is followed by a pad byte: size 5 steps 8 + 6 = 14. Capping the step at the
        // file's size lets an oversized chunk end the loop.
        at += 8 + qsizetype(std::min<qint64>(size + (size & 1), bytes.size()));
    }
    return {};
}

QImage decodeScaled(const QByteArray& bytes, QSize target)
{
    WebPDecoderConfig config;
    if (!target.isValid() || target.isEmpty() || !WebPInitDecoderConfig(&config))
        return {};
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    config.options.use_scaling = 1;
    config.options.scaled_width = target.width();
    config.options.scaled_height = target.height();
    // Premultiplied BGRA is the picture's own layout in memory on this byte order.
    config.output.colorspace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_bgrA : MODE_Argb;
    // The pixels belong to `image`, so freeing the output buffer below leaves them in place.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(data, size_t(bytes.size()), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return {};
    convertToSrgb(image, chunk(bytes, "ICCP"));
    return image;
}

} // namespace tk::webp
