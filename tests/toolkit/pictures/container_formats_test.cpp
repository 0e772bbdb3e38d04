#include "support/byte_writer.h"
#include "support/hostile_pictures.h"
#include "support/icon_writer.h"
#include "support/scratch_files.h"
#include "support/tiff_writer.h"
#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_format.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using testing_support::appendU16;
using testing_support::appendU32;
using testing_support::savedBytes;
using testing_support::tiffFile;
using testing_support::TiffPage;

namespace {

const QRgb teal = qRgb(20, 160, 150);
const QRgb plum = qRgb(140, 40, 120);

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture whose left half is `left` and right half `right`: shows a turn.
QImage halves(int width, int height, QRgb left, QRgb right)
{
    QImage image = filled(width, height, left);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, right);
    return image;
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class ContainerFormats : public testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return testing_support::writeScratch(m_dir, name, bytes);
    }

private:
    QTemporaryDir m_dir;
};

struct ShownCase
{
    const char* name;
    QByteArray bytes;
    QSize size;
    QRgb topLeft;
};

TEST_F(ContainerFormats, EachIsShownAtItsSizeAndDecodedStraightToATarget)
{
    QImage withAlpha(30, 20, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(20, 160, 150, 255));
    const ShownCase cases[] = {
        { "a.png", savedBytes(filled(33, 21, teal), "PNG"), { 33, 21 }, teal },
        { "alpha.png", savedBytes(withAlpha, "PNG"), { 30, 20 }, teal },
        { "a.webp", savedBytes(filled(40, 24, teal), "WEBP"), { 40, 24 }, teal },
        { "b.tif", savedBytes(filled(17, 9, plum), "TIFF"), { 17, 9 }, plum },
        { "deep.tif", tiffFile({ { { 12, 8 }, teal, 1, 16 } }), { 12, 8 }, teal },
        { "cmyk.tif", tiffFile({ { { 12, 8 }, plum, 1, 8, true } }), { 12, 8 }, plum },
        { "pages.tif", tiffFile({ { { 10, 6 }, teal }, { { 50, 50 }, plum } }), { 10, 6 }, teal },
        // Read by content, whatever the name says.
        { "png-named.jpg", savedBytes(filled(8, 8, plum), "PNG"), { 8, 8 }, plum },
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QLatin1String(c.name), c.bytes);
        EXPECT_EQ(tk::naturalSize(path), std::optional(c.size));
        const std::optional<tk::Picture> natural = tk::LoadPicture(path);
        ASSERT_TRUE(natural.has_value());
        EXPECT_EQ(QSize(natural->width(), natural->height()), c.size);
        EXPECT_TRUE(near(natural->image().pixel(0, 0), c.topLeft))
            << std::hex << natural->image().pixel(0, 0);
        const std::optional<tk::Picture> small = tk::LoadPicture(path, QSize(7, 5));
        ASSERT_TRUE(small.has_value());
        EXPECT_EQ(QSize(small->width(), small->height()), QSize(7, 5));
        EXPECT_TRUE(near(small->image().pixel(3, 2), c.topLeft));
    }
}

TEST_F(ContainerFormats, ATiffIsTurnedAsItsOrientationSays)
{
    // Each case is a TIFF of 20x10 stored with orientation 6 (turned a quarter clockwise to be
    // shown), with some bytes of its directory changed; the natural size and the loaded size
    // must both be the size shown.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, char>> patches;
        QSize shown;
    };
    constexpr int entry = 8 + 2; // the first directory entry
    const std::vector<Case> cases {
        { "turned.tif", {}, QSize(10, 20) },
        // An orientation of two values is no orientation to the reader, nor to the size.
        { "ignored.tif", { { entry + 6 * 12 + 4, 2 } }, QSize(20, 10) }, // 274's count
        // An orientation stored as a signed short turns the picture as one of any whole type.
        { "signed.tif", { { entry + 6 * 12 + 2, 8 } }, QSize(10, 20) }, // 274's type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = tiffFile({ { { 20, 10 }, teal, 6 } });
        for (const auto& [at, value] : c.patches)
            bytes[at] = value;
        const QString path = write(QString::fromLatin1(c.name), bytes);
        EXPECT_EQ(tk::naturalSize(path), std::optional(c.shown));
        const std::optional<tk::Picture> picture = tk::LoadPicture(path);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(QSize(picture->width(), picture->height()), c.shown);
    }

    // A width given twice counts the first time, as the reader takes it: the fourth entry, 259
    // (no compression), becomes a width of 1.
    QByteArray twice = tiffFile({ { { 20, 10 }, teal } });
    twice[entry + 3 * 12] = 0;
    twice[entry + 3 * 12 + 1] = 1;
    const QString twicePath = write(QStringLiteral("twice.tif"), twice);
    EXPECT_EQ(tk::naturalSize(twicePath), std::optional(QSize(20, 10)));
    const std::optional<tk::Picture> first = tk::LoadPicture(twicePath);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QSize(first->width(), first->height()), QSize(20, 10));

    const QString upright
        = write(QStringLiteral("halves.tif"), savedBytes(halves(20, 10, teal, plum), "TIFF"));
    const std::optional<tk::Picture> halvesShown = tk::LoadPicture(upright);
    ASSERT_TRUE(halvesShown.has_value());
    EXPECT_TRUE(near(halvesShown->image().pixel(2, 5), teal));
    EXPECT_TRUE(near(halvesShown->image().pixel(17, 5), plum));
}

