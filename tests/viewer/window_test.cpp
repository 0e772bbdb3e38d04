/*
 * Checks the viewer's main window: which button each listed menu entry presses, its captions, the
 * places of its controls, and the ways the program ends. The tests put their own functions in
 * place of a button's Click or the timer's OnTimer to count calls or to act from inside a handler.
 * Those about the end read tk::programEnded() and then make sure that later presses and ticks do
 * nothing.
 */
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"

#include <QTest>
#include <QWidget>

using testing_support::ViewerTest;

namespace {

class ViewerWindow : public ViewerTest
{
};

TEST_F(ViewerWindow, EveryMenuEntryPressesItsButtonEvenWhileTheButtonIsHidden)
{
    auto& v = makeView();
    struct Route
    {
        tk::MenuItem& entry;
        tk::Button& button;
        std::int16_t index;
    };
    // The rows hold references into the view, so the view has to exist before the table is built.
    const Route routes[] = { { v.ChType, v.cmdType, 1 }, { v.NewDir, v.cmdChDir, 2 },
        { v.ExitOut, v.cmdExit, 3 }, { v.ViewPrevious, v.cmdPrevious, 5 },
        { v.ViewNext, v.cmdNext, 6 }, { v.HidePicture, v.cmdHide, 7 },
        { v.ViewThums, v.cmdThumbs, 14 }, { v.StartShow, v.cmdShow, 10 },
        { v.PauseShow, v.cmdPause, 11 }, { v.StopShow, v.cmdStop, 12 } };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.entry.Caption().toStdString());
        EXPECT_EQ(r.entry.Index(), r.index);
        int presses = 0;
        // The counter takes the place of the real handler, so cmdExit does not end the program
        // halfway through the table.
        r.button.Click = [&] { ++presses; };
        r.button.setVisible(false);
        r.entry.trigger();
        EXPECT_EQ(presses, 1);
    }
}

TEST_F(ViewerWindow, MenuCaptionsCarryTheirAccessKeys)
{
    auto& v = makeView();
    EXPECT_EQ(v.FileControl.Caption(), QStringLiteral("&File"));
    EXPECT_EQ(v.View.Caption(), QStringLiteral("&View"));
    EXPECT_EQ(v.SlideShow.Caption(), QStringLiteral("&Slide Show"));
    // The o is marked only until the controls are first hidden and shown again; after that the
    // caption has its C marked.
    EXPECT_EQ(v.ViewControls.Caption(), QStringLiteral("Hide View C&ontrols"));
    EXPECT_EQ(v.Help.Caption(), QStringLiteral("&Help"));
    EXPECT_EQ(v.ExitOut.Caption(), QStringLiteral("E&xit Program"));
    EXPECT_EQ(v.ViewThums.Caption(), QStringLiteral("View T&humbnails"));
}

TEST_F(ViewerWindow, ControlsStandAtTheirPlacesInPixels)
{
    auto& v = makeView();
    // Left, top, width and height are compared as one array, so a failure prints all four
    // together.
    EXPECT_EQ(
        (std::array { v.cmdNext.Left(), v.cmdNext.Top(), v.cmdNext.Width(), v.cmdNext.Height() }),
        (std::array { 632, 512, 49, 41 }));
    EXPECT_EQ((std::array { v.cmdThumbs.Left(), v.cmdThumbs.Top() }), (std::array { 440, 472 }));
    EXPECT_EQ((std::array { v.File1.Left(), v.File1.Top(), v.File1.Width(), v.File1.Height() }),
        (std::array { 680, 424, 89, 136 }));
    EXPECT_EQ((std::array { v.Image5.Left(), v.Image5.Top(), v.Image8.Top(), v.Image12.Left() }),
        (std::array { 152, 32, 416, 296 }));
    EXPECT_EQ(
        (std::array { v.TL1.Height(), v.TL2.Height(), v.TL4.Top() }), (std::array { 17, 25, 520 }));
    EXPECT_EQ(v.cmdShow.BackColor(), tk::colors::grey);
    EXPECT_EQ(v.Label1.ForeColor(), tk::colors::highlightText);
    EXPECT_EQ(v.Label1.BackColor(), tk::colors::menuText);
}

TEST_F(ViewerWindow, EscapeEndsTheProgramThroughExit)
{
    auto& v = makeView();
    v.Show();
    int exits = 0;
    // Counts the press and then runs the handler it replaced, so the program still ends and the
    // count shows that Escape went through the button.
    v.cmdExit.Click = [&] {
        ++exits;
        v.cmdExit_Click();
    };
    // Key events go to the focused widget, which is only settled once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.window()));
    QTest::keyClick(
        v.window()->focusWidget() ? v.window()->focusWidget() : v.window(), Qt::Key_Escape);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(tk::programEnded());
    EXPECT_FALSE(v.isShown());
}

TEST_F(ViewerWindow, ExitReleasesEveryPictureAndEndsTheProgram)
{
    picture(QStringLiteral("a.bmp"), 5, 5);
    auto& v = makeView();
    v.File1.setSelected(0);
    // A second holder of the picture, so that clearing Picture2 alone would not be enough.
    v.Image3.setPicture(v.Picture2.picture());
    v.cmdExit.press();
    EXPECT_TRUE(tk::programEnded());
    EXPECT_TRUE(v.Picture2.picture().isEmpty());
    EXPECT_TRUE(v.Image3.picture().isEmpty());
}

TEST_F(ViewerWindow, ExitStopsTheRunningHandlerChain)
{
    auto& v = makeView();
    bool after = false;
    v.cmdShow.Click = [&] {
        // This press does not come back: the handler is left at once, and control returns to the
        // test after the outer press.
        v.cmdExit.press();
        after = true;
    };
    v.cmdShow.press();
    EXPECT_TRUE(tk::programEnded());
    EXPECT_FALSE(after);
    v.cmdHide.press(); // no handler runs after the end
    EXPECT_FALSE(v.Hid);
}

TEST_F(ViewerWindow, ClosingTheWindowEndsTheProgramAndNoTickRunsAfter)
{
    auto& v = makeView();
    v.Show();
    int ticks = 0;
    v.Timer1.OnTimer = [&] { ++ticks; };
    v.Timer1.setInterval(100);
    // The timer is running when the window closes, so a tick would be due; tick() has to refuse
    // it.
    v.Timer1.setEnabled(true);
    v.closeByUser();
    EXPECT_TRUE(tk::programEnded());
    EXPECT_FALSE(v.isShown());
    EXPECT_FALSE(v.Timer1.tick());
    EXPECT_EQ(ticks, 0);
}

} // namespace
