#include "support/viewer_fixture.h"
#include "toolkit/app.h"
#include "toolkit/dispatch.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

using testing_support::ViewerTest;

namespace {

// A shown viewer over twelve pictures k01.bmp to k12.bmp, so that the file list holds more
// entries than it shows at once.
class WindowKeys : public ViewerTest
{
protected:
    viewer::SlideView& makeKeyView(int count = 12)
    {
        for (int i = 1; i <= count; ++i)
            picture(QStringLiteral("k%1.bmp").arg(i, 2, 10, QLatin1Char('0')), 10 + i, 10);
        auto& v = makeView();
        v.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.window()));
        return v;
    }

    // The key goes where the keyboard focus is, as a typed key does, or to an open menu.
    void key(int code, QWidget* popup = nullptr)
    {
        QWidget* focus = popup ? popup : view().window()->focusWidget();
        QTest::keyClick(focus ? focus : view().window(), Qt::Key(code), Qt::NoModifier);
    }
    void type(char c)
    {
        QWidget* focus = view().window()->focusWidget();
        QTest::keyClick(focus ? focus : view().window(), c);
    }
    // The shown viewer with the entry `index` selected and the focus on a button, where keys go
    // to the window.
    viewer::SlideView& makeKeyViewAt(int index, int count = 12)
    {
        auto& v = makeKeyView(count);
        EXPECT_TRUE(v.File1.setSelected(index));
        focusOnButton();
        return v;
    }

    // A shown viewer over three pictures, the first selected, that counts its presses of Exit in
    // `exits`, the program not yet ended.
    viewer::SlideView& makeExitCountingView(int& exits)
    {
        tk::resetProgramEnded();
        auto& v = makeKeyView(3);
        EXPECT_TRUE(v.File1.setSelected(0));
        exits = 0;
        v.cmdExit.Click = [&v, &exits] {
            ++exits;
            v.cmdExit_Click();
        };
        return v;
    }

    void focusOnButton() { view().cmdShow.SetFocus(); }
    void focusOnList() { view().File1.widget()->setFocus(Qt::OtherFocusReason); }
};

struct KeyCase
{
    const char* name;
    int code;
    int from;
    int to;
};

TEST_F(WindowKeys, StepKeysPressNextAndPrevAndHomeAndEndSelectTheEnds)
{
    const KeyCase cases[] = {
        { "Right", Qt::Key_Right, 3, 4 },
        { "Page Down", Qt::Key_PageDown, 3, 4 },
        { "Right at the last", Qt::Key_Right, 11, 11 },
        { "Left", Qt::Key_Left, 3, 2 },
        { "Page Up", Qt::Key_PageUp, 3, 2 },
        { "Left at the first", Qt::Key_Left, 0, 0 },
        { "Home", Qt::Key_Home, 5, 0 },
        { "End", Qt::Key_End, 5, 11 },
    };
    auto& v = makeKeyView();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(v.File1.setSelected(c.from));
        focusOnButton();
        v.HScroll1.setValue(0);
        key(c.code);
        EXPECT_EQ(v.File1.ListIndex(), c.to);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + v.File1.FileName());
        EXPECT_EQ(v.Picture2.Width(), 10 + c.to + 1);
        EXPECT_FALSE(v.ManAdvance);
    }
    // Next and Prev leave the cursor on the entry they stepped to; Home and End select as a
    // click does, leaving it on the entry after.
    v.File1.setSelected(5);
    key(Qt::Key_Right);
    EXPECT_EQ(v.Num, 6);
    key(Qt::Key_Home);
    EXPECT_EQ(v.Num, 1);
    key(Qt::Key_End);
    EXPECT_EQ(v.Num, 0);
}

