/*
 * Checks the tool tips of the file list, the shown picture and the thumbnails by sending help
 * events straight to the widgets and reading what QToolTip then shows. The tests share a folder of
 * two readable pictures and one broken file, listed as a.bmp, broken.jpg and the long name, and
 * they address entries by that order.
 */
#include "support/viewer_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using testing_support::ViewerTest;
using testing_support::writeFile;

namespace {

const QString longName = QStringLiteral("Holiday at the lake, the whole family on the pier.bmp");
const QString unreadable = QStringLiteral("broken.jpg");
// The tip of an unreadable file is its name, then the notice on a second line.
const QString unreadableTip = unreadable + QStringLiteral("\nThis file could not be read.");

class NameTips : public ViewerTest
{
protected:
    // The widths differ, 30 and 40, so a test can tell from Picture2 which picture is still shown.
    viewer::SlideView& shownView()
    {
        picture(QStringLiteral("a.bmp"), 30, 20);
        picture(longName, 40, 20);
        writeFile(folder(), unreadable, "not a picture");
        auto& v = makeView();
        v.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.window()));
        return v;
    }

    // The tip that shows while the mouse rests at a point of the widget.
    static QString tipAt(QWidget* widget, QPoint at)
    {
        QToolTip::hideText();
        // Sending the event directly avoids waiting for the hover delay. It carries both local and
        // global positions, as a real one does.
        QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &rest);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(NameTips, ThePictureAndEveryListEntryTipTheirWholeName)
{
    auto& v = shownView();
    auto* list = static_cast<QAbstractItemView*>(v.File1.widget());
    for (int i = 0; i < v.File1.ListCount(); ++i) {
        // visualRect answers in viewport coordinates, which is why the event goes to the viewport
        // and not to the list itself.
        const QRect entry = list->visualRect(list->model()->index(i, 0));
        EXPECT_EQ(
            tipAt(list->viewport(), entry.center()).toStdString(), v.File1.List(i)->toStdString());
    }
    ASSERT_EQ(v.File1.List(2), longName);
    ASSERT_TRUE(v.File1.setSelected(2));
    EXPECT_EQ(tipAt(v.Picture2.widget(), { 5, 5 }).toStdString(), longName.toStdString());
    // An unreadable file keeps the picture before and says so in the tip.
    ASSERT_EQ(v.File1.List(1), unreadable);
    ASSERT_TRUE(v.File1.setSelected(1));
    // 40 is the width of the long-named picture selected before, while the caption already names
    // the broken file.
    EXPECT_EQ(v.Picture2.Width(), 40);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + unreadable);
    EXPECT_EQ(tipAt(v.Picture2.widget(), { 5, 5 }).toStdString(), unreadableTip.toStdString());
    ASSERT_TRUE(v.File1.setSelected(0));
    EXPECT_EQ(v.Picture2.ToolTipText().toStdString(), "a.bmp");
}

TEST_F(NameTips, EveryThumbnailTipsItsName)
{
    auto& v = shownView();
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    const QString expected[] = { QStringLiteral("a.bmp"), unreadableTip, longName };
    // Twelve thumbnails over three files wrap round from the selected entry 0, so k = 3 shows
    // a.bmp again and k = 11 the long name.
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(tipAt(v.images[size_t(k)]->widget(), { 5, 5 }).toStdString(),
            expected[k % 3].toStdString());
    }
}

} // namespace
