/*
 * Resizes the viewer's window and switches it to full screen and back, checking where the picture
 * and the controls end up. While fitting, the picture held is first only drawn at the new size,
 * and it is read again once the resizeSettle timer has run out; the picture read ahead is asked
 * for again too. At its own size the picture and the controls keep their places. The tests start
 * from showing(), which writes a 3:2 and a 2:5 picture, and use settle() to get past the timer.
 */
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"
#include "toolkit/pictures/ahead/picture_ahead.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWidget>

using testing_support::ViewerTest;

namespace {

// A shown viewer over a wide and a tall photo-sized picture, the first one selected.
class WindowFit : public ViewerTest
{
protected:
    viewer::SlideView& showing()
    {
        picture(QStringLiteral("a.bmp"), 1800, 1200);
        picture(QStringLiteral("b.bmp"), 600, 1500);
        auto& v = makeShownView();
        settle();
        EXPECT_TRUE(v.File1.setSelected(0));
        v.cmdShow.SetFocus();
        return v;
    }
    // False as soon as one of these is off, so the tests look at HidControls as well where it
    // matters.
    bool controlsShown()
    {
        auto& v = view();
        return !v.HidControls && v.cmdNext.Visible() && v.File1.Visible() && v.Label1.Visible();
    }
};

TEST_F(WindowFit, AResizeFitsTheShownPictureAgainOnceItHasSettled)
{
    auto& v = showing();
    setClientArea(900, 700);
    key(Qt::Key_F);
    expectFitted({ 900, 600 }, { 0, 50 }, "fitted at 900x700");
    // On the way the picture held follows each size, scaled as it is drawn, and nothing is
    // read; the picture is read again for the size the window settles at.
    const qint64 held = v.Picture2.picture().image().cacheKey();
    // What the window needs beyond its client area; adding it to a client size gives the window
    // size to ask for.
    const QSize frame = v.window()->size() - QSize(v.ScaleWidth(), v.ScaleHeight());
    // Sizes are cut to whole pixels: in 400 x 400 the scale is 400 / 1800, so 1200 rows become 266
    // and the top is (400 - 266) / 2 = 67. The 2000 x 1500 row stops at 1800 x 1200, since a fit
    // never enlarges.
    const struct
    {
        QSize client, size;
        QPoint place;
    } passed[] = {
        { { 400, 400 }, { 400, 266 }, { 0, 67 } },
        { { 500, 450 }, { 500, 333 }, { 0, 58 } },
        { { 1200, 800 }, { 1200, 800 }, { 0, 0 } },
        { { 2000, 1500 }, { 1800, 1200 }, { 100, 150 } },
        { { 600, 800 }, { 600, 400 }, { 0, 200 } },
    };
    for (const auto& p : passed) {
        v.window()->resize(p.client + frame);
        // Delivers the resize without waiting for the timer, which each new size leaves running.
        QCoreApplication::processEvents();
        EXPECT_TRUE(v.resizeSettle.Enabled());
        expectFitted(p.size, p.place, "on the way");
        EXPECT_EQ(v.Picture2.picture().image().cacheKey(), held);
        // Still the width read for the 900 x 700 window, though the picture is drawn wider or
        // narrower by now.
        EXPECT_EQ(v.Picture2.picture().width(), 900);
    }
    settle();
    EXPECT_FALSE(v.resizeSettle.Enabled());
    EXPECT_EQ(v.resizeSettle.Interval(), 100);
    expectFitted({ 600, 400 }, { 0, 200 }, "settled at 600x800");
    EXPECT_EQ(v.Picture2.picture().width(), 600);
    // The pixels now match the shown size one to one; on the way here 900 of them were drawn 600
    // wide.
    EXPECT_EQ(v.Picture2.scale(), 1);
    key(Qt::Key_Right);
    expectFitted({ 320, 800 }, { 140, 0 }, "the next picture fitted into the new size");
    // Zoomed from the fit, a resize fits again.
    type('+');
    EXPECT_GT(v.Picture2.Height(), 800);
    setClientArea(700, 700);
    expectFitted({ 280, 700 }, { 210, 0 }, "refitted after a zoom");
}

TEST_F(WindowFit, ThePictureAheadIsReadForTheSizeTheWindowSettlesAt)
{
    auto& v = showing();
    setClientArea(900, 700);
    key(Qt::Key_F);
    // Lets the reading for 900 x 700 end first, so that busy() below can only come from the
    // resize.
    tk::finishWorkAhead();
    const QString next = folder() + QStringLiteral("/b.bmp");
    ASSERT_EQ(v.ahead.pictures.aheadFile(), next);
    ASSERT_FALSE(v.ahead.pictures.busy());
    setClientArea(450, 500);
    // Asked for again for the new size, so that Next takes it as it is.
    EXPECT_TRUE(v.ahead.pictures.busy());
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), next);
    key(Qt::Key_Right);
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QString()); // taken
    expectFitted({ 200, 500 }, { 125, 0 }, "the next picture fitted into the new size");
    // Read for the 500 rows of the new window; the copy made for 700 rows would be 280 wide.
    EXPECT_EQ(v.Picture2.picture().width(), 200);
}

