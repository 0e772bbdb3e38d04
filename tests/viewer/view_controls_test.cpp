/*
 * Drives the ViewControls menu command, which hides or shows a group of twelve controls, and
 * checks when it acts, when it refuses with a message box and when it silently does nothing. The
 * fixture builds a window over small pictures, and its helpers compare HidControls with the
 * visibility of each control in the group. Answers to message and input boxes are queued through
 * boxes() before the action that opens the box, and shown() is read afterwards. State carries over
 * inside a test, so loops have to bring the window back to its starting point before the next
 * case.
 */
#include "support/viewer_fixture.h"

#include <functional>

using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

// The refusal texts are compared whole with the prompt, so the carriage returns that break the
// lines are part of the expected value.
const QString thumbsRefusal = QStringLiteral("VIEW CONTROLS can only be hidden\r"
                                             "when a picture is displayed in full size.");
const QString panelRefusal = QStringLiteral("VIEW CONTROLS cannot be hidden if the\r"
                                            "selection boxes at the right are displayed.\r\r"
                                            "Please complete your selection first.");

class HidingViewControls : public ViewerTest
{
protected:
    // Three pictures, the middle one shown at full size and both panels closed.
    viewer::SlideView& viewing()
    {
        for (const char* name : { "a.bmp", "b.bmp", "c.bmp" })
            picture(QLatin1String(name), 30, 20);
        auto& v = makeView();
        // Choosing an entry is what closes the two panels; with either still open the command
        // would refuse. Index 1 also leaves a neighbour on each side, so a step forward gives
        // c.bmp and a step back a.bmp.
        EXPECT_TRUE(v.File1.setSelected(1));
        return v;
    }

    std::vector<tk::Control*> viewControls()
    {
        auto& v = view();
        return { &v.Label1, &v.File1, &v.cmdThumbs, &v.cmdType, &v.cmdChDir, &v.cmdHide, &v.cmdExit,
            &v.cmdPrevious, &v.cmdStop, &v.cmdShow, &v.cmdPause, &v.cmdNext };
    }

    // Thumbnail mode hides the status label by itself.
    void expectControlsShown(bool shown)
    {
        EXPECT_EQ(view().HidControls, !shown);
        // With shown true and thumbnails on, Label1 is expected hidden and the other eleven
        // visible; with shown false all twelve must be hidden, whatever the mode.
        for (tk::Control* c : viewControls())
            EXPECT_EQ(c->Visible(), shown && !(c == &view().Label1 && view().Thumbs));
    }

    // The command is a toggle, so this needs the controls shown at the time of the call. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void hide()
    {
        view().ViewControls.trigger();
        ASSERT_TRUE(view().HidControls);
    }

    void expectRefusal(const QString& prompt)
    {
        // Exactly one box may have been recorded, which also guards the indexing below. A test
        // that provokes several refusals has to call clearShown between them.
        ASSERT_EQ(boxes().shown().size(), 1u);
        EXPECT_EQ(boxes().shown()[0].prompt, prompt);
        EXPECT_EQ(boxes().shown()[0].title, QStringLiteral("Lumivue"));
        EXPECT_EQ(boxes().shown()[0].buttons, tk::Buttons::OkOnly);
        expectControlsShown(true);
        // A refusal leaves the caption untouched, with the access key on the "o". After one hide
        // and show the caption comes back as "Hide View &Controls" instead, so this helper only
        // fits before the first successful toggle.
        EXPECT_EQ(view().ViewControls.Caption(), QStringLiteral("Hide View C&ontrols"));
    }
};

TEST_F(HidingViewControls, HidesAndShowsTheTwelveControlsAndNothingElse)
{
    // The view is 753 by 513 pixels, so a picture of 800 by 40 overhangs across but not down: the
    // horizontal bar is visible and the vertical one is not. That shows hiding the controls leaves
    // both bars as they were.
    picture(QStringLiteral("wide.bmp"), 800, 40);
    auto& v = makeView();
    boxes().answerMessage(tk::Answer::Ok);
    v.ViewControls.trigger(); // both panels are open when the window opens
    expectRefusal(panelRefusal);

    // Selecting a file closes the panels, so the same trigger that was refused above now succeeds.
    ASSERT_TRUE(v.File1.setSelected(0));
    v.ViewControls.trigger();
    expectControlsShown(false);
    EXPECT_EQ(v.ViewControls.Caption(), QStringLiteral("Show View &Controls"));
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    EXPECT_FALSE(v.Frame1.Visible());
    EXPECT_FALSE(v.Image1.Visible());
    EXPECT_FALSE(v.TL1.Visible());

    v.ViewControls.trigger();
    expectControlsShown(true);
    EXPECT_EQ(v.ViewControls.Caption(), QStringLiteral("Hide View &Controls"));
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.HScroll1.Visible());
}

