#include "toolkit/pictures/decode_cost.h"

#include "toolkit/pictures/jpeg_exif.h"

#include <algorithm>

namespace tk {

namespace {
// Larger sides are far beyond any limit; capping them keeps every product below in range.
constexpr qint64 maxSide = qint64(1) << 24;

qint64 side(qint64 value)
{
    return std::clamp<qint64>(value, 0, maxSide);
}

qint64 pixels(qint64 width, qint64 height)
{
    return side(width) * side(height);
}

qint64 pixels(QSize size)
{
    return size.isValid() ? pixels(size.width(), size.height()) : 0;
}

class Header
{
public:
    Header(const HeaderReader& read, qint64 offset, qsizetype count)
        : m_bytes(read(offset, count))
    {
    }
    bool has(qsizetype count) const { return m_bytes.size() >= count; }
    quint32 u8(qsizetype at) const { return at < m_bytes.size() ? quint8(m_bytes[at]) : 0; }
    quint32 le16(qsizetype at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 le32(qsizetype at) const { return le16(at) | le16(at + 2) << 16; }
    quint32 be16(qsizetype at) const { return u8(at) << 8 | u8(at + 1); }
    quint32 be32(qsizetype at) const { return be16(at) << 16 | be16(at + 2); }
    qint64 absLe32(qsizetype at) const
    {
        const auto value = qint64(qint32(le32(at)));
        return value < 0 ? -value : value;
    }
    bool startsWith(const char* text) const { return m_bytes.startsWith(text); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A picture that Qt's readers decode whole, at `bits` a pixel, and that is then scaled to the
// target: formats other than 32 and 64 bits are first converted to 32 bits at full size (the
// others are converted in place).
qint64 decodedWhole(qint64 pixelCount, int bits, QSize target)
{
    const bool converted = target.isValid() && bits != 32 && bits != 64;
    return pixelCount * bits / 8 + (converted ? pixelCount * 4 : 0) + pixels(target) * 4;
}

// The bits a pixel Qt's PNG reader gives for a bit depth and colour type.
int pngBits(quint32 depth, quint32 colorType)
{
    if (depth == 16)
        return 64;
    return colorType == 0 || colorType == 3 ? 8 : 32;
}

std::optional<RasterCost> bmpCost(const Header& h, QSize target)
{
    const quint32 size = h.le32(14);
    if (!h.has(30) || (size != 12 && size < 40))
        return std::nullopt;
    const bool core = size == 12;
    const qint64 width = core ? h.le16(18) : h.absLe32(18);
    const qint64 height = core ? h.le16(20) : h.absLe32(22);
    const quint32 bitCount = core ? h.le16(24) : h.le16(28);
    const qint64 count = pixels(width, height);
    return RasterCost { decodedWhole(count, bitCount <= 8 ? 8 : 32, target), count };
}

std::optional<RasterCost> gifCost(const HeaderReader& read, const Header& h, QSize target)
{
    if (!h.has(13))
        return std::nullopt;
    // The picture is as large as the logical screen, or as the first frame where that reaches
    // beyond it.
    qint64 width = h.le16(6), height = h.le16(8);
    const quint32 flags = h.u8(10);
    qint64 at = 13 + ((flags & 0x80) ? 3 << ((flags & 7) + 1) : 0);
    // Extensions before the first frame are skipped block by block; a file that holds more of
    // them than any encoder writes is costed by its screen alone.
    for (int blocks = 0; blocks < 4096; ++blocks) {
        const Header block(read, at, 10);
        if (block.u8(0) == 0x2c) {
            width = std::max<qint64>(width, block.le16(1) + block.le16(5));
            height = std::max<qint64>(height, block.le16(3) + block.le16(7));
            break;
        }
        if (block.u8(0) != 0x21 || !block.has(3))
            break;
        at += 2;
        for (quint32 length = block.u8(2); length > 0 && blocks < 4096; ++blocks) {
            at += 1 + length;
            length = Header(read, at, 1).u8(0);
        }
        ++at;
    }
    const qint64 count = pixels(width, height);
    return RasterCost { decodedWhole(count, 32, target), count };
}

std::optional<RasterCost> pngCost(const Header& h, QSize target)
{
    if (!h.startsWith("\x89PNG\r\n\x1a\n") || !h.has(26))
        return std::nullopt;
    const qint64 count = pixels(h.be32(16), h.be32(20));
    return RasterCost { decodedWhole(count, pngBits(h.u8(24), h.u8(25)), target), count };
}

// An icon entry is a PNG, or a bitmap of twice its height whose lower half is the mask: the
// picture, its one-bit mask and the copy that takes the mask as alpha.
std::optional<RasterCost> iconEntryCost(const HeaderReader& read, qint64 offset, QSize target)
{
    const Header h(read, offset, 26);
    if (std::optional<RasterCost> png = pngCost(h, target))
        return png;
    if (!h.has(16) || h.le32(0) < 12)
        return std::nullopt;
    const qint64 count = pixels(h.absLe32(4), h.absLe32(8) / 2);
    const qint64 picture = h.le16(14) == 32 ? count * 4 : count * 8 + count / 8;
    return RasterCost { picture + pixels(target) * 4, count };
}

std::optional<RasterCost> iconCost(const HeaderReader& read, const Header& h, QSize target)
{
    const quint32 type = h.le16(2), count = h.le16(4);
    if (!h.has(6) || h.le16(0) != 0 || (type != 1 && type != 2) || count == 0)
        return std::nullopt;
    const Header directory(read, 6, qsizetype(count) * 16);
    std::optional<RasterCost> largest;
    for (quint32 i = 0; i < count && directory.has(qsizetype(i + 1) * 16); ++i) {
        const qsizetype entry = qsizetype(i) * 16;
        std::optional<RasterCost> picture = iconEntryCost(read, directory.le32(entry + 12), target);
        if (!picture)
            continue;
        // The entry's bytes are read into a buffer of their own first.
        picture->bytes += directory.le32(entry + 8);
        picture->iconEntry = int(i);
        if (!largest || picture->pixels > largest->pixels)
            largest = picture;
    }
    return largest;
}

struct JpegFrame
{
    qint64 width = 0, height = 0;
    int components = 0;
    int h[4] {}, v[4] {};
    bool progressive = false;
    int scanComponents = 0;
    int orientation = 1;
};

bool isFrameMarker(quint32 marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The frame header, the first scan's header and the EXIF orientation, read marker by marker
// up to the first scan.
std::optional<JpegFrame> readJpegFrame(const HeaderReader& read)
{
    JpegFrame frame;
    qint64 at = 2;
    for (int segments = 0; segments < 4096; ++segments) {
        const Header marker(read, at, 4);
        if (!marker.has(2) || marker.u8(0) != 0xff)
            return std::nullopt;
        const quint32 code = marker.u8(1);
        if (code == 0xff || code == 0x01 || (code >= 0xd0 && code <= 0xd8)) {
            at += code == 0xff ? 1 : 2;
            continue;
        }
        const quint32 length = marker.be16(2);
        if (length < 2 || code == 0xd9)
            return std::nullopt;
        if (isFrameMarker(code) || code == 0xda || code == 0xe1) {
            const Header body(read, at + 4, qsizetype(length) - 2);
            if (code == 0xe1 && frame.orientation == 1)
                frame.orientation = exifOrientation(QByteArrayView(body.bytes()));
            if (code == 0xda) {
                frame.scanComponents = int(body.u8(0));
                return frame.components > 0 ? std::optional(frame) : std::nullopt;
            }
            if (isFrameMarker(code)) {
                frame.height = body.be16(1);
                frame.width = body.be16(3);
                frame.components = int(body.u8(5));
                frame.progressive = (code & 3) == 2;
                if (frame.components < 1 || frame.components > 4
                    || !body.has(6 + 3 * frame.components))
                    return std::nullopt;
                for (int c = 0; c < frame.components; ++c) {
                    frame.h[c] = int(body.u8(7 + 3 * c) >> 4);
                    frame.v[c] = int(body.u8(7 + 3 * c) & 15);
                    if (frame.h[c] < 1 || frame.h[c] > 4 || frame.v[c] < 1 || frame.v[c] > 4)
                        return std::nullopt;
                }
            }
        }
        at += 2 + length;
    }
    return std::nullopt;
}

qint64 roundUp(qint64 value, qint64 unit)
{
    return (value + unit - 1) / unit * unit;
}

qint64 divUp(qint64 value, qint64 divisor)
{
    return (value + divisor - 1) / divisor;
}

// A file of several scans is read whole into a buffer of every coefficient of every component,
// 64 of 2 bytes a block, at the full size whatever the output scale.
qint64 coefficientBytes(const JpegFrame& f)
{
    if (!f.progressive && f.scanComponents >= f.components)
        return 0;
    const int hMax = *std::max_element(f.h, f.h + f.components);
    const int vMax = *std::max_element(f.v, f.v + f.components);
    qint64 bytes = 0;
    for (int c = 0; c < f.components; ++c) {
        const qint64 across = roundUp(divUp(f.width * f.h[c], hMax * 8), f.h[c]);
        const qint64 down = roundUp(divUp(f.height * f.v[c], vMax * 8), f.v[c]);
        bytes += across * down * 128;
    }
    return bytes;
}

QSize scaledBy(const JpegFrame& f, int eighths)
{
    return QSize(int(divUp(f.width * eighths, 8)), int(divUp(f.height * eighths, 8)));
}

// The program's own decoder: the output at the smallest DCT scale that covers the target,
// the smoothed copy at the target, the copy a quarter turn makes, and the rows each of up to
// six decoding threads works on.
qint64 ownDecoderBytes(const JpegFrame& f, QSize target)
{
    const bool turns = swapsAxes(f.orientation);
    const QSize stored = target.isValid() && turns ? target.transposed() : target;
    int eighths = 8;
    while (stored.isValid() && eighths > 1) {
        const QSize smaller = scaledBy(f, eighths - 1);
        if (smaller.width() < stored.width() || smaller.height() < stored.height())
            break;
        --eighths;
    }
    const QSize output = scaledBy(f, eighths);
    const qint64 shown = stored.isValid() ? pixels(stored) : pixels(output);
    return coefficientBytes(f) + pixels(output) * 4 + (stored.isValid() ? shown * 4 : 0)
        + (turns ? shown * 4 : 0) + qint64(output.width()) * 1024;
}

// Qt's reader, which takes the four-component files: with a target it decodes at the DCT
// scale of 1/2, 1/4 or 1/8 that still covers it and smooths the rows down as they come;
// otherwise at full size, with a turned or mirrored copy for the EXIF orientation.
qint64 qtDecoderBytes(const JpegFrame& f, QSize target)
{
    const qint64 rows = f.width * 4 * 16;
    if (!target.isValid()) {
        const qint64 full = pixels(f.width, f.height) * 4;
        return coefficientBytes(f) + full + (f.orientation != 1 ? full : 0) + rows;
    }
    const qint64 ratio
        = std::min(f.width / std::max(target.width(), 1), f.height / std::max(target.height(), 1));
    const int denominator = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
    const qint64 output = pixels(divUp(f.width, denominator), divUp(f.height, denominator));
    return coefficientBytes(f) + output * 4 + pixels(target) * 8 + rows;
}

std::optional<RasterCost> jpegCost(const HeaderReader& read, QSize target)
{
    const std::optional<JpegFrame> frame = readJpegFrame(read);
    if (!frame)
        return std::nullopt;
    const bool own = frame->components == 1 || frame->components == 3;
    return RasterCost { own ? ownDecoderBytes(*frame, target) : qtDecoderBytes(*frame, target),
        pixels(frame->width, frame->height) };
}
} // namespace

HeaderReader headerReader(const QByteArray& bytes)
{
    return [bytes](qint64 offset, qsizetype count) {
        if (offset < 0 || offset >= bytes.size() || count <= 0)
            return QByteArray();
        return bytes.mid(qsizetype(offset), count);
    };
}

std::optional<RasterCost> rasterCost(const HeaderReader& read, QSize target)
{
    const Header h(read, 0, 30);
    if (h.startsWith("\xff\xd8\xff"))
        return jpegCost(read, target);
    if (h.startsWith("GIF87a") || h.startsWith("GIF89a"))
        return gifCost(read, h, target);
    if (h.startsWith("BM"))
        return bmpCost(h, target);
    if (std::optional<RasterCost> png = pngCost(h, target))
        return png;
    return iconCost(read, h, target);
}

std::optional<QSize> storedJpegSize(const HeaderReader& read)
{
    if (!Header(read, 0, 3).startsWith("\xff\xd8\xff"))
        return std::nullopt;
    const std::optional<JpegFrame> frame = readJpegFrame(read);
    if (!frame)
        return std::nullopt;
    return QSize(int(frame->width), int(frame->height));
}

} // namespace tk
