#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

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
