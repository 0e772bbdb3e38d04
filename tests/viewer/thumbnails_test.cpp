/*
 * Checks the viewer's thumbnail mode by filling a folder with pictures of known names and colours,
 * turning twelve-slot pages, and comparing captions and colours with the entries they should show.
 * A page fill walks the list selection forward and leaves both the selection and Num on the entry
 * in slot twelve. The next page starts from that entry, so neighbouring pages overlap by one and
 * lie eleven entries apart, wrapping round the list. The Thumbs button toggles the mode, so a loop
 * that calls enterAt again must first return to full size, by that button or by a click on a slot.
 */
#include "support/viewer_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <map>
#include <sys/stat.h>
#include <vector>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writeFile;
using testing_support::writePicture;

namespace {

// Entry i of the list is the file "p<i>.bmp", filled with a colour of its own.
class ThumbnailPages : public ViewerTest
{
protected:
    // The number has no leading zeros, so tests with more than ten entries rely on the list
    // putting p10.bmp after p9.bmp. In plain text order p10.bmp would come before p2.bmp and entry
    // numbers would no longer match names.
    static QString nameOf(int entry) { return QStringLiteral("p%1.bmp").arg(entry); }
    static QColor colourOf(int entry)
    {
        // Red rises by 7 per entry, so no two entries share a colour. The channels stay within 0
        // to 255 for the largest list used here: entry 29 gives 213, 105 and 1537 % 256 = 1.
        return QColor(10 + 7 * entry, 250 - 5 * entry, (entry * 53) % 256);
    }

    viewer::SlideView& listOf(int count)
    {
        // The files are written before the view is made, so its list already holds them when the
        // test starts.
        for (int i = 0; i < count; ++i)
            writePicture(folder(), nameOf(i), 40, 30, colourOf(i));
        return makeView();
    }

    // Enters thumbnail mode with the page starting at entry first.
    void enterAt(int first)
    {
        // The selection has to come first because the page starts at the selected entry. The press
        // only enters the mode from full size; in thumbnail mode it would leave it, and the last
        // assertion would fail.
        ASSERT_TRUE(view().File1.setSelected(first));
        view().cmdThumbs.press();
        ASSERT_TRUE(view().Thumbs);
    }

    // Each slot k shows entry entries[k - 1]: its caption and its picture at the slot's size.
    void expectPage(const std::vector<int>& entries)
    {
        // The size is checked before the loop because k indexes the view's slot arrays as well as
        // the expected entries.
        ASSERT_EQ(entries.size(), 12u);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            SCOPED_TRACE("slot " + std::to_string(k + 1));
            const tk::Image& image = *view().images[k];
            EXPECT_EQ(view().captions[k]->Caption(), nameOf(entries[k]));
            EXPECT_EQ(colourIn(image.picture()), colourOf(entries[k]));
            // The source pictures are mostly 40 by 30, so matching the inner size of the slot
            // shows that the thumbnail was scaled to the slot and not just copied in.
            EXPECT_EQ(image.picture().width(), image.innerWidth());
            EXPECT_EQ(image.picture().height(), image.innerHeight());
        }
    }

    // The page of a list of n entries that starts at entry first.
    static std::vector<int> pageFrom(int first, int n)
    {
        std::vector<int> entries;
        entries.reserve(12);
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again. For first = -11 and n = 20, slot one gives -11, then 9. The list must not
        // be empty, as n is the divisor.
        for (int k = 0; k < 12; ++k)
            entries.push_back(((first + k) % n + n) % n);
        return entries;
    }

    void expectFullSize(int entry)
    {
        EXPECT_FALSE(view().Thumbs);
        EXPECT_EQ(view().File1.ListIndex(), entry);
        EXPECT_EQ(colourIn(view().Picture2.picture()), colourOf(entry));
        EXPECT_EQ(view().Label1.Caption(), QStringLiteral("Showing: ") + nameOf(entry));
    }

    // Slots are numbered from 1 as in the test names, while the image array starts at 0.
    void clickSlot(int k) { QTest::mouseClick(view().images[k - 1]->widget(), Qt::LeftButton); }

