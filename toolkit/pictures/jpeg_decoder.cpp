#include "toolkit/pictures/jpeg_decoder.h"

#include "toolkit/pictures/jpeg_bands.h"
#include "toolkit/pictures/jpeg_exif.h"
#include "toolkit/pictures/jpeg_library.h"
#include "toolkit/pictures/jpeg_markers.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_buffers.h"
#include "toolkit/pictures/task_group.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk::jpeg {

namespace {
// The scans of a file, counted from its markers as the library reads them (up to one past the
// limit): for the files left to Qt's reader, which sets no limit of its own.
int scanCount(const QByteArray& bytes)
{
    int scans = 0;
    walkSegments(headerReader(bytes), StrayBytes::Skip, [&](const Segment& segment) {
        scans += segment.code == marker::sos ? 1 : 0;
        return scans <= maxScans;
    });
    return scans;
}

bool decodeBand(Decoder& d, const Band& band)
{
    return startBand(d, band.first) && readRows(d, band, band.end);
}

bool convertible(J_COLOR_SPACE space)
{
    return space == JCS_YCbCr || space == JCS_RGB || space == JCS_GRAYSCALE;
}

int orientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        const auto* data = reinterpret_cast<const char*>(m->data);
        const int orientation = exifOrientation(QByteArrayView(data, qsizetype(m->data_length)));
        if (orientation != 1)
            return orientation;
    }
    return 1;
}

// The smallest scale in eighths whose output covers the target on both axes.
int dctScale(QSize natural, QSize target)
{
    if (!target.isValid())
        return 8;
    for (int eighths = 1; eighths < 8; ++eighths) {
        if ((natural.width() * eighths + 7) / 8 >= target.width()
            && (natural.height() * eighths + 7) / 8 >= target.height())
            return eighths;
    }
    return 8;
}

// Band k starts where a thread that first skips the rows above it (at `skipCost` of a full
// decode per row: with photographs at high quality most of the time goes into the entropy data)
// finishes with the others, so that all threads take about the same time. Into fresh pages each
// row written also costs its pages' faults, `pageCost` of its decode at full size (about 0.5 ms
// a megabyte against 4 ms a megapixel), less at a reduced scale.
std::vector<JDIMENSION> bandStarts(JDIMENSION rows, JDIMENSION unit, int threads, double pageCost)
{
    const double skipCost = 0.7 / (1 + pageCost);
    const double total = 1 - std::pow(1 - skipCost, threads);
    std::vector<JDIMENSION> starts;
    for (int k = 0; k < threads; ++k) {
        const double share = (1 - std::pow(1 - skipCost, k)) / total;
        const auto row = JDIMENSION(std::lround(share * rows / unit)) * unit;
        if (starts.empty() || row > starts.back())
            starts.push_back(std::min(row, rows));
    }
    starts.push_back(rows);
    return starts;
}

// A file of several scans (progressive, or one component a scan) is read whole into a buffer of
// all its coefficients before any row comes out: each thread would hold a copy of it.
int threadsFor(j_decompress_ptr info, QSize target)
{
    constexpr JDIMENSION minPixelsPerThread = 1 << 20;
    const JDIMENSION pixels = info->output_width * info->output_height;
    if (jpeg_has_multiple_scans(info))
        return 1;
    const int cores = QThread::idealThreadCount(); // the cores this process may run on
    if (pixels >= 2 * minPixelsPerThread)
        return std::clamp(int(pixels / minPixelsPerThread), 1, std::min(cores, 6));
    // At a reduced scale the entropy data is most of the work: bands found by reading the codes
    // ahead share it out (a thread skipping to its band would decode it too). It is worth it for
    // a large photo shown in the view (fitted), not for the small pictures of a thumbnail page,
    // which are decoded side by side.
    constexpr qint64 minSpreadTarget = 1 << 17;
    const JDIMENSION source = info->image_width * info->image_height;
    if (info->output_width < info->image_width && source >= 2 * minPixelsPerThread
        && target.isValid() && qint64(target.width()) * target.height() >= minSpreadTarget)
        return std::clamp(int(source / minPixelsPerThread), 1, std::min(cores, 6));
    return 1;
}

