/*
 * Finds the size, orientation and decoding traits of a WebP or TIFF from its headers, without
 * decoding pixels. readContainerHeader reads the first 32 bytes and tries WebP, whose fields lie
 * at fixed offsets, then TIFF, whose first directory is found through an offset and walked entry
 * by entry. Both fill a ContainerHeader with the size as stored; shownSize applies the orientation
 * afterwards. Nothing is kept between calls.
 */
#include "toolkit/pictures/container_headers.h"

#include "toolkit/pictures/chunk_exif.h"
#include "toolkit/pictures/jpeg_exif.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace tk {

namespace {
// A header's fields in the byte order its file gives: a TIFF's either, a WebP's low byte first.
class OrderedHeader
{
public:
    OrderedHeader(const HeaderReader& read, qint64 offset, qsizetype count, bool bigEndian = false)
        : m_header(read, offset, count)
        , m_big(bigEndian)
    {
    }
    bool has(qsizetype count) const { return m_header.has(count); }
    quint32 u8(qsizetype at) const { return m_header.u8(at); }
    quint32 u16(qsizetype at) const { return m_big ? m_header.be16(at) : m_header.le16(at); }
    // Low byte first whatever m_big says; only the WebP fields use it.
    quint32 u24(qsizetype at) const { return m_header.le16(at) | m_header.u8(at + 2) << 16; }
    quint32 u32(qsizetype at) const { return m_big ? m_header.be32(at) : m_header.le32(at); }
    bool at(qsizetype offset, const char* text) const
    {
        return m_header.bytes().mid(offset).startsWith(text);
    }

private:
    Header m_header;
    bool m_big;
};

constexpr quint32 vp8StartCode = 0x2a019d;
constexpr quint32 vp8lSignature = 0x2f;
constexpr quint32 vp8xAnimation = 0x02;
constexpr quint32 vp8xExif = 0x08;

std::optional<ContainerHeader> webpHeader(const HeaderReader& read, const OrderedHeader& h)
{
    // The 30 bytes reach the end of the furthest field read below, the VP8X height at 27 to 29, so
    // the branches need no length checks of their own.
    if (!h.at(0, "RIFF") || !h.at(8, "WEBP") || !h.has(30))
        return std::nullopt;
    ContainerHeader header { ContainerFormat::Webp, {} };
    if (h.at(12, "VP8X")) {
        // Each side is stored less one in 24 bits: 1919 means 1920 pixels.
        header.stored = QSize(int(h.u24(24) + 1), int(h.u24(27) + 1));
        header.animated = h.u8(20) & vp8xAnimation;
        // An animation plays as its frames are stored.
        if (!header.animated && (h.u8(20) & vp8xExif) != 0)
            header.orientation = webpOrientation(read);
    } else if (h.at(12, "VP8 ")) {
        if (h.u24(23) != vp8StartCode)
            return std::nullopt;
        // The side is the low 14 bits; the two above them are a scaling hint and would spoil the
        // size. Nothing is added here, so a side can be 0.
        header.stored = QSize(int(h.u16(26) & 0x3fff), int(h.u16(28) & 0x3fff));
        header.lossy = true;
    } else if (h.at(12, "VP8L")) {
        if (h.u8(20) != vp8lSignature)
            return std::nullopt;
        // Two 14-bit sides, each less one, are packed from the lowest bit up: 802915 is 49 * 16384
        // + 99, a picture of 100 by 50.
        const quint32 bits = h.u32(21);
        header.stored = QSize(int((bits & 0x3fff) + 1), int((bits >> 14 & 0x3fff) + 1));
    } else {
        return std::nullopt;
    }
    // Only the lossy form can be empty here, as the other two add one to each side.
    return header.stored.isEmpty() ? std::nullopt : std::optional(header);
}

enum TiffTag : quint32 {
    imageWidth = 256,
    imageLength = 257,
    bitsPerSample = 258,
    orientationTag = 274,
};
constexpr quint32 tiffShort = 3;
constexpr quint32 tiffLong = 4;
// More entries than any writer puts in one directory.
constexpr quint32 maxEntries = 4096;

constexpr quint32 tiffByte = 1, tiffSignedByte = 6, tiffSignedShort = 8, tiffSignedLong = 9;

// A whole number of a tag's type, as the reader converts it; 0 for another type or a negative.
quint32 tagValue(const OrderedHeader& d, qsizetype at, quint32 type)
{
    // A short value fills the first bytes of its four-byte field, so it must be read at its own
    // width: a big-endian short of 3, read as a long, would be 196608. The 0 for an unusable value
    // later fails the size test or leaves the orientation at 1.
    switch (type) {
    case tiffByte:
        return d.u8(at);
    case tiffSignedByte:
        return d.u8(at) < 0x80 ? d.u8(at) : 0;
    case tiffShort:
        return d.u16(at);
    case tiffSignedShort:
        return d.u16(at) < 0x8000 ? d.u16(at) : 0;
    case tiffLong:
        return d.u32(at);
    case tiffSignedLong:
        return d.u32(at) < 0x80000000U ? d.u32(at) : 0;
    default:
        return 0;
    }
}

std::optional<ContainerHeader> tiffHeader(const HeaderReader& read, const OrderedHeader& h)
{
    const bool big = h.at(0, "MM\0*");
    if (!big && !h.at(0, "II*\0"))
        return std::nullopt;
    const OrderedHeader start(read, 0, 8, big);
    const qint64 directory = start.u32(4);
    const quint32 entries = std::min(OrderedHeader(read, directory, 2, big).u16(0), maxEntries);
    // The entries follow their two-byte count, 12 bytes each: tag at 0, type at 2, count at 4,
    // value or offset at 8. With maxEntries this reads at most 49152 bytes.
    const OrderedHeader d(read, directory + 2, qsizetype(entries) * 12, big);
    ContainerHeader header { ContainerFormat::Tiff, {} };
    qint64 width = 0, height = 0;
    std::vector<quint32> seen;
    // In a directory cut short the walk ends at the last whole entry, and what was found before it
    // still counts.
    for (quint32 i = 0; i < entries && d.has(qsizetype(i + 1) * 12); ++i) {
        const qsizetype e = qsizetype(i) * 12;
        const quint32 type = d.u16(e + 2), count = d.u32(e + 4);
        // A tag of one value holds it in place; a reader ignores one of another count, or of a
        // negative value.
        const quint32 value = count != 1 ? 0 : tagValue(d, e + 8, type);
        // A tag given twice counts once, the first time, as the reader takes it.
        const quint32 tag = d.u16(e);
        if (std::find(seen.begin(), seen.end(), tag) != seen.end())
            continue;
        // Noted even when the value came out as 0, so a later copy of the tag cannot replace an
        // unusable first one.
        seen.push_back(tag);
        switch (tag) {
        case imageWidth:
            width = value;
            break;
        case imageLength:
            height = value;
            break;
        case bitsPerSample: {
            // Two samples' depths fit in place, more lie elsewhere; all share one depth.
            const quint32 bits = type != tiffShort ? 0
                : count > 2 ? OrderedHeader(read, d.u32(e + 8), 2, big).u16(0)
                            : d.u16(e + 8);
            // Works from `bits`, not `value`, which is 0 for a count other than one: an RGB
            // picture has three depths, and the first of them, 16, gives 64.
            header.decodedBits = bits == 16 ? 64 : 32;
            break;
        }
        case orientationTag:
            header.orientation = value >= 1 && value <= 8 ? int(value) : 1;
            break;
        default:
            break;
        }
    }
    constexpr qint64 maxSide = 1 << 30;
    // A missing or unusable side is still 0 here. The upper limit keeps both sides within an int,
    // since a TIFF long can reach 4294967295.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return std::nullopt;
    header.stored = QSize(int(width), int(height));
    return header;
}
} // namespace

std::optional<ContainerHeader> readContainerHeader(const HeaderReader& read)
{
    // Low byte first, as WebP needs; tiffHeader uses these bytes only for the signature and reads
    // its fields again in the file's own order.
    const OrderedHeader h(read, 0, 32);
    if (std::optional<ContainerHeader> webp = webpHeader(read, h))
        return webp;
    return tiffHeader(read, h);
}

// A stored 4000 by 3000 with a quarter turn is shown as 3000 by 4000; mirrored or half-turned
// pictures keep their sides.
QSize shownSize(const ContainerHeader& header)
{
    return swapsAxes(header.orientation) ? header.stored.transposed() : header.stored;
}

std::optional<QSize> containerSize(const HeaderReader& read)
{
    const std::optional<ContainerHeader> header = readContainerHeader(read);
    return header ? std::optional(shownSize(*header)) : std::nullopt;
}

} // namespace tk