    // Counts the list's click handler runs from now on.
    int& countListClicks()
    {
        // The old handler is copied before it is replaced and still runs after the count, so
        // selecting an entry keeps its normal effects. The result is a reference: a caller that
        // stored it by value would never see later clicks. A second call in one test would wrap
        // the wrapper and count each click twice.
        auto original = view().File1.Click;
        view().File1.Click = [this, original] {
            ++m_listClicks;
            original();
        };
        return m_listClicks;
    }

private:
    // The test framework builds a new fixture for each test, so the count starts at zero every
    // time.
    int m_listClicks = 0;
};

TEST_F(ThumbnailPages, FirstPageOfFiveEntriesRepeatsThemAndLeavesEntryOneSelected)
{
    auto& v = listOf(5);
    ASSERT_TRUE(v.File1.setSelected(0));
    // Counting starts after the first selection, so only the clicks caused by the fill are seen.
    const int& clicks = countListClicks();
    v.ChangeType = true; // the fill closes the panels without touching this flag
    const std::initializer_list<tk::Control*> panels = { &v.Frame1, &v.chkAll, &v.chkJPEG,
        &v.chkGIF, &v.chkBMP, &v.chkIco, &v.chkMeta, &v.chkEMF, &v.Frame2, &v.Drive1, &v.Dir1 };
    // The panels are opened by hand so that finding them hidden afterwards proves the fill closed
    // them.
    for (tk::Control* c : panels)
        c->setVisible(true);
    v.cmdThumbs.press();

    expectPage({ 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1 });
    // Slot twelve holds entry (0 + 11) % 5 = 1. Entry 0 was selected already and serves slot one,
    // so only the other eleven slots move the selection, which gives the eleven clicks below.
    EXPECT_EQ(v.File1.ListIndex(), 1);
    EXPECT_EQ(v.Num, 1);
    EXPECT_EQ(clicks, 11);
    EXPECT_TRUE(v.Thumbs);
    EXPECT_EQ(v.cmdThumbs.Caption(), QStringLiteral("Slides"));
    EXPECT_EQ(v.cmdThumbs.BackColor(), tk::colors::green);
    EXPECT_EQ(v.ViewThums.Caption(), QStringLiteral("View &Full Size"));
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_TRUE(v.images[k]->Visible());
        EXPECT_TRUE(v.captions[k]->Visible());
    }
    EXPECT_FALSE(v.Label1.Visible());
    EXPECT_FALSE(v.Picture2.Visible());
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    EXPECT_TRUE(v.Picture2.picture().isEmpty()); // the full-size picture is released
    // The selection has moved on to entry 1, but the label still names the entry chosen before the
    // fill: list clicks made while filling do not reach the label.
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: p0.bmp"));
    for (tk::Control* c : panels)
        EXPECT_FALSE(c->Visible());
    EXPECT_TRUE(v.ChangeType);
}

TEST_F(ThumbnailPages, EnteringWithNoEntrySelectedStartsAtTheFirst)
{
    auto& v = listOf(3);
    const int& clicks = countListClicks();
    // A page started from Num would show entry 2 in slot one. The expected page starts at 0, so
    // Num has no say when nothing is selected.
    v.Num = 2;
    v.cmdThumbs.press();
    expectPage(pageFrom(0, 3));
    // With no entry selected, even slot one has to move the selection, hence one click more than
    // when the first entry is already selected.
    EXPECT_EQ(clicks, 12);
    EXPECT_EQ(v.File1.ListIndex(), 11 % 3);
    EXPECT_EQ(v.Num, 11 % 3);
}

TEST_F(ThumbnailPages, ASingleEntryFillsEverySlotAndClosesThePanels)
{
    auto& v = listOf(1);
    v.cmdThumbs.press();
    // With one entry every step wraps back to index 0, so the selection cannot move away from it,
    // yet all twelve slots must still be filled.
    expectPage(std::vector<int>(12, 0));
    EXPECT_EQ(v.File1.ListIndex(), 0);
    EXPECT_EQ(v.Num, 0);
    EXPECT_FALSE(v.Frame1.Visible());
    EXPECT_FALSE(v.Dir1.Visible());
}

// One way of turning a page, run on a view already in thumbnail mode. The advance is signed and
// may exceed the list length, as the test reduces it to a list index.
struct PageTurn
{
    const char* name;
    std::function<void(viewer::SlideView&)> turn;
    int advance; // entries from the first page's start to the new page's start
};

