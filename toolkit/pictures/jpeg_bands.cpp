#include "toolkit/pictures/jpeg_bands.h"

#include "toolkit/pictures/jpeg_entropy_pass.h"
#include "toolkit/pictures/jpeg_library.h"
#include "toolkit/pictures/jpeg_restart_bands.h"
#include "toolkit/pictures/jpeg_shifted_bands.h"
#include "toolkit/pictures/task_group.h"

#include <algorithm>

namespace tk::jpeg {

namespace {
struct Rows
{
    unsigned char* bits; // the picture's first row
    qsizetype bytesPerLine;
    JDIMENSION height;
};

// The band's JPEG at its place in the picture; its dropped rows are decoded and left out.
// `early` rows of the picture are given to `ready` once in place, if the band holds them.
bool decodeBand(BandJpeg& band, int eighths, const Rows& rows, JDIMENSION early = 0,
    const std::function<void()>& ready = {})
{
    if (band.make && !band.make(band))
        return false;
    std::vector<Piece> pieces { { reinterpret_cast<const unsigned char*>(band.header.constData()),
        size_t(band.header.size()) } };
    pieces.insert(pieces.end(), band.entropy.begin(), band.entropy.end());
    pieces.push_back(PieceSource::endOfPicture());
    PieceSource source(std::move(pieces));
    Decoder d;
    d.error.strict = true;
    if (!readHeader(d, {}, false, source.source()) || !configure(d, eighths))
        return false;
    const auto unit = JDIMENSION(d.info.max_v_samp_factor * d.info.min_DCT_scaled_size);
    const JDIMENSION top = JDIMENSION(band.outputRow - band.droppedRows) * unit;
    const JDIMENSION dropped = JDIMENSION(band.droppedRows) * unit;
    const JDIMENSION end = std::min(rows.height, JDIMENSION(band.endRow) * unit);
    if (d.info.output_width * 4 > rows.bytesPerLine || top + d.info.output_height < end
        || !startBand(d, dropped))
        return false;
    const Band place { rows.bits + qsizetype(top) * rows.bytesPerLine, rows.bytesPerLine, 0, 0 };
    if (early > top + dropped && early <= end && early < rows.height) {
        if (!readRows(d, place, early - top))
            return false;
        ready();
    }
    if (!readRows(d, place, end - top))
        return false;
    if (!band.ends)
        return true;
    std::vector<unsigned char> row(size_t(d.info.output_width) * 4);
    return finish(d, row.data());
}

} // namespace

bool decodeBands(
    std::vector<BandJpeg>& bands, int eighths, QImage& image, const FirstRows& first, bool& told)
{
    told = false;
    const Rows rows { image.bits(), image.bytesPerLine(), JDIMENSION(image.height()) };
    std::vector<char> done(bands.size(), 0);
    TaskGroup others;
    for (size_t k = 1; k < bands.size(); ++k) {
        others.run([&bands, eighths, rows, k, ok = &done[k]] {
            *ok = decodeBand(bands[k], eighths, rows);
        });
    }
    const auto early = first.ready && first.rows > 0 ? JDIMENSION(first.rows) : 0;
    done[0] = decodeBand(bands[0], eighths, rows, early, [&] {
        told = true;
        first.ready(image);
    });
    others.wait();
    return std::all_of(done.begin(), done.end(), [](char ok) { return ok != 0; });
}

bool decodeInBands(const QByteArray& bytes, int eighths, int count, QImage& image,
    const FirstRows& first, bool& told)
{
    told = false;
    const std::optional<Layout> layout = baselineLayout(bytes);
    if (!layout)
        return false;
    std::vector<BandJpeg> bands;
    if (layout->restartInterval != 0) {
        bands = restartBands(bytes, *layout, count);
    } else if (const auto rows = rowStarts(bytes, *layout, count)) {
        bands = shiftedBands(bytes, *layout, *rows, count);
    }
    return bands.size() > 1 && decodeBands(bands, eighths, image, first, told);
}

} // namespace tk::jpeg
