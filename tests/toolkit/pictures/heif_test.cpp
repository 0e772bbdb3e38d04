/*
 * Makes HEIC and AVIF pictures of one flat colour at run time and checks what the toolkit reports
 * and decodes from them. Each test runs once per format: flat() describes a picture, the fixture's
 * file() encodes it, write() puts the bytes in a scratch directory and tk::LoadPicture reads them
 * back by path. The cost and header tests read from memory instead, through a tk::HeaderReader.
 * The hostile cases start from a sound file and change or cut its bytes.
 */
#include "support/heif_writer.h"
#include "support/scratch_files.h"
#include "toolkit/pictures/heif_decoder.h"
#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_format.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <libheif/heif.h>
#include <string>

using testing_support::canEncodeHeif;
using testing_support::heifFile;
using testing_support::HeifPicture;

namespace {

// Red and blue lie far apart (20 and 150), so a decoder that swapped them would fall outside the
// tolerance of 6 used below.
const QRgb teal = qRgb(20, 160, 150);

HeifPicture flat(QSize size)
{
    HeifPicture p;
    p.size = size;
    p.colour = teal;
    return p;
}

// Compares channel by channel and leaves alpha out: with a tolerance of 6, a red of 14 to 26
// passes for teal's 20.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The parameter is true for AVIF and false for HEIC. GoogleTest builds a new fixture object for
// each test, so no two share a scratch directory.
class Heif : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running.
        if (!canEncodeHeif(avif()))
            GTEST_SKIP() << "libheif here has no " << (avif() ? "AV1" : "HEVC")
                         << " encoder and decoder to make and read the fixtures";
    }
    bool avif() const { return GetParam(); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        return testing_support::writeScratch(m_dir, name, bytes);
    }
    // Takes its own copy of the picture, so setting the format leaves the caller's as it was. The
    // check is an EXPECT because an ASSERT cannot return from a function with a value; a refused
    // fixture therefore comes back empty and the test goes on.
    QByteArray file(HeifPicture p)
    {
        p.avif = avif();
        QByteArray bytes = heifFile(p);
        EXPECT_FALSE(bytes.isEmpty()) << "the encoder refused the fixture";
        return bytes;
    }
    QString name(const char* stem) const
    {
        return QLatin1String(stem) + (avif() ? QLatin1String(".avif") : QLatin1String(".heic"));
    }

private:
    QTemporaryDir m_dir;
};

TEST_P(Heif, IsShownAtItsSizeAndDecodedStraightToATarget)
{
    const QString path = write(name("flat"), file(flat({ 64, 48 })));
    EXPECT_EQ(tk::naturalSize(path), std::optional(QSize(64, 48)));
    const std::optional<tk::Picture> natural = tk::LoadPicture(path);
    ASSERT_TRUE(natural.has_value());
    EXPECT_EQ(QSize(natural->width(), natural->height()), QSize(64, 48));
    EXPECT_TRUE(near(natural->image().pixel(30, 20), teal, 6))
        << std::hex << natural->image().pixel(30, 20);
    const std::optional<tk::Picture> small = tk::LoadPicture(path, QSize(12, 9));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(QSize(small->width(), small->height()), QSize(12, 9));
    EXPECT_TRUE(near(small->image().pixel(5, 4), teal, 6));
}

// A target the file's own thumbnail covers is decoded from it: a fraction of the cost.
TEST_P(Heif, ASmallTargetIsDecodedFromTheThumbnail)
{
    HeifPicture p = flat({ 640, 480 });
    p.thumbnail = 160;
    const QByteArray bytes = file(p);
    const std::optional<tk::RasterCost> whole = tk::rasterCost(tk::headerReader(bytes), {});
    const std::optional<tk::RasterCost> thumb
        = tk::rasterCost(tk::headerReader(bytes), QSize(120, 90));
    const std::optional<tk::RasterCost> large
        = tk::rasterCost(tk::headerReader(bytes), QSize(320, 240));
    ASSERT_TRUE(whole && thumb && large);
    EXPECT_EQ(whole->pixels, 640 * 480);
    // At 160 x 120 the thumbnail has 19,200 pixels, a sixteenth of the picture's 307,200, so a
    // bound of an eighth leaves room for other buffers.
    EXPECT_LT(thumb->bytes * 8, whole->bytes);
    EXPECT_GT(large->bytes, whole->bytes) << "a thumbnail that does not cover is not used";
    const std::optional<tk::Picture> small
        = tk::LoadPicture(write(name("thumbed"), bytes), QSize(120, 90));
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(QSize(small->width(), small->height()), QSize(120, 90));
    EXPECT_TRUE(near(small->image().pixel(60, 45), teal, 6));
}

