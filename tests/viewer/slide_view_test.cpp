/*
 * Tests the viewer's window as a whole: menu and key routes to commands, the design layout,
 * colours and stacking, the button pictures, and the ways the program ends. A test builds a view,
 * acts on it through its controls or Qt key events, and reads the state back. Handlers are
 * callbacks that a test can replace with a counter, which also keeps the real command from
 * running. Tests that send keys first show the window and wait until it is active, because
 * shortcuts depend on that.
 */
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <utility>
#include <vector>

using testing_support::ViewerTest;

namespace {

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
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
    // The indices are fixed per entry and not consecutive: 4, 8, 9 and 13 belong to none of these
    // entries, so they cannot be derived from the position in the table.
    const Route routes[] = { { v.ChType, v.cmdType, 1 }, { v.NewDir, v.cmdChDir, 2 },
        { v.ExitOut, v.cmdExit, 3 }, { v.ViewPrevious, v.cmdPrevious, 5 },
        { v.ViewNext, v.cmdNext, 6 }, { v.HidePicture, v.cmdHide, 7 },
        { v.ViewThums, v.cmdThumbs, 14 }, { v.StartShow, v.cmdShow, 10 },
        { v.PauseShow, v.cmdPause, 11 }, { v.StopShow, v.cmdStop, 12 } };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.entry.Caption().toStdString());
        EXPECT_EQ(r.entry.Index(), r.index);
        int presses = 0;
        // The counter takes the place of the real handler. Without it the Exit round would end the
        // program, after which no handler runs and the later rounds would count nothing.
        r.button.Click = [&] { ++presses; };
        r.button.setVisible(false);
        r.entry.trigger();
        EXPECT_EQ(presses, 1);
    }
}

// Alt with a menu's underlined letter opens that menu, and an entry's underlined letter then
// chooses the entry; Alt+O runs the command that sits in the menu bar itself.
TEST_F(ViewerWindow, EachAccessKeyOpensItsMenuAndChoosesItsEntry)
{
    auto& v = makeView();
    v.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.window()));
    struct Route
    {
        Qt::Key menuKey;
        tk::Menu& menu;
        Qt::Key entryKey;
        tk::MenuItem& entry;
    };
    const Route routes[] = { { Qt::Key_F, v.FileControl, Qt::Key_T, v.ChType },
        { Qt::Key_F, v.FileControl, Qt::Key_D, v.NewDir },
        { Qt::Key_F, v.FileControl, Qt::Key_X, v.ExitOut },
        { Qt::Key_V, v.View, Qt::Key_P, v.ViewPrevious },
        { Qt::Key_V, v.View, Qt::Key_N, v.ViewNext },
        { Qt::Key_V, v.View, Qt::Key_C, v.HidePicture },
        { Qt::Key_V, v.View, Qt::Key_H, v.ViewThums } };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.entry.Caption().toStdString());
        int clicks = 0;
        // Replaced for the same reason as above: the X entry would otherwise end the program in
        // the third round. The last check of the test confirms that it did not.
        r.entry.Click = [&](std::int16_t) { ++clicks; };
        QTest::keyClick(v.window(), r.menuKey, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.menu.qmenu()->isVisible(); }));
        // Sent to the open menu and without Alt, as the underlined letter alone chooses an entry
        // there.
        QTest::keyClick(r.menu.qmenu(), r.entryKey);
        EXPECT_EQ(clicks, 1);
        // The menu has to be gone before the next round. The first three rounds share the File
        // menu, and one that was still visible would satisfy the next wait without its key having
        // opened anything.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !r.menu.qmenu()->isVisible(); }));
    }
    // Menus without entry keys: the menu opens, and Esc closes it again.
    const std::pair<Qt::Key, tk::Menu*> plainMenus[]
        = { { Qt::Key_S, &v.SlideShow }, { Qt::Key_H, &v.Help } };
    for (const auto& [key, menu] : plainMenus) {
        SCOPED_TRACE(menu->Caption().toStdString());
        QTest::keyClick(v.window(), key, Qt::AltModifier);
        // The init-capture copies the pointer, because a structured binding cannot be captured
        // directly before C++20.
        ASSERT_TRUE(QTest::qWaitFor([menu = menu] { return menu->qmenu()->isVisible(); }));
        QTest::keyClick(menu->qmenu(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu = menu] { return !menu->qmenu()->isVisible(); }));
    }
    int commands = 0;
    v.ViewControls.Click = [&](std::int16_t) { ++commands; };
    QTest::keyClick(v.window(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(commands, 1);
    EXPECT_FALSE(tk::programEnded());
}

TEST_F(ViewerWindow, ControlsStandAtTheirPlacesInPixels)
{
    auto& v = makeView();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Comparing arrays shows all four values when one is wrong.
    EXPECT_EQ(
        (std::array { v.cmdNext.Left(), v.cmdNext.Top(), v.cmdNext.Width(), v.cmdNext.Height() }),
        (std::array { 632, 512, 49, 41 }));
    EXPECT_EQ((std::array { v.cmdThumbs.Left(), v.cmdThumbs.Top() }), (std::array { 440, 472 }));
    EXPECT_EQ((std::array { v.File1.Left(), v.File1.Top(), v.File1.Width(), v.File1.Height() }),
        (std::array { 680, 424, 89, 136 }));
    // Slots run down columns of four, so 5 and 8 are the top and bottom of the second column and
    // 12 is the bottom of the third. That puts 416 - 32 = 384 pixels across three row steps and
    // 296 - 152 = 144 pixels between the columns.
    EXPECT_EQ((std::array { v.Image5.Left(), v.Image5.Top(), v.Image8.Top(), v.Image12.Left() }),
        (std::array { 152, 32, 416, 296 }));
    // Captions do not share one height: the first is 17 pixels high and the second 25.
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
    // Counts before calling the real handler, since ending the program abandons the rest of the
    // running handler and a later increment would be lost.
    v.cmdExit.Click = [&] {
        ++exits;
        v.cmdExit_Click();
    };
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.window()));
    // The key goes to the widget that holds the focus, as a typed key would, or to the window if
    // none does.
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
    // Both controls need a picture before the exit, or the checks for empty pictures would pass
    // without anything having been released.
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
        v.cmdExit.press();
        after = true;
    };
    v.cmdShow.press();
    // Control comes back here after the nested exit, skipping only what was left of the handler
    // that pressed it.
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
    v.Timer1.setEnabled(true);
    v.closeByUser();
    EXPECT_TRUE(tk::programEnded());
    EXPECT_FALSE(v.isShown());
    // The tick is made by hand, so the result does not depend on 100 milliseconds having passed.
    // It returns false and the counter stays at 0, although the timer was enabled before the
    // close.
    EXPECT_FALSE(v.Timer1.tick());
    EXPECT_EQ(ticks, 0);
}

