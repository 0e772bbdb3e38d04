#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int side = 400;
constexpr int lineY = 200;

/// An EMF of one black horizontal line across the middle, drawn with a plain pen or, when
/// `extended`, with an extended one.
QByteArray lineEmf(quint32 style, int width, bool extended)
{
    support::EmfWriter w(side);
    if (extended)
        w.extPen(style, width, 0);
    else
        w.pen(style, width, 0);
    w.line(QPoint(20, lineY), QPoint(side - 20, lineY));
    return w.finish();
}

/// How many pixels along the middle of the line are much lighter than its darkest: the gaps
/// between dashes and dots.
int gapPixels(const QImage& image)
{
    int darkest = 255;
    for (int x = 60; x < side - 60; ++x)
        darkest = std::min(darkest, qRed(image.pixel(x, lineY)));
    int gaps = 0;
    for (int x = 60; x < side - 60; ++x)
        gaps += qRed(image.pixel(x, lineY)) > darkest + 60;
    return gaps;
}

} // namespace

// A pen's dashes and dots are drawn as GDI draws them: a cosmetic pen shows its style only while
// it is at most one device unit wide, and a wider one draws solid; a geometric pen keeps its
// dashes at any width, scaled to it.
TEST(MetafilePenStyle, DashesShowOnThinAndGeometricPensOnly)
{
    constexpr quint32 solid = 0, dash = 1, dot = 2, dashDot = 3, dashDotDot = 4,
                      geometric = 0x10000, flatCap = 0x200;
    struct Case
    {
        const char* name;
        quint32 style;
        int width;
        bool extended;
        bool dashed;
    };
    const Case cases[] = {
        { "solid, 1", solid, 1, false, false },
        { "solid, 6", solid, 6, false, false },
        { "dash, 0", dash, 0, false, true },
        { "dash, 1", dash, 1, false, true },
        { "dash, 2", dash, 2, false, false },
        { "dash, 6", dash, 6, false, false },
        { "dot, 1", dot, 1, false, true },
        { "dot, 6", dot, 6, false, false },
        { "dash-dot, 1", dashDot, 1, false, true },
        { "dash-dot, 6", dashDot, 6, false, false },
        { "dash-dot-dot, 1", dashDotDot, 1, false, true },
        { "dash-dot-dot, 6", dashDotDot, 6, false, false },
        { "cosmetic extended dash", dash, 1, true, true },
        { "geometric dash, 6", geometric | dash | flatCap, 6, true, true },
        { "geometric dot, 6", geometric | dot | flatCap, 6, true, true },
        { "geometric solid, 6", geometric | solid | flatCap, 6, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = tk::metafile::render(lineEmf(c.style, c.width, c.extended));
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->size(), QSize(side, side));
        const QRgb middle = image->pixel(side / 2 + 1, lineY);
        if (c.dashed) {
            EXPECT_GT(gapPixels(*image), 20);
        } else {
            EXPECT_EQ(gapPixels(*image), 0);
            EXPECT_LT(qRed(middle), 100);
        }
    }
}

// A geometric pen's dashes grow with its width.
TEST(MetafilePenStyle, GeometricDashesScaleWithTheWidth)
{
    auto firstGapAt = [](int width) {
        const auto image = tk::metafile::render(lineEmf(0x10000 | 1 | 0x200, width, true));
        int x = 20;
        while (x < side - 20 && qRed(image->pixel(x, lineY)) < 200)
            ++x;
        return x - 20;
    };
    EXPECT_GT(firstGapAt(8), 2 * firstGapAt(2));
}