TEST_F(ThumbnailPages, PagesAdvanceAndGoBackByElevenEntriesWrappingAtBothEnds)
{
    const PageTurn turns[] = {
        { "fill", [](viewer::SlideView& v) { v.FillImages(); }, 11 },
        { "go back and fill",
            [](viewer::SlideView& v) {
                // Going back only moves the starting point; the page is drawn by the fill that
                // follows. Together they must give the same page as the Prev button.
                v.ThumbsGoBack();
                v.FillImages();
            },
            -11 },
        { "Next", [](viewer::SlideView& v) { v.cmdNext.press(); }, 11 },
        { "Prev", [](viewer::SlideView& v) { v.cmdPrevious.press(); }, -11 },
        { "View Next", [](viewer::SlideView& v) { v.ViewNext.trigger(); }, 11 },
        { "Next, Prev",
            [](viewer::SlideView& v) {
                v.cmdNext.press();
                v.cmdPrevious.press();
            },
            0 },
        { "Next twice",
            [](viewer::SlideView& v) {
                v.cmdNext.press();
                v.cmdNext.press();
            },
            22 },
    };
    const int counts[] = { 30, 5 };
    const int firsts[] = { 0, 4, 25 };
    auto& v = listOf(30);
    for (int n : counts) {
        // The short list comes from narrowing the pattern over the same folder, so entries 0 to 4
        // keep their names and colours and the view is reused.
        if (n != v.File1.ListCount())
            v.File1.setPattern(QStringLiteral("p0.bmp;p1.bmp;p2.bmp;p3.bmp;p4.bmp"));
        ASSERT_EQ(v.File1.ListCount(), n);
        for (int first : firsts) {
            // A start beyond the list cannot be selected: 25 is used for thirty entries and
            // skipped for five.
            if (first >= n)
                continue;
            for (const PageTurn& t : turns) {
                SCOPED_TRACE(std::string(t.name) + " from " + std::to_string(first) + " of "
                    + std::to_string(n));
                enterAt(first);
                expectPage(pageFrom(first, n));
                t.turn(v);
                // Going back from entry 4 of 5 gives 4 - 11 = -7, which becomes -2 and then 3.
                // That page ends on entry (3 + 11) % 5 = 4, where the selection and Num must both
                // stand.
                const int start = ((first + t.advance) % n + n) % n;
                expectPage(pageFrom(start, n));
                EXPECT_EQ(v.File1.ListIndex(), (start + 11) % n);
                EXPECT_EQ(v.Num, (start + 11) % n);
                // Returning to full size is checked here and also prepares the next round, whose
                // enterAt needs the mode to be off.
                v.cmdThumbs.press();
                expectFullSize((start + 11) % n);
            }
        }
    }
}

TEST_F(ThumbnailPages, WithFiveEntriesNextStartsAtEntryOneAndPrevAtEntryFour)
{
    auto& v = listOf(5);
    enterAt(0);
    // The first page ends on entry 1, so the next one starts there and ends on 12 % 5 = 2. Going
    // back takes 22 from the last entry: 2 - 22 wraps to a start at 0, and from that page 1 - 22
    // wraps to a start at 4.
    v.cmdNext.press();
    expectPage({ 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2 });
    v.cmdPrevious.press();
    v.cmdPrevious.press();
    expectPage({ 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0 });
}

TEST_F(ThumbnailPages, EnteringAndLeavingShowsTheSlotTwelveEntryAndReleasesTheThumbnails)
{
    // Entry 3 is the one shown on leaving, and it alone is 800 by 600, since the scroll bars are
    // expected to be visible then.
    for (int i = 0; i < 15; ++i)
        writePicture(folder(), nameOf(i), i == 3 ? 800 : 40, i == 3 ? 600 : 30, colourOf(i));
    auto& v = makeView();
    enterAt(7);
    v.cmdThumbs.press();

    expectFullSize(3); // 11 entries on from entry 7, past the end of the list
    EXPECT_EQ(v.cmdThumbs.Caption(), QStringLiteral("Thumbs"));
    EXPECT_EQ(v.cmdThumbs.BackColor(), tk::colors::grey);
    EXPECT_EQ(v.ViewThums.Caption(), QStringLiteral("View T&humbnails"));
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_FALSE(v.images[k]->Visible());
        EXPECT_TRUE(v.images[k]->picture().isEmpty());
        EXPECT_FALSE(v.captions[k]->Visible());
        // Leaving empties the pictures but only hides the captions, which keep the text of the
        // last page.
        EXPECT_EQ(v.captions[k]->Caption(), nameOf(static_cast<int>(7 + k) % 15));
    }
    EXPECT_TRUE(v.Label1.Visible());
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.HScroll1.Visible());
    EXPECT_TRUE(v.VScroll1.Visible());
    EXPECT_EQ(v.Picture2.Left(), 20);
}

