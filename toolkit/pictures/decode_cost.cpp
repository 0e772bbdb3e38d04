#include "toolkit/pictures/decode_cost.h"

#include "toolkit/pictures/bmp_read.h"
#include "toolkit/pictures/chunk_exif.h"
#include "toolkit/pictures/container_headers.h"
#include "toolkit/pictures/gif/gif_blocks.h"
#include "toolkit/pictures/heif_decoder.h"
#include "toolkit/pictures/jpeg_exif.h"
#include "toolkit/pictures/jpeg_frame.h"

#include <algorithm>
#include <cstdlib>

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

// A picture's cost and its own size, as its header gives them.
RasterCost costOf(qint64 bytes, qint64 width, qint64 height)
{
    return RasterCost { bytes, pixels(width, height), 0,
        QSize(int(side(width)), int(side(height))) };
}

std::optional<RasterCost> pngHeaderCost(const Header& h, QSize target)
{
    if (!h.startsWith("\x89PNG\r\n\x1a\n") || !h.has(26))
        return std::nullopt;
    const qint64 width = h.be32(16), height = h.be32(20);
    return costOf(
        decodedWhole(pixels(width, height), pngBits(h.u8(24), h.u8(25)), target), width, height);
}

// An icon entry is a PNG, or a bitmap of twice its height whose lower half is the mask: the
// picture, its one-bit mask and the copy that takes the mask as alpha.
std::optional<RasterCost> iconEntryCost(const HeaderReader& read, qint64 offset, QSize target)
{
    const Header h(read, offset, 26);
    if (std::optional<RasterCost> png = pngHeaderCost(h, target)) {
        png->pngEntry = true;
        return png;
    }
    if (!h.has(16) || h.le32(0) < 12)
        return std::nullopt;
    const qint64 width = h.absLe32(4), height = h.absLe32(8) / 2;
    const qint64 count = pixels(width, height);
    const qint64 picture = h.le16(14) == 32 ? count * 4 : count * 8 + count / 8;
    return costOf(picture + pixels(target) * 4, width, height);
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
qint64 coefficientBytes(const jpeg::Frame& f)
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

QSize scaledBy(const jpeg::Frame& f, int eighths)
{
    return QSize(int(divUp(f.width * eighths, 8)), int(divUp(f.height * eighths, 8)));
}

// The program's own decoder: the output at the smallest DCT scale that covers the target,
// the smoothed copy at the target, the copy a quarter turn makes, and the rows each of up to
// six decoding threads works on.
qint64 ownDecoderBytes(const jpeg::Frame& f, QSize target)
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
qint64 qtDecoderBytes(const jpeg::Frame& f, QSize target)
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

} // namespace

std::optional<RasterCost> bmpCost(const HeaderReader& read, QSize target)
{
    const std::optional<BmpHeader> h = readBmpHeader(read);
    if (!h || (!h->core && h->headerSize < 40))
        return std::nullopt;
    const qint64 width = std::abs(h->width), height = std::abs(h->height);
    const qint64 count = pixels(width, height);
    const int bits = h->bits <= 8 ? 8 : 32;
    // A file that may not give every pixel is read twice, into two pictures and from a padded
    // copy, then converted to 32 bits with black where the readings differ.
    const qint64 twice = bmpReadOnce(*h, read) ? 0 : count * bits / 8 * 2 + count * 4;
    return costOf(decodedWhole(count, bits, target) + twice, width, height);
}

// The canvas the frames are composed on, the indices of the largest block, the part of the
// canvas a block that restores what was under it keeps, and the copy scaled to the target.
std::optional<RasterCost> gifCost(const HeaderReader& read, QSize target)
{
    const std::optional<gif::Layout> layout = gif::readLayout(read);
    if (!layout)
        return std::nullopt;
    const qint64 canvas = pixels(layout->canvas);
    const qint64 block = std::min(layout->largestBlock, maxSide * maxSide);
    return costOf(canvas * 4 * (layout->restoresPrevious ? 2 : 1) + block + pixels(target) * 4,
        layout->canvas.width(), layout->canvas.height());
}

std::optional<RasterCost> pngCost(const HeaderReader& read, QSize target)
{
    std::optional<RasterCost> cost = pngHeaderCost(Header(read, 0, 26), target);
    // A picture its EXIF turns is turned in a copy.
    if (cost && pngOrientation(read) != 1)
        cost->bytes += (target.isValid() ? pixels(target) : cost->pixels) * 4;
    return cost;
}

std::optional<RasterCost> iconCost(const HeaderReader& read, QSize target)
{
    const Header h(read, 0, 6);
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

std::optional<RasterCost> jpegCost(const HeaderReader& read, QSize target)
{
    const std::optional<jpeg::Frame> frame = jpeg::readFrame(read);
    if (!frame)
        return std::nullopt;
    const bool own = frame->components == 1 || frame->components == 3;
    return costOf(own ? ownDecoderBytes(*frame, target) : qtDecoderBytes(*frame, target),
        frame->width, frame->height);
}

// Qt's readers decode the whole first picture, an animated WebP onto a canvas of its own, and
// turn it in a copy as its orientation says. A still WebP goes to a target through libwebp,
// straight into the picture: a lossy one with a few rows of its own, the others decoded whole
// inside libwebp first.
std::optional<RasterCost> containerCost(const HeaderReader& read, QSize target)
{
    const std::optional<ContainerHeader> header = readContainerHeader(read);
    if (!header)
        return std::nullopt;
    const qint64 count = pixels(header->stored);
    if (header->format == ContainerFormat::Webp && !header->animated && target.isValid()) {
        const qint64 inside = header->lossy ? qint64(header->stored.width()) * 64 : count * 4;
        const qint64 shown = pixels(target) * 4 * (header->orientation != 1 ? 2 : 1);
        return costOf(shown + inside, header->stored.width(), header->stored.height());
    }
    const qint64 turned = header->orientation != 1 ? count * header->decodedBits / 8 : 0;
    const qint64 canvas = header->animated ? count * 4 : 0;
    return costOf(decodedWhole(count, header->decodedBits, target) + turned + canvas,
        header->stored.width(), header->stored.height());
}

std::optional<RasterCost> heifCost(const HeaderReader& read, QSize target)
{
    const std::optional<heif::Info> info = heif::readInfo(read, target);
    if (!info)
        return std::nullopt;
    return costOf(heif::decodeBytes(*info, target), info->size.width(), info->size.height());
}

} // namespace tk
