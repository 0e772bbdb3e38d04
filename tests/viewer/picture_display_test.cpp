/*
 * Selects files in the viewer's list and presses its buttons, then reads back the picture,
 * caption, scroll bars and flags this leaves behind. Pictures are written before makeView() so
 * that the new viewer lists them, and click() finds them by name. Distinct sizes and colours tell
 * which file was really loaded. Many expected numbers rest on one geometry: a viewing area of 753
 * by 513, a picture resting at 20, 20, and an edge at minus the scroll offset once scrolled. Some
 * tests set mode flags directly to try one condition at a time.
 */
#include "support/viewer_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <vector>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writeFile;
using testing_support::writePicture;

namespace {

class PictureDisplay : public ViewerTest
{
protected:
    // Needs a viewer made beforehand. The name must match exactly, leading spaces included. A
    // missing name records a failure but does not stop the test, and -1 goes back to the caller.
    int indexOf(const QString& name)
    {
        for (int i = 0; i < view().File1.ListCount(); ++i) {
            if (view().File1.List(i) == name)
                return i;
        }
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return -1;
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    void click(const QString& name) { ASSERT_TRUE(view().File1.setSelected(indexOf(name))); }
};

TEST_F(PictureDisplay, LoadHandlerLeavesTheStartState)
{
    picture(QStringLiteral("a.bmp"), 10, 10);
    auto& v = makeView();
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_EQ(v.Picture2.Left(), 20);
    EXPECT_EQ(v.Picture2.Top(), 20);
    // This is the width before anything is loaded; from the first picture on, the width is the
    // picture's own.
    EXPECT_EQ(v.Picture2.Width(), 745);
    EXPECT_TRUE(v.Picture2.AutoSize());
    EXPECT_TRUE(v.Picture2.picture().isEmpty());
    EXPECT_FALSE(v.Picture1.Visible());
    EXPECT_EQ(v.Picture1.Width(), 753);
    EXPECT_EQ(v.Picture1.Height(), 513);
    EXPECT_EQ(v.File1.ListCount(), 1);
    // No entry is selected at the start, although the list is already filled.
    EXPECT_EQ(v.File1.ListIndex(), -1);
    EXPECT_EQ(v.File1.Path(), folder());
    EXPECT_EQ(v.Dir1.Path(), folder());
    EXPECT_TRUE(v.Frame1.Visible());
    EXPECT_TRUE(v.Frame2.Visible());
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    EXPECT_EQ(v.HScroll1.Min(), 0);
    EXPECT_EQ(v.VScroll1.Min(), 0);
    EXPECT_EQ(v.Num, 0);
    EXPECT_FALSE(v.Secs.has_value());
    for (tk::Image* image : v.images)
        EXPECT_FALSE(image->Visible());
}

struct OverhangCase
{
    int width, height;
    bool hBar, vBar;
};

TEST_F(PictureDisplay, ScrollBarsFollowTheOverhang)
{
    // The sizes sit on both sides of the limit: 753 by 513 still fits exactly, and one pixel more
    // in either direction brings out the bar for that direction alone.
    const OverhangCase cases[]
        = { { 752, 512, false, false }, { 753, 513, false, false }, { 754, 513, true, false },
              { 753, 514, false, true }, { 754, 514, true, true }, { 100, 4000, false, true } };
    auto name = [](const OverhangCase& c) {
        return QStringLiteral("p%1x%2.bmp").arg(c.width).arg(c.height);
    };
    for (const auto& c : cases)
        picture(name(c), c.width, c.height);
    auto& v = makeView();
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c).toStdString());
        click(name(c));
        EXPECT_EQ(v.Picture2.Width(), c.width);
        EXPECT_EQ(v.Picture2.Height(), c.height);
        EXPECT_EQ(v.Picture2.Left(), 20);
        EXPECT_EQ(v.Picture2.Top(), 20);
        EXPECT_EQ(v.HScroll1.Visible(), c.hBar);
        EXPECT_EQ(v.VScroll1.Visible(), c.vBar);
        // The maximum is set even when the bar stays hidden, and it goes below zero for a smaller
        // picture: 752 wide gives -1, 100 wide gives -653. The 20 pixels of the rest place are not
        // counted in it.
        EXPECT_EQ(v.HScroll1.Max(), c.width - 753);
        EXPECT_EQ(v.VScroll1.Max(), c.height - 513);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + name(c));
    }
}