TEST_F(ThumbnailPages, AClickOnASlotOpensTheFileThatSlotShows)
{
    // The counts fall, so the list only ever needs narrowing. They cover a list longer than a
    // page, one that fits it exactly and one that repeats within it.
    const int counts[] = { 20, 12, 5 };
    auto& v = listOf(20);
    for (int n : counts) {
        if (n < v.File1.ListCount()) {
            QString pattern;
            // The pattern ends with a semicolon, and the count asserted below shows that the empty
            // last part adds no entry.
            for (int i = 0; i < n; ++i)
                pattern += nameOf(i) + QLatin1Char(';');
            v.File1.setPattern(pattern);
        }
        ASSERT_EQ(v.File1.ListCount(), n);
        // A page that starts two entries before the end wraps after slot two: with 20 entries,
        // slot 3 of the page from 18 shows (18 + 2) % 20 = 0.
        for (int first : { 0, n - 2 }) {
            for (int k = 1; k <= 12; ++k) {
                SCOPED_TRACE("slot " + std::to_string(k) + " of a page from "
                    + std::to_string(first) + " of " + std::to_string(n));
                enterAt(first);
                // The colour is read before the click because leaving thumbnail mode releases the
                // thumbnails.
                const QColor thumbnail = colourIn(v.images[k - 1]->picture());
                clickSlot(k);
                expectFullSize((first + k - 1) % n);
                EXPECT_EQ(colourIn(v.Picture2.picture()), thumbnail);
            }
        }
    }
}

TEST_F(ThumbnailPages, AfterAListClickTheSlotsCountFromTheCursorAndTwelveOpensTheClickedEntry)
{
    auto& v = listOf(20);
    auto enterAndClick = [&] {
        // A list click in thumbnail mode moves the selection to 15 but leaves Num at 11, the end
        // of the page. The two normally agree, so this setup shows which of them each action
        // reads.
        enterAt(0);
        ASSERT_TRUE(v.File1.setSelected(15));
        EXPECT_EQ(v.Num, 11);
        expectPage(pageFrom(0, 20)); // the list click changes nothing else
    };
    // Slots one to eleven count back from Num: slot k opens entry 11 - (12 - k), so slot 1 gives 0
    // and slot 11 gives 10. The setup is repeated because each click leaves thumbnail mode.
    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        enterAndClick();
        clickSlot(k);
        expectFullSize(k - 1);
    }
    enterAndClick();
    // Slot twelve opens the current selection without counting, so it gives the clicked entry 15
    // although the slot shows entry 11.
    clickSlot(12);
    expectFullSize(15);

    enterAndClick();
    // Next fills from the selection, so the new page starts at the clicked entry.
    v.cmdNext.press();
    expectPage(pageFrom(15, 20));
    v.cmdThumbs.press();

    enterAndClick();
    // Prev works from Num and ignores the clicked entry: 11 - 22 = -11, which wraps to entry 9.
    v.cmdPrevious.press();
    expectPage(pageFrom(11 - 22, 20));
}

