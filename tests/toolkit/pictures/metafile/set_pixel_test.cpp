#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int side = 200;

} // namespace

// A pixel a picture sets is one pixel of the device, in full colour, however large or small the
// logical units: not a faint speck where they are fine, nor a block where they are coarse.
TEST(MetafileSetPixel, SetsOneDevicePixelAtAnyUnitSize)
{
    const struct
    {
        const char* name;
        int windowExtent;
        QPoint logical;
    } cases[] = {
        { "a tenth of a pixel", 10 * side, { 1003, 497 } },
        { "one pixel", side, { 100, 50 } },
        { "twenty pixels", side / 20, { 5, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::EmfWriter w(side);
        w.record(17, support::EmfWriter::words({ 8 })); // anisotropic mapping
        w.record(9, support::EmfWriter::words({ c.windowExtent, c.windowExtent }));
        w.record(11, support::EmfWriter::words({ side, side })); // viewport extent
        w.record(15, support::EmfWriter::words({ c.logical.x(), c.logical.y(), 0x0000ff })); // red
        const std::optional<QImage> image = tk::metafile::render(w.finish(), QSize(side, side));
        ASSERT_TRUE(image);
        const double unit = double(side) / c.windowExtent;
        const QPoint expected(qRound(c.logical.x() * unit), qRound(c.logical.y() * unit));
        int marked = 0;
        QPoint at;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb p = image->pixel(x, y);
                if (qRed(p) != 255 || qGreen(p) != 255 || qBlue(p) != 255) {
                    ++marked;
                    at = QPoint(x, y);
                }
            }
        }
        ASSERT_EQ(marked, 1);
        EXPECT_LE((at - expected).manhattanLength(), 2) << at.x() << "," << at.y();
        const QRgb p = image->pixel(at);
        EXPECT_EQ(qRed(p), 255);
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_EQ(qBlue(p), 0);
    }
}
