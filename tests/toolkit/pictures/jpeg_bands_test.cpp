#include "support/jpeg_whole_decode.h"
#include "support/jpeg_writer.h"
#include "toolkit/pictures/jpeg_bands.h"
#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/jpeg_entropy_pass.h"
#include "toolkit/pictures/jpeg_layout.h"
#include "toolkit/pictures/jpeg_shifted_bands.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <jerror.h>
#include <optional>
#include <vector>

namespace {

// How a photo of the corpus is written.
struct Photo
{
    const char* what;
    int width, height;
    int components; // 3 for colour, 1 for grey
    int h, v; // the luma sampling factors; chroma at 1x1
    int restartRows, restartMcus; // at most one of them, 0 for no markers
    bool optimized; // Huffman tables of the picture's own statistics, as jpegtran -optimize
    int quality = 90;
    int grain = 20; // the noise on each sample, up to this either way
};

// Smooth light and colour with grain, samples `components` to a pixel.
std::vector<JSAMPLE> photoSamples(int width, int height, int components, int grain, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<JSAMPLE> samples(size_t(width) * size_t(height) * size_t(components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double w = double(y) / height;
            const double light = 0.5 + 0.35 * std::sin(7 * u + 3 * w) * std::cos(4 * w - 2 * u);
            for (int c = 0; c < components; ++c) {
                const int noise = int(random.bounded(quint32(2 * grain + 1))) - grain;
                const double tint = 1 - 0.25 * c * u + 0.2 * c * w;
                samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(components) + size_t(c)]
                    = JSAMPLE(std::clamp(int(255 * light * tint) + noise, 0, 255));
            }
        }
    }
    return samples;
}

QByteArray photoJpeg(const Photo& photo, quint32 seed = 7)
{
    const std::vector<JSAMPLE> samples
        = photoSamples(photo.width, photo.height, photo.components, photo.grain, seed);
    const size_t line = size_t(photo.width) * size_t(photo.components);
    return testing_support::writeJpeg(
        photo.width, photo.height, photo.components == 3 ? JCS_RGB : JCS_GRAYSCALE,
        photo.components,
        [&](jpeg_compress_struct& info) {
            jpeg_set_quality(&info, photo.quality, TRUE);
            info.comp_info[0].h_samp_factor = photo.h;
            info.comp_info[0].v_samp_factor = photo.v;
            info.restart_in_rows = photo.restartRows;
            info.restart_interval = unsigned(photo.restartMcus);
            info.optimize_coding = photo.optimized ? TRUE : FALSE;
        },
        [&](int y) { return samples.data() + size_t(y) * line; });
}

// The one-thread decode of the whole file by the stock library, as the program sets it up, and
// whether the library warned of anything.
struct Whole
{
    QImage image;
    bool clean;
    bool unreadable; // for the program: cut short, or a code that is no code
};

Whole wholeDecode(const QByteArray& bytes, int eighths)
{
    QImage image;
    const testing_support::WholeJpeg whole
        = testing_support::decodeWholeJpeg(bytes, eighths, image);
    return { image, whole.decoded && whole.warnings == 0, !whole.decoded || whole.unreadable };
}

// The first row where two pictures of one size differ, or -1.
int firstDifferentRow(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return y;
    }
    return -1;
}

std::optional<QImage> bandDecode(
    const QByteArray& bytes, const QImage& like, int eighths, int count)
{
    QImage image(like.size(), QImage::Format_RGB32);
    image.fill(0xff00ff);
    bool told = false;
    if (!tk::jpeg::decodeInBands(bytes, eighths, count, image, {}, told))
        return std::nullopt;
    return image;
}