TEST_F(WindowFit, AtItsOwnSizeAResizeMovesNothing)
{
    auto& v = showing();
    v.HScroll1.setValue(30);
    setClientArea(600, 500);
    EXPECT_EQ(v.Picture2.Left(), -30);
    EXPECT_EQ(v.Picture2.Top(), 20);
    // Out of fitting, the viewing area keeps its 753 x 513 whatever the window does, and cmdNext
    // stays at 632 even though the client area is now only 600 wide.
    EXPECT_EQ(v.Picture1.Width(), 753);
    EXPECT_EQ(v.Picture1.Height(), 513);
    EXPECT_EQ(v.HScroll1.Max(), 1800 - 753);
    EXPECT_TRUE(v.HScroll1.Visible());
    EXPECT_EQ(v.cmdNext.Left(), 632);
}

TEST_F(WindowFit, F11PutsTheWindowInFullScreenAndTheFirstEscLeavesIt)
{
    auto& v = showing();
    ASSERT_TRUE(v.window()->isMaximized());
    key(Qt::Key_F);
    key(Qt::Key_F11);
    settle();
    EXPECT_TRUE(v.FullScreen());
    EXPECT_FALSE(v.menuBar()->isVisible());
    EXPECT_FALSE(controlsShown());
    EXPECT_TRUE(v.HidControls);
    EXPECT_EQ(v.ViewControls.Caption(), QStringLiteral("Show View &Controls"));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(QSize(v.ScaleWidth(), v.ScaleHeight()), screen);
    // The photo reaches two opposite edges of the screen, keeps its shape and is centred.
    const QSize shown(v.Picture2.Width(), v.Picture2.Height());
    // Which edges are reached depends on the screen's shape. As the fit stops at 1800 x 1200, this
    // needs a screen at most 1800 wide or at most 1200 high.
    EXPECT_TRUE(shown.width() == screen.width() || shown.height() == screen.height());
    EXPECT_LE(shown.width(), screen.width());
    EXPECT_LE(shown.height(), screen.height());
    // 1800 x 1200 is 3:2, so twice the width equals three times the height but for the pixel cut
    // off: 1366 x 910 gives 2732 against 2730.
    EXPECT_NEAR(shown.width() * 2, shown.height() * 3, 3);
    expectFitted(shown,
        { (screen.width() - shown.width()) / 2, (screen.height() - shown.height()) / 2 },
        "the whole screen");
    // Stepping and the slide show go on in full screen.
    key(Qt::Key_Right);
    EXPECT_EQ(v.File1.ListIndex(), 1);
    EXPECT_TRUE(v.FullScreen());

    // The first Esc only leaves full screen, back to the maximized state it came from; the second
    // one ends the program.
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(tk::programEnded());
    EXPECT_FALSE(v.FullScreen());
    EXPECT_TRUE(v.window()->isMaximized());
    EXPECT_TRUE(v.menuBar()->isVisible());
    EXPECT_TRUE(controlsShown());
    EXPECT_EQ(v.ViewControls.Caption(), QStringLiteral("Hide View &Controls"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(tk::programEnded());
}

TEST_F(WindowFit, F11AgainRestoresTheWindowAsItWas)
{
    auto& v = showing();
    setClientArea(700, 500);
    const QRect restored = v.window()->geometry();
    key(Qt::Key_F11);
    settle();
    EXPECT_TRUE(v.FullScreen());
    EXPECT_TRUE(v.HidControls);
    key(Qt::Key_F11);
    settle();
    EXPECT_FALSE(v.FullScreen());
    EXPECT_FALSE(v.window()->isMaximized());
    EXPECT_EQ(v.window()->geometry(), restored);
    EXPECT_TRUE(controlsShown());
    // Controls hidden before by the menu entry are shown again on the way back.
    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    key(Qt::Key_F11);
    // There is no settle() here, as the controls have to switch within the key press itself.
    EXPECT_TRUE(v.HidControls);
    key(Qt::Key_F11);
    EXPECT_TRUE(controlsShown());
}

TEST_F(WindowFit, FullScreenWorksInThumbnailModeAndTheMenuEntryOnlyHidesTheControls)
{
    auto& v = showing();
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    // In thumbnail mode the controls' command refuses as it always does.
    boxes().answerMessage(tk::Answer::Ok);
    key(Qt::Key_F11);
    EXPECT_TRUE(v.FullScreen());
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().shown()[0].prompt.startsWith(QStringLiteral("VIEW CONTROLS can only")));
    v.cmdNext.press();
    EXPECT_TRUE(v.Image1.Visible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(v.FullScreen());
    // The refusal left the controls as they were, so leaving full screen has nothing to bring
    // back.
    EXPECT_FALSE(v.HidControls);
    EXPECT_TRUE(v.cmdNext.Visible());
    v.cmdThumbs.press();
    ASSERT_FALSE(v.Thumbs);
    v.ViewControls.trigger();
    EXPECT_TRUE(v.HidControls);
    EXPECT_FALSE(v.FullScreen());
    EXPECT_TRUE(v.menuBar()->isVisible());
}

} // namespace
