#include "support/wmf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// The share of the text's columns that are nearly black in its blackest row.
double blackShareOfBlackestRow(const QImage& image)
{
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    double best = 0;
    for (int y = 0; y < image.height() && right >= left; ++y) {
        int black = 0;
        for (int x = left; x <= right; ++x)
            black += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
        best = std::max(best, double(black) / (right - left + 1));
    }
    return best;
}

} // namespace

// Text keeps its horizontal strokes on whole pixel rows, as the screen's font renderer draws
// them: the bars of a row of capital T stay one black row at every font size, also where the
// font's cap height falls between two rows, instead of smearing into two grey ones.
TEST(MetafileTextRows, HorizontalStrokesFallOnWholePixelRows)
{
    for (const int height : { 10, 12, 13, 15, 16 }) {
        SCOPED_TRACE(testing::Message() << height << " px");
        support::WmfWriter w(120);
        w.font(height, "DejaVu Sans");
        w.textOut(QPoint(10, 5), "TTTTTTTT");
        const std::optional<QImage> image = tk::metafile::render(w.finish());
        ASSERT_TRUE(image);
        EXPECT_GT(blackShareOfBlackestRow(*image), 0.9);
    }
}