bool decodeOther(const QByteArray& bytes, int eighths, const Band& band)
{
    Decoder d;
    return readHeader(d, bytes, false) && configure(d, eighths) && decodeBand(d, band);
}

// Bands cut where the entropy data allows are decoded as JPEGs of their own. Otherwise the
// first band is decoded by `head` on this thread, the others each on a decoding thread, each
// skipping the rows above it. `first` is told as soon as its rows are decoded, when they lie in
// the first band, and only once.
bool decodeAll(Decoder& head, const QByteArray& bytes, int eighths, QSize target, QImage& image,
    bool fresh, const FirstRows& shown)
{
    const int threads = threadsFor(&head.info, target);
    const double pageCost = fresh ? 0.5 * eighths * eighths / 64 : 0;
    bool told = false;
    if (threads > 1 && decodeInBands(bytes, eighths, threads, image, shown, told, pageCost))
        return true;
    const FirstRows& first = told ? FirstRows() : shown;
    const JDIMENSION unit
        = JDIMENSION(head.info.max_v_samp_factor) * JDIMENSION(head.info.min_DCT_scaled_size);
    const std::vector<JDIMENSION> starts
        = bandStarts(head.info.output_height, std::max(unit, 1U), threads, pageCost);
    unsigned char* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const size_t bands = starts.size() - 1;
    std::vector<char> done(bands, 0);
    TaskGroup others;
    for (size_t k = 1; k < bands; ++k) {
        const Band band { bits, bytesPerLine, starts[k], starts[k + 1] };
        others.run(
            [&bytes, eighths, band, ok = &done[k]] { *ok = decodeOther(bytes, eighths, band); });
    }
    const Band band { bits, bytesPerLine, starts[0], starts[1] };
    const bool early = first.ready && first.rows > 0 && JDIMENSION(first.rows) <= starts[1]
        && JDIMENSION(first.rows) < head.info.output_height;
    done[0] = startBand(head, band.first)
        && readRows(head, band, early ? JDIMENSION(first.rows) : band.end);
    if (done[0] && early) {
        first.ready(image);
        done[0] = readRows(head, band, band.end);
    }
    others.wait();
    return std::all_of(done.begin(), done.end(), [](char ok) { return ok != 0; });
}
} // namespace

Outcome decode(const QByteArray& bytes, QSize target, QImage& image, Orientation orientation,
    const FirstRows& first)
{
    Decoder head;
    if (!readHeader(head, bytes, orientation == Orientation::Exif))
        return Outcome::Unreadable;
    if (!convertible(head.info.jpeg_color_space))
        return scanCount(bytes) > maxScans ? Outcome::Unreadable : Outcome::Unsupported;
    const QSize natural(int(head.info.image_width), int(head.info.image_height));
    if (!withinDecodedLimit(natural))
        return Outcome::Unreadable;
    const int turn = orientation == Orientation::Exif ? orientationOf(head.info) : 1;
    const QSize stored = target.isValid() && swapsAxes(turn) ? target.transposed() : target;
    const int eighths = dctScale(natural, stored);
    if (!configure(head, eighths))
        return Outcome::Unreadable;
    const QSize output(int(head.info.output_width), int(head.info.output_height));
    bool fresh = false;
    image = recycledImage(output, QImage::Format_RGB32, &fresh);
    // Rows come out as they are shown only when the picture is neither turned nor scaled after.
    const bool asDecoded = turn == 1 && (!stored.isValid() || stored == output);
    if (image.isNull()
        || !decodeAll(
            head, bytes, eighths, stored, image, fresh, asDecoded ? first : FirstRows())) {
        image = QImage();
        return Outcome::Unreadable;
    }
    if (stored.isValid() && image.size() != stored)
        image = image.scaled(stored, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = oriented(std::move(image), turn);
    return Outcome::Decoded;
}

} // namespace tk::jpeg
