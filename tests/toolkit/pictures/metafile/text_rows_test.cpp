#include "support/wmf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

/// The ink of each column, summed down the picture, at the columns where it peaks.
std::vector<int> columnPeaks(const QImage& image)
{
    std::vector<int> ink(image.width() + 2, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink[x + 1] += 255 - qGray(image.pixel(x, y));
    }
    const int top = *std::max_element(ink.begin(), ink.end());
    std::vector<int> peaks;
    for (size_t x = 1; x + 1 < ink.size(); ++x) {
        if (ink[x] > ink[x - 1] && ink[x] >= ink[x + 1] && ink[x] * 3 > top)
            peaks.push_back(ink[x]);
    }
    return peaks;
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

// Text the record gives no advances for is laid out in whole pixels, a glyph's advance rounded as
// the screen's fonts are: every letter of a run of one letter lands on the pixel grid alike, so
// each stem of a row of l takes the same ink, at sizes whose advances are fractions of a pixel.
TEST(MetafileTextRows, NaturalAdvancesAreWholePixels)
{
    for (const int height : { 11, 13, 14, 17 }) {
        SCOPED_TRACE(testing::Message() << height << " px");
        support::WmfWriter w(120);
        w.font(height, "DejaVu Sans");
        w.textOut(QPoint(10, 5), "llllllllll");
        const std::optional<QImage> image = tk::metafile::render(w.finish());
        ASSERT_TRUE(image);
        const std::vector<int> peaks = columnPeaks(*image);
        ASSERT_EQ(peaks.size(), 10U);
        const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
        EXPECT_LE(*high - *low, *high / 30);
    }
}

// Letters that join are laid out by the font as a whole word, not placed one by one: a word of
// five Arabic beh (in the Arabic code page) draws as one connected stroke, its dots aside, as
// wide as all its ink.
TEST(MetafileTextRows, JoiningScriptsKeepTheirJoinedForms)
{
    constexpr int arabicCharset = 178;
    support::WmfWriter w(120);
    w.font(24, "DejaVu Sans", arabicCharset);
    w.textOut(QPoint(10, 5), "\xC8\xC8\xC8\xC8\xC8");
    const std::optional<QImage> image = tk::metafile::render(w.finish());
    ASSERT_TRUE(image);
    const auto ink
        = [&](QPoint p) { return image->rect().contains(p) && qGray(image->pixel(p)) < 160; };
    QSet<QPoint> seen;
    int inkLeft = image->width(), inkRight = -1, widest = 0;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            if (!ink({ x, y }) || seen.contains({ x, y }))
                continue;
            // The extent of the stroke this pixel belongs to, by a flood over its neighbours.
            int left = x, right = x;
            std::vector<QPoint> todo { { x, y } };
            seen.insert({ x, y });
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                for (const QPoint d :
                    { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) }) {
                    if (ink(p + d) && !seen.contains(p + d)) {
                        seen.insert(p + d);
                        todo.push_back(p + d);
                    }
                }
            }
            inkLeft = std::min(inkLeft, left);
            inkRight = std::max(inkRight, right);
            widest = std::max(widest, right - left + 1);
        }
    }
    ASSERT_GT(inkRight, inkLeft);
    EXPECT_GE(widest, (inkRight - inkLeft + 1) * 9 / 10);
}
