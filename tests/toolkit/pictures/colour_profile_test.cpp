/*
 * Checks that decoded pictures come out in sRGB when their file carries a colour profile, and
 * unchanged when the profile is absent or unusable. Most tests build a file of one flat colour in
 * memory, decode it through shownMiddle() and compare the middle pixel within a small tolerance.
 * JPEG profiles are spliced in by hand, so that their chunks can be reordered, left out or
 * miscounted. The last test calls the conversion directly on a large image.
 */
#include "support/heif_writer.h"
#include "support/icon_writer.h"
#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/picture.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testing_support::savedBytes;

namespace {

// Read as Adobe RGB this becomes about (0, 161, 47) in sRGB. Red moves by 60 levels, far more than
// any tolerance used here, so an ignored profile cannot pass unnoticed.
const QRgb flatGreen = qRgb(60, 160, 60);

QImage flat(QRgb colour, const QColorSpace& space, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(24, 16, format);
    image.fill(colour);
    // Setting the space only labels the image and leaves its pixel values alone; an invalid space,
    // passed as {}, adds no label.
    if (space.isValid())
        image.setColorSpace(space);
    return image;
}

// A JPEG with the given profile in APP2 chunks of at most `chunk` bytes, written in `order`
// (chunk numbers from 1); the picture is written by Qt without a profile of its own.
QByteArray jpegWithChunks(QRgb colour, const QByteArray& icc, qsizetype chunk,
    const std::vector<int>& order, int count = 0)
{
    const QByteArray plain = savedBytes(flat(colour, {}), "JPEG");
    QByteArray segments;
    // Rounded up, so a part chunk counts: 560 bytes at 200 a chunk give (560 + 199) / 200 = 3.
    const int chunks = int((icc.size() + chunk - 1) / chunk);
    for (const int number : order) {
        // The signature is 12 bytes with its closing NUL, hence the explicit length. The chunk's
        // number and the total follow, then its slice: number 3 at 200 bytes starts at byte 400. A
        // nonzero `count` replaces the true total, so a file can misstate it.
        const QByteArray body = QByteArray("ICC_PROFILE\0", 12) + char(number)
            + char(count ? count : chunks) + icc.mid((number - 1) * chunk, chunk);
        // The length counts its own two bytes but not the marker, high byte first. It has to stay
        // within 65,535: a full chunk of 60,000 gives 60,000 + 14 + 2 = 60,016.
        const qsizetype length = body.size() + 2;
        segments += QByteArray("\xff\xe2", 2) + char(length >> 8) + char(length & 0xff) + body;
    }
    // The first two bytes are the JPEG's start marker, which must stay in front; the profile goes
    // directly after it.
    return plain.left(2) + segments + plain.mid(2);
}

QRgb shownMiddle(const QByteArray& bytes, QSize size = {})
{
    const std::optional<tk::Picture> p = tk::decodePicture(QStringLiteral("x"), bytes, size);
    // A file that does not decode gives 0, black, which is too far from the greens expected here
    // to pass for one.
    if (!p)
        return 0;
    return p->image().pixel(p->width() / 2, p->height() / 2);
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    // Each channel is compared by itself, and alpha is left out.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string text(QRgb c)
{
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + ","
        + std::to_string(qBlue(c));
}

struct ProfileCase
{
    const char* name;
    QColorSpace space;
};

TEST(ColourProfile, PicturesAreShownInTheSrgbColoursTheirProfilesGive)
{
    const ProfileCase spaces[] = { { "Adobe RGB", QColorSpace(QColorSpace::AdobeRgb) },
        { "Display P3", QColorSpace(QColorSpace::DisplayP3) } };
    for (const ProfileCase& p : spaces) {
        // The expected colour is Qt's own conversion of the single value, worked out without any
        // file; the fixed figure after the loop does not depend on it.
        const QRgb expected = p.space.transformationToColorSpace(QColorSpace::SRgb).map(flatGreen);
        const QByteArray icc = p.space.iccProfile();
        ASSERT_FALSE(icc.isEmpty());
        // The order { 3, 1, 2 } is a whole profile only while its length is 401 to 600 bytes,
        // which makes three chunks of 200.
        const std::pair<const char*, QByteArray> files[] = {
            { "JPEG", jpegWithChunks(flatGreen, icc, 60000, { 1 }) },
            { "JPEG in three chunks out of order",
                jpegWithChunks(flatGreen, icc, 200, { 3, 1, 2 }) },
            { "PNG", savedBytes(flat(flatGreen, p.space), "PNG") },
            { "PNG with alpha",
                savedBytes(flat(flatGreen, p.space, QImage::Format_ARGB32), "PNG") },
            { "TIFF", savedBytes(flat(flatGreen, p.space), "TIFF") },
            { "WebP", savedBytes(flat(flatGreen, p.space), "WEBP") },
        };
        for (const auto& [kind, bytes] : files) {
            SCOPED_TRACE(std::string(p.name) + " " + kind);
            EXPECT_TRUE(near(shownMiddle(bytes), expected, 4))
                << text(shownMiddle(bytes)) << " for " << text(expected);
            // Asking for a size smaller than the 24 x 16 picture checks that scaled decoding
            // converts the colours too.
            EXPECT_TRUE(near(shownMiddle(bytes, QSize(7, 5)), expected, 4)) << "as a thumbnail";
        }
    }
    // The figure a colour-managed viewer shows for a flat Adobe RGB (60,160,60).
    EXPECT_TRUE(near(shownMiddle(jpegWithChunks(
                         flatGreen, QColorSpace(QColorSpace::AdobeRgb).iccProfile(), 60000, { 1 })),
        qRgb(0, 161, 47), 3));
}

TEST(ColourProfile, AHeifPictureIsShownInTheColoursItsProfileGives)
{
    for (const bool avif : { false, true }) {
        SCOPED_TRACE(avif ? "AVIF" : "HEIC");
        // The skip leaves the whole test and not just this round, so without HEIC the AVIF round
        // does not run.
        if (!testing_support::canEncodeHeif(avif))
            GTEST_SKIP() << "libheif here cannot write and read the fixture";
        testing_support::HeifPicture p;
        p.size = QSize(32, 32);
        p.colour = flatGreen;
        p.avif = avif;
        p.profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        const QRgb shown = shownMiddle(testing_support::heifFile(p));
        EXPECT_TRUE(near(shown, qRgb(0, 161, 47), 6)) << text(shown);
    }
}

// A profile that is missing, sRGB, broken or hostile leaves the picture as it is decoded.
TEST(ColourProfile, APictureWithoutAUsableProfileIsShownAsItIs)
{
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    QByteArray lyingLarge = adobe;
    // A profile opens with its own size, high byte first: here 0x7fffffff, or 2,147,483,647 bytes.
    lyingLarge.replace(0, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QByteArray lyingSmall = adobe;
    // 0x20 is 32 bytes, less than the 128 of the profile header alone.
    lyingSmall.replace(0, 4, QByteArray("\0\0\0\x20", 4));
    QByteArray tagsPastTheEnd = adobe;
    // The tag table starts at byte 132, after the header and the tag count. This overwrites the
    // first entry's signature and its offset, which becomes 0x7fffff00, far past the end.
    tagsPastTheEnd.replace(132, 8, QByteArray("\x7f\xff\xff\x00\x7f\xff\xff\x00", 8));
    QByteArray cmyk = adobe;
    // Bytes 16 to 19 name the colour space of the profile's data, which then no longer matches the
    // RGB picture.
    cmyk.replace(16, 4, "CMYK");
    // The chunk given twice makes three segments, just as the total says, while number 3 is
    // absent; counting segments alone would not notice.
    const std::pair<const char*, QByteArray> cases[] = {
        { "no profile", savedBytes(flat(flatGreen, {}), "JPEG") },
        { "sRGB",
            jpegWithChunks(flatGreen, QColorSpace(QColorSpace::SRgb).iccProfile(), 60000, { 1 }) },
        { "a profile that claims 2 GB", jpegWithChunks(flatGreen, lyingLarge, 60000, { 1 }) },
        { "a profile that claims 32 bytes", jpegWithChunks(flatGreen, lyingSmall, 60000, { 1 }) },
        { "tags beyond the profile", jpegWithChunks(flatGreen, tagsPastTheEnd, 60000, { 1 }) },
        { "a CMYK profile on an RGB picture", jpegWithChunks(flatGreen, cmyk, 60000, { 1 }) },
        { "noise", jpegWithChunks(flatGreen, QByteArray(700, '\x5a'), 60000, { 1 }) },
        { "a chunk missing", jpegWithChunks(flatGreen, adobe, 200, { 1, 3 }) },
        { "a chunk twice", jpegWithChunks(flatGreen, adobe, 200, { 1, 2, 2 }) },
        { "a count of no chunks", jpegWithChunks(flatGreen, adobe, 60000, { 1 }, 255) },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QRgb shown = shownMiddle(bytes);
        EXPECT_TRUE(near(shown, flatGreen, 2)) << text(shown);
    }
}

TEST(ColourProfile, ConvertsEveryRowOfALargePictureAndKeepsItsAlpha)
{
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    QImage image(1500, 1100, QImage::Format_ARGB32);
    // ARGB32 is not premultiplied, so the colour is stored as 60, 160, 60 whatever the alpha and
    // can be compared directly.
    image.fill(qRgba(60, 160, 60, 200));
    tk::convertToSrgb(image, adobe.iccProfile());
    const QRgb expected = adobe.transformationToColorSpace(QColorSpace::SRgb).map(flatGreen);
    int wrong = 0;
    // Steps of 7 from 0 end on 1099, the last row, so both the top and bottom edges are sampled.
    // Counting the wrong pixels gives one failure instead of thousands.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 13)
            wrong += !near(image.pixel(x, y), expected, 2) || qAlpha(image.pixel(x, y)) != 200;
    EXPECT_EQ(wrong, 0);
}

} // namespace