TEST_F(HidingViewControls, EitherOpenPanelFrameRefuses)
{
    auto& v = viewing();
    for (tk::Frame* frame : { &v.Frame1, &v.Frame2 }) {
        // Each pass must start with no recorded box, because expectRefusal accepts exactly one.
        // The frame is closed again at the end of the pass so that the second frame is tested on
        // its own.
        boxes().clearShown();
        frame->setVisible(true);
        boxes().answerMessage(tk::Answer::Ok);
        v.ViewControls_Click(v.ViewControls.Index());
        expectRefusal(panelRefusal);
        frame->setVisible(false);
    }
}

TEST_F(HidingViewControls, ThumbnailModeRefusesWithItsOwnMessage)
{
    auto& v = viewing();
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    boxes().answerMessage(tk::Answer::Ok);
    v.ViewControls.trigger();
    expectRefusal(thumbsRefusal);
    EXPECT_TRUE(v.Image1.Visible());
}

TEST_F(HidingViewControls, DoesNothingWhileThePictureIsBlanked)
{
    auto& v = viewing();
    v.cmdHide.press();
    ASSERT_TRUE(v.Hid);
    v.ViewControls.trigger(); // the strict box provider fails the test on any message
    expectControlsShown(true);

    // The second press brings the picture back. While it is blanked the command does nothing, and
    // hide() would fail.
    v.cmdHide.press();
    hide();
    v.cmdHide.press(); // Blank shows the controls again, then blanks
    expectControlsShown(true);
    EXPECT_TRUE(v.Hid);
    v.ViewControls.trigger();
    expectControlsShown(true);
    EXPECT_TRUE(boxes().shown().empty());
}

// One row of the menu table: which entry to trigger, whether the controls are expected back
// afterwards, and a check that the entry's own command really ran.
struct MenuCase
{
    const char* name;
    std::function<tk::MenuItem&(viewer::SlideView&)> entry;
    bool restores;
    std::function<void(viewer::SlideView&)> check;
};

