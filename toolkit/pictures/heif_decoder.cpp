/*
 * Reads HEIF and AVIF pictures through libheif in two independent steps. readInfo parses the boxes
 * through a HeaderReader and gives sizes alone; decode parses the file again from memory and gives
 * pixels. Both pick their source with thumbnailFor, so the same target leads decodeBytes to count
 * the picture that decode will open. decode then bounds what libheif may allocate, checks the
 * result against the counted size and converts it to sRGB.
 */
#include "toolkit/pictures/heif_decoder.h"

#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/decoded_limit.h"

#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace tk::heif {

namespace {
// These deleters let unique_ptr release libheif's C objects on each early return. Handles are
// declared after their context, so they are released before it.
struct ContextFree
{
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree
{
    void operator()(const heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree
{
    void operator()(const heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree
{
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<const heif_image_handle, HandleFree>;
using Image = std::unique_ptr<const heif_image, ImageFree>;

constexpr const char* brands[] = { "heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs",
    "mif1", "msf1", "avif", "avis" };

bool isBrand(const QByteArray& four)
{
    return std::find_if(std::begin(brands), std::end(brands), [&](const char* brand) {
        return four == brand;
    }) != std::end(brands);
}

// The media data of a file's top level: where its box's payload starts and ends.
struct MediaData
{
    qint64 start, end;
};

std::vector<MediaData> mediaData(const HeaderReader& read)
{
    // Walks the boxes from one to the next by their sizes. A 32-bit size of 1 means that the real
    // size is in the 8 bytes after the type, which makes the header 16 bytes long instead of 8.
    std::vector<MediaData> found;
    for (qint64 at = 0;;) {
        const Header box(read, at, 16);
        const bool large = box.be32(0) == 1;
        const qint64 size = large ? qint64(box.be32(8)) << 32 | box.be32(12) : box.be32(0);
        const int header = large ? 16 : 8;
        // A size below the header's own would stall the walk or turn it back, so it ends here.
        // Size 0, a box that runs to the end of the file, ends it too: such media data is not
        // listed and is read in full.
        if (!box.has(header) || size < header)
            return found;
        if (box.bytes().mid(4, 4) == "mdat")
            found.push_back({ at + header, at + size });
        at += size;
    }
}

// libheif reads through a header reader, a piece at a time. It reads every picture's data when
// it reads the boxes, though the boxes alone say what a header needs: the media data is given
// as zeros, unread.
struct Source
{
    const HeaderReader& read;
    std::vector<MediaData> unread;
    qint64 at = 0;

    static Source& of(void* userdata) { return *static_cast<Source*>(userdata); }
    static int64_t position(void* userdata) { return of(userdata).at; }
    static int readBytes(void* data, size_t size, void* userdata)
    {
        Source& s = of(userdata);
        if (size == 0)
            return 0;
        const qint64 end = s.at + qint64(size);
        // Only a read wholly inside one payload is answered with zeros; one that straddles its
        // edge is read from the file. The call to wait keeps a file cut short failing here, as it
        // would with real reads.
        const bool skipped = std::any_of(s.unread.begin(), s.unread.end(),
            [&](const MediaData& m) { return s.at >= m.start && end <= m.end; });
        if (skipped && wait(end, userdata) == heif_reader_grow_status_size_reached) {
            std::memset(data, 0, size);
        } else {
            const QByteArray bytes = s.read(s.at, qsizetype(size));
            if (size_t(bytes.size()) != size)
                return 1;
            std::memcpy(data, bytes.constData(), size);
        }
        s.at = end;
        return 0;
    }
    static int seek(int64_t to, void* userdata)
    {
        of(userdata).at = to;
        return 0;
    }
    static heif_reader_grow_status wait(int64_t size, void* userdata)
    {
        // A HeaderReader does not tell the file's length, so the byte at size - 1 is read: if it
        // is there, the file holds at least `size` bytes.
        return size <= 0 || of(userdata).read(size - 1, 1).size() == 1
            ? heif_reader_grow_status_size_reached
            : heif_reader_grow_status_size_beyond_eof;
    }
};

const heif_reader sourceReader { 1, &Source::position, &Source::readBytes, &Source::seek,
    &Source::wait };

Handle primary(heif_context* context)
{
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return {};
    return Handle(handle);
}

QSize sizeOf(const heif_image_handle* handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

bool covers(QSize size, QSize target)
{
    return size.width() >= target.width() && size.height() >= target.height();
}

// The smallest thumbnail that covers the target.
Handle thumbnailFor(const heif_image_handle* main, QSize target)
{
    // Without a target the natural size is wanted, so no thumbnail will do.
    if (!target.isValid())
        return {};
    const int count = heif_image_handle_get_number_of_thumbnails(main);
    std::vector<heif_item_id> ids(size_t(std::max(count, 0)));
    heif_image_handle_get_list_of_thumbnail_IDs(main, ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(main, id, &thumbnail).code != heif_error_Ok)
            continue;
        // Takes ownership before the size is looked at, so a thumbnail passed over is released at
        // the end of its turn.
        Handle held(thumbnail);
        const QSize size = sizeOf(thumbnail);
        // For a target of 200x200, thumbnails of 160x120, 320x240 and 640x480 give 320x240: the
        // first does not cover it and the last has more pixels. Of two with equal areas the
        // earlier stays.
        if (!size.isEmpty() && covers(size, target)
            && (!best
                || qint64(size.width()) * size.height()
                    < qint64(sizeOf(best.get()).width()) * sizeOf(best.get()).height()))
            best = std::move(held);
    }
    return best;
}

// The brands of the file-type box: the major one and the compatible ones.
std::vector<QByteArray> fileBrands(const QByteArray& head)
{
    std::vector<QByteArray> found;
    if (head.size() < 16 || head.mid(4, 4) != "ftyp")
        return found;
    // The box's own size is cut to the bytes at hand, so compatible brands past the end of `head`
    // are not seen.
    const qsizetype boxSize
        = qsizetype(std::min<qint64>(head.size(), Header(headerReader(head), 0, 4).be32(0)));
    // The major brand is at 8, the minor version at 12 is stepped over, and the compatible brands
    // follow from 16. A box of 24 bytes is thus looked at in 8, 16 and 20.
    for (qsizetype at = 8; at + 4 <= boxSize; at += at == 8 ? 8 : 4) {
        const QByteArray brand = head.mid(at, 4);
        if (isBrand(brand))
            found.push_back(brand);
    }
    return found;
}

// AVIF pictures need an AV1 decoder, the others HEVC.
bool decoderInstalled(const std::vector<QByteArray>& found)
{
    // A file that names only general brands, such as mif1, counts as HEVC here.
    const bool av1 = std::find(found.begin(), found.end(), "avif") != found.end()
        || std::find(found.begin(), found.end(), "avis") != found.end();
    return heif_have_decoder_for_format(av1 ? heif_compression_AV1 : heif_compression_HEVC);
}

QByteArray iccProfile(const heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only these two types carry raw ICC data; for a picture with none, or with another kind of
    // colour description, the profile is empty.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray profile(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), '\0');
    if (profile.isEmpty()
        || heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return {};
    return profile;
}

QImage copied(const heif_image* image, bool alpha)
{
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return {};
    QImage out(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (out.isNull())
        return {};
    // Rows are copied one by one because libheif's stride and QImage's may differ in padding; each
    // pixel takes 4 bytes, with or without alpha.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);
    return out;
}
} // namespace

bool looksLikeHeif(const QByteArray& head)
{
    return !fileBrands(head).empty();
}

std::optional<Info> readInfo(const HeaderReader& read, QSize target)
{
    const QByteArray head = read(0, 64);
    const std::vector<QByteArray> found = fileBrands(head);
    if (found.empty() || !decoderInstalled(found))
        return std::nullopt;
    const Context context(heif_context_alloc());
    // The media data must be located before libheif starts to read, as readBytes looks it up on
    // the first call.
    Source source { read, mediaData(read) };
    if (!context
        || heif_context_read_from_reader(context.get(), &sourceReader, &source, nullptr).code
            != heif_error_Ok)
        return std::nullopt;
    const Handle main = primary(context.get());
    if (!main || sizeOf(main.get()).isEmpty())
        return std::nullopt;
    Info header { sizeOf(main.get()), std::nullopt };
    if (const Handle thumbnail = thumbnailFor(main.get(), target))
        header.thumbnail = sizeOf(thumbnail.get());
    return header;
}

qint64 decodeBytes(const Info& header, QSize target)
{
    const QSize decoded = header.thumbnail.value_or(header.size);
    const qint64 pixels = qint64(decoded.width()) * decoded.height();
    const qint64 shown = target.isValid() ? qint64(target.width()) * target.height() : 0;
    // Planes of up to 16 bits a sample in 4:4:4, the converted picture and the program's copy.
    return pixels * 6 + pixels * 4 * 2 + shown * 4;
}

// The target only chooses between the thumbnail and the primary picture: the image comes back at
// the size of the one chosen.
QImage decode(const QByteArray& bytes, QSize target)
{
    const Context context(heif_context_alloc());
    // The context refers to `bytes` without copying them, so they must stay unchanged until it is
    // freed at the end of this function.
    if (!context
        || heif_context_read_from_memory_without_copy(
               context.get(), bytes.constData(), size_t(bytes.size()), nullptr)
                .code
            != heif_error_Ok)
        return {};
    Handle handle = primary(context.get());
    if (!handle)
        return {};
    // The move releases the primary picture's handle; from here on the size, alpha and colour
    // profile are those of the thumbnail.
    if (Handle thumbnail = thumbnailFor(handle.get(), target))
        handle = std::move(thumbnail);
    // A grid or an overlay is drawn on a canvas of the size its own data gives, which may lie
    // about the size its boxes give and the cost counted: no side may pass twice the larger
    // counted one (libheif applies the limit to the codec's padded frames too).
    const QSize counted = sizeOf(handle.get());
    // A counted size of 320x240 gives a limit of 2 x 320 + 64 = 704. It has to be set before the
    // decode, when libheif allocates its planes.
    heif_context_set_maximum_image_size_limit(
        context.get(), 2 * std::max(counted.width(), counted.height()) + 64);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    // The other options keep the defaults libheif allocated them with. Deeper samples must come
    // down to 8 bits, since copied takes 4 bytes a pixel.
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    if (heif_decode_image(
            handle.get(), &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get())
            .code
        != heif_error_Ok)
        return {};
    const Image held(image);
    // A picture other than the one its boxes describe was not what the cost counted.
    QImage out = copied(image, alpha);
    if (out.size() != sizeOf(handle.get()))
        return {};
    convertToSrgb(out, iccProfile(handle.get()));
    return out;
}

} // namespace tk::heif
