#include "support/hostile_metafiles.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// How many pixels of `image` are inked, far from the white of the page.
qsizetype inkedPixels(const QImage& image)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            count += std::min({ qRed(c), qGreen(c), qBlue(c) }) < 160;
        }
    }
    return count;
}

} // namespace

// Pictures whose drawing the painter would take seconds or minutes over (stars of up to 65,000
// points crossing themselves, wide and dashed lines of them, a star as the clip, fills and wide
// lines reaching millions of pixels beyond the picture, in a few hundred bytes) draw within the
// work budget of their size, keep the square drawn before the costly record, draw the costly
// record too, and come out the same on every run.
TEST(MetafileWorkBound, CostlyPicturesDrawWithinTheBudgetTheSameWayEveryTime)
{
    for (const auto& file : support::hostileMetafiles()) {
        for (const QSize size : { QSize(), QSize(160, 120) }) {
            SCOPED_TRACE(file.name.toStdString() + (size.isEmpty() ? " natural" : " thumbnail"));
            const auto first = tk::metafile::renderCounted(file.bytes, size);
            ASSERT_TRUE(first.has_value());
            const QImage& image = first->image;
            if (!size.isEmpty()) {
                EXPECT_EQ(image.size(), size);
            }
            EXPECT_GT(first->work, 0);
            EXPECT_LE(first->work, tk::metafile::workBudget(image.size()));
            const QRgb corner = image.pixel(1, 1);
            EXPECT_GT(qRed(corner), 200);
            EXPECT_LT(qBlue(corner), 60);
            EXPECT_GT(inkedPixels(image), qsizetype(image.width()) * image.height() / 20);
            const auto second = tk::metafile::renderCounted(file.bytes, size);
            ASSERT_TRUE(second.has_value());
            EXPECT_EQ(second->work, first->work);
            EXPECT_TRUE(second->image == image);
        }
    }
}

// The budget of a picture grows with its size up to a whole one; a thumbnail's is smaller.
TEST(MetafileWorkBound, ThumbnailsGetASmallerBudget)
{
    const qint64 thumbnail = tk::metafile::workBudget(QSize(160, 120));
    const qint64 natural = tk::metafile::workBudget(QSize(800, 800));
    EXPECT_GT(thumbnail, 0);
    EXPECT_LT(thumbnail, natural);
    EXPECT_EQ(tk::metafile::workBudget(QSize(2000, 2000)), natural);
}
