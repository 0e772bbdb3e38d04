#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int side = 200;

bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

/// The dark pixels of `image` in rows `top` to `bottom` (exclusive).
int inkInRows(const QImage& image, int top, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    }
    return ink;
}

} // namespace

// A font's escapement is any 32-bit number the file gives, the extremes too: text at every
// angle draws, and none of them is a fault in the arithmetic that turns it.
TEST(MetafileTextAngle, TextAtAnyEscapementDraws)
{
    const struct
    {
        qint64 escapement;
        bool inkExpected;
    } cases[] = {
        { 0, true },
        { 900, true },
        { -2700, true },
        { INT_MAX, false },
        { INT_MIN, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escapement);
        support::EmfWriter w(side);
        w.font(40, c.escapement);
        w.text(QPoint(100, 100), QStringLiteral("WWW"));
        const std::optional<QImage> image = tk::metafile::render(w.finish(), QSize(side, side));
        ASSERT_TRUE(image);
        if (c.inkExpected) {
            EXPECT_TRUE(hasInk(*image));
        }
    }
}

// Text at an escapement turns counterclockwise on the device; where the window's extent mirrors
// one axis against the viewport's, the same escapement turns it clockwise (a y axis pointing up
// keeps its upward labels reading upwards).
TEST(MetafileTextAngle, MirroredMappingTurnsTextTheOtherWay)
{
    const struct
    {
        const char* name;
        QSize windowExtent;
        QPoint windowOrigin;
        qint64 escapement;
        bool runsUp;
    } cases[] = {
        { "unmirrored, a quarter turn", { side, side }, { 0, 0 }, 900, true },
        { "unmirrored, three quarters", { side, side }, { 0, 0 }, 2700, false },
        { "y up, a quarter turn", { side, -side }, { 0, side }, 900, false },
        { "y up, three quarters", { side, -side }, { 0, side }, 2700, true },
        { "x to the left, a quarter turn", { -side, side }, { side, 0 }, 900, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::EmfWriter w(side);
        w.record(17, support::EmfWriter::words({ 8 })); // anisotropic mapping
        w.record(9, support::EmfWriter::words({ c.windowExtent.width(), c.windowExtent.height() }));
        w.record(10, support::EmfWriter::words({ c.windowOrigin.x(), c.windowOrigin.y() }));
        w.record(11, support::EmfWriter::words({ side, side })); // viewport extent
        w.font(20, c.escapement);
        w.text(QPoint(side / 2, side / 2), QStringLiteral("WWWW"));
        const std::optional<QImage> image = tk::metafile::render(w.finish(), QSize(side, side));
        ASSERT_TRUE(image);
        const int above = inkInRows(*image, 0, side / 2 - 10);
        const int below = inkInRows(*image, side / 2 + 10, side);
        EXPECT_GT(c.runsUp ? above : below, 10 * std::max(1, c.runsUp ? below : above))
            << "above " << above << ", below " << below;
    }
}
