/*
 * Decodes device-independent bitmaps into ARGB32 images. readHeader() brings the header variants
 * into one Header, from which the palette, the channel masks and the row layout are worked out.
 * decodeDib() then hands JPEG and PNG data to the embedded picture decoder, run-length data to
 * decodeRle() and plain rows to decodeRow(). The packed form is first split into its two blocks,
 * and the reduced form only makes a difference for JPEG and PNG data.
 */
#include "toolkit/pictures/metafile/dib.h"

#include "toolkit/pictures/embedded_picture.h"
#include "toolkit/pictures/metafile/gdi_constants.h"

#include <QColor>

#include <algorithm>
#include <bit>

namespace tk::metafile {

namespace {

// About 33.5 million pixels, or 128 MiB at four bytes each: the most that a header can make the
// decoder allocate for an image, however few pixel bytes follow.
constexpr qint64 maxDibPixels = qint64(1) << 25;

// The header fields in one form for all variants. After readHeader() both sizes are positive, with
// the row order moved to topDown, and paletteOffset counts from the start of the header.
struct Header
{
    qint32 width = 0;
    qint32 height = 0;
    bool topDown = false;
    quint16 bitCount = 0;
    quint32 compression = BI_RGB;
    quint32 colorsUsed = 0;
    quint32 masks[4] = { 0, 0, 0, 0 };
    qsizetype paletteOffset = 0;
    int paletteEntrySize = 4;
};

std::optional<Header> readHeader(ByteReader& r)
{
    Header h;
    const quint32 size = r.u32();
    // The oldest header has 16-bit sizes and palette entries of three bytes, without the fourth,
    // unused one.
    if (size == BITMAPCOREHEADER_SIZE) {
        h.width = r.u16();
        h.height = r.i16();
        r.u16();
        h.bitCount = r.u16();
        h.paletteOffset = BITMAPCOREHEADER_SIZE;
        h.paletteEntrySize = 3;
    } else if (size >= BITMAPINFOHEADER_SIZE && size <= 1024) {
        h.width = r.i32();
        h.height = r.i32();
        r.u16();
        h.bitCount = r.u16();
        h.compression = r.u32();
        r.skip(12);
        h.colorsUsed = r.u32();
        r.u32();
        h.paletteOffset = size;
        // From version 2 on the masks are part of the header and already counted in its size. A
        // plain info header has its three masks behind it instead, so the palette starts 12 bytes
        // later, at 52 for a 40-byte header.
        if (size >= BITMAPV2INFOHEADER_SIZE) {
            for (int i = 0; i < (size >= BITMAPV3INFOHEADER_SIZE ? 4 : 3); ++i)
                h.masks[i] = r.u32();
        } else if (h.compression == BI_BITFIELDS) {
            for (int i = 0; i < 3; ++i)
                h.masks[i] = r.u32();
            h.paletteOffset += 12;
        }
    } else {
        return std::nullopt;
    }
    // INT32_MIN has no positive counterpart, so it must be turned away before std::abs below.
    // Since a failed read gives zero, one test of ok() covers all the fields.
    if (!r.ok() || h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        return std::nullopt;
    h.topDown = h.height < 0;
    h.height = std::abs(h.height);
    if (qint64(h.width) * h.height > maxDibPixels)
        return std::nullopt;
    return h;
}

/// The entries of the palette of a picture of at most 8 bits a pixel.
qsizetype paletteEntries(const Header& h)
{
    // Zero colours used means a full palette: 16 entries at 4 bits, 256 at 8.
    return h.colorsUsed ? qsizetype(std::min<quint32>(h.colorsUsed, 256))
                        : qsizetype(1) << h.bitCount;
}

int paletteEntryBytes(const Header& h, const DibColors& colors)
{
    return colors.paletteIndices ? 2 : h.paletteEntrySize;
}

QList<QRgb> readPalette(const ByteReader& info, const Header& h, const DibColors& colors)
{
    QList<QRgb> palette;
    if (h.bitCount > 8)
        return palette;
    qsizetype count = paletteEntries(h);
    const int entry = paletteEntryBytes(h, colors);
    // An offset past the end gives an empty reader and so an empty palette. One that is cut short
    // keeps its whole entries, and paletteColor() stands in for the others.
    ByteReader p
        = info.span(h.paletteOffset, std::max<qsizetype>(0, info.size() - h.paletteOffset));
    count = std::min(count, p.size() / entry);
    palette.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (colors.paletteIndices) {
            const quint16 index = p.u16();
            const QList<QRgb>* lp = colors.logicalPalette;
            // Without a matching entry in the logical palette, the index itself serves as a grey
            // level.
            palette.append(lp && index < lp->size() ? lp->at(index) : qRgb(index, index, index));
        } else {
            const quint8 b = p.u8(), g = p.u8(), rr = p.u8();
            if (entry == 4)
                p.u8();
            palette.append(qRgb(rr, g, b));
        }
    }
    return palette;
}

QRgb paletteColor(const QList<QRgb>& palette, uint index)
{
    // Indices without an entry become black for 0 and white for the others, so a 1-bit picture
    // lacking its palette still shows in black and white.
    return index < uint(palette.size()) ? palette.at(index)
                                        : (index ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
}

// One colour channel of a 16-bit or 32-bit pixel, scaled to 0 to 255. With the mask 0x7C00, shift
// is 10 and max is 31, so a stored 16 becomes 16 * 255 / 31 = 131. An absent channel reads as 255.
struct Channel
{
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;
    quint8 get(quint32 v) const
    {
        return max ? static_cast<quint8>(((v & mask) >> shift) * 255 / max) : quint8(255);
    }
};

Channel channel(quint32 mask)
{
    Channel c;
    if (!mask)
        return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    return c;
}

void decodeRow(const uchar* src, QRgb* dst, const Header& h, const QList<QRgb>& palette,
    const Channel (&ch)[4], bool keepAlpha)
{
    const int w = h.width;
    switch (h.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const int bpp = h.bitCount;
        const int perByte = 8 / bpp;
        const uint mask = (1u << bpp) - 1;
        for (int x = 0; x < w; ++x) {
            const uint byte = src[x / perByte];
            // The leftmost pixel sits in the highest bits: at 4 bits a pixel, x = 0 shifts by 4
            // and x = 1 by 0.
            const int shift = 8 - bpp * (x % perByte + 1);
            dst[x] = paletteColor(palette, (byte >> shift) & mask);
        }
        break;
    }
    case 16:
        for (int x = 0; x < w; ++x) {
            const quint32 v = quint32(src[2 * x]) | quint32(src[2 * x + 1]) << 8;
            dst[x] = qRgb(ch[0].get(v), ch[1].get(v), ch[2].get(v));
        }
        break;
    case 24:
        for (int x = 0; x < w; ++x)
            dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
    default:
        for (int x = 0; x < w; ++x) {
            const quint32 v = quint32(src[4 * x]) | quint32(src[4 * x + 1]) << 8
                | quint32(src[4 * x + 2]) << 16 | quint32(src[4 * x + 3]) << 24;
            // Without keepAlpha the fourth byte is ignored and the pixel is opaque. With it, an
            // alpha mask is used where there is one, else the top byte.
            const quint8 a = keepAlpha ? (ch[3].mask ? ch[3].get(v) : quint8(v >> 24)) : 255;
            dst[x] = qRgba(ch[0].get(v), ch[1].get(v), ch[2].get(v), a);
        }
        break;
    }
}

void setChannels(const Header& h, Channel (&ch)[4])
{
    quint32 m[4] = { h.masks[0], h.masks[1], h.masks[2], h.masks[3] };
    // Masks count only for BI_BITFIELDS and only if a colour mask is set. Other pictures get five
    // bits a channel at 16 bits, or one byte each with blue lowest.
    if (h.compression != BI_BITFIELDS || !(m[0] | m[1] | m[2])) {
        if (h.bitCount == 16) {
            m[0] = 0x7C00;
            m[1] = 0x03E0;
            m[2] = 0x001F;
        } else {
            m[0] = 0xFF0000;
            m[1] = 0x00FF00;
            m[2] = 0x0000FF;
        }
        m[3] = 0;
    }
    for (int i = 0; i < 4; ++i)
        ch[i] = channel(m[i]);
}

// Runs the commands of the data from a current position x, y. Pixels it never reaches, through a
// delta, an early end or short data, keep the transparent fill of the image.
std::optional<QImage> decodeRle(
    ByteReader bits, const Header& h, const QList<QRgb>& palette, QImage& image)
{
    const bool four = h.compression == BI_RLE4;
    int x = 0, y = 0;
    // The `i`th pixel of a run: a byte, or in 4-bit pictures one half of it, high half first.
    auto put = [&](quint8 byte, int i) {
        const uint index = four ? (i % 2 ? byte & 0x0F : byte >> 4) : byte;
        // Nothing is written outside the image, yet x moves on regardless. A delta can carry the
        // position past either edge, so both are checked for each pixel.
        if (x < h.width && y < h.height) {
            const int row = h.topDown ? y : h.height - 1 - y;
            reinterpret_cast<QRgb*>(image.scanLine(row))[x] = paletteColor(palette, index);
        }
        ++x;
    };
    while (bits.has(2) && y < h.height) {
        const quint8 count = bits.u8(), value = bits.u8();
        if (count) {
            // A run repeats one byte, which in 4-bit pictures holds two alternating pixels: count
            // 5 with 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count && x < h.width; ++i)
                put(value, i);
            continue;
        }
        if (value == RleEndOfLine) {
            x = 0;
            ++y;
        } else if (value == RleEndOfBitmap) {
            break;
        } else if (value == RleDelta) {
            x += bits.u8();
            y += bits.u8();
        } else {
            // Other values give the number of literal pixels that follow, padded to an even number
            // of bytes. Five 4-bit pixels take (5 + 1) / 2 = 3 bytes and one of padding.
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            ByteReader run = bits.sub(bytes);
            for (int i = 0; i < value && run.ok(); ++i) {
                put(four ? quint8(run.data()[i / 2]) : run.u8(), i);
            }
            bits.skip(bytes % 2);
        }
    }
    return image;
}

} // namespace

std::optional<QImage> decodeDib(ByteReader info, ByteReader bits, const DibColors& colors)
{
    ByteReader r = info;
    const auto h = readHeader(r);
    if (!h)
        return std::nullopt;
    if (h->compression == BI_JPEG || h->compression == BI_PNG) {
        return decodeEmbeddedPicture(
            QByteArrayView(bits.data(), bits.size()), maxDibPixels, QImage::Format_ARGB32);
    }
    const QList<QRgb> palette = readPalette(info, *h, colors);
    QImage image(h->width, h->height, QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    if (h->compression == BI_RLE8 || h->compression == BI_RLE4) {
        if (h->bitCount != 4 && h->bitCount != 8)
            return std::nullopt;
        return decodeRle(bits, *h, palette, image);
    }
    const int bc = h->bitCount;
    if (bc != 1 && bc != 2 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32)
        return std::nullopt;
    Channel ch[4];
    setChannels(*h, ch);
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 = 16 bytes.
    const qsizetype stride = (qint64(h->width) * bc + 31) / 32 * 4;
    // Only rows present in full are decoded. In a bottom-up picture these are the lower ones, so a
    // short block leaves the top transparent.
    const qsizetype rows = std::min<qsizetype>(h->height, bits.size() / stride);
    const auto* src = reinterpret_cast<const uchar*>(bits.data());
    for (qsizetype y = 0; y < rows; ++y) {
        const int row = int(h->topDown ? y : h->height - 1 - y);
        decodeRow(src + y * stride, reinterpret_cast<QRgb*>(image.scanLine(row)), *h, palette, ch,
            colors.keepAlpha);
    }
    return image;
}

std::optional<ReducedPicture> decodeDibReduced(
    ByteReader info, ByteReader bits, const DibColors& colors, int reduction)
{
    ByteReader r = info;
    const auto h = readHeader(r);
    if (h && (h->compression == BI_JPEG || h->compression == BI_PNG)) {
        return decodeEmbeddedPictureReduced(QByteArrayView(bits.data(), bits.size()), maxDibPixels,
            reduction, QImage::Format_ARGB32);
    }
    auto image = decodeDib(info, bits, colors);
    // Other bitmaps are decoded whole whatever was asked for, and the 1 tells the caller so.
    return image ? std::optional(ReducedPicture { std::move(*image), 1 }) : std::nullopt;
}

std::optional<QImage> decodePackedDib(ByteReader packed, const DibColors& colors)
{
    ByteReader r = packed;
    const auto h = readHeader(r);
    if (!h)
        return std::nullopt;
    qsizetype offset = h->paletteOffset;
    // The pixels start right behind the palette: a 4-bit picture with a 40-byte header and 16
    // entries of 4 bytes has them at 40 + 64 = 104. JPEG and PNG data follows the header without
    // one.
    if (h->bitCount <= 8 && h->compression != BI_JPEG && h->compression != BI_PNG)
        offset += paletteEntries(*h) * paletteEntryBytes(*h, colors);
    if (offset > packed.size())
        return std::nullopt;
    return decodeDib(packed.span(0, offset), packed.span(offset, packed.size() - offset), colors);
}

} // namespace tk::metafile