// The TIFF of an EXIF block that gives `orientation`.
QByteArray exifTiff(int orientation)
{
    QByteArray exif("II*\0", 4);
    appendU32(exif, 8);
    appendU16(exif, 1);
    appendU16(exif, 274);
    appendU16(exif, 3);
    appendU32(exif, 1);
    appendU32(exif, orientation);
    appendU32(exif, 0);
    return exif;
}

// A still lossy WebP of `picture` in an extended file with an EXIF chunk of `orientation` after
// its picture, written with or without a JPEG segment's signature.
QByteArray webpWithExif(const QImage& picture, int orientation, bool signature)
{
    const QByteArray exif
        = (signature ? QByteArray("Exif\0\0", 6) : QByteArray()) + exifTiff(orientation);
    QByteArray body("WEBPVP8X", 8);
    appendU32(body, 10);
    appendU32(body, 0x08);
    for (const int side : { picture.width() - 1, picture.height() - 1 }) {
        appendU16(body, side);
        body += char(side >> 16);
    }
    body += savedBytes(picture, "WEBP").mid(12);
    body += "EXIF";
    appendU32(body, exif.size());
    body += exif;
    QByteArray file("RIFF", 4);
    appendU32(file, body.size());
    return file + body;
}

// A PNG of `picture` with an eXIf chunk of `orientation` after its header, or after its picture
// data, where browsers no longer look for it.
QByteArray pngWithExif(const QImage& picture, int orientation, bool afterData = false)
{
    const QByteArray png = savedBytes(picture, "PNG");
    QByteArray chunk;
    const QByteArray exif = exifTiff(orientation);
    appendU32(chunk, exif.size(), true);
    appendU32(chunk, testing_support::pngCrc("eXIf" + exif), true);
    chunk.insert(4, "eXIf" + exif);
    const qsizetype at = afterData ? png.size() - 12 : 33; // before IEND, or after IHDR
    return png.left(at) + chunk + png.mid(at);
}

// Orientation 6 turns the stored picture a quarter clockwise: its left half comes out on top.
TEST_F(ContainerFormats, AWebpOrPngIsTurnedAsItsExifSays)
{
    const QImage stored = halves(40, 20, teal, plum);
    struct TurnCase
    {
        const char* name;
        QByteArray bytes;
        QSize shown;
    };
    const TurnCase cases[] = {
        { "WebP, EXIF as WebP writes it", webpWithExif(stored, 6, false), { 20, 40 } },
        { "WebP, EXIF with a JPEG segment's signature", webpWithExif(stored, 6, true), { 20, 40 } },
        { "WebP upright", webpWithExif(stored, 1, false), { 40, 20 } },
        { "WebP, an orientation out of range", webpWithExif(stored, 9, false), { 40, 20 } },
        { "PNG", pngWithExif(stored, 6), { 20, 40 } },
        { "PNG, EXIF after the picture data", pngWithExif(stored, 6, true), { 40, 20 } },
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path
            = write(c.bytes.startsWith("RIFF") ? QStringLiteral("t.webp") : QStringLiteral("t.png"),
                c.bytes);
        EXPECT_EQ(tk::naturalSize(path), std::optional(c.shown));
        const bool turned = c.shown.height() > c.shown.width();
        for (const QSize target : { QSize(), c.shown / 2 }) {
            const std::optional<tk::Picture> picture = tk::LoadPicture(path, target);
            ASSERT_TRUE(picture.has_value());
            const QImage& image = picture->image();
            EXPECT_EQ(image.size(), target.isValid() ? target : c.shown);
            const QPoint first
                = turned ? QPoint(image.width() / 2, 2) : QPoint(2, image.height() / 2);
            const QPoint second = turned ? QPoint(image.width() / 2, image.height() - 3)
                                         : QPoint(image.width() - 3, image.height() / 2);
            EXPECT_TRUE(near(image.pixel(first), teal, 8)) << "target " << target.width();
            EXPECT_TRUE(near(image.pixel(second), plum, 8)) << "target " << target.width();
        }
    }
}

