#include "support/viewer_fixture.h"
#include "toolkit/pictures/fit_scale.h"
#include "toolkit/pictures/natural_size.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cmath>

using testing_support::ViewerTest;

namespace {

// These hold at any device pixel ratio; CI runs them at a ratio of 1 with the other tests and
// again with QT_SCALE_FACTOR=2, as on a HiDPI screen.
class DevicePixels : public ViewerTest
{
protected:
    viewer::SlideView& showing()
    {
        auto& v = makeShownView();
        v.cmdShow.SetFocus();
        return v;
    }
    // A board of one-pixel squares, black and white, with a red first row and column so that
    // a shift shows too.
    QString board(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y,
                    x == 0 || y == 0  ? qRgb(255, 0, 0)
                        : (x + y) % 2 ? qRgb(255, 255, 255)
                                      : qRgb(0, 0, 0));
        }
        QString path = folder() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    static int logical(int pixels, double ratio) { return int(std::ceil(pixels / ratio - 1e-6)); }
    // What the picture box shows, in device pixels.
    QImage onScreen()
    {
        return view().Picture2.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(DevicePixels, AtActualSizeAPicturePixelIsADevicePixelAndTheOverhangRuleMeasuresLogically)
{
    const QSize sizes[] = { { 1600, 1100 }, { 1506, 1026 }, { 1507, 1027 }, { 300, 200 } };
    for (const QSize size : sizes)
        board(QStringLiteral("b%1x%2.bmp").arg(size.width()).arg(size.height()), size.width(),
            size.height());
    auto& v = showing();
    const double ratio = v.pixelRatio();
    for (int i = 0; i < v.File1.ListCount(); ++i) {
        ASSERT_TRUE(v.File1.setSelected(i));
        const QImage& picture = v.Picture2.picture().image();
        SCOPED_TRACE(
            testing::Message() << picture.width() << "x" << picture.height() << " at " << ratio);
        const int width = logical(picture.width(), ratio);
        const int height = logical(picture.height(), ratio);
        EXPECT_EQ(v.Picture2.Width(), width);
        EXPECT_EQ(v.Picture2.Height(), height);
        EXPECT_EQ(v.Picture2.Left(), 20);
        EXPECT_EQ(v.Picture2.Top(), 20);
        EXPECT_EQ(v.HScroll1.Max(), width - 753);
        EXPECT_EQ(v.VScroll1.Max(), height - 513);
        EXPECT_EQ(v.HScroll1.Visible(), width > 753);
        EXPECT_EQ(v.VScroll1.Visible(), height > 513);
        const QImage shown = onScreen();
        ASSERT_GE(shown.width(), std::min(picture.width(), 64));
        ASSERT_GE(shown.height(), std::min(picture.height(), 64));
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                wrong += shown.pixel(x, y) != picture.pixel(x, y);
        }
        EXPECT_EQ(wrong, 0) << "the board's squares are not one device pixel each";
    }
    // Scrolled by a bar's whole maximum, the picture's last column lies at the view's edge.
    ASSERT_TRUE(v.File1.setSelected(v.File1.ListCount() - 1));
    ASSERT_EQ(v.Picture2.picture().width(), 1600);
    v.HScroll1.setValue(v.HScroll1.Max());
    EXPECT_EQ(v.Picture2.Left() + v.Picture2.Width(), 753);
}

// A metafile's natural size counts as its pixel size: it is played straight at the device
// pixels it covers, at its own size and at every zoom, never drawn at fewer and scaled up.
TEST_F(DevicePixels, MetafilesArePlayedAtTheDevicePixelsTheyCover)
{
    const QString wmf = folder() + QStringLiteral("/drawing.wmf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVUE_SOURCE_DIR "/samples/drawing.wmf"), wmf));
    const std::optional<QSize> natural = tk::naturalSize(wmf);
    ASSERT_TRUE(natural.has_value());
    auto& v = showing();
    const double ratio = v.pixelRatio();
    ASSERT_TRUE(v.File1.setSelected(0));
    EXPECT_EQ(v.Picture2.picture().image().size(), *natural);
    EXPECT_EQ(v.Picture2.Width(), logical(natural->width(), ratio));
    EXPECT_EQ(v.Picture2.scale(), 1);
    for (const double scale : { 1.5, 2.0 }) {
        SCOPED_TRACE(scale);
        type('+');
        ASSERT_DOUBLE_EQ(v.shownScale(), scale);
        const QSize played = tk::scaledSize(*natural, scale);
        EXPECT_EQ(v.Picture2.picture().image().size(), played);
        EXPECT_EQ(v.Picture2.scale(), 1);
        EXPECT_EQ(v.Picture2.Width(), logical(played.width(), ratio));
        EXPECT_EQ(onScreen().size(), played);
    }
}

TEST_F(DevicePixels, FittedPicturesAndThumbnailsAreMadeForTheDevicePixelsTheyCover)
{
    board(QStringLiteral("a.bmp"), 3000, 2000);
    auto& v = showing();
    setClientArea(753, 513);
    const double ratio = v.pixelRatio();
    ASSERT_TRUE(v.File1.setSelected(0));
    type('f');
    const QSize device(int(std::floor(753 * ratio)), int(std::floor(2000 * 753 * ratio / 3000)));
    EXPECT_EQ(v.Picture2.picture().image().size(), device);
    EXPECT_EQ(v.Picture2.Width(), logical(device.width(), ratio));
    EXPECT_EQ(v.Picture2.Height(), logical(device.height(), ratio));
    EXPECT_DOUBLE_EQ(v.shownScale(), 753 * ratio / 3000);
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    EXPECT_EQ(onScreen().size(), device);

    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    const QSize slot(int(std::lround(v.Image1.innerWidth() * ratio)),
        int(std::lround(v.Image1.innerHeight() * ratio)));
    EXPECT_EQ(v.Image1.picture().image().size(), slot);
}

// Above its own size the picture held stays the one read, at its own size: the zoomed whole is
// never made, only the part drawn is scaled as it is drawn.
TEST_F(DevicePixels, AZoomAboveItsOwnSizeIsDrawnFromThePictureHeld)
{
    QImage halves(300, 200, QImage::Format_RGB32);
    halves.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 200; ++y) {
        for (int x = 150; x < 300; ++x)
            halves.setPixel(x, y, qRgb(255, 255, 0));
    }
    ASSERT_TRUE(halves.save(folder() + QStringLiteral("/h.bmp"), "BMP"));
    auto& v = showing();
    const double ratio = v.pixelRatio();
    ASSERT_TRUE(v.File1.setSelected(0));
    const qint64 held = v.Picture2.picture().image().cacheKey();
    const struct
    {
        double scale;
    } steps[] = { { 1.5 }, { 2 }, { 3 }, { 4 } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.scale);
        type('+');
        ASSERT_DOUBLE_EQ(v.shownScale(), s.scale);
        EXPECT_EQ(v.Picture2.picture().image().cacheKey(), held);
        EXPECT_EQ(v.Picture2.picture().image().size(), QSize(300, 200));
        EXPECT_EQ(v.Picture2.Width(), logical(int(300 * s.scale), ratio));
        EXPECT_EQ(v.Picture2.Height(), logical(int(200 * s.scale), ratio));
        // The border between the halves lies where the scale puts it, in device pixels.
        const QImage shown = onScreen();
        const int border = int(150 * s.scale);
        const int row = int(100 * s.scale);
        EXPECT_EQ(shown.pixel(border - 3, row), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(border + 2, row), qRgb(255, 255, 0));
        EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 255));
    }
    type('1');
    EXPECT_EQ(v.Picture2.Width(), logical(300, ratio));
}

} // namespace