TEST_F(ThumbnailPages, AnUnreadableFileKeepsTheSlotsOldPictureAndTakesTheNewCaption)
{
    for (int i = 0; i < 12; ++i) {
        if (i != 5)
            writePicture(folder(), nameOf(i), 40, 30, colourOf(i));
    }
    // The name still matches a picture type, so the file gets into the list and fails only when
    // its content is read.
    writeFile(folder(), nameOf(5), QByteArray("not a picture"));
    auto& v = makeView();
    enterAt(0);
    EXPECT_TRUE(v.images[5]->picture().isEmpty()); // nothing before it on the first page
    EXPECT_EQ(v.captions[5]->Caption(), nameOf(5));
    EXPECT_EQ(colourIn(v.images[6]->picture()), colourOf(6));

    QFile::remove(QDir(folder()).filePath(nameOf(0))); // vanished since the list was filled
    v.FillImages(); // slot k now shows entry (11 + k - 1) mod 12
    // The second page starts at entry 11, so slot two takes the caption of the removed entry 0 but
    // keeps the picture of entry 1 from the first page. Slot seven likewise keeps entry 6 under
    // the caption of the unreadable entry 5.
    EXPECT_EQ(v.captions[1]->Caption(), nameOf(0));
    EXPECT_EQ(colourIn(v.images[1]->picture()), colourOf(1));
    EXPECT_EQ(v.captions[6]->Caption(), nameOf(5));
    EXPECT_EQ(colourIn(v.images[6]->picture()), colourOf(6));
    EXPECT_EQ(colourIn(v.images[5]->picture()), colourOf(4));
    // A failed load does not stop the walk through the list: the page still ends on (11 + 11) % 12
    // = 10.
    EXPECT_EQ(v.File1.ListIndex(), 10);
}

// Slot paths drop leading spaces only: a name led by a tab or a no-break space is its own file.
TEST_F(ThumbnailPages, SlotPathsTrimOnlySpaces)
{
    const QString tab = QStringLiteral("\tt.bmp");
    const QString noBreak = QChar(0x00a0) + QStringLiteral("n.bmp");
    writePicture(folder(), QStringLiteral(" s.bmp"), 40, 30, Qt::red); // hidden by s.bmp
    writePicture(folder(), QStringLiteral("s.bmp"), 40, 30, Qt::green);
    writePicture(folder(), tab, 40, 30, Qt::blue);
    writePicture(folder(), noBreak, 40, 30, Qt::yellow);
    auto& v = makeView();
    enterAt(0);
    // Looking colours up by caption makes the check independent of the list order. The caption
    // keeps its leading space, while the picture is loaded from the trimmed path, so both s names
    // expect green.
    const std::map<QString, QColor> expected { { QStringLiteral(" s.bmp"), QColor(Qt::green) },
        { QStringLiteral("s.bmp"), QColor(Qt::green) }, { tab, QColor(Qt::blue) },
        { noBreak, QColor(Qt::yellow) } };
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(v.captions[k]->Caption().toStdString());
        ASSERT_TRUE(expected.contains(v.captions[k]->Caption()));
        EXPECT_EQ(colourIn(v.images[k]->picture()), expected.at(v.captions[k]->Caption()));
    }
}

TEST_F(ThumbnailPages, AFileReplacedByAPipeIsSkippedWithoutWaiting)
{
    auto& v = listOf(3);
    const QString path = QDir(folder()).filePath(nameOf(1));
    ASSERT_TRUE(QFile::remove(path));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does, so a plain open would hang the test. The swap comes after the list was filled,
    // which still names the entry.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    v.cmdThumbs.press();
    EXPECT_TRUE(v.images[1]->picture().isEmpty());
    EXPECT_EQ(v.captions[1]->Caption(), nameOf(1));
    EXPECT_EQ(colourIn(v.images[2]->picture()), colourOf(2));
}

TEST_F(ThumbnailPages, AnEmptyListIsRefusedWithTwoDifferentTitles)
{
    auto& v = makeView();
    // Num gets a value of its own so that the check below can tell whether a refused fill touched
    // it.
    v.Num = 3;
    // The button and the direct fill each show one message, so an answer is queued before each of
    // them. The prompt is the same and only the title tells the two apart.
    boxes().answerMessage(tk::Answer::Ok);
    v.cmdThumbs.press();
    boxes().answerMessage(tk::Answer::Ok);
    v.FillImages();

    ASSERT_EQ(boxes().shown().size(), 2u);
    for (const auto& box : boxes().shown()) {
        EXPECT_EQ(box.prompt, QStringLiteral("Please Select a Directory with Graphics Files."));
        EXPECT_EQ(box.buttons, tk::Buttons::OkOnly);
    }
    EXPECT_EQ(boxes().shown()[0].title, QStringLiteral("Lumivue Slide Viewer"));
    EXPECT_EQ(boxes().shown()[1].title, QStringLiteral("Lumivue"));
    EXPECT_FALSE(v.Thumbs);
    EXPECT_EQ(v.Num, 3);
    EXPECT_EQ(v.cmdThumbs.Caption(), QStringLiteral("Thumbs"));
    EXPECT_EQ(v.ViewThums.Caption(), QStringLiteral("View T&humbnails"));
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_FALSE(v.Image1.Visible());
}

