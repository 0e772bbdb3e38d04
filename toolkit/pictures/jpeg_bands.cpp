#include "toolkit/pictures/jpeg_bands.h"

#include "toolkit/pictures/jpeg_entropy_pass.h"
#include "toolkit/pictures/jpeg_library.h"
#include "toolkit/pictures/jpeg_restart_bands.h"
#include "toolkit/pictures/jpeg_shifted_bands.h"
#include "toolkit/pictures/task_group.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tk::jpeg {

namespace {
struct Rows
{
    unsigned char* bits; // the picture's first row
    qsizetype bytesPerLine;
    JDIMENSION height;
};

// The last line of the row a band overlaps with the band above, as the band decoded it; no
// pixels for the first band.
struct Seam
{
    JDIMENSION line = 0;
    std::vector<unsigned char> pixels;
};

// The band's JPEG at its place in the picture; its dropped rows are decoded and left out, but
// for the last line of the last of them, kept in `seam`. `early` rows of the picture are given
// to `ready` once in place, if the band holds them.
bool decodeBand(BandJpeg& band, int eighths, const Rows& rows, Seam& seam, JDIMENSION early = 0,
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
        || !startBand(d, dropped == 0 ? 0 : dropped - unit))
        return false;
    if (dropped > 0) {
        // Every line of the overlap row into one.
        seam.line = top + dropped - 1;
        seam.pixels.resize(size_t(d.info.output_width) * 4);
        if (!readRows(d, { seam.pixels.data(), 0, 0, 0 }, dropped))
            return false;
    }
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

// Whether each band's overlap row ends as the band above gave it: a band that starts elsewhere
// in the entropy data, or with other predictors, gives other pixels there.
bool seamsMatch(const std::vector<Seam>& seams, const Rows& rows)
{
    return std::all_of(seams.begin(), seams.end(), [&rows](const Seam& seam) {
        return seam.pixels.empty()
            || (seam.line < rows.height
                && std::memcmp(rows.bits + qsizetype(seam.line) * rows.bytesPerLine,
                       seam.pixels.data(), seam.pixels.size())
                    == 0);
    });
}

// Decodes the first band on this thread and the others on decoding threads, once `makeOthers`
// has made them (when it cannot, the bands fail).
bool decodeEach(std::vector<BandJpeg>& bands, int eighths, QImage& image, const FirstRows& first,
    bool& told, const std::function<bool()>& makeOthers)
{
    told = false;
    const Rows rows { image.bits(), image.bytesPerLine(), JDIMENSION(image.height()) };
    std::vector<char> done(bands.size(), 0);
    std::vector<Seam> seams(bands.size());
    const auto decode = [&bands, &seams, &done, eighths, rows](
                            size_t k) { done[k] = decodeBand(bands[k], eighths, rows, seams[k]); };
    {
        TaskGroup others;
        others.run([&] {
            if (makeOthers && !makeOthers())
                return;
            TaskGroup more;
            for (size_t k = 2; k < bands.size(); ++k)
                more.run([&decode, k] { decode(k); });
            decode(1);
        });
        const auto early = first.ready && first.rows > 0 ? JDIMENSION(first.rows) : 0;
        done[0] = decodeBand(bands[0], eighths, rows, seams[0], early, [&] {
            told = true;
            first.ready(image);
        });
    }
    return std::all_of(done.begin(), done.end(), [](char ok) { return ok != 0; })
        && seamsMatch(seams, rows);
}

// Reading the codes ahead costs about this much of a band's decode of the same rows, a little
// more at a reduced scale, where the decode is cheaper (band_bench).
double readingAheadCost(int eighths)
{
    return eighths == 8 ? 0.45 : 0.55;
}

// Without restart markers the first band is read from the file's own data at once, while the
// other threads read the codes ahead to find where the other bands start; so the first band is
// the larger by what that reading costs against the decode of its rows and their pages.
bool decodeReadingAhead(const QByteArray& bytes, const Layout& layout, int eighths, int count,
    double pageCost, QImage& image, const FirstRows& first, bool& told)
{
    const double reading = readingAheadCost(eighths) / (1 + pageCost);
    // One thread reads the codes of the first band alone; more share all of the data.
    const double firstShare = count == 2 ? 1 / (2 - reading) : (1 + reading) / count;
    const std::vector<BandRows> cut = bandRows(layout, count, 1, firstShare);
    if (cut.size() < 2)
        return false;
    std::vector<BandJpeg> bands(cut.size());
    bands[0] = fromTheStart(bytes, layout, cut[0]);
    return decodeEach(bands, eighths, image, first, told, [&] {
        // The bands but the last end where the rows below their overlap rows start.
        const int needed = std::min(layout.mcuRows, cut.back().first + 3);
        const auto rows = rowStarts(bytes, layout, int(cut.size()) - 1, needed);
        if (!rows)
            return false;
        std::vector<BandJpeg> others = shiftedBands(bytes, layout, *rows, cut);
        if (others.size() != cut.size())
            return false;
        std::move(others.begin() + 1, others.end(), bands.begin() + 1);
        return true;
    });
}
} // namespace

bool decodeBands(
    std::vector<BandJpeg>& bands, int eighths, QImage& image, const FirstRows& first, bool& told)
{
    told = false;
    return bands.size() > 1 && decodeEach(bands, eighths, image, first, told, {});
}

bool decodeInBands(const QByteArray& bytes, int eighths, int count, QImage& image,
    const FirstRows& first, bool& told, double pageCost)
{
    told = false;
    const std::optional<Layout> layout = baselineLayout(bytes);
    if (!layout)
        return false;
    if (layout->restartInterval == 0)
        return decodeReadingAhead(bytes, *layout, eighths, count, pageCost, image, first, told);
    std::vector<BandJpeg> bands = restartBands(bytes, *layout, count);
    return decodeBands(bands, eighths, image, first, told);
}

} // namespace tk::jpeg