const std::vector<Photo> restartPhotos {
    { "4:2:0, a marker every MCU row", 613, 419, 3, 2, 2, 1, 0, false },
    { "4:2:0 optimized, markers every 3 rows", 640, 480, 3, 2, 2, 3, 0, true },
    { "4:2:2, markers every 7 MCUs", 517, 301, 3, 2, 1, 0, 7, false },
    { "4:4:4, markers every 2 rows", 300, 211, 3, 1, 1, 2, 0, false },
    { "4:4:0, a marker every row", 333, 250, 3, 1, 2, 1, 0, true },
    { "4:1:1, markers every 9 MCUs", 701, 157, 3, 4, 1, 0, 9, false },
    { "grey, markers every 5 rows", 409, 333, 1, 1, 1, 5, 0, false },
    { "4:2:0, one marker every 40 MCUs", 640, 480, 3, 2, 2, 0, 40, false },
};

const std::vector<Photo> plainPhotos {
    { "4:2:0", 613, 419, 3, 2, 2, 0, 0, false },
    { "4:2:0 optimized", 640, 480, 3, 2, 2, 0, 0, true },
    { "4:2:2", 517, 301, 3, 2, 1, 0, 0, false },
    { "4:4:4 optimized", 300, 211, 3, 1, 1, 0, 0, true },
    { "4:4:0", 333, 250, 3, 1, 2, 0, 0, false },
    { "4:1:1", 701, 157, 3, 4, 1, 0, 0, false },
    { "grey", 409, 333, 1, 1, 1, 0, 0, false },
    { "grey optimized", 211, 517, 1, 1, 1, 0, 0, true },
    // Codes of every length and terms up to a block's last, runs of sixteen zeros: several
    // terms read at once must stop where the block does.
    { "4:2:0 noise at quality 100", 403, 299, 3, 2, 2, 0, 0, false, 100, 120 },
    { "4:4:4 optimized noise at quality 100", 257, 263, 3, 1, 1, 0, 0, true, 100, 127 },
    { "4:2:0 sparse noise at quality 75", 419, 311, 3, 2, 2, 0, 0, true, 75, 3 },
    // Blocks that end at once, several ends of block in one look-up.
    { "4:2:0 smooth, no noise", 500, 333, 3, 2, 2, 0, 0, false, 50, 0 },
};

// Every band decoded on its own gives the rows of the whole decode, at every scale and seam.
void expectBandsGiveTheWholeDecode(const std::vector<Photo>& photos, const std::vector<int>& counts)
{
    for (const Photo& photo : photos) {
        const QByteArray bytes = photoJpeg(photo);
        for (const int eighths : { 8, 4, 2, 1, 3 }) {
            const Whole whole = wholeDecode(bytes, eighths);
            ASSERT_TRUE(whole.clean) << photo.what;
            const QImage* expected = &whole.image;
            for (const int count : counts) {
                SCOPED_TRACE(testing::Message()
                    << photo.what << ", " << eighths << "/8, " << count << " bands");
                const std::optional<QImage> bands = bandDecode(bytes, *expected, eighths, count);
                ASSERT_TRUE(bands.has_value());
                EXPECT_EQ(firstDifferentRow(*bands, *expected), -1);
            }
        }
    }
}

TEST(JpegBands, BandsCutAtRestartMarkersGiveEveryRowOfTheWholeDecode)
{
    expectBandsGiveTheWholeDecode(restartPhotos, { 2, 3, 5 });
}

TEST(JpegBands, BandsFoundByReadingTheCodesAheadGiveEveryRowOfTheWholeDecode)
{
    expectBandsGiveTheWholeDecode(plainPhotos, { 2, 3, 4, 6 });
}