TEST_F(WindowKeys, KeysTheFocusedListNeedsStayTheLists)
{
    auto& v = makeKeyView();
    ASSERT_TRUE(v.File1.setSelected(0));
    focusOnList();
    ASSERT_TRUE(v.File1.widget()->hasFocus());
    // The list pages by the rows it shows, not by one entry as Next does.
    key(Qt::Key_PageDown);
    const int paged = v.File1.ListIndex();
    EXPECT_GT(paged, 1);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + v.File1.FileName());
    key(Qt::Key_Down);
    EXPECT_EQ(v.File1.ListIndex(), paged + 1);
    // The list has no use for Right and Left: they step.
    key(Qt::Key_Left);
    EXPECT_EQ(v.File1.ListIndex(), paged);
    // A typed character that begins a name jumps to that name.
    v.File1.setSelected(4);
    type('k');
    EXPECT_EQ(v.File1.FileName().left(1), QStringLiteral("k"));
    EXPECT_FALSE(v.fitting());
    // Characters that go on with the name being typed stay the search's.
    const QString first = v.File1.FileName();
    type('0');
    type('9');
    EXPECT_EQ(v.File1.FileName(), QStringLiteral("k09.bmp"));
    EXPECT_NE(v.File1.FileName(), first);
    // F is the window's even right after a character the search took.
    type('k');
    type('f');
    EXPECT_TRUE(v.fitting());
    EXPECT_EQ(v.File1.FileName().left(1), QStringLiteral("k"));
}

TEST_F(WindowKeys, KeysGoThroughTheGatesOfThePressesTheyMake)
{
    auto& v = makeKeyViewAt(3);
    // While the type panel is open through FileType, Next and Prev do nothing.
    v.cmdType.press();
    ASSERT_TRUE(v.ChangeType);
    v.File1.setSelected(3);
    for (int code : { Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_PageUp }) {
        key(code);
        EXPECT_EQ(v.File1.ListIndex(), 3);
    }
    v.cmdType.press();
    v.File1.setSelected(3);
    // While blanked, the same.
    v.cmdHide.press();
    ASSERT_TRUE(v.Hid);
    for (int code : { Qt::Key_Right, Qt::Key_Left }) {
        key(code);
        EXPECT_EQ(v.File1.ListIndex(), 3);
    }
    v.cmdHide.press();
    // In thumbnail mode Right and Left turn the page, pausing a running show first.
    boxes().answerInput(QStringLiteral("5"));
    v.cmdShow.press();
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    focusOnButton();
    const int last = v.File1.ListIndex();
    key(Qt::Key_Right);
    EXPECT_TRUE(v.Paused);
    EXPECT_EQ(v.cmdPause.Caption(), QStringLiteral("Resume"));
    EXPECT_EQ(v.File1.ListIndex(), (last + 11) % 12);
    EXPECT_EQ(v.TL1.Caption(), v.File1.List(last));
    key(Qt::Key_Left);
    EXPECT_EQ(v.File1.ListIndex(), last);
    // Home and End do nothing there.
    key(Qt::Key_Home);
    EXPECT_EQ(v.File1.ListIndex(), last);
    EXPECT_TRUE(v.Thumbs);
}

TEST_F(WindowKeys, F11TogglesFullScreenWithoutTheViewControlsAndF1OpensTheHelp)
{
    auto& v = makeKeyViewAt(0);
    key(Qt::Key_F11);
    EXPECT_TRUE(v.FullScreen());
    EXPECT_TRUE(v.HidControls);
    EXPECT_FALSE(v.cmdNext.Visible());
    key(Qt::Key_F11);
    EXPECT_FALSE(v.FullScreen());
    EXPECT_FALSE(v.HidControls);
    EXPECT_TRUE(v.cmdNext.Visible());
    // The menu command's refusal in thumbnail mode comes with it.
    v.cmdThumbs.press();
    boxes().answerMessage(tk::Answer::Ok);
    focusOnButton();
    key(Qt::Key_F11);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().shown()[0].prompt.startsWith(QStringLiteral("VIEW CONTROLS can only")));
    EXPECT_FALSE(v.HidControls);
    EXPECT_TRUE(v.FullScreen());

    key(Qt::Key_F1);
    EXPECT_EQ(v.CommonDialog1.HelpFile(), tk::App::Path() + QStringLiteral("/Lantra.hlp"));
}