TEST_F(HidingViewControls, MenuEntriesPressTheHiddenButtonsAndSixShowTheControlsFirst)
{
    using V = viewer::SlideView;
    // The accessors spell out their reference return type; a lambda without it would deduce a
    // plain MenuItem and try to return a copy instead of the view's own entry.
    const MenuCase cases[] = {
        { "ViewNext", [](V& v) -> tk::MenuItem& { return v.ViewNext; }, false,
            [](V& v) { EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: c.bmp")); } },
        { "ViewPrevious", [](V& v) -> tk::MenuItem& { return v.ViewPrevious; }, false,
            [](V& v) { EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: a.bmp")); } },
        { "StartShow", [](V& v) -> tk::MenuItem& { return v.StartShow; }, false,
            [](V& v) { EXPECT_TRUE(v.Timer1.Enabled()); } },
        { "NewDir", [](V& v) -> tk::MenuItem& { return v.NewDir; }, true,
            [](V& v) { EXPECT_TRUE(v.Dir1.Visible()); } },
        { "ChType", [](V& v) -> tk::MenuItem& { return v.ChType; }, true,
            [](V& v) { EXPECT_TRUE(v.ChangeType); } },
        { "HidePicture", [](V& v) -> tk::MenuItem& { return v.HidePicture; }, true,
            [](V& v) { EXPECT_TRUE(v.Hid); } },
        { "PauseShow", [](V& v) -> tk::MenuItem& { return v.PauseShow; }, true,
            [](V& v) { EXPECT_EQ(v.cmdPause.Caption(), QStringLiteral("Pause")); } },
        { "StopShow", [](V& v) -> tk::MenuItem& { return v.StopShow; }, true,
            [](V& v) { EXPECT_FALSE(v.Timer1.Enabled()); } },
        { "ViewThums", [](V& v) -> tk::MenuItem& { return v.ViewThums; }, true,
            [](V& v) { EXPECT_TRUE(v.Thumbs); } },
    };
    auto& v = viewing();
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the middle picture, since ViewNext and ViewPrevious leave the
        // selection at 2 or 0.
        ASSERT_TRUE(v.File1.setSelected(1));
        hide();
        // StartShow asks for input, so an answer is queued for that case alone.
        if (c.entry(v).Index() == v.StartShow.Index())
            boxes().answerInput(QStringLiteral("5"));
        c.entry(v).trigger();
        expectControlsShown(c.restores);
        c.check(v);
        // Back to full-size mode, no show, picture shown, panels closed, controls shown.
        if (v.Thumbs)
            v.cmdThumbs.press();
        // Blanking has to end before ViewControls is triggered below, because the command is
        // ignored while Hid is set.
        if (v.Hid)
            v.cmdHide.press();
        if (v.ChangeType)
            v.cmdType.press();
        v.cmdStop.press();
        // Needed after the three entries that do not restore the controls. Left hidden, they would
        // be shown by the toggle in the next hide(), and its assertion would fail.
        if (v.HidControls)
            v.ViewControls.trigger();
    }
}

TEST_F(HidingViewControls, ASlideShowKeepsAdvancingWhileTheControlsAreHidden)
{
    auto& v = viewing();
    boxes().answerInput(QStringLiteral("1"));
    v.cmdShow.press();
    hide();
    // Ticks are run by hand, without waiting for the interval. From entry 1 the first goes to 2,
    // the last file, and the second wraps round to 0.
    ASSERT_TRUE(v.Timer1.tick());
    EXPECT_EQ(v.File1.ListIndex(), 2);
    ASSERT_TRUE(v.Timer1.tick());
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: a.bmp"));
    expectControlsShown(false);
}

// FileType opens the type panel and a file click closes it again, leaving its flag set.
TEST_F(HidingViewControls, WhileTheTypePanelFlagIsSetOnlyFileTypeAndThumbsShowTheControls)
{
    auto& v = viewing();
    // Reaches a state in which the controls can be hidden although ChangeType is set: the button
    // sets the flag and opens Frame1, the file click closes the panel but keeps the flag, and
    // hide() then finds no open panel to refuse for. ChangeType must be false on entry, since the
    // button toggles it.
    auto hideWithTypeFlag = [&] {
        v.cmdType.press();
        ASSERT_TRUE(v.ChangeType);
        ASSERT_TRUE(v.Frame1.Visible());
        ASSERT_TRUE(v.File1.setSelected(1));
        ASSERT_TRUE(v.ChangeType);
        hide();
    };
    hideWithTypeFlag();
    // With the flag set these four entries have no effect: the controls stay hidden, nothing is
    // blanked and the directory list does not open. The hidden state therefore lasts through the
    // whole loop without another hide().
    for (tk::MenuItem* entry : { &v.NewDir, &v.HidePicture, &v.PauseShow, &v.StopShow }) {
        SCOPED_TRACE(entry->Caption().toStdString());
        entry->trigger();
        expectControlsShown(false);
        EXPECT_FALSE(v.Hid);
        EXPECT_FALSE(v.Dir1.Visible());
        EXPECT_EQ(v.cmdPause.Caption(), QStringLiteral("Pause"));
    }

    v.ViewThums.trigger();
    expectControlsShown(true);
    EXPECT_TRUE(v.Thumbs);
    EXPECT_TRUE(v.ChangeType);
    v.cmdThumbs.press();

    // The flag is still set here, so this trigger clears it. The lambda can then set it afresh for
    // the last check, where ChType itself has to bring the controls back.
    v.ChType.trigger(); // closes the type panel
    ASSERT_FALSE(v.ChangeType);
    hideWithTypeFlag();
    v.ChType.trigger();
    expectControlsShown(true);
    EXPECT_FALSE(v.ChangeType);
}

} // namespace