TEST(JpegBands, LayoutFindsEveryRestartMarkerAndOnlyThose)
{
    const Photo photo = restartPhotos[0];
    const QByteArray bytes = photoJpeg(photo);
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->width, photo.width);
    EXPECT_EQ(layout->height, photo.height);
    EXPECT_EQ(layout->mcuHeight, 16);
    EXPECT_EQ(layout->mcusPerRow, (photo.width + 15) / 16);
    EXPECT_EQ(layout->mcuRows, (photo.height + 15) / 16);
    EXPECT_EQ(layout->restartInterval, layout->mcusPerRow);
    ASSERT_EQ(layout->restarts.size(), size_t(layout->mcuRows - 1));
    for (size_t i = 0; i < layout->restarts.size(); ++i) {
        EXPECT_EQ(uchar(bytes[layout->restarts[i]]), 0xff);
        EXPECT_EQ(uchar(bytes[layout->restarts[i] + 1]), 0xd0 + i % 8);
    }
    EXPECT_EQ(layout->entropyEnd, bytes.size() - 2);
}

TEST(JpegBands, FilesOfOtherCodingsAreLeftToTheWholeDecode)
{
    const Photo photo { "4:2:0", 320, 240, 3, 2, 2, 1, 0, false };
    const std::vector<JSAMPLE> samples = photoSamples(320, 240, 3, 20, 3);
    const auto written = [&](const std::function<void(jpeg_compress_struct&)>& configure) {
        return testing_support::writeJpeg(320, 240, JCS_RGB, 3, configure,
            [&](int y) { return samples.data() + size_t(y) * 320 * 3; });
    };
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] {
        { "progressive", written([](jpeg_compress_struct& info) {
             info.restart_in_rows = 1;
             jpeg_simple_progression(&info);
         }) },
        { "arithmetic-coded", written([](jpeg_compress_struct& info) {
             info.restart_in_rows = 1;
             info.arith_code = TRUE;
         }) },
        { "cut short in its entropy data", photoJpeg(photo).left(photoJpeg(photo).size() / 2) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(320, 240, QImage::Format_RGB32);
        bool told = false;
        EXPECT_FALSE(tk::jpeg::decodeInBands(c.bytes, 8, 3, image, {}, told));
    }
}

// A photo large enough that the program decodes it in bands, with markers every MCU row.
QByteArray largeRestartPhoto()
{
    return photoJpeg({ "4:2:0, large", 2048, 1200, 3, 2, 2, 1, 0, false }, 11);
}

QImage programDecode(const QByteArray& bytes, tk::jpeg::Outcome expected)
{
    QImage image;
    EXPECT_EQ(tk::jpeg::decode(bytes, {}, image, tk::jpeg::Orientation::Stored), expected);
    return image;
}

TEST(JpegBands, ABrokenBandBoundaryFallsBackToTheDecodeOfTheWhole)
{
    const QByteArray bytes = largeRestartPhoto();
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    ASSERT_TRUE(layout.has_value());
    const QImage whole = wholeDecode(bytes, 8).image;
    EXPECT_EQ(programDecode(bytes, tk::jpeg::Outcome::Decoded), whole);

    // The marker where the second of two bands starts, numbered out of turn: the decode of the
    // whole resynchronises as libjpeg does; bands are not cut at markers that are not in turn.
    const qsizetype middle = layout->restarts[layout->restarts.size() / 2];
    QByteArray renumbered = bytes;
    renumbered[middle + 1] = char(0xd0 + (uchar(bytes[middle + 1]) - 0xd0 + 3) % 8);
    EXPECT_FALSE(bandDecode(renumbered, whole, 8, 2).has_value());
    const Whole resynchronised = wholeDecode(renumbered, 8);
    EXPECT_FALSE(resynchronised.clean);
    EXPECT_EQ(firstDifferentRow(
                  programDecode(renumbered, tk::jpeg::Outcome::Decoded), resynchronised.image),
        -1);

    // Entropy data changed just after that marker, where the second band starts: the bands are
    // cut as before, the one there warns of the data, and the program shows what the decode of
    // the whole gives.
    QByteArray broken = bytes;
    for (qsizetype at = middle + 2; at < middle + 6; ++at)
        broken[at] = char(0x5a);
    ASSERT_TRUE(tk::jpeg::baselineLayout(broken).has_value());
    EXPECT_FALSE(bandDecode(broken, whole, 8, 2).has_value());
    const Whole damaged = wholeDecode(broken, 8);
    EXPECT_FALSE(damaged.clean);
    EXPECT_EQ(
        firstDifferentRow(programDecode(broken, tk::jpeg::Outcome::Decoded), damaged.image), -1);
}

