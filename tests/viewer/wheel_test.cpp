/*
 * Sends made-up wheel events to the viewer's widgets and checks which of three things they cause:
 * scrolling a picture that overhangs the view, stepping to another file, or turning a page of
 * thumbnails. The events are delivered synchronously, so expectations can follow each turn
 * directly. Every turn starts from the state the one before it left, which makes the order of the
 * steps part of each test.
 */
#include "support/viewer_fixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

using testing_support::ViewerTest;

namespace {

constexpr int notch = QWheelEvent::DefaultDeltasPerStep;

class MouseWheel : public ViewerTest
{
protected:
    // Turns the wheel over a widget by `delta` eighths of a degree (a notch is 120), away from
    // the user when positive; sideways when tilted.
    static void turn(QWidget* over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        bool tilted = false)
    {
        const QPointF at = QRectF(over->rect()).center();
        // The pixel delta stays empty and only the angle delta carries the turn: in y for an
        // ordinary turn, in x for a tilt.
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(),
            tilted ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }
    QWidget* picture() { return view().Picture2.widget(); }
    QWidget* background() { return view().Picture2.widget()->parentWidget(); }
    // The cast is unchecked and relies on the widget behind a tk::ScrollBar being a QScrollBar.
    static QScrollBar* bar(tk::ScrollBar& b) { return static_cast<QScrollBar*>(b.widget()); }