TEST_F(ThumbnailPages, ThumbsWithAnEmptyListShowsHiddenViewControlsBeforeItsMessage)
{
    auto& v = makeView();
    v.Frame1.setVisible(false);
    v.Frame2.setVisible(false);
    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    boxes().answerMessage(tk::Answer::Ok);
    v.ViewThums.trigger();
    // The refusal does not undo the first step: the controls stay visible although thumbnail mode
    // was never entered.
    EXPECT_FALSE(v.HidControls);
    EXPECT_TRUE(v.cmdThumbs.Visible());
    EXPECT_EQ(boxes().shown().size(), 1u);
    EXPECT_FALSE(v.Thumbs);
}

TEST_F(ThumbnailPages, ABlankedPictureIsShownOnLeavingWhileTheBlankStateStays)
{
    auto& v = listOf(4);
    ASSERT_TRUE(v.File1.setSelected(2));
    v.cmdHide.press();
    ASSERT_TRUE(v.Hid);
    v.cmdThumbs.press();
    expectPage(pageFrom(2, 4));
    v.cmdThumbs.press();
    // The page started at entry 2 of 4, so leaving shows (2 + 11) % 4 = 1. The picture is visible
    // again while Hid and the button caption still say it is blanked.
    expectFullSize(1);
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.Hid);
    EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("View"));
}

TEST_F(ThumbnailPages, ARunningSlideShowKeepsRunningAndTurnsPages)
{
    auto& v = listOf(30);
    ASSERT_TRUE(v.File1.setSelected(0));
    boxes().answerInput(QStringLiteral("2"));
    v.cmdShow.press();
    ASSERT_TRUE(v.Timer1.Enabled());
    v.cmdThumbs.press();
    EXPECT_TRUE(v.Timer1.Enabled());
    expectPage(pageFrom(0, 30));
    // The tick is fired by hand, so the test does not wait for the interval. In thumbnail mode it
    // turns a page just as Next does, to a start at 11, and leaving then shows entry 22.
    ASSERT_TRUE(v.Timer1.tick());
    expectPage(pageFrom(11, 30));
    EXPECT_TRUE(v.Timer1.Enabled());
    v.cmdThumbs.press();
    EXPECT_TRUE(v.Timer1.Enabled());
    expectFullSize(22);
}

// The slots assume the list stays as it is; a list refilled in the meantime must not make a
// click select an entry outside it.
TEST_F(ThumbnailPages, AClickAfterTheListWasRefilledSelectsNothingAndLeavesThumbnailMode)
{
    auto& v = listOf(20);
    enterAt(0);
    QTemporaryDir smaller;
    for (int i = 0; i < 3; ++i)
        writePicture(smaller.path(), nameOf(i), 40, 30, colourOf(i));
    v.File1.setPath(smaller.path());
    ASSERT_EQ(v.File1.ListIndex(), -1);
    // Slot five showed entry 4 of the old list, which the three-entry list does not have. The mode
    // is left with no selection, so the label ends without a name.
    clickSlot(5);
    EXPECT_FALSE(v.Thumbs);
    EXPECT_EQ(v.File1.ListIndex(), -1);
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: "));

    v.File1.setPath(folder());
    enterAt(2);
    QTemporaryDir empty;
    v.File1.setPath(empty.path());
    // On an empty list the click brings up the message and stays in thumbnail mode, so the second
    // slot can be clicked without entering again. Slot twelve is tried as well because it does not
    // count back like the others.
    for (int k : { 3, 12 }) {
        SCOPED_TRACE("slot " + std::to_string(k));
        boxes().answerMessage(tk::Answer::Ok);
        clickSlot(k);
        EXPECT_TRUE(v.Thumbs);
        EXPECT_EQ(boxes().shown().back().title, QStringLiteral("Lumivue Slide Viewer"));
    }
}

} // namespace