TEST(JpegBands, TheProgramShowsALargePhotoWithMarkersAsTheWholeDecode)
{
    const QByteArray bytes = largeRestartPhoto();
    const QImage whole = wholeDecode(bytes, 8).image;
    EXPECT_EQ(firstDifferentRow(programDecode(bytes, tk::jpeg::Outcome::Decoded), whole), -1);
    // Turned by its EXIF orientation (6: a quarter turn right) once its bands are in place.
    QImage turned;
    ASSERT_EQ(tk::jpeg::decode(testing_support::withOrientation(bytes, 6), {}, turned),
        tk::jpeg::Outcome::Decoded);
    EXPECT_EQ(turned, whole.transformed(QTransform().rotate(90)));
}

// A band's JPEG must take its entropy data to the last bit: one that ends before its last row
// does, or goes on past it, fails, and the file is left to the decode of the whole.
TEST(JpegBands, ABandWhoseDataDoesNotEndWhereItsRowsDoFails)
{
    const QByteArray bytes = photoJpeg(plainPhotos[1]);
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    ASSERT_TRUE(layout.has_value());
    const auto rows = tk::jpeg::rowStarts(bytes, *layout, 3, layout->mcuRows);
    ASSERT_TRUE(rows.has_value());
    const QImage whole = wholeDecode(bytes, 8).image;
    const auto decode = [&](const std::vector<tk::jpeg::RowStart>& starts) {
        std::vector<tk::jpeg::BandJpeg> bands = tk::jpeg::shiftedBands(
            bytes, *layout, starts, tk::jpeg::bandRows(*layout, 2, 1, 0.5));
        EXPECT_EQ(bands.size(), 2U);
        QImage image(whole.size(), QImage::Format_RGB32);
        bool told = false;
        return tk::jpeg::decodeBands(bands, 8, image, {}, told) && image == whole;
    };
    EXPECT_TRUE(decode(*rows));
    // The first band's data ends where the row after its overlap row starts.
    const size_t end = size_t(layout->mcuRows / 2) + 1;
    for (const int shift : { -400, -80, 80, 400 }) {
        SCOPED_TRACE(shift);
        std::vector<tk::jpeg::RowStart> moved = *rows;
        moved[end].position += shift;
        EXPECT_FALSE(decode(moved));
    }
}

// The first band read from the file's own data is not checked where its data ends: the band
// below is, where the two overlap. One that starts elsewhere, or with other predictors, fails.
TEST(JpegBands, ABandStartingElsewhereOrWithOtherPredictorsFails)
{
    const QByteArray bytes = photoJpeg(plainPhotos[0]);
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    ASSERT_TRUE(layout.has_value());
    const auto rows = tk::jpeg::rowStarts(bytes, *layout, 1, layout->mcuRows);
    ASSERT_TRUE(rows.has_value());
    const QImage whole = wholeDecode(bytes, 8).image;
    const std::vector<tk::jpeg::BandRows> cut = tk::jpeg::bandRows(*layout, 2, 1, 0.7);
    ASSERT_EQ(cut.size(), 2U);
    QImage image(whole.size(), QImage::Format_RGB32);
    const auto decode = [&](const std::vector<tk::jpeg::RowStart>& starts) {
        std::vector<tk::jpeg::BandJpeg> bands = tk::jpeg::shiftedBands(bytes, *layout, starts, cut);
        bands[0] = tk::jpeg::fromTheStart(bytes, *layout, cut[0]);
        bool told = false;
        return tk::jpeg::decodeBands(bands, 8, image, {}, told);
    };
    EXPECT_TRUE(decode(*rows));
    EXPECT_EQ(firstDifferentRow(image, whole), -1);
    const auto start = size_t(cut[1].first);
    for (const int shift : { -400, -80, -1, 1, 80, 400 }) {
        SCOPED_TRACE(testing::Message() << "moved " << shift << " bits");
        std::vector<tk::jpeg::RowStart> moved = *rows;
        moved[start].position += shift;
        EXPECT_FALSE(decode(moved));
    }
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << "predictor of component " << c);
        std::vector<tk::jpeg::RowStart> changed = *rows;
        changed[start].dc[c] += 1;
        EXPECT_FALSE(decode(changed));
    }
}

