#include "support/viewer_fixture.h"

#include <QDir>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

const QColor stepColours[] = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
    QColor(255, 255, 0), QColor(0, 255, 255) };

class Stepping : public ViewerTest
{
protected:
    // Pictures s1.bmp, s2.bmp ... of their own colours, wider than the viewing area so that
    // they can be scrolled away from their rest place.
    viewer::SlideView& makeStepView(int count = 3)
    {
        for (int i = 0; i < count; ++i)
            writePicture(folder(), QStringLiteral("s%1.bmp").arg(i + 1), 800, 20, stepColours[i]);
        return makeView();
    }

    // Scrolls the picture 5 pixels left of where it rests.
    void scrollAway()
    {
        view().HScroll1.setValue(5);
        ASSERT_EQ(view().Picture2.Left(), -5);
    }

    void startShow()
    {
        boxes().answerInput(QStringLiteral("5"));
        view().cmdShow.press();
        ASSERT_TRUE(view().Timer1.Enabled());
    }
};

struct StepCase
{
    const char* name;
    int from; // the entry clicked first
    bool next;
    int to;
};

TEST_F(Stepping, StepsToTheNeighbourAndStopsAtBothEnds)
{
    const StepCase cases[] = {
        { "Next from the first", 0, true, 1 },
        { "Next from the middle", 1, true, 2 },
        { "Next at the last", 2, true, 2 },
        { "Prev from the last", 2, false, 1 },
        { "Prev from the middle", 1, false, 0 },
        { "Prev at the first", 0, false, 0 },
    };
    auto& v = makeStepView(3);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(v.File1.setSelected(c.from));
        scrollAway();
        (c.next ? v.cmdNext : v.cmdPrevious).press();
        EXPECT_EQ(v.File1.ListIndex(), c.to);
        EXPECT_EQ(v.Num, c.to); // the next tick shows the picture on screen again
        EXPECT_FALSE(v.ManAdvance);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: s%1.bmp").arg(c.to + 1));
        EXPECT_EQ(colourIn(view().Picture2.picture()), stepColours[c.to]);
        EXPECT_EQ(v.Picture2.Left(), 20);
        EXPECT_EQ(v.HScroll1.Value(), 0);
    }
}

TEST_F(Stepping, WithNoEntrySelectedNextShowsTheFirstAndPrevSelectsNothing)
{
    auto& v = makeStepView(3);
    v.cmdNext.press();
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: s1.bmp"));
    EXPECT_EQ(colourIn(view().Picture2.picture()), stepColours[0]);

    v.File1.setPath(folder()); // refilled: no entry selected
    scrollAway();
    v.cmdPrevious.press();
    EXPECT_EQ(v.File1.ListIndex(), -1);
    EXPECT_EQ(v.Num, -1);
    EXPECT_TRUE(v.ManAdvance); // no click handler ran to clear it
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: s1.bmp"));
    EXPECT_EQ(colourIn(view().Picture2.picture()), stepColours[0]);
    EXPECT_EQ(v.Picture2.Left(), 20); // the picture still returns to its rest place

    // The next click leaves Num alone once and clears the flag; the one after sets Num again.
    ASSERT_TRUE(v.File1.setSelected(1));
    EXPECT_EQ(v.Num, -1);
    EXPECT_FALSE(v.ManAdvance);
    ASSERT_TRUE(v.File1.setSelected(1));
    EXPECT_EQ(v.Num, 2);
}

TEST_F(Stepping, OnAnEmptyListNothingIsSelected)
{
    auto& v = makeView();
    for (tk::Button* step : { &v.cmdNext, &v.cmdPrevious }) {
        SCOPED_TRACE(step->Caption().toStdString());
        step->press();
        EXPECT_EQ(v.File1.ListIndex(), -1);
        EXPECT_EQ(v.Num, -1);
        EXPECT_TRUE(v.ManAdvance);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
        EXPECT_TRUE(v.Picture2.picture().isEmpty());
    }
}

TEST_F(Stepping, DoesNothingWhileTheTypePanelIsOpenOrThePictureIsBlanked)
{
    auto& v = makeStepView(5);
    ASSERT_TRUE(v.File1.setSelected(1));
    v.cmdHide.press();
    ASSERT_TRUE(v.Hid);
    for (tk::MenuItem* step : { &v.ViewNext, &v.ViewPrevious })
        step->trigger();
    for (tk::Button* step : { &v.cmdNext, &v.cmdPrevious })
        step->press();
    EXPECT_EQ(v.File1.ListIndex(), 1);
    EXPECT_EQ(v.Num, 2);

    v.cmdThumbs.press(); // thumbnail mode while blanked
    ASSERT_TRUE(v.Thumbs);
    const QString firstSlot = v.TL1.Caption();
    v.cmdNext.press();
    v.ViewPrevious.trigger();
    EXPECT_EQ(v.TL1.Caption(), firstSlot);
    v.cmdThumbs.press();
    v.cmdHide.press();
    ASSERT_FALSE(v.Hid);

    ASSERT_TRUE(v.File1.setSelected(3));
    v.cmdType.press();
    ASSERT_TRUE(v.ChangeType);
    v.ViewNext.trigger();
    v.cmdPrevious.press();
    EXPECT_EQ(v.File1.ListIndex(), 3);
    EXPECT_EQ(v.Num, 0); // opening the panel reset it
    EXPECT_FALSE(v.ManAdvance);
}

TEST_F(Stepping, AFullSizeStepLeavesARunningShowRunning)
{
    auto& v = makeStepView(3);
    startShow();
    v.cmdNext.press();
    v.cmdPrevious.press();
    EXPECT_TRUE(v.Timer1.Enabled());
    EXPECT_FALSE(v.Paused);
    EXPECT_EQ(v.cmdPause.Caption(), QStringLiteral("Pause"));
}

TEST_F(Stepping, InThumbnailModeTurnsPagesAndPausesARunningShow)
{
    auto& v = makeStepView(5);
    v.cmdThumbs.press(); // page 0 1 2 3 4 0 1 2 3 4 0 1
    ASSERT_EQ(v.TL1.Caption(), QStringLiteral("s1.bmp"));
    v.cmdNext.press(); // no show: the page turns and the Pause button stays as it was
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("s2.bmp"));
    EXPECT_EQ(v.TL12.Caption(), QStringLiteral("s3.bmp"));
    EXPECT_EQ(v.cmdPause.Caption(), QStringLiteral("Pause"));
    v.cmdPrevious.press();
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("s1.bmp"));
    v.ViewPrevious.trigger(); // before the first page comes the page that starts at the last
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("s5.bmp"));

    startShow();
    v.cmdNext.press();
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_TRUE(v.Paused);
    EXPECT_EQ(v.cmdPause.Caption(), QStringLiteral("Resume"));
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("s1.bmp"));
    v.cmdPrevious.press(); // already paused: the page turns and the show stays paused
    EXPECT_TRUE(v.Paused);
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("s5.bmp"));
}

TEST_F(Stepping, MenuStepsLeaveHiddenViewControlsHidden)
{
    auto& v = makeStepView(3);
    ASSERT_TRUE(v.File1.setSelected(0));
    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    v.ViewNext.trigger();
    EXPECT_EQ(v.File1.ListIndex(), 1);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: s2.bmp"));
    v.ViewNext.trigger();
    v.ViewPrevious.trigger();
    EXPECT_EQ(v.File1.ListIndex(), 1);
    EXPECT_TRUE(v.HidControls);
    EXPECT_FALSE(v.cmdNext.Visible());
    EXPECT_FALSE(v.File1.Visible());
}

} // namespace
