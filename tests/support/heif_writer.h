#pragma once

// Writes HEIC and AVIF files of one flat colour through libheif's encoders, for the tests that
// read them back: 4:2:0 planes made here, a colour profile and a thumbnail when asked.

#include <QByteArray>
#include <QRgb>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <libheif/heif.h>
#include <optional>

namespace testing_support {

struct HeifPicture
{
    QSize size;
    QRgb colour;
    bool avif = false;
    /// The bounding size of a thumbnail to add, when given.
    std::optional<int> thumbnail;
    /// An ICC profile to embed, when not empty.
    QByteArray profile;
    /// The EXIF-numbered orientation the file's rotation and mirroring boxes give it.
    int orientation = 1;
    /// The bits of each sample: 8, or 10 and 12 as cameras and HDR pictures write them.
    int bits = 8;
};

/// Whether libheif here can write (and so read) the format.
inline bool canEncodeHeif(bool avif)
{
    return heif_have_encoder_for_format(avif ? heif_compression_AV1 : heif_compression_HEVC)
        && heif_have_decoder_for_format(avif ? heif_compression_AV1 : heif_compression_HEVC);
}

namespace heif_detail {

// Fills a plane with an 8-bit `value`, at `bits` bits a sample (two bytes, low first, above 8).
inline void fillPlane(heif_image* image, heif_channel channel, QSize size, int value, int bits)
{
    heif_image_add_plane(image, channel, size.width(), size.height(), bits);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, channel, &stride);
    const int sample = value << (bits - 8) | value >> (16 - bits);
    for (int y = 0; y < size.height(); ++y) {
        uint8_t* row = plane + qsizetype(y) * stride;
        for (int x = 0; x < size.width(); ++x) {
            if (bits == 8) {
                row[x] = uint8_t(value);
            } else {
                row[2 * x] = uint8_t(sample & 0xff);
                row[2 * x + 1] = uint8_t(sample >> 8);
            }
        }
    }
}

inline int clamped(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

inline heif_error writeTo(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
}

} // namespace heif_detail

/// The file's bytes; empty when the encoder refuses.
inline QByteArray heifFile(const HeifPicture& p)
{
    using namespace heif_detail;
    const double r = qRed(p.colour), g = qGreen(p.colour), b = qBlue(p.colour);
    heif_image* image = nullptr;
    heif_image_create(
        p.size.width(), p.size.height(), heif_colorspace_YCbCr, heif_chroma_420, &image);
    const QSize chroma((p.size.width() + 1) / 2, (p.size.height() + 1) / 2);
    // Full-range BT.601, as the profile written with the picture says.
    fillPlane(image, heif_channel_Y, p.size, clamped(0.299 * r + 0.587 * g + 0.114 * b), p.bits);
    fillPlane(image, heif_channel_Cb, chroma, clamped(128 - 0.168736 * r - 0.331264 * g + 0.5 * b),
        p.bits);
    fillPlane(image, heif_channel_Cr, chroma, clamped(128 + 0.5 * r - 0.418688 * g - 0.081312 * b),
        p.bits);
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    if (p.profile.isEmpty())
        heif_image_set_nclx_color_profile(image, nclx);
    else
        heif_image_set_raw_color_profile(
            image, "prof", p.profile.constData(), size_t(p.profile.size()));
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray out;
    if (heif_context_get_encoder_for_format(
            context, p.avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
            .code
        == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
        options->output_nclx_profile = nclx;
        options->image_orientation = heif_orientation(p.orientation);
        heif_image_handle* handle = nullptr;
        if (heif_context_encode_image(context, image, encoder, options, &handle).code
            == heif_error_Ok) {
            if (p.thumbnail) {
                heif_image_handle* thumbnail = nullptr;
                heif_context_encode_thumbnail(
                    context, image, handle, encoder, options, *p.thumbnail, &thumbnail);
                if (thumbnail)
                    heif_image_handle_release(thumbnail);
            }
            heif_image_handle_release(handle);
            heif_writer writer { 1, &writeTo };
            heif_context_write(context, &writer, &out);
        }
        heif_encoding_options_free(options);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    heif_nclx_color_profile_free(nclx);
    heif_image_release(image);
    return out;
}

} // namespace testing_support
