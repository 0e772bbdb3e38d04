/*
 * Checks the matrix-shaper conversion to sRGB against two references: Little CMS for straight
 * pixels, and the same converter run on straight alpha for premultiplied ones. The first two tests
 * build a grid of colours, convert copies of it in place through an ICC profile that QColorSpace
 * writes, and measure how far the channels lie apart. The last test feeds in profiles that the
 * matrix shaper has to decline.
 */
#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/colour/matrix_shaper.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Every 15th level of each channel, one colour a pixel, with the given alpha.
QImage colourGrid(QImage::Format format, int alpha)
{
    // Red is x / 18, green x % 18 and blue y, each 0 to 17, so the levels run from 0 to 17 * 15 =
    // 255 and both ends are covered. Pixel (20, 2) gets red 15, green 30 and blue 30.
    QImage image(18 * 18, 18, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x / 18 * 15, x % 18 * 15, y * 15, alpha));
    return image;
}

// The worst single channel decides, alpha included, so one bad pixel can't hide in an average.
// Both images need the same size, as only a's bounds are used.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest
                = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

struct ProfileCase
{
    const char* name;
    QColorSpace space;
};

QList<quint16> curveTable()
{
    QList<quint16> table;
    // A square curve sampled at 64 points, with i / 63. reaching exactly 1 at the end: entry 21 is
    // 65535 / 9, cut to 7281, and entry 63 is 65535.
    for (int i = 0; i < 64; ++i)
        table.append(quint16(65535 * (i / 63.) * (i / 63.)));
    return table;
}

const ProfileCase profiles[] = {
    { "Adobe RGB", QColorSpace(QColorSpace::AdobeRgb) },
    { "Display P3", QColorSpace(QColorSpace::DisplayP3) },
    { "ProPhoto RGB", QColorSpace(QColorSpace::ProPhotoRgb) },
    { "Adobe primaries at gamma 1.8", QColorSpace(QColorSpace::Primaries::AdobeRgb, 1.8F) },
    { "P3 primaries with a table curve",
        QColorSpace(QColorSpace::Primaries::DciP3D65, curveTable()) },
};

TEST(MatrixShaper, GivesWhatLittleCmsGivesForEveryColour)
{
    for (const ProfileCase& p : profiles) {
        SCOPED_TRACE(p.name);
        const QByteArray icc = p.space.iccProfile();
        ASSERT_TRUE(tk::MatrixShaper::fromProfile(icc)) << "a matrix-shaper profile";
        for (const QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32 }) {
            // With alpha at 90, a conversion that made the pixels opaque would show as a
            // difference of 165.
            const QImage grid = colourGrid(format, format == QImage::Format_RGB32 ? 255 : 90);
            QImage tables = grid, lcms = grid;
            tk::convertToSrgb(tables, icc);
            tk::convertWithLittleCms(lcms, icc);
            // Had both conversions left the picture alone, the comparison below would pass without
            // testing anything.
            EXPECT_NE(largestDifference(grid, lcms), 0) << "the profile changes colours";
            EXPECT_LE(largestDifference(tables, lcms), 1) << "format " << int(format);
        }
    }
}

// Premultiplied samples keep less of a colour the more transparent it is, and near black sRGB's
// curve makes one level of that many: on average the colours come out within a level of the
// conversion without alpha. Converting the samples as they are through ProPhoto's curve would
// take a half-transparent white 18 levels out.
TEST(MatrixShaper, ConvertsAPremultipliedPictureByItsColoursWithoutAlpha)
{
    const QByteArray icc = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile();
    for (const int alpha : { 0, 1, 128, 254, 255 }) {
        SCOPED_TRACE(std::to_string(alpha));
        QImage straight = colourGrid(QImage::Format_ARGB32, alpha);
        QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        tk::convertToSrgb(straight, icc);
        tk::convertToSrgb(premultiplied, icc);
        // Premultiplying comes after the conversion here, so the expected samples carry the same
        // 8-bit rounding as the tested ones.
        const QImage expected = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto* want = reinterpret_cast<const QRgb*>(expected.constBits());
        const auto* shown = reinterpret_cast<const QRgb*>(premultiplied.constBits());
        // Rows of 32-bit pixels have no padding, so one index can run through the whole image.
        const qsizetype pixels = qsizetype(expected.width()) * expected.height();
        qint64 levels = 0;
        for (qsizetype i = 0; i < pixels; ++i) {
            levels += std::abs(qRed(shown[i]) - qRed(want[i]))
                + std::abs(qGreen(shown[i]) - qGreen(want[i]))
                + std::abs(qBlue(shown[i]) - qBlue(want[i]));
            EXPECT_EQ(qAlpha(shown[i]), alpha);
        }
        EXPECT_LE(double(levels) / double(pixels * 3), 1.0);
    }
}

TEST(MatrixShaper, LeavesProfilesOfOtherKindsToTheGeneralTransforms)
{
    QByteArray cmyk = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    // Bytes 16 to 19 of an ICC header name the colour space. Swapping four bytes for four keeps
    // every offset valid and leaves the matrix and curves in place, so only the header tells this
    // profile apart.
    cmyk.replace(16, 4, "CMYK");
    const std::pair<const char*, QByteArray> cases[] = {
        { "a CMYK profile", cmyk },
        { "noise", QByteArray(700, '\x5a') },
        { "nothing", QByteArray() },
    };
    for (const auto& [name, icc] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tk::MatrixShaper::fromProfile(icc));
    }
}

} // namespace