TEST_F(PictureDisplay, ScrollingMovesThePictureEdgeToMinusTheOffset)
{
    picture(QStringLiteral("wide.bmp"), 900, 600);
    auto& v = makeView();
    click(QStringLiteral("wide.bmp"));
    // 900 - 753 = 147 pixels do not fit across; down the picture it is 600 - 513 = 87.
    EXPECT_EQ(v.HScroll1.Max(), 147);
    v.HScroll1.setValue(1);
    EXPECT_EQ(v.Picture2.Left(), -1);
    v.HScroll1.setValue(0);
    EXPECT_EQ(v.Picture2.Left(), 0); // 20 pixels left of its rest place
    // At the end of the range the top edge is at -87, which puts the bottom edge at 600 - 87 =
    // 513, level with the end of the viewing area.
    v.VScroll1.setValue(87);
    EXPECT_EQ(v.Picture2.Top(), -87);
    // Selecting the entry that is already selected loads it again, which returns both bars to 0
    // and the picture to its rest place.
    click(QStringLiteral("wide.bmp"));
    EXPECT_EQ(v.HScroll1.Value(), 0);
    EXPECT_EQ(v.VScroll1.Value(), 0);
    EXPECT_EQ(v.Picture2.Left(), 20);
    EXPECT_EQ(v.Picture2.Top(), 20);
}

TEST_F(PictureDisplay, VeryLargeOverhangIsWhollyScrollable)
{
    picture(QStringLiteral("tall.bmp"), 10, 40000);
    auto& v = makeView();
    click(QStringLiteral("tall.bmp"));
    // The range is 39487, more than the 32767 a signed 16-bit number can hold, so a range or
    // offset kept in 16 bits would fail here.
    EXPECT_EQ(v.VScroll1.Max(), 40000 - 513);
    v.VScroll1.setValue(40000 - 513);
    EXPECT_EQ(v.Picture2.Top(), -(40000 - 513));
}

TEST_F(PictureDisplay, ClickSetsNumToTheEntryAfterItOutsideStepsShowsAndThumbnails)
{
    for (const char* name : { "a.bmp", "b.bmp", "c.bmp" })
        picture(QLatin1String(name), 5, 5);
    auto& v = makeView();
    click(QStringLiteral("a.bmp"));
    EXPECT_EQ(v.Num, 1);
    click(QStringLiteral("c.bmp"));
    // The entry after the last one wraps round: index 2 of three entries gives 0, not 3.
    EXPECT_EQ(v.Num, 0);

    v.Num = 2;
    // ManAdvance marks the selection as made by a step. The click then leaves Num at 2, where a
    // plain click on the first entry would set 1, and clears the flag, so it covers one selection
    // only.
    v.ManAdvance = true;
    click(QStringLiteral("a.bmp"));
    EXPECT_EQ(v.Num, 2);
    EXPECT_FALSE(v.ManAdvance);

    v.Timer1.setInterval(1000);
    v.Timer1.setEnabled(true);
    click(QStringLiteral("b.bmp"));
    EXPECT_EQ(v.Num, 2);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: b.bmp"));
    // With the timer off again, Thumbs is the only thing left that can keep Num from changing in
    // the last part.
    v.Timer1.setEnabled(false);

    v.Thumbs = true;
    click(QStringLiteral("a.bmp"));
    EXPECT_EQ(v.Num, 2);
}

TEST_F(PictureDisplay, ClickClosesBothPanelsButKeepsTheTypePanelFlag)
{
    picture(QStringLiteral("a.bmp"), 5, 5);
    auto& v = makeView();
    v.ChangeType = true;
    click(QStringLiteral("a.bmp"));
    for (tk::Control* c : std::initializer_list<tk::Control*> { &v.Frame1, &v.chkAll, &v.chkJPEG,
             &v.chkGIF, &v.chkBMP, &v.chkIco, &v.chkMeta, &v.chkEMF, &v.chkOther, &v.Frame2,
             &v.Drive1, &v.Dir1 })
        EXPECT_FALSE(c->Visible());
    // The flag outlives the panel's visibility, so ChangeType being true does not mean that the
    // panel can be seen.
    EXPECT_TRUE(v.ChangeType);
}

TEST_F(PictureDisplay, InThumbnailModeAClickOnlyMovesTheSelection)
{
    picture(QStringLiteral("a.bmp"), 5, 5);
    auto& v = makeView();
    // Setting the flag instead of pressing cmdThumbs keeps the thumbnail page out of the test,
    // leaving only the click's own effect.
    v.Thumbs = true;
    click(QStringLiteral("a.bmp"));
    EXPECT_TRUE(v.Picture2.picture().isEmpty());
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
    EXPECT_FALSE(v.Frame2.Visible());
    EXPECT_EQ(v.File1.ListIndex(), 0);
}