// The thumbnail's size comes from the boxes; libheif, given them, would read all the pictures.
TEST_P(Heif, ItsHeaderIsReadWithoutItsMediaData)
{
    HeifPicture p = flat({ 640, 480 });
    p.thumbnail = 160;
    const QByteArray bytes = file(p);
    const qsizetype media = bytes.indexOf("mdat");
    // The search finds the box's type, which follows its four-byte size; a missing box gives -1
    // and stops here too.
    ASSERT_GT(media, 4);
    const tk::HeaderReader whole = tk::headerReader(bytes);
    qint64 asked = 0;
    // Counts a read in full once it ends past the box's type, even if it began before it. Eight
    // bytes from media - 4 end at media + 4 and count nothing; sixteen from there count as 16.
    const tk::HeaderReader counted = [&](qint64 offset, qsizetype count) {
        QByteArray read = whole(offset, count);
        if (offset + read.size() > media + 4)
            asked += read.size();
        return read;
    };
    const std::optional<tk::heif::Info> info = tk::heif::readInfo(counted, QSize(120, 90));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->size, QSize(640, 480));
    EXPECT_TRUE(info->thumbnail.has_value());
    EXPECT_LT(asked, 64) << "of " << bytes.size() - media << " bytes of media data";
}

// Samples of more than 8 bits come out in the same colours, at the picture's size and as a
// thumbnail.
TEST_P(Heif, APictureOfMoreThanEightBitsIsShownInItsColours)
{
    if (avif())
        GTEST_SKIP() << "libaom 3.6 through libheif 1.15 aborts on an AVIF of more than 8 bits";
    for (const int bits : { 10, 12 }) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        HeifPicture p = flat({ 64, 48 });
        p.bits = bits;
        p.avif = avif();
        // Calls heifFile directly because file() would report an empty result as a failure, and
        // here it only means that the encoder lacks this depth.
        const QByteArray bytes = heifFile(p);
        if (bytes.isEmpty()) {
            std::printf("the encoder here writes no %d-bit pictures: case skipped\n", bits);
            continue;
        }
        // Confirms that the fixture really holds the deeper samples; an 8-bit file would pass the
        // colour checks without testing anything. The context reads from bytes without a copy, so
        // bytes must outlive it.
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_context_read_from_memory_without_copy(
            context, bytes.constData(), size_t(bytes.size()), nullptr);
        heif_context_get_primary_image_handle(context, &handle);
        // A handle that stayed null gives 0, which fails the comparison.
        EXPECT_EQ(handle ? heif_image_handle_get_luma_bits_per_pixel(handle) : 0, bits);
        if (handle)
            heif_image_handle_release(handle);
        heif_context_free(context);
        const QString path = write(name("deep"), bytes);
        for (const QSize target : { QSize(), QSize(16, 12) }) {
            const std::optional<tk::Picture> picture = tk::LoadPicture(path, target);
            ASSERT_TRUE(picture.has_value());
            const QImage& image = picture->image();
            EXPECT_EQ(image.size(), target.isValid() ? target : QSize(64, 48));
            const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
            EXPECT_TRUE(near(middle, teal, 6))
                << qRed(middle) << "," << qGreen(middle) << "," << qBlue(middle);
        }
    }
}

TEST_P(Heif, TheFilesOwnRotationTurnsThePicture)
{
    // The sides differ so that a quarter turn shows in the size, 40 x 20 becoming 20 x 40.
    HeifPicture p = flat({ 40, 20 });
    p.orientation = 6;
    const QString path = write(name("turned"), file(p));
    EXPECT_EQ(tk::naturalSize(path), std::optional(QSize(20, 40)));
    const std::optional<tk::Picture> picture = tk::LoadPicture(path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(QSize(picture->width(), picture->height()), QSize(20, 40));
}

TEST_P(Heif, HostileHeadersAndCutFilesGiveNothing)
{
    const QByteArray sound = file(flat({ 64, 48 }));
    QByteArray huge = sound;
    const qsizetype ispe = huge.indexOf("ispe");
    ASSERT_GT(ispe, 0);
    // After the type come four bytes of version and flags, then width and height, big-endian:
    // 0x000186a0 is 65,536 + 34,304 + 160.
    for (const qsizetype at : { ispe + 8, ispe + 12 }) { // width and height: 100,000
        huge[at] = 0;
        huge[at + 1] = char(0x01);
        huge[at + 2] = char(0x86);
        huge[at + 3] = char(0xa0);
    }
    QByteArray lyingBox = sound;
    const qsizetype meta = lyingBox.indexOf("meta");
    ASSERT_GT(meta, 4);
    // This is the top byte of the box's 32-bit size, so the claim becomes at least 0x7f000000,
    // over two billion bytes.
    lyingBox[meta - 4] = char(0x7f); // a box that claims far more than the file holds
    const std::pair<const char*, QByteArray> cases[] = {
        { "huge", huge },
        { "cut", sound.left(sound.size() * 2 / 3) },
        { "header-only", sound.left(sound.indexOf("mdat")) },
        { "lying-box", lyingBox },
        { "type-box-only", sound.left(32) },
    };
    for (const auto& [stem, bytes] : cases) {
        SCOPED_TRACE(stem);
        const QString path = write(name(stem), bytes);
        // Loaded with and without a target, as a target may lead to a different decode.
        EXPECT_FALSE(tk::LoadPicture(path).has_value());
        EXPECT_FALSE(tk::LoadPicture(path, QSize(16, 12)).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    HeicAndAvif, Heif, testing::Values(false, true), [](const testing::TestParamInfo<bool>& param) {
        // Ends each test's name with its format, which must be letters, digits or underscores.
        return std::string(param.param ? "Avif" : "Heic");
    });

} // namespace
