/*
 * Turns a picture by quarters with Ctrl+R and Ctrl+Shift+R and checks its size, its corner pixels
 * and the scroll bars, and that the file on disk stays as it was. Further tests turn a fitted
 * picture, step away and back, and press the keys where they must be ignored. shown() has to run
 * first in a test, because it writes the two pictures and makes the view that turnKey and at work
 * on.
 */
#include "support/viewer_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <string>

using testing_support::ViewerTest;

namespace {

// Compared exactly below, which works because a BMP file keeps its pixels unchanged.
const QColor red(250, 0, 0);
const QColor blue(0, 0, 250);
const QColor green(0, 200, 0);

// A picture of the size given, green but for a red top-left and a blue top-right pixel, so
// that each turn shows where they went.
QString cornerPicture(const QString& folder, const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(green);
    image.setPixelColor(0, 0, red);
    image.setPixelColor(width - 1, 0, blue);
    QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path));
    return path;
}

class QuarterTurns : public ViewerTest
{
protected:
    viewer::SlideView& shown()
    {
        m_first = cornerPicture(folder(), QStringLiteral("a.bmp"), 1000, 300);
        cornerPicture(folder(), QStringLiteral("b.bmp"), 1000, 300);
        auto& v = makeShownView();
        // While fitting, the client area is the viewing area: here as large as its own.
        setClientArea(753, 513);
        EXPECT_TRUE(v.File1.setSelected(0));
        v.cmdShow.SetFocus();
        return v;
    }

    // The key goes to whatever has the focus, as a real one would, and to the window itself when
    // nothing has it.
    void turnKey(Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = view().window()->focusWidget();
        QTest::keyClick(focus ? focus : view().window(), Qt::Key_R, modifiers);
    }

    // Reads the pixels of the picture held, not of the screen, so scrolling does not matter.
    QColor at(int x, int y) { return view().Picture2.picture().image().pixelColor(x, y); }

    QString m_first;
};

TEST_F(QuarterTurns, CtrlRTurnsClockwiseAndCtrlShiftRBackInMemoryOnly)
{
    auto& v = shown();
    // Bytes and time are noted once the picture is shown and before the first turn. Closing the
    // file here lets the reading at the end begin at its start again.
    QFile file(m_first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QDateTime written = QFileInfo(m_first).lastModified();
    struct Turn
    {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        int width, height;
        QPoint redAt, blueAt;
    };
    // The turns add up, so each row starts from the one before. Clockwise, a pixel (x, y) of a
    // picture h high goes to (h - 1 - y, x): at first h is 300, so red (0, 0) goes to (299, 0) and
    // blue (999, 0) to (299, 999).
    const Turn turns[] = {
        { "a quarter clockwise", Qt::ControlModifier, 300, 1000, { 299, 0 }, { 299, 999 } },
        { "half", Qt::ControlModifier, 1000, 300, { 999, 299 }, { 0, 299 } },
        { "back to a quarter", Qt::ControlModifier | Qt::ShiftModifier, 300, 1000, { 299, 0 },
            { 299, 999 } },
        { "back upright", Qt::ControlModifier | Qt::ShiftModifier, 1000, 300, { 0, 0 },
            { 999, 0 } },
        { "a quarter back from upright", Qt::ControlModifier | Qt::ShiftModifier, 300, 1000,
            { 0, 999 }, { 0, 0 } },
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        turnKey(t.modifiers);
        EXPECT_EQ(v.Picture2.Width(), t.width);
        EXPECT_EQ(v.Picture2.Height(), t.height);
        EXPECT_EQ(at(t.redAt.x(), t.redAt.y()), red);
        EXPECT_EQ(at(t.blueAt.x(), t.blueAt.y()), blue);
        // The scroll bars follow the turned size.
        EXPECT_EQ(v.HScroll1.Visible(), t.width > 753);
        EXPECT_EQ(v.VScroll1.Visible(), t.height > 513);
        // The maximum goes below zero when the picture is narrower than the view: 300 - 753 is
        // -453, with the bar hidden.
        EXPECT_EQ(v.HScroll1.Max(), t.width - 753);
        EXPECT_EQ(v.VScroll1.Max(), t.height - 513);
        EXPECT_EQ(v.File1.ListIndex(), 0);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(QFileInfo(m_first).lastModified(), written);
}

TEST_F(QuarterTurns, TheFitFollowsTheTurnAndTheNextPictureShowsAsItsFileSays)
{
    auto& v = shown();
    v.File1.widget()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(v.File1.widget(), Qt::Key_F);
    ASSERT_TRUE(v.fitting());
    // 1000 x 300 fits the 753 x 513 view across; turned, 300 x 1000 fits it down.
    EXPECT_EQ(v.Picture2.Width(), 753);
    EXPECT_LT(v.Picture2.Height(), 513);
    turnKey(Qt::ControlModifier);
    EXPECT_EQ(v.Picture2.Height(), 513);
    EXPECT_LT(v.Picture2.Width(), 300);
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    // The scale is measured along the turned picture, whose height is now 1000; its width comes to
    // about 153.
    EXPECT_DOUBLE_EQ(v.shownScale(), 513.0 / 1000);
    // The next picture is upright, and so is the turned one once it is shown again.
    QTest::keyClick(v.File1.widget(), Qt::Key_Right);
    ASSERT_EQ(v.File1.ListIndex(), 1);
    // Both files have the same size, so a turn carried over to this one would show here as a width
    // of about 153.
    EXPECT_EQ(v.Picture2.Width(), 753);
    QTest::keyClick(v.File1.widget(), Qt::Key_Left);
    ASSERT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Picture2.Width(), 753);
    EXPECT_LT(v.Picture2.Height(), 513);
}

TEST_F(QuarterTurns, NothingTurnsInThumbnailModeOrWhileBlanked)
{
    auto& v = shown();
    v.cmdHide.press();
    turnKey(Qt::ControlModifier);
    v.cmdHide.press();
    EXPECT_EQ(v.Picture2.Width(), 1000);
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    v.cmdShow.SetFocus();
    turnKey(Qt::ControlModifier);
    v.cmdThumbs.press();
    EXPECT_EQ(v.Picture2.Width(), 1000);
    // A half turn would leave the width at 1000 as well; the red corner rules that out.
    EXPECT_EQ(at(0, 0), red);
}

} // namespace