TEST_F(PictureDisplay, UnreadableFilesKeepThePreviousPictureAndTakeTheNewName)
{
    writePicture(folder(), QStringLiteral("1good.bmp"), 30, 40, Qt::blue);
    // The first bytes are those of a real JPEG and the rest is text, so a check of the signature
    // alone would take it for a picture.
    writeFile(
        folder(), QStringLiteral("2corrupt.jpg"), QByteArrayLiteral("\xff\xd8\xff\xe0 not a jpeg"));
    writeFile(folder(), QStringLiteral("3empty.gif"), {});
    writeFile(folder(), QStringLiteral("4text.bmp"), QByteArray("hello"));
    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::green);
    png.save(QDir(folder()).filePath(QStringLiteral("5png.ico")), "PNG");
    auto& v = makeView();
    click(QStringLiteral("1good.bmp"));
    for (const char* bad : { "2corrupt.jpg", "3empty.gif", "4text.bmp" }) {
        SCOPED_TRACE(bad);
        click(QLatin1String(bad));
        EXPECT_EQ(colourIn(view().Picture2.picture()), QColor(Qt::blue));
        EXPECT_EQ(v.Picture2.Width(), 30);
        EXPECT_EQ(v.Picture2.Height(), 40);
        // The caption follows the selection even though the load failed, so name and picture
        // disagree here on purpose.
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + QLatin1String(bad));
    }
    // The list is not refilled when the file goes, so the entry can still be found and selected.
    QFile::remove(QDir(folder()).filePath(QStringLiteral("1good.bmp")));
    click(QStringLiteral("1good.bmp")); // vanished since the list was filled
    EXPECT_EQ(colourIn(view().Picture2.picture()), QColor(Qt::blue));
}

// What the window showed each time Picture2 was painted.
class PaintWatch final : public QObject
{
public:
    struct Seen
    {
        int width;
        QString caption;
    };
    // Installs itself on the widget of Picture2 and keeps a reference to the view, so the view has
    // to outlive the watch.
    PaintWatch(viewer::SlideView& view)
        : m_view(view)
    {
        view.Picture2.widget()->installEventFilter(this);
    }
    ~PaintWatch() override { m_view.Picture2.widget()->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Both values must come from the same paint; a width from one and a caption from another do
    // not count.
    bool paintedAt(int width, const QString& caption) const
    {
        return std::any_of(seen.begin(), seen.end(),
            [&](const Seen& s) { return s.width == width && s.caption == caption; });
    }
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A filter sees the event before the widget does, so this records the state the widget is
        // about to be drawn in.
        if (event->type() == QEvent::Paint)
            seen.push_back({ m_view.Picture2.Width(), m_view.Label1.Caption() });
        // Returning true would swallow the event, and the picture would never be painted.
        return false;
    }

private:
    viewer::SlideView& m_view;
};

