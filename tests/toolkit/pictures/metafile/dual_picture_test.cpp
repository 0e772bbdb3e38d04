#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

namespace {

using support::EmfWriter;

constexpr int side = 200;

/// A dual picture: its EMF+ records fill a square with half-transparent red, and its EMF
/// records, for readers without EMF+, fill it with opaque red inside a black outline. `extra`
/// goes among the EMF+ records.
QByteArray dualEmf(const QByteArray& extra)
{
    EmfWriter w(side);
    const QByteArray header = EmfWriter::plusRecord(
        0x4001, 0x0001, EmfWriter::words({ 0xDBC01002, 0, 96, 96 })); // dual
    const QByteArray fill = EmfWriter::plusRecord(0x400A, 0x8000,
        EmfWriter::words({ 0x80FF0000, 1 })
            + EmfWriter::floats({ 50, 50, 100, 100 })); // ARGB colour
    w.plusComment(header + extra + fill);
    w.pen(0, 3, 0);
    w.brush(0x0000FF);
    w.rectangle(50, 50, 150, 150);
    w.plusComment(EmfWriter::plusRecord(0x4002, 0, {})); // end of file
    return w.finish();
}

} // namespace

// A dual picture is drawn from its EMF+ records when the player draws every one of them as its
// producer meant (the transparency that the EMF records cannot carry shows), and from its EMF
// records when any EMF+ record is beyond it.
TEST(MetafileDualPicture, PlaysTheEmfPlusRecordsOnlyWhenItUnderstandsThemAll)
{
    const QByteArray pathGradientBrush = EmfWriter::plusRecord(
        0x4008, 0x0100 | 1, EmfWriter::words({ 0xDBC01002, 3, 0, 0xFF00FF00, 0, 0, 0 }));
    const QByteArray solidBrush = EmfWriter::plusRecord(
        0x4008, 0x0100 | 1, EmfWriter::words({ 0xDBC01002, 0, 0xFF00FF00 }));
    struct Case
    {
        const char* name;
        QByteArray extra;
        bool plus;
    };
    const Case cases[] = {
        { "every record understood", {}, true },
        { "a solid brush object", solidBrush, true },
        { "a rendering hint", EmfWriter::plusRecord(0x401E, 0x0001, {}), true },
        { "a path gradient brush", pathGradientBrush, false },
        { "a record the player does not draw",
            EmfWriter::plusRecord(0x4037, 0, EmfWriter::words({ 0 })), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = tk::metafile::render(dualEmf(c.extra));
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->size(), QSize(side, side));
        const QRgb inside = image->pixel(100, 100), edge = image->pixel(50, 100);
        EXPECT_GT(qRed(inside), 240);
        if (c.plus) {
            EXPECT_NEAR(qGreen(inside), 127, 8);
            EXPECT_GT(qGreen(edge), 100); // no outline
        } else {
            EXPECT_LT(qGreen(inside), 10);
            EXPECT_LT(qRed(edge), 100); // the black outline
        }
    }
}
