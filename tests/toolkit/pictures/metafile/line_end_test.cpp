#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int side = 40;
constexpr int row = 20;

/// The ink in column `x` of the rows about `row`, 255 for each black pixel.
int columnInk(const QImage& image, int x)
{
    int ink = 0;
    for (int y = row - 3; y <= row + 3; ++y)
        ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

} // namespace

// A line a pixel wide ends where it ends, without caps, whatever end the pen asks for: a row of
// short segments with gaps as long, as charts draw dotted grids, stays dotted.
TEST(MetafileLineEnds, OnePixelLinesHaveNoCaps)
{
    const struct
    {
        const char* name;
        quint32 endCap;
    } cases[] = {
        { "round", 0x0000 },
        { "square", 0x0100 },
        { "flat", 0x0200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::EmfWriter w(side);
        w.pen(c.endCap, 0, 0x000000);
        for (int x = 4; x + 2 < side - 4; x += 4)
            w.line(QPoint(x, row), QPoint(x + 2, row));
        const std::optional<QImage> image = tk::metafile::render(w.finish(), QSize(side, side));
        ASSERT_TRUE(image);
        for (int x = 4; x + 2 < side - 4; x += 4) {
            const int drawn = std::min(columnInk(*image, x), columnInk(*image, x + 1));
            const int gap = std::max(columnInk(*image, x + 2), columnInk(*image, x + 3));
            ASSERT_GT(drawn, 128) << "segment at " << x;
            EXPECT_LT(gap * 10, drawn) << "gap after the segment at " << x;
        }
    }
}