// A still WebP is decoded straight to a small target by libwebp: a lossy one never whole.
TEST_F(ContainerFormats, AStillWebpIsScaledAsItIsDecoded)
{
    const QImage photo = halves(2000, 1500, teal, plum);
    QBuffer lossless;
    lossless.open(QIODevice::WriteOnly);
    photo.save(&lossless, "WEBP", 100);
    const std::pair<const char*, QByteArray> cases[] = {
        { "lossy", savedBytes(photo, "WEBP") },
        { "lossless", lossless.data() },
    };
    const QSize thumb(120, 90);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::optional<tk::RasterCost> whole = tk::rasterCost(tk::headerReader(bytes), {});
        const std::optional<tk::RasterCost> small = tk::rasterCost(tk::headerReader(bytes), thumb);
        ASSERT_TRUE(whole && small);
        EXPECT_EQ(whole->pixels, 2000 * 1500);
        if (std::string(name) == "lossy")
            EXPECT_LT(small->bytes * 20, whole->bytes);
        else
            EXPECT_GE(small->bytes, qint64(2000) * 1500 * 4) << "decoded whole inside libwebp";
        const std::optional<tk::Picture> picture
            = tk::LoadPicture(write(QLatin1String(name) + QLatin1String(".webp"), bytes), thumb);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(QSize(picture->width(), picture->height()), thumb);
        EXPECT_TRUE(near(picture->image().pixel(20, 45), teal, 6));
        EXPECT_TRUE(near(picture->image().pixel(100, 45), plum, 6));
    }
}

// Headers that promise far more than the limit are refused before anything is decoded, and
// files cut short give nothing rather than undefined rows.
TEST_F(ContainerFormats, HostileHeadersAndCutFilesGiveNothing)
{
    QByteArray hugePng = savedBytes(filled(16, 16, teal), "PNG");
    for (const int at : { 16, 20 }) { // IHDR width and height: 100,000
        hugePng[at] = 0;
        hugePng[at + 1] = char(0x01);
        hugePng[at + 2] = char(0x86);
        hugePng[at + 3] = char(0xa0);
    }
    QByteArray hugeWebp = savedBytes(filled(16, 16, teal), "WEBP");
    QByteArray vp8x("VP8X\x0a\0\0\0\0\0\0\0", 12);
    for (int i = 0; i < 2; ++i) { // canvas 100,000 x 100,000, stored less one
        vp8x.append(char(0x9f)).append(char(0x86)).append(char(0x01));
    }
    hugeWebp = hugeWebp.left(12) + vp8x + hugeWebp.mid(12);
    QByteArray riffSize;
    appendU32(riffSize, hugeWebp.size() - 8);
    hugeWebp.replace(4, 4, riffSize);
    QByteArray hugeTiff = tiffFile({ { { 16, 16 }, teal } });
    QByteArray side;
    appendU32(side, 100000);
    hugeTiff.replace(18, 4, side); // the first two entries: width and length
    hugeTiff.replace(30, 4, side);
    const QByteArray photoPng = savedBytes(halves(300, 200, teal, plum), "PNG");
    const QByteArray photoWebp = savedBytes(halves(300, 200, teal, plum), "WEBP");
    const QByteArray photoTiff = savedBytes(halves(300, 200, teal, plum), "TIFF");
    const std::pair<const char*, QByteArray> cases[] = {
        { "huge.png", hugePng },
        { "huge.webp", hugeWebp },
        { "huge.tif", hugeTiff },
        { "cut.png", photoPng.left(photoPng.size() / 2) },
        { "cut.webp", photoWebp.left(photoWebp.size() / 2) },
        { "cut.tif", photoTiff.left(photoTiff.size() / 2) },
        { "header-only.png", photoPng.left(33) },
        { "riff-only.webp", photoWebp.left(20) },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = write(QLatin1String(name), bytes);
        EXPECT_FALSE(tk::LoadPicture(path).has_value());
        EXPECT_FALSE(tk::LoadPicture(path, QSize(60, 40)).has_value());
    }
    for (const auto& [name, bytes] : { cases[0], cases[1], cases[2] }) {
        SCOPED_TRACE(name);
        const std::optional<tk::RasterCost> cost = tk::rasterCost(tk::headerReader(bytes), {});
        ASSERT_TRUE(cost.has_value());
        EXPECT_EQ(cost->pixels, qint64(100000) * 100000);
    }
}

} // namespace
