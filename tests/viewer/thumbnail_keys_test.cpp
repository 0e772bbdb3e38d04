#include "support/viewer_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

// A shown viewer over twenty pictures t00.bmp to t19.bmp, each of a colour of its own, in
// thumbnail mode from the first entry.
class ThumbnailKeys : public ViewerTest
{
protected:
    viewer::SlideView& thumbnailView()
    {
        for (int i = 0; i < 20; ++i)
            writePicture(folder(), QStringLiteral("t%1.bmp").arg(i, 2, 10, QLatin1Char('0')), 40,
                30, QColor(10 + 9 * i, 240 - 7 * i, 100));
        auto& v = makeShownView();
        EXPECT_TRUE(v.File1.setSelected(0));
        v.cmdThumbs.press();
        EXPECT_TRUE(v.Thumbs);
        return v;
    }

    void key(int code)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(code));
    }

    // The thumbnail slot (1 to 12) that holds the focus; 0 for none.
    int focusedSlot()
    {
        for (std::size_t k = 0; k < view().images.size(); ++k) {
            if (view().images[k]->widget()->hasFocus())
                return int(k) + 1;
        }
        return 0;
    }
};

TEST_F(ThumbnailKeys, TabReachesTheThumbnailsAfterTheButtonsDownEachColumn)
{
    auto& v = thumbnailView();
    v.cmdNext.SetFocus();
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        key(Qt::Key_Tab);
        EXPECT_EQ(focusedSlot(), k);
    }
    // Back from the first thumbnail is the last button.
    v.Image1.widget()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Backtab);
    EXPECT_TRUE(v.cmdNext.widget()->hasFocus());
    // In full-size mode Tab passes over the hidden thumbnails; a click never focuses one.
    v.cmdThumbs.press();
    ASSERT_FALSE(v.Thumbs);
    v.cmdNext.SetFocus();
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab);
        EXPECT_EQ(focusedSlot(), 0);
    }
    v.cmdThumbs.press();
    v.cmdNext.SetFocus();
    QTest::mousePress(v.Image3.widget(), Qt::LeftButton);
    EXPECT_EQ(focusedSlot(), 0);
}

TEST_F(ThumbnailKeys, ArrowsMoveBetweenSlotsAndStopAtThePagesEdges)
{
    auto& v = thumbnailView();
    const int selected = v.File1.ListIndex();
    const int cursor = v.Num;
    v.Image1.widget()->setFocus(Qt::TabFocusReason);
    struct Move
    {
        int code;
        int to;
    };
    // Slots run down each column: 1 to 4, 5 to 8, 9 to 12.
    const Move moves[] = { { Qt::Key_Up, 1 }, { Qt::Key_Left, 1 }, { Qt::Key_Down, 2 },
        { Qt::Key_Right, 6 }, { Qt::Key_Right, 10 }, { Qt::Key_Right, 10 }, { Qt::Key_Down, 11 },
        { Qt::Key_Down, 12 }, { Qt::Key_Down, 12 }, { Qt::Key_Left, 8 }, { Qt::Key_Up, 7 },
        { Qt::Key_Left, 3 } };
    for (const Move& m : moves) {
        SCOPED_TRACE("to slot " + std::to_string(m.to));
        key(m.code);
        EXPECT_EQ(focusedSlot(), m.to);
        // The arrows turn no page while a thumbnail holds the focus.
        EXPECT_EQ(v.File1.ListIndex(), selected);
        EXPECT_EQ(v.Num, cursor);
        EXPECT_TRUE(v.Thumbs);
    }
    // Page Down still turns the page, as Next does.
    key(Qt::Key_PageDown);
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("t11.bmp"));
}

TEST_F(ThumbnailKeys, EnterAndSpaceOpenTheFocusedSlotThroughItsClick)
{
    const struct
    {
        int key;
        int slot;
    } cases[] = { { Qt::Key_Return, 1 }, { Qt::Key_Enter, 7 }, { Qt::Key_Space, 12 },
        { Qt::Key_Space, 4 } };
    auto& v = thumbnailView();
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        if (!v.Thumbs)
            v.cmdThumbs.press();
        tk::Image& image = *v.images[c.slot - 1];
        const QString name = v.captions[c.slot - 1]->Caption();
        const QColor colour = colourIn(image.picture());
        int clicks = 0;
        const auto original = image.Click;
        image.Click = [&] {
            ++clicks;
            original();
        };
        image.widget()->setFocus(Qt::TabFocusReason);
        key(c.key);
        image.Click = original;
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(v.Thumbs);
        EXPECT_EQ(v.File1.FileName(), name);
        EXPECT_EQ(colourIn(v.Picture2.picture()), colour);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + name);
    }
}

} // namespace