// The file list is drawn like the rest of the window: its background in the menu-text colour
// (black), its names in the window-background colour (white).
TEST_F(ViewerWindow, TheFileListShowsLightNamesOnTheMenuTextColour)
{
    picture(QStringLiteral("wwwwwwww.bmp"), 4, 4);
    auto& v = makeView();
    EXPECT_EQ(v.File1.BackColor(), tk::colors::menuText);
    EXPECT_EQ(v.File1.ForeColor(), tk::colors::windowBackground);
    v.Show();
    const QImage drawn = v.File1.widget()->grab().toImage();
    ASSERT_FALSE(drawn.isNull());
    int dark = 0;
    int brightest = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const int level = qGray(drawn.pixel(x, y));
            // qGray runs from 0 to 255, so a level below 16 is close to black. Counting such
            // pixels tolerates a border or a selection mark that is drawn in another colour.
            dark += level < 16 ? 1 : 0;
            brightest = std::max(brightest, level);
        }
    }
    // More than half the pixels must be dark: for a list of 89 x 136 at one device pixel per
    // pixel, more than 6052 of 12104.
    EXPECT_GT(dark, drawn.width() * drawn.height() / 2) << "the background is not dark";
    // The limit stays below 255 because smoothed edges can leave thin letters short of full white.
    EXPECT_GT(brightest, 200) << "no light text";
}

// Front first, as the window description lists them: a later control lies behind an earlier.
TEST_F(ViewerWindow, ControlsLieInTheirStackingOrder)
{
    auto& v = makeView();
    std::vector<tk::Control*> frontFirst { &v.VScroll1, &v.HScroll1, &v.cmdNext, &v.cmdPause,
        &v.cmdShow, &v.cmdStop, &v.cmdPrevious, &v.cmdExit, &v.cmdHide, &v.cmdChDir, &v.cmdType,
        &v.cmdThumbs, &v.chkOther, &v.chkEMF, &v.chkMeta, &v.chkIco, &v.chkBMP, &v.chkGIF,
        &v.chkJPEG, &v.chkAll, &v.Frame1, &v.Dir1, &v.Drive1, &v.File1, &v.Frame2, &v.Picture2,
        &v.Picture1, &v.Label1 };
    // Captions lie behind the controls above and in front of the images. Within each group the
    // highest number is in front, and slot k is at index k - 1.
    for (int k = 12; k >= 1; --k)
        frontFirst.push_back(v.captions[k - 1]);
    for (int k = 12; k >= 1; --k)
        frontFirst.push_back(v.images[k - 1]);
    const QWidget* client = v.containerWidget();
    // Qt paints sibling widgets in the order of this list, so a higher index lies nearer the
    // front, and raising a widget moves it to the end.
    const QObjectList& backToFront = client->children();
    // One past the last index, so the first control passes wherever it stands. From then on each
    // index must be lower than the one before; other children may lie between.
    qsizetype previous = backToFront.size();
    for (const tk::Control* c : frontFirst) {
        // Only siblings can be compared by index. A control inside a frame would not be in the
        // list, and its index of -1 would pass as being behind everything.
        ASSERT_EQ(c->widget()->parentWidget(), client);
        const qsizetype at = backToFront.indexOf(c->widget());
        EXPECT_LT(at, previous) << c->widget()->metaObject()->className() << " at " << at;
        previous = at;
    }
}

