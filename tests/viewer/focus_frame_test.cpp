/*
 * Draws the viewer's client area into an image and probes single pixels to tell whether a control
 * wears the focus frame, a white line outside its edge and a black one inside. The tests move the
 * focus by call, key or button, then check the control that has it and often the one that lost it.
 * The window has to be active first, since Qt gives keyboard focus only within an active window.
 */
#include "support/viewer_fixture.h"

#include <QImage>
#include <QTest>
#include <QWidget>

using testing_support::ViewerTest;

namespace {

class FocusFrame : public ViewerTest
{
protected:
    viewer::SlideView& shownView()
    {
        for (const char* name : { "a.bmp", "b.bmp" })
            picture(QLatin1String(name), 30, 20);
        auto& v = makeView();
        v.Show();
        // EXPECT and not ASSERT, because a fatal check needs a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.window()));
        return v;
    }

    // The client area as it is drawn now.
    QImage drawn() { return view().containerWidget()->grab().toImage(); }

    // Around the control: white just outside its edge, black just inside, its own colour
    // further in; on all four sides.
    void expectFramed(const tk::Control& c, QColor inside)
    {
        const QImage image = drawn();
        // The geometry is in the parent's coordinates, so it fits the grabbed image only for
        // controls placed directly in the container.
        const QRect r = c.widget()->geometry();
        const QPoint mid = r.center();
        // QRect::right() is the last column inside. For left 100 and width 50 it is 149, so the
        // right probes fall at 150, 148 and 146, the left ones at 99, 101 and 103.
        const struct
        {
            const char* side;
            QPoint out, in, deep;
        } probes[] = {
            { "left", { r.left() - 1, mid.y() }, { r.left() + 1, mid.y() },
                { r.left() + 3, mid.y() } },
            { "right", { r.right() + 1, mid.y() }, { r.right() - 1, mid.y() },
                { r.right() - 3, mid.y() } },
            { "top", { mid.x(), r.top() - 1 }, { mid.x(), r.top() + 1 }, { mid.x(), r.top() + 3 } },
            { "bottom", { mid.x(), r.bottom() + 1 }, { mid.x(), r.bottom() - 1 },
                { mid.x(), r.bottom() - 3 } },
        };
        for (const auto& p : probes) {
            SCOPED_TRACE(p.side);
            EXPECT_EQ(image.pixelColor(p.out), QColor(Qt::white));
            EXPECT_EQ(image.pixelColor(p.in), QColor(Qt::black));
            // An invalid colour, passed as {}, skips the deep probe for controls whose content
            // there is not one known colour.
            if (inside.isValid()) {
                EXPECT_EQ(image.pixelColor(p.deep), inside);
            }
        }
    }

    void expectUnframed(const tk::Control& c)
    {
        const QImage image = drawn();
        const QRect r = c.widget()->geometry();
        EXPECT_NE(image.pixelColor(r.left() - 1, r.center().y()), QColor(Qt::white));
    }
};

TEST_F(FocusFrame, ShowsOnEveryColourTheButtonsTake)
{
    auto& v = shownView();
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdNext.SetFocus();
    expectFramed(v.cmdNext, QColor(128, 128, 128));
    expectUnframed(v.cmdPrevious);
    v.cmdHide.press();
    v.cmdHide.SetFocus();
    expectFramed(v.cmdHide, QColor(255, 0, 0));
    expectUnframed(v.cmdNext);
    v.cmdHide.press();
    // The answer has to wait in the queue before the press that asks for it.
    boxes().answerInput(QStringLiteral("5"));
    v.cmdShow.press();
    v.cmdShow.SetFocus();
    expectFramed(v.cmdShow, QColor(0, 192, 0));
}

TEST_F(FocusFrame, FollowsTheFocusToListsAndBoxesAndHidesWithTheControl)
{
    auto& v = shownView();
    v.File1.widget()->setFocus(Qt::TabFocusReason);
    expectFramed(v.File1, {});
    v.Dir1.widget()->setFocus(Qt::TabFocusReason);
    expectFramed(v.Dir1, {});
    expectUnframed(v.File1);
    v.Drive1.widget()->setFocus(Qt::TabFocusReason);
    expectFramed(v.Drive1, {});
    v.chkGIF.widget()->setFocus(Qt::TabFocusReason);
    expectFramed(v.chkGIF, {});
    // Hiding the focused button takes its frame away with it.
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdNext.SetFocus();
    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    const QImage image = drawn();
    // A hidden widget keeps its geometry, so the place of the former frame can still be probed.
    const QRect r = v.cmdNext.widget()->geometry();
    EXPECT_NE(image.pixelColor(r.left() - 1, r.center().y()), QColor(Qt::white));
}

TEST_F(FocusFrame, ShowsOnAFocusedThumbnail)
{
    auto& v = shownView();
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    v.Image6.widget()->setFocus(Qt::TabFocusReason);
    expectFramed(v.Image6, {});
    expectUnframed(v.Image5);
    QTest::keyClick(v.Image6.widget(), Qt::Key_Up);
    expectFramed(v.Image5, {});
    expectUnframed(v.Image6);
}

} // namespace