    // A view over the named pictures, each of its own size, with the first one shown.
    viewer::SlideView& showing(const std::vector<std::tuple<QString, int, int>>& pictures)
    {
        for (const auto& [name, width, height] : pictures)
            ViewerTest::picture(name, width, height);
        auto& v = makeView();
        EXPECT_TRUE(v.File1.setSelected(0));
        return v;
    }
};

TEST_F(MouseWheel, ScrollsAnOverhangingPictureATenthOfTheViewANotch)
{
    auto& v = showing({ { QStringLiteral("big.bmp"), 1000, 2000 } });
    ASSERT_TRUE(v.VScroll1.Visible());
    ASSERT_TRUE(v.HScroll1.Visible());
    struct Step
    {
        const char* name;
        QWidget* over;
        int delta;
        Qt::KeyboardModifiers modifiers;
        bool tilted;
        int h, v;
    };
    QWidget* vBar = v.VScroll1.widget();
    QWidget* hBar = v.HScroll1.widget();
    // The last two numbers are the scroll values after the step, added up from the start. A tenth
    // of the 753 by 513 view is 75 across and 51 down, so one notch down gives 51 and two more
    // give 153. Half a notch (60) moves nothing but is remembered, and the second half completes
    // the 51. Ten notches up from 153 would pass the top and stop at 0; the lower end is 2000 -
    // 513 = 1487.
    const Step steps[] = {
        { "a notch down", picture(), -notch, {}, false, 0, 51 },
        { "two more", picture(), -2 * notch, {}, false, 0, 153 },
        { "one up", picture(), notch, {}, false, 0, 102 },
        { "two halves of a notch", picture(), -notch / 2, {}, false, 0, 102 },
        { "the second half", picture(), -notch / 2, {}, false, 0, 153 },
        { "far up stops at the top", picture(), 10 * notch, {}, false, 0, 0 },
        { "Shift scrolls across", picture(), -notch, Qt::ShiftModifier, false, 75, 0 },
        { "so does a tilt", picture(), -notch, {}, true, 150, 0 },
        { "over the horizontal bar", hBar, -notch, {}, false, 225, 0 },
        { "over the vertical bar", vBar, -notch, {}, false, 225, 51 },
        { "far down stops at the end", background(), -100 * notch, {}, false, 225, 2000 - 513 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        turn(s.over, s.delta, s.modifiers, s.tilted);
        EXPECT_EQ(v.HScroll1.Value(), s.h);
        EXPECT_EQ(v.VScroll1.Value(), s.v);
        // The scroll handlers place the picture; before the first scroll it rests at 20.
        EXPECT_EQ(v.Picture2.Left(), s.h == 0 ? 20 : -s.h);
        // The first step already scrolls down, so the top has left its resting place by the first
        // check and is 0, not 20, whenever the bar returns to 0.
        EXPECT_EQ(v.Picture2.Top(), -s.v);
        EXPECT_EQ(v.File1.ListIndex(), 0);
    }
}

TEST_F(MouseWheel, StepsWhereThePictureDoesNotOverhang)
{
    // Only b.bmp is wider than the view, and none of the three is taller, so an unmodified turn
    // has nothing to scroll and steps through the files.
    auto& v = showing({ { QStringLiteral("a.bmp"), 30, 20 }, { QStringLiteral("b.bmp"), 2000, 20 },
        { QStringLiteral("c.bmp"), 30, 20 } });
    turn(picture(), -notch);
    EXPECT_EQ(v.File1.ListIndex(), 1);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: b.bmp"));
    EXPECT_EQ(v.Num, 1);
    // b overhangs only across: the wheel steps on, Shift scrolls it.
    turn(picture(), -notch, Qt::ShiftModifier);
    EXPECT_EQ(v.HScroll1.Value(), 75);
    EXPECT_EQ(v.File1.ListIndex(), 1);
    turn(background(), -notch);
    EXPECT_EQ(v.File1.ListIndex(), 2);
    // Next stops at the last entry, as the button does.
    turn(picture(), -3 * notch);
    EXPECT_EQ(v.File1.ListIndex(), 2);
    // Each whole notch is one step: two notches up go from 2 over 1 to 0, passing b.bmp although
    // it overhangs across.
    turn(picture(), 2 * notch);
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: a.bmp"));
}

TEST_F(MouseWheel, StepsGoThroughTheGatesAndLeaveListsAndButtonsAlone)
{
    auto& v = showing({ { QStringLiteral("a.bmp"), 30, 20 }, { QStringLiteral("b.bmp"), 30, 20 },
        { QStringLiteral("c.bmp"), 30, 20 } });
    // Blanking and the open type panel each block stepping, just as they block the buttons; each
    // is undone before the next one is tried.
    v.cmdHide.press();
    ASSERT_TRUE(v.Hid);
    turn(background(), -notch);
    EXPECT_EQ(v.File1.ListIndex(), 0);
    v.cmdHide.press();
    v.cmdType.press();
    ASSERT_TRUE(v.ChangeType);
    turn(background(), -notch);
    EXPECT_EQ(v.File1.ListIndex(), 0);
    v.cmdType.press();
    v.File1.setSelected(0);
    // A turn over the list, a button or the label must not reach the stepping code, so the
    // selection stays at 0.
    for (QWidget* w : { v.File1.widget(), v.cmdNext.widget(), v.Label1.widget() }) {
        turn(w, -notch);
        EXPECT_EQ(v.File1.ListIndex(), 0);
    }
}

TEST_F(MouseWheel, TurnsThumbnailPages)
{
    std::vector<std::tuple<QString, int, int>> pictures;
    pictures.reserve(30);
    // The number is padded to two digits so that sorting by name keeps numeric order: p00 to p29,
    // with p02 before p10.
    for (int i = 0; i < 30; ++i)
        pictures.emplace_back(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')), 40, 30);
    auto& v = showing(pictures);
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    ASSERT_EQ(v.TL1.Caption(), QStringLiteral("p00.bmp"));
    // A page starts at the last slot of the page before, as Next's does.
    turn(v.Image5.widget(), -notch);
    // A page has twelve slots, so the first holds p00 to p11 and the second begins with p11 again;
    // the third begins at 11 + 11 = 22. Turning back from there returns to p11.
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("p11.bmp"));
    turn(background(), -notch);
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("p22.bmp"));
    turn(v.TL3.widget(), notch);
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("p11.bmp"));
}

TEST_F(MouseWheel, ScrollBarArrowsAndTrackKeepTheirStepOfOne)
{
    auto& v = showing({ { QStringLiteral("big.bmp"), 1000, 2000 } });
    // Single step and page step both move by one, so two actions leave the bar at 2 and the
    // picture's top at -2. The wheel's tenth of a view must not be made by changing the bar's own
    // step sizes, or these values would change too.
    bar(v.VScroll1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.VScroll1.Value(), 1);
    bar(v.VScroll1)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v.VScroll1.Value(), 2);
    bar(v.HScroll1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.HScroll1.Value(), 1);
    EXPECT_EQ(v.Picture2.Top(), -2);
    EXPECT_EQ(v.Picture2.Left(), -1);
}

} // namespace
