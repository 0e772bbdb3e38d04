/*
 * Tests what a screen reader is told about the viewer's controls through Qt's accessibility layer:
 * their names, roles and press action. The tests share one start, a shown view over three pictures
 * and a subfolder, and then ask the accessible interfaces of the control widgets. What is spoken
 * is compared with what the viewer holds at that moment, so names have to follow a new selection
 * or a change of mode.
 */
#include "support/viewer_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QListWidget>
#include <QTest>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

// Qt keeps the interface in its own cache and owns it, so callers must not delete the result.
QAccessibleInterface* accessible(const tk::Control& control)
{
    return QAccessible::queryAccessibleInterface(control.widget());
}

QString spokenName(const tk::Control& control)
{
    return accessible(control)->text(QAccessible::Name);
}

class ScreenReaderNames : public ViewerTest
{
protected:
    viewer::SlideView& namedView()
    {
        // The subfolder and the pictures are written before the view is made, because no test
        // refreshes the lists afterwards.
        QDir(folder()).mkdir(QStringLiteral("summer"));
        for (const char* name : { "a.bmp", "PXL_20230714_182231123.MP.bmp", "c.bmp" })
            writePicture(folder(), QLatin1String(name), 30, 20, QColor(40, 90, 200));
        auto& v = makeShownView();
        return v;
    }
};

TEST_F(ScreenReaderNames, ListsAndThePictureSayWhatTheyHold)
{
    auto& v = namedView();
    EXPECT_EQ(spokenName(v.File1), QStringLiteral("Pictures"));
    EXPECT_EQ(spokenName(v.Dir1), QStringLiteral("Folders"));
    EXPECT_EQ(v.Drive1.widget()->accessibleName(), QStringLiteral("Drive"));
    EXPECT_EQ(spokenName(v.Picture2), QStringLiteral("No picture"));
    EXPECT_EQ(accessible(v.Picture2)->role(), QAccessible::Graphic);
    // The list sorts without regard to case: a.bmp is 0, c.bmp is 1 and the PXL name is 2,
    // although a capital P comes before small letters in byte order.
    ASSERT_TRUE(v.File1.setSelected(2));
    EXPECT_EQ(spokenName(v.Picture2), QStringLiteral("Picture: PXL_20230714_182231123.MP.bmp"));
}

TEST_F(ScreenReaderNames, FolderEntriesAreNamedWithoutTheirIndent)
{
    auto& v = namedView();
    const auto* list = static_cast<QListWidget*>(v.Dir1.widget());
    // Stops the test on a short list, since the checks after the loop use the last row, and
    // item(-1) of an empty list is null.
    ASSERT_GT(list->count(), 2);
    QAccessibleInterface* names = accessible(v.Dir1);
    for (int row = 0; row < list->count(); ++row) {
        const QString shown = list->item(row)->text();
        SCOPED_TRACE(shown.toStdString());
        const QString spoken = list->item(row)->data(Qt::AccessibleTextRole).toString();
        EXPECT_EQ(spoken, shown.trimmed());
        EXPECT_FALSE(spoken.isEmpty());
    }
    // Entries past the root are indented on the screen, and not in what is said of them.
    EXPECT_TRUE(list->item(list->count() - 1)->text().startsWith(QLatin1Char(' ')));
    EXPECT_EQ(list->item(list->count() - 1)->data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("summer"));
    EXPECT_GT(names->childCount(), 0);
}

TEST_F(ScreenReaderNames, ThumbnailsAreNamedPicturesThatOpenWhenPressed)
{
    auto& v = namedView();
    ASSERT_TRUE(v.File1.setSelected(0));
    // Hidden thumbnails offer no press.
    QAccessibleActionInterface* hidden = accessible(v.Image2)->actionInterface();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->actionNames().contains(QAccessibleActionInterface::pressAction()));
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    for (std::size_t k = 0; k < v.images.size(); ++k) {
        SCOPED_TRACE("slot " + std::to_string(k + 1));
        EXPECT_EQ(spokenName(*v.images[k]), v.captions[k]->Caption());
        EXPECT_EQ(accessible(*v.images[k])->role(), QAccessible::Graphic);
    }
    QAccessibleActionInterface* press = accessible(v.Image2)->actionInterface();
    ASSERT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Read before the press, which leaves thumbnail mode; the name is then compared with the file
    // selected in full-size mode.
    const QString name = v.TL2.Caption();
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(v.Thumbs);
    EXPECT_EQ(v.File1.FileName(), name);
    EXPECT_EQ(spokenName(v.Picture2), QStringLiteral("Picture: ") + name);
}

} // namespace