// Changed entropy data where a band starts: whatever the bands make of it, the program shows what
// the decode of the whole gives, or nothing where that finds the data broken.
TEST(JpegBands, ChangedDataAtABandBoundaryShowsWhatTheDecodeOfTheWholeShows)
{
    const QByteArray bytes = photoJpeg({ "4:2:0, large", 2048, 1200, 3, 2, 2, 0, 0, false }, 5);
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    ASSERT_TRUE(layout.has_value());
    const auto rows = tk::jpeg::rowStarts(bytes, *layout, 3, layout->mcuRows);
    ASSERT_TRUE(rows.has_value());
    // Where the second band's JPEG starts, where it gives its first row, and inside it.
    for (const int row : { layout->mcuRows / 3 - 1, layout->mcuRows / 3, layout->mcuRows / 2 }) {
        for (const int value : { 0x00, 0x5a, 0xff }) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", bytes " << value);
            QByteArray changed = bytes;
            const qsizetype at = qsizetype((*rows)[size_t(row)].position / 8);
            for (qsizetype i = at; i < at + 3; ++i)
                changed[i] = char(value);
            const Whole whole = wholeDecode(changed, 8);
            // Bands that decode must give the rows of the whole; the others leave the file to it.
            const std::optional<QImage> bands = bandDecode(changed, whole.image, 8, 3);
            if (bands) {
                EXPECT_EQ(firstDifferentRow(*bands, whole.image), -1);
            }
            QImage image;
            const tk::jpeg::Outcome outcome
                = tk::jpeg::decode(changed, {}, image, tk::jpeg::Orientation::Stored);
            if (whole.unreadable) {
                EXPECT_EQ(outcome, tk::jpeg::Outcome::Unreadable);
            } else {
                ASSERT_EQ(outcome, tk::jpeg::Outcome::Decoded);
                EXPECT_EQ(firstDifferentRow(image, whole.image), -1);
            }
        }
    }
}

} // namespace

// A marker inside the entropy data ends it for the decode of the whole, which warns and gives
// the rows below grey: no band may read on past it as data.
TEST(JpegBands, AMarkerInsideTheEntropyDataIsLeftToTheDecodeOfTheWhole)
{
    const QByteArray bytes = photoJpeg(plainPhotos[6]);
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    ASSERT_TRUE(layout.has_value());
    const auto rows = tk::jpeg::rowStarts(bytes, *layout, 1, layout->mcuRows);
    ASSERT_TRUE(rows.has_value());
    for (const int row : { layout->mcuRows / 6, layout->mcuRows * 5 / 6 }) {
        for (const char code : { '\xd3', '\xc4', '\xff' }) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", marker " << int(code & 0xff));
            QByteArray marked = bytes;
            const qsizetype at = qsizetype((*rows)[size_t(row)].position / 8) + 2;
            marked[at] = '\xff';
            marked[at + 1] = code;
            const Whole whole = wholeDecode(marked, 8);
            ASSERT_FALSE(whole.clean);
            for (const int count : { 2, 3 })
                EXPECT_FALSE(bandDecode(marked, whole.image, 8, count).has_value()) << count;
        }
    }
}
