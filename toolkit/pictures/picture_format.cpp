/*
 * Recognises raster formats by their first bytes and ties each to the functions that count its
 * cost, tell its size and decode it. rasterFormat() walks the `formats` table in order and returns
 * the first entry that matches; rasterCost() or the caller then goes through that entry's function
 * pointers. The decoders adapt other readers and add steps such as the turn, the scaling or the
 * colour conversion. isMetafile() stands apart, since metafiles have no entry in the table.
 */
#include "toolkit/pictures/picture_format.h"

#include "toolkit/pictures/bmp_read.h"
#include "toolkit/pictures/chunk_exif.h"
#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/container_headers.h"
#include "toolkit/pictures/gif/gif_decoder.h"
#include "toolkit/pictures/heif_decoder.h"
#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/jpeg_exif.h"
#include "toolkit/pictures/jpeg_frame.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/qt_reader.h"
#include "toolkit/pictures/webp_decoder.h"

#include <array>

namespace tk {

namespace {
// The program's own decoder, and Qt's reader for the colour spaces it leaves (CMYK, YCCK).
QImage decodeJpeg(const RasterRead& read)
{
    QImage image;
    const jpeg::Outcome outcome
        = jpeg::decode(read.bytes, read.size, image, jpeg::Orientation::Exif, read.first);
    // decodeWithQt already converts to sRGB, so its picture is returned before the conversion
    // below, which serves the program's own decoder.
    if (outcome == jpeg::Outcome::Unsupported)
        return decodeWithQt(read, "jpeg");
    convertToSrgb(image, jpegIccProfile(headerReader(read.bytes)));
    return image;
}

// A still picture goes straight to its target through libwebp; an animation's first frame and a
// picture at its own size through Qt's reader. Neither reads the EXIF orientation: the picture
// is turned after.
QImage decodeWebp(const RasterRead& read)
{
    const std::optional<ContainerHeader> header = readContainerHeader(headerReader(read.bytes));
    if (!header)
        return {};
    const int turn = header->orientation;
    // The target is meant for the turned picture, so a quarter turn swaps it for decoding: for a
    // target of 200x100 the stored picture is decoded to 100x200, and oriented() then makes it
    // 200x100.
    const QSize stored
        = read.size.isValid() && swapsAxes(turn) ? read.size.transposed() : read.size;
    // The Qt branch also passes the stored size from the header, so a picture of other dimensions
    // than announced gives the null image.
    const QImage image = stored.isValid() && !header->animated
        ? webp::decodeScaled(read.bytes, stored)
        : decodeWithQt(
            RasterRead { read.bytes, stored, read.first, read.cost }, "webp", header->stored);
    return oriented(image, turn);
}

// Qt's reader reads no EXIF in a PNG: the picture is turned after.
QImage decodePng(const RasterRead& read)
{
    const int turn = pngOrientation(headerReader(read.bytes));
    const QSize stored
        = read.size.isValid() && swapsAxes(turn) ? read.size.transposed() : read.size;
    return oriented(
        decodeWithQt(RasterRead { read.bytes, stored, read.first, read.cost }, "png"), turn);
}

std::optional<QSize> pngSize(const HeaderReader& read)
{
    const std::optional<RasterCost> cost = pngCost(read, {});
    if (!cost || cost->size.isEmpty())
        return std::nullopt;
    return swapsAxes(pngOrientation(read)) ? cost->size.transposed() : cost->size;
}

std::optional<QSize> jpegSize(const HeaderReader& read)
{
    const std::optional<jpeg::Frame> frame = jpeg::readFrame(read, jpeg::Until::FrameHeader);
    return frame ? std::optional(jpeg::shownSize(*frame)) : std::nullopt;
}

// The size of the picture a cost was read for, before any turn; nothing for an empty one.
template <std::optional<RasterCost> (*cost)(const HeaderReader&, QSize)>
std::optional<QSize> costedSize(const HeaderReader& read)
{
    // The cost function is a template argument, not a captured value, because PictureFormat::size
    // is a plain function pointer.
    const std::optional<RasterCost> found = cost(read, {});
    return found && !found->size.isEmpty() ? std::optional(found->size) : std::nullopt;
}

const std::array formats {
    PictureFormat { FormatId::Jpeg, "jpeg",
        [](const Header& first) { return first.startsWith("\xff\xd8\xff"); }, jpegCost, jpegSize,
        decodeJpeg },
    PictureFormat { FormatId::Gif, "gif",
        [](const Header& first) {
            return first.startsWith("GIF87a") || first.startsWith("GIF89a");
        },
        gifCost, gif::canvasSize,
        [](const RasterRead& read) { return scaledTo(gif::firstFrame(read.bytes), read.size); } },
    PictureFormat { FormatId::Bmp, "bmp",
        [](const Header& first) { return first.startsWith("BM"); }, bmpCost,
        [](const HeaderReader& read) { return qtHeaderSize(read, "bmp"); }, decodeBmp },
    PictureFormat { FormatId::Png, "png",
        [](const Header& first) { return first.startsWith("\x89PNG\r\n\x1a\n"); }, pngCost, pngSize,
        decodePng },
    PictureFormat { FormatId::Webp, "webp",
        [](const Header& first) {
            // RIFF also holds other types of file, such as WAV; bytes 4 to 7 are a length, and the
            // type name follows at 8.
            return first.startsWith("RIFF") && first.bytes().mid(8, 4) == "WEBP";
        },
        containerCost, containerSize, decodeWebp },
    PictureFormat { FormatId::Tiff, "tiff",
        [](const Header& first) {
            // The number 42 is stored in the byte order just announced: 2A 00 after II, where 2A
            // is '*', and 00 2A after MM.
            return (first.startsWith("II*") && first.u8(3) == 0)
                || (first.startsWith("MM") && first.be16(2) == 42);
        },
        containerCost, containerSize,
        [](const RasterRead& read) {
            // When the size cannot be read, the expected size is (-1, -1), which no image has, so
            // decodeWithQt gives the null image.
            return decodeWithQt(
                read, "tiff", containerSize(headerReader(read.bytes)).value_or(QSize()));
        } },
    PictureFormat { FormatId::Heif, "heif",
        [](const Header& first) { return heif::looksLikeHeif(first.bytes()); }, heifCost,
        [](const HeaderReader& read) {
            const std::optional<heif::Info> info = heif::readInfo(read, {});
            return info ? std::optional(info->size) : std::nullopt;
        },
        [](const RasterRead& read) {
            return scaledTo(heif::decode(read.bytes, read.size), read.size);
        } },
    // A directory of pictures: a reserved 0, the type of an icon (1) or cursor (2), a count.
    PictureFormat { FormatId::Icon, "ico",
        [](const Header& first) {
            // This is the loosest test, so the entry must stay behind HEIF. A HEIF file whose
            // first box is 256 bytes long starts with 00 00 01 00 too, and the letters "ft" of its
            // box type would pass for a count of pictures. A real icon file with three pictures
            // starts 00 00 01 00 03 00.
            return first.has(6) && first.le16(0) == 0 && (first.le16(2) == 1 || first.le16(2) == 2)
                && first.le16(4) != 0;
        },
        iconCost, costedSize<iconCost>,
        [](const RasterRead& read) { return decodeWithQt(read, "ico"); } },
};

// The first bytes every format is told by.
constexpr qsizetype firstBytes = 16;
} // namespace

const PictureFormat* rasterFormat(const HeaderReader& read)
{
    const Header first(read, 0, firstBytes);
    for (const PictureFormat& format : formats) {
        if (format.matches(first))
            return &format;
    }
    return nullptr;
}

std::optional<RasterCost> rasterCost(const HeaderReader& read, QSize target)
{
    const PictureFormat* format = rasterFormat(read);
    return format ? format->cost(read, target) : std::nullopt;
}

bool isMetafile(const QString& path, const QByteArray& head)
{
    // The name alone is enough: decode() in picture.cpp sends a PNG named x.wmf to the metafile
    // renderer without trying the raster formats.
    return path.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".emf"), Qt::CaseInsensitive)
        || metafile::looksLikeMetafile(head);
}

} // namespace tk