TEST_F(WindowKeys, EscPressesExitInEveryState)
{
    struct State
    {
        const char* name;
        std::function<void(viewer::SlideView&)> enter;
    };
    const State states[] = {
        { "focus on the file list", [](viewer::SlideView& v) { v.File1.widget()->setFocus(); } },
        { "thumbnail mode", [](viewer::SlideView& v) { v.cmdThumbs.press(); } },
        { "controls hidden by the menu bar",
            [](viewer::SlideView& v) {
                QMenuBar* bar = v.menuBar();
                for (QAction* action : bar->actions()) {
                    if (action->text() == v.ViewControls.Caption())
                        QTest::mouseClick(
                            bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
                }
                ASSERT_TRUE(v.HidControls);
            } },
        { "after a menu bar walked with the keyboard was left",
            [](viewer::SlideView& v) {
                QTest::keyClick(v.window(), Qt::Key_Alt);
                QTest::keyClick(v.menuBar(), Qt::Key_Right);
                QTest::keyClick(v.menuBar(), Qt::Key_Escape);
                ASSERT_FALSE(v.menuBar()->hasFocus());
            } },
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        int exits = 0;
        auto& v = makeExitCountingView(exits);
        state.enter(v);
        key(Qt::Key_Escape);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(tk::programEnded());
    }
}

// Esc leaves a menu as the platform's menus are left, one level a press; only the Esc after
// the last level presses Exit.
TEST_F(WindowKeys, EscLeavesTheMenuBarAndOpenMenusBeforeItPressesExit)
{
    struct Way
    {
        const char* name;
        std::function<void(viewer::SlideView&)> enter;
        int levels; // the Escs the menus take
    };
    const auto openFileMenu = [](viewer::SlideView& v) {
        QMenuBar* bar = v.menuBar();
        QTest::mouseClick(
            bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    };
    const Way ways[] = {
        { "menu bar walked with the keyboard",
            [](viewer::SlideView& v) {
                QTest::keyClick(v.window(), Qt::Key_Alt);
                QTest::keyClick(v.menuBar(), Qt::Key_Right);
                ASSERT_TRUE(v.menuBar()->hasFocus());
            },
            1 },
        { "menu opened with the mouse", openFileMenu, 2 },
        { "menu opened with its letter",
            [](viewer::SlideView& v) {
                QTest::keyClick(v.window(), Qt::Key_Alt);
                QTest::keyClick(v.menuBar(), Qt::Key_Down);
                ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            },
            2 },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        int exits = 0;
        auto& v = makeExitCountingView(exits);
        way.enter(v);
        for (int level = 0; level < way.levels; ++level) {
            QWidget* popup = QApplication::activePopupWidget();
            key(Qt::Key_Escape, popup);
            EXPECT_EQ(exits, 0) << "at level " << level;
            EXPECT_FALSE(tk::programEnded());
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_FALSE(v.menuBar()->hasFocus());
        key(Qt::Key_Escape);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(tk::programEnded());
    }
}

// A box that has keys typed into the viewer while it is open, as a user may type at a box
// that lies behind another window.
class TypingBox final : public tk::Dialogs
{
public:
    explicit TypingBox(std::function<void()> typing)
        : m_typing(std::move(typing))
    {
    }
    tk::Answer messageBox(const QString&, tk::Buttons, const QString&) override
    {
        m_typing();
        return tk::Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&, bool) override
    {
        m_typing();
        return {};
    }

private:
    std::function<void()> m_typing;
};

TEST_F(WindowKeys, NoKeyActsWhileABoxIsOpen)
{
    auto& v = makeKeyViewAt(0, 3);
    int typed = 0;
    auto scripted = tk::setDialogs(std::make_unique<TypingBox>([&] {
        for (int code : { Qt::Key_PageDown, Qt::Key_End, Qt::Key_F11, Qt::Key_F, Qt::Key_Plus }) {
            key(code);
            ++typed;
        }
    }));
    tk::MsgBox(QStringLiteral("A box"));
    tk::InputBox(QStringLiteral("A box"));
    tk::MaskedInputBox(QStringLiteral("A box"));
    tk::setDialogs(std::move(scripted));
    EXPECT_EQ(typed, 15);
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_FALSE(v.HidControls);
    EXPECT_FALSE(v.fitting());
    EXPECT_DOUBLE_EQ(v.shownScale(), 1);
    // Once the boxes are closed the same keys act.
    key(Qt::Key_PageDown);
    EXPECT_EQ(v.File1.ListIndex(), 1);
}

} // namespace