// Opens maximised with no maximise button; restored, its client area is 770 x 554 pixels
// (11550 x 8310 twips), centred on the screen.
TEST_F(ViewerWindow, OpensMaximisedWithoutAMaximiseButtonAndRestoresToItsDesignSize)
{
    auto& v = makeView();
    auto* window = qobject_cast<QMainWindow*>(v.window());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    v.Show();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    EXPECT_FALSE(window->isMaximized());
    // A pixel is 15 twips: 11550 / 15 = 770 and 8310 / 15 = 554. The container is measured rather
    // than the window, whose size also takes in the menu bar.
    EXPECT_EQ(v.containerWidget()->size(), QSize(770, 554));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = window->frameGeometry().center();
    // Centred before the window manager adds its frame: a few pixels either way.
    EXPECT_LE(std::abs(centre.x() - screen.center().x()), 4);
    EXPECT_LE(std::abs(centre.y() - screen.center().y()), 4);
}

// There is no resize handling: whatever the window's size, every control keeps its place.
TEST_F(ViewerWindow, ResizingTheWindowMovesNoControl)
{
    auto& v = makeView();
    // A sample of the controls, with TL1 standing for the captions and Image12 for the thumbnail
    // slots.
    std::vector<tk::Control*> all { &v.VScroll1, &v.HScroll1, &v.cmdNext, &v.cmdExit, &v.chkEMF,
        &v.chkOther, &v.chkAll, &v.Frame1, &v.Dir1, &v.Drive1, &v.File1, &v.Frame2, &v.Picture2,
        &v.Picture1, &v.Label1, &v.TL1, &v.Image12 };
    const auto places = [&] {
        std::vector<QRect> out;
        out.reserve(all.size());
        for (const tk::Control* c : all)
            out.push_back(QRect(c->Left(), c->Top(), c->Width(), c->Height()));
        return out;
    };
    // Taken before the window is shown, so that opening maximised is covered by the comparison as
    // well.
    const std::vector<QRect> designed = places();
    v.Show();
    // One size is smaller than the design size both ways, one is larger both ways, and one differs
    // only in height.
    for (const QSize size : { QSize(300, 200), QSize(1900, 1400), QSize(770, 600) }) {
        SCOPED_TRACE(size.width());
        // The window opens maximised, so it is restored before a size is set.
        v.window()->showNormal();
        v.window()->resize(size);
        // Lets pending resize events arrive first; otherwise the places could be compared before
        // anything had a chance to move.
        QCoreApplication::processEvents();
        EXPECT_EQ(places(), designed);
    }
    v.window()->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), designed);
}

// Each of the ten buttons carries a small picture of its own, at the size given for it.
TEST_F(ViewerWindow, EachButtonShowsAPictureOfItsOwnAtItsSize)
{
    auto& v = makeView();
    const std::pair<const tk::Button*, QSize> buttons[] = {
        { &v.cmdNext, { 40, 24 } },
        { &v.cmdPrevious, { 40, 24 } },
        { &v.cmdPause, { 41, 24 } },
        { &v.cmdShow, { 41, 24 } },
        { &v.cmdStop, { 41, 24 } },
        { &v.cmdExit, { 24, 22 } },
        { &v.cmdHide, { 24, 23 } },
        { &v.cmdChDir, { 24, 23 } },
        { &v.cmdType, { 24, 23 } },
        { &v.cmdThumbs, { 24, 23 } },
    };
    std::vector<QImage> seen;
    for (const auto& [button, size] : buttons) {
        SCOPED_TRACE(button->Caption().toStdString());
        const QIcon icon = static_cast<const QToolButton*>(button->widget())->icon();
        ASSERT_FALSE(icon.isNull());
        // The icon must hold exactly one size, so a picture scaled from another size does not
        // pass.
        EXPECT_EQ(icon.availableSizes(), QList<QSize> { size });
        // Images of different formats compare as unequal whatever they show, so all are brought to
        // one format and a difference below means different pixels or sizes.
        const QImage picture = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(picture.size(), size);
        // Images of different sizes differ anyway, so this matters within a size: two buttons at
        // 40 x 24, three at 41 x 24 and four at 24 x 23.
        for (const QImage& other : seen)
            EXPECT_NE(picture, other);
        seen.push_back(picture);
    }
}

} // namespace
