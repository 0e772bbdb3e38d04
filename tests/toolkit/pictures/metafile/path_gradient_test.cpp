#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

using support::EmfWriter;

// An EMF+ fill with a path gradient brush runs from the centre colour at the centre point out to
// the surrounding colour at the boundary, instead of filling with the centre colour alone.
TEST(MetafilePathGradient, RunsFromTheCentreColourToTheBoundary)
{
    constexpr int side = 200;
    EmfWriter w(side);
    const QByteArray header
        = EmfWriter::plusRecord(0x4001, 0, EmfWriter::words({ 0xDBC01002, 0, 96, 96 }));
    // Brush 0: red at the centre, blue round a square boundary.
    const QByteArray brush = EmfWriter::plusRecord(0x4008, 0x0100,
        EmfWriter::words({ 0xDBC01002, 3, 0, 0, 0xFFFF0000 }) + EmfWriter::floats({ 100, 100 })
            + EmfWriter::words({ 1, 0xFF0000FF, 4 })
            + EmfWriter::floats({ 0, 0, 200, 0, 200, 200, 0, 200 }));
    const QByteArray fill = EmfWriter::plusRecord(
        0x400A, 0, EmfWriter::words({ 0, 1 }) + EmfWriter::floats({ 0, 0, 200, 200 }));
    w.plusComment(header + brush + fill + EmfWriter::plusRecord(0x4002, 0, {}));
    const auto image = tk::metafile::render(w.finish());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), QSize(side, side));
    const QRgb centre = image->pixel(100, 100), between = image->pixel(50, 100),
               edge = image->pixel(100, 1);
    EXPECT_GT(qRed(centre), 220);
    EXPECT_LT(qBlue(centre), 40);
    EXPECT_GT(qRed(between), 60);
    EXPECT_GT(qBlue(between), 60);
    EXPECT_GT(qBlue(edge), 220);
    EXPECT_LT(qRed(edge), 40);
}
