// Pictures whose files end before their last row, or skip pixels: whatever the file does not
// hold is black, never what the memory held before.
#include "support/byte_writer.h"
#include "toolkit/pictures/picture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <vector>

namespace {

using testing_support::appendU16;
using testing_support::appendU32;

constexpr QRgb black = 0xff000000;
constexpr QRgb shown = 0xff3080c0;

// While it lives, memory the allocator hands out holds a pattern of its own (glibc's
// M_PERTURB), so that a pixel nobody wrote cannot pass for black by chance.
struct PatternedMemory
{
    PatternedMemory() { mallopt(M_PERTURB, 0x55); }
    ~PatternedMemory() { mallopt(M_PERTURB, 0); }
    PatternedMemory(const PatternedMemory&) = delete;
    PatternedMemory& operator=(const PatternedMemory&) = delete;
};

struct Bmp
{
    int width = 0;
    int height = 0; // negative for rows stored top down
    int bits = 24;
    int compression = 0;
    bool alphaMask = false; // a version 4 header with colour masks, alpha among them
    std::vector<QRgb> palette;
    QByteArray pixels; // what the file holds of them
    int claimedPixelBytes = 0;
};

QByteArray bmpFile(const Bmp& b)
{
    const int headerBytes = b.alphaMask ? 108 : 40;
    const int offset = 14 + headerBytes + int(b.palette.size()) * 4;
    QByteArray out("BM");
    appendU32(out, offset + b.claimedPixelBytes);
    appendU32(out, 0);
    appendU32(out, offset);
    appendU32(out, headerBytes);
    appendU32(out, b.width);
    appendU32(out, b.height);
    appendU16(out, 1);
    appendU16(out, b.bits);
    appendU32(out, b.compression);
    appendU32(out, b.claimedPixelBytes);
    appendU32(out, 2835);
    appendU32(out, 2835);
    appendU32(out, qint64(b.palette.size()));
    appendU32(out, 0);
    if (b.alphaMask) {
        for (qint64 mask :
            std::initializer_list<qint64> { 0x00ff0000, 0x0000ff00, 0xff, 0xff000000, 0x73524742 })
            appendU32(out, mask);
        out.append(48, '\0'); // end points and gammas
    }
    for (QRgb c : b.palette)
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    return out + b.pixels;
}

int strideOf(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// An uncompressed BMP of `rows` rows whose file holds only the first `held` of them (the bottom
// ones for a BMP stored bottom up), each pixel `shown`: palette index 1 where there is a palette,
// whose index 0 is a red that no missing row may take.
Bmp cutBmp(int bits, int width, int rows, int held, bool topDown)
{
    Bmp b;
    b.width = width;
    b.height = topDown ? -rows : rows;
    b.bits = bits;
    QByteArray row(strideOf(width, bits), '\0');
    if (bits <= 8) {
        b.palette = { qRgb(255, 0, 0), shown };
        const char one = bits == 1 ? char(0xff) : bits == 4 ? char(0x11) : char(1);
        row.fill(one);
    } else {
        const int bytes = bits / 8;
        for (int x = 0; x < width; ++x)
            row.replace(x * bytes, bytes, QByteArray("\xc0\x80\x30\xff", bytes));
    }
    b.claimedPixelBytes = int(row.size()) * rows;
    for (int y = 0; y < held; ++y)
        b.pixels += row;
    return b;
}

Bmp withAlphaMask(Bmp b)
{
    b.alphaMask = true;
    b.compression = 3;
    return b;
}

// An 8-bit run-length BMP whose runs fill the bottom `held` rows and then end the picture.
Bmp endedRleBmp(int width, int rows, int held)
{
    Bmp b;
    b.width = width;
    b.height = rows;
    b.bits = 8;
    b.compression = 1;
    b.palette = { qRgb(255, 0, 0), shown };
    for (int y = 0; y < held; ++y)
        b.pixels.append(char(width)).append(char(1)).append('\0').append('\0');
    b.pixels.append('\0').append(char(1));
    b.claimedPixelBytes = int(b.pixels.size());
    return b;
}

struct Case
{
    const char* what;
    Bmp bmp;
    int heldFromRow; // the picture's rows from this one to heldToRow are in the file
    int heldToRow;
};

TEST(CutPicture, RowsTheFileDoesNotHoldAreBlack)
{
    constexpr int w = 40, h = 30, held = 10;
    const Case cases[] = {
        { "24 bits, bottom up", cutBmp(24, w, h, held, false), h - held, h },
        { "24 bits, top down", cutBmp(24, w, h, held, true), 0, held },
        { "8 bits", cutBmp(8, w, h, held, false), h - held, h },
        { "4 bits", cutBmp(4, w, h, held, false), h - held, h },
        { "1 bit", cutBmp(1, w, h, held, false), h - held, h },
        { "8 bits, top down", cutBmp(8, w, h, held, true), 0, held },
        { "run-length, ended early", endedRleBmp(w, h, held), h - held, h },
        { "32 bits with an alpha mask", withAlphaMask(cutBmp(32, w, h, held, false)), h - held, h },
        { "32 bits", cutBmp(32, w, h, held, false), h - held, h },
        { "no row at all", cutBmp(24, w, h, 0, false), h, h },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = bmpFile(c.bmp);
        std::optional<tk::Picture> picture;
        {
            const PatternedMemory patterned;
            picture = tk::decodePicture(QStringLiteral("cut.bmp"), bytes, QSize());
        }
        if (!picture) {
            ADD_FAILURE() << "not read";
            continue;
        }
        const QImage image = picture->image().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(w, h));
        for (int y = 0; y < h; ++y) {
            const bool inFile = y >= c.heldFromRow && y < c.heldToRow;
            const QRgb expected = inFile ? shown : black;
            int wrong = 0;
            for (int x = 0; x < w; ++x)
                wrong += image.pixel(x, y) != expected;
            EXPECT_EQ(wrong, 0) << "row " << y << " first pixel " << std::hex << image.pixel(0, y);
        }
    }
}

// A pixel whose index lies past the file's palette is black, at the picture's own size and
// scaled to a thumbnail's, never a colour read from past the palette.
TEST(CutPicture, IndicesPastThePaletteAreBlack)
{
    for (const int bits : { 8, 4 }) {
        Bmp b = cutBmp(bits, 40, 30, 30, false);
        b.pixels.fill(bits == 8 ? char(7) : char(0x77));
        for (const QSize size : { QSize(), QSize(121, 105) }) {
            SCOPED_TRACE(
                testing::Message() << bits << " bits at " << size.width() << "x" << size.height());
            std::optional<tk::Picture> picture;
            {
                const PatternedMemory patterned;
                picture = tk::decodePicture(QStringLiteral("index.bmp"), bmpFile(b), size);
            }
            ASSERT_TRUE(picture);
            const QImage image = picture->image().convertToFormat(QImage::Format_ARGB32);
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    wrong += image.pixel(x, y) != black;
            }
            EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << image.pixel(0, 0);
        }
    }
}

// A width below zero is no picture: read as an unsigned number it would make the padded copy
// of a cut file tens of gigabytes long.
TEST(CutPicture, ANegativeWidthIsRefusedWithoutPadding)
{
    for (const int bits : { 1, 8, 24 }) {
        SCOPED_TRACE(bits);
        Bmp b = cutBmp(bits, 127, 64, 2, false);
        b.width = -127;
        EXPECT_FALSE(tk::decodePicture(QStringLiteral("cut.bmp"), bmpFile(b), QSize()));
    }
}

// A header whose rows would be larger than any picture the program shows, though its sides pass
// for one: nothing is padded for rows that cannot be, and nothing is read.
TEST(CutPicture, RowsBeyondTheLargestPictureAreNotPadded)
{
    for (const int height : { 1, 3 }) {
        Bmp b = cutBmp(24, 4, height, 0, false);
        b.width = 0x7fffffff;
        b.claimedPixelBytes = 0;
        EXPECT_FALSE(tk::decodePicture(QStringLiteral("wide.bmp"), bmpFile(b), QSize()));
    }
}

} // namespace
