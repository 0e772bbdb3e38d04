#include "support/emf_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using support::EmfWriter;

/// An EMF+ picture of 200 pixels that draws, as an image object, an EMF of a red square into
/// the rectangle `dest`.
QByteArray nestedPicture(const QRectF& dest)
{
    EmfWriter inner(20);
    inner.pen(5, 0, 0);
    inner.brush(0x0000FF);
    inner.rectangle(0, 0, 20, 20);
    const QByteArray picture = inner.finish();
    // Image object 0: a metafile of the EMF type.
    const QByteArray image = EmfWriter::words({ 0xDBC01002, 2, 3, picture.size() }) + picture;
    const QByteArray draw = EmfWriter::words({ 0, 2 }) + EmfWriter::floats({ 0, 0, 20, 20 })
        + EmfWriter::floats(
            { float(dest.x()), float(dest.y()), float(dest.width()), float(dest.height()) });
    EmfWriter w(200);
    w.plusComment(EmfWriter::plusRecord(0x4001, 0, EmfWriter::words({ 0xDBC01002, 0, 96, 96 }))
        + EmfWriter::plusRecord(0x4008, 0x0500, image) + EmfWriter::plusRecord(0x401A, 0, draw)
        + EmfWriter::plusRecord(0x4002, 0, {}));
    return w.finish();
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

} // namespace

// A picture inside an EMF+ picture is drawn into its rectangle; one whose rectangle reaches
// beyond any number of pixels, or is no number at all, is drawn within the pixels a nested
// picture may have, and the rest of the picture still draws.
TEST(MetafileNestedPicture, DrawsIntoItsRectangleWhateverItsSize)
{
    const auto inside = tk::metafile::render(nestedPicture(QRectF(50, 50, 100, 100)));
    ASSERT_TRUE(inside);
    EXPECT_TRUE(isRed(inside->pixel(100, 100)));
    EXPECT_FALSE(isRed(inside->pixel(20, 20)));
    const float huge = 1.5e25f, none = std::numeric_limits<float>::quiet_NaN();
    for (const QRectF& dest : { QRectF(0, 0, huge, 10), QRectF(0, 0, 10, -huge),
             QRectF(0, 0, none, none), QRectF(0, 0, HUGE_VALF, 10) }) {
        SCOPED_TRACE(testing::Message() << dest.width() << " x " << dest.height());
        const auto drawn = tk::metafile::renderCounted(nestedPicture(dest));
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->image.size(), QSize(200, 200));
        EXPECT_LE(drawn->work, tk::metafile::workBudget(drawn->image.size()));
    }
}