// A large photo reaches the window from its top rows, while the click that shows it is still
// being handled (the caption is not yet the photo's). One that breaks off below those rows
// leaves the picture before and its size, as any unreadable file does, on the screen too.
TEST_F(PictureDisplay, ALargePhotoIsDrawnFromItsTopRowsBeforeTheRestIsDecoded)
{
    writePicture(folder(), QStringLiteral("1small.bmp"), 30, 40, Qt::blue);
    writePicture(folder(), QStringLiteral("2next.bmp"), 10, 10); // read ahead after 1small.bmp
    const QString photo = writePicture(folder(), QStringLiteral("3photo.jpg"), 1600, 1500, Qt::red);
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Four fifths of the bytes keep the header and the upper rows, so decoding starts well and
    // breaks off only further down.
    writeFile(folder(), QStringLiteral("4cut.jpg"), bytes.left(bytes.size() * 4 / 5));
    auto& v = makeView();
    v.Show();
    // A window that is not exposed gets no paint events, and the watch would record nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.window()));
    click(QStringLiteral("1small.bmp"));
    // Lets outstanding paints of the small picture finish first, so that the watch sees those the
    // next click causes.
    QCoreApplication::processEvents();
    const QString small = QStringLiteral("Showing: 1small.bmp");
    {
        PaintWatch watch(v);
        click(QStringLiteral("3photo.jpg"));
        // A width of 1600 under the old caption can only be seen while the click is still being
        // handled, since the caption changes later in the same click.
        EXPECT_TRUE(watch.paintedAt(1600, small));
        EXPECT_EQ(v.Picture2.Height(), 1500);
        EXPECT_TRUE(v.VScroll1.Visible());
        // Every row is drawn once the photo is whole.
        EXPECT_GT(
            v.Picture2.widget()->grab(QRect(0, 1400, 20, 20)).toImage().pixelColor(5, 5).red(),
            240);
    }
    // Goes back to the small picture so that the cut photo has a known one to fall back to. It
    // also keeps 4cut.jpg from being the entry right after the one shown, as it would be after
    // 3photo.jpg.
    click(QStringLiteral("1small.bmp"));
    QCoreApplication::processEvents();
    PaintWatch watch(v);
    click(QStringLiteral("4cut.jpg"));
    EXPECT_TRUE(watch.paintedAt(1600, small));
    EXPECT_EQ(v.Picture2.Width(), 30);
    EXPECT_EQ(v.Picture2.Height(), 40);
    EXPECT_EQ(colourIn(v.Picture2.picture()), QColor(Qt::blue));
    EXPECT_FALSE(v.VScroll1.Visible());
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: 4cut.jpg"));
    // Checks the drawn pixels as well as the stored picture: rows of the broken photo were already
    // on the screen and must be gone again.
    EXPECT_EQ(v.Picture2.widget()->grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(PictureDisplay, NameIsTrimmedForThePathButShownAsListed)
{
    writePicture(folder(), QStringLiteral(" lead.bmp"), 11, 11, Qt::red);
    writePicture(folder(), QStringLiteral(" solo.bmp"), 12, 12, Qt::red);
    writePicture(folder(), QStringLiteral("lead.bmp"), 13, 13, Qt::green);
    writePicture(folder(), QStringLiteral("first.bmp"), 14, 14, Qt::blue);
    auto& v = makeView();
    click(QStringLiteral(" lead.bmp"));
    // The path is built from the trimmed name, so the green file of 13 by 13 opens although the
    // red one of 11 by 11 is what the list names.
    EXPECT_EQ(colourIn(view().Picture2.picture()), QColor(Qt::green));
    EXPECT_EQ(v.Picture2.Width(), 13);
    // There are two spaces after the colon: one belongs to the label's text and one to the file
    // name.
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing:  lead.bmp"));
    // The file with the leading space does exist, but the trimmed path leads nowhere, so the
    // picture before stays.
    click(QStringLiteral(" solo.bmp")); // "solo.bmp" does not exist
    EXPECT_EQ(colourIn(view().Picture2.picture()), QColor(Qt::green));
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing:  solo.bmp"));
}

// A tab or a no-break space at either end is part of the name: the file of that very name
// loads. Only the spaces around it go.
TEST_F(PictureDisplay, OnlySpacesAreTrimmedFromThePath)
{
    struct Case
    {
        QString listed;
        QString opened;
    };
    const Case cases[] = { { QStringLiteral("\ta.bmp"), QStringLiteral("\ta.bmp") },
        { QChar(0x00a0) + QStringLiteral("b.bmp"), QChar(0x00a0) + QStringLiteral("b.bmp") },
        { QChar(0x2003) + QStringLiteral("c.bmp"), QChar(0x2003) + QStringLiteral("c.bmp") },
        { QStringLiteral(" \td.bmp"), QStringLiteral("\td.bmp") } };
    for (const Case& c : cases) {
        writePicture(folder(), c.listed, 8, 8, Qt::yellow);
        // Where both names are the same, this overwrites the yellow picture. Only the last case,
        // with a space before its tab, leaves two separate files.
        writePicture(folder(), c.opened, 30, 30, Qt::red);
        // QString::trimmed() also strips tabs and Unicode spaces, so this blue file is the one
        // that would open if the path were trimmed that way.
        writePicture(folder(), c.opened.trimmed(), 9, 9, Qt::blue);
    }
    auto& v = makeView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.toStdString());
        // Showing the blue file first means that red afterwards can only have come from the second
        // click.
        click(c.opened.trimmed());
        click(c.listed);
        EXPECT_EQ(colourIn(view().Picture2.picture()), QColor(Qt::red));
        EXPECT_EQ(v.Picture2.Width(), 30);
    }
}

TEST_F(PictureDisplay, PictureInTheRootFolderLoadsThroughADoubleSeparator)
{
    // The process id keeps test runs going on at the same time from writing and deleting each
    // other's file.
    const QString name
        = QStringLiteral("lumivue-root-test-%1.bmp").arg(QCoreApplication::applicationPid());
    const QString path = QStringLiteral("/") + name;
    QImage image(17, 9, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    if (!image.save(path, "BMP"))
        GTEST_SKIP() << "the root folder is not writable here";
    // The viewer opens on the current folder, so this has to be set before makeView().
    QDir::setCurrent(QStringLiteral("/"));
    auto& v = makeView();
    const bool clicked = v.File1.setSelected(indexOf(name));
    // The file is removed before the assertion, because a failed ASSERT returns at once and would
    // leave it in the root folder.
    QFile::remove(path);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(v.Dir1.Path(), QStringLiteral("/"));
    EXPECT_EQ(v.Picture2.Width(), 17);
    EXPECT_EQ(colourIn(view().Picture2.picture()), QColor(Qt::magenta));
}

TEST_F(PictureDisplay, BlankHidesThePictureAndViewShowsItAgain)
{
    picture(QStringLiteral("big.bmp"), 800, 600);
    auto& v = makeView();
    click(QStringLiteral("big.bmp"));
    // An offset other than 0 shows whether blanking keeps the scroll position: afterwards the edge
    // must be at -5 and not back at 20.
    v.HScroll1.setValue(5);
    v.cmdHide.press();
    EXPECT_TRUE(v.Hid);
    EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("View"));
    EXPECT_EQ(v.cmdHide.BackColor(), tk::colors::red);
    EXPECT_EQ(v.HidePicture.Caption(), QStringLiteral("View &Current Picture"));
    EXPECT_FALSE(v.Picture2.Visible());
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());

    // The button blanked the picture and the menu command brings it back, so both must work on the
    // same state and keep each other's captions up to date.
    v.HidePicture.trigger();
    EXPECT_FALSE(v.Hid);
    EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("Blank"));
    EXPECT_EQ(v.cmdHide.BackColor(), tk::colors::grey);
    EXPECT_EQ(v.HidePicture.Caption(), QStringLiteral("Hide &Current Picture"));
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.HScroll1.Visible());
    EXPECT_TRUE(v.VScroll1.Visible());
    EXPECT_EQ(v.HScroll1.Value(), 5);
    EXPECT_EQ(v.Picture2.Left(), -5);
}

TEST_F(PictureDisplay, BlankDoesNothingInThumbnailModeOrWhileTheTypePanelIsOpen)
{
    auto& v = makeView();
    for (bool thumbs : { true, false }) {
        v.Thumbs = thumbs;
        // Just one of the two flags is set in each pass, so each has to block the button by
        // itself.
        v.ChangeType = !thumbs;
        v.cmdHide.press();
        EXPECT_FALSE(v.Hid);
        EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("Blank"));
        EXPECT_TRUE(v.Picture2.Visible());
    }
}

TEST_F(PictureDisplay, BlankPressesPauseOnlyWhileTheTimerRuns)
{
    auto& v = makeView();
    int pauses = 0;
    // Counting replaces the real handler, so a press of Pause does not stop the timer. It is
    // therefore still running at the last press, which shows that bringing the picture back never
    // presses Pause.
    v.cmdPause.Click = [&] { ++pauses; };
    v.cmdHide.press();
    v.cmdHide.press();
    EXPECT_EQ(pauses, 0);
    v.Timer1.setInterval(1000);
    v.Timer1.setEnabled(true);
    v.cmdHide.press();
    EXPECT_EQ(pauses, 1);
    v.cmdHide.press(); // showing again presses nothing
    EXPECT_EQ(pauses, 1);
}

TEST_F(PictureDisplay, ClickWhileBlankedLoadsIntoTheHiddenPicture)
{
    picture(QStringLiteral("a.bmp"), 50, 50);
    picture(QStringLiteral("b.bmp"), 760, 50);
    auto& v = makeView();
    click(QStringLiteral("a.bmp"));
    v.cmdHide.press();
    click(QStringLiteral("b.bmp"));
    EXPECT_FALSE(v.Picture2.Visible());
    EXPECT_EQ(v.Picture2.Width(), 760);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: b.bmp"));
    // Loading sets the bars from the new picture's size, whether or not that picture is hidden:
    // 760 is 7 pixels wider than the area, and 50 fits its height.
    EXPECT_TRUE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    // Selecting another file does not end the blanking; the new picture waits, loaded but out of
    // sight.
    EXPECT_TRUE(v.Hid);
}

} // namespace
