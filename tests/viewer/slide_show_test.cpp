/*
 * Drives the viewer's slide show through its buttons, menu entries and timer, and checks which
 * state it ends in, how a typed delay becomes the timer interval and which picture a tick brings
 * up. The tests fire ticks by hand through Timer1.tick(), so they don't wait for the delays they
 * type. Pictures are written first, then the window is made over them, then helpers press its
 * controls. A box answer is queued before the press that opens the box, because the press has used
 * it by the time it returns. The order tests follow v.Num, the zero-based index of the entry due
 * at the next tick.
 */
#include "support/viewer_fixture.h"
#include "toolkit/app.h"
#include "toolkit/dispatch.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <array>
#include <functional>
#include <limits>
#include <optional>

using testing_support::colourIn;
using testing_support::ShownBox;
using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

// Three things tell the states apart: ShowRun, Paused and whether the timer is on.
// RunningMarkedPaused comes from pressing Show during a pause: the timer runs again while Paused
// and the "Resume" caption stay set.
enum class ShowState { Stopped, Running, Paused, RunningMarkedPaused };

const char* stateName(ShowState s)
{
    switch (s) {
    case ShowState::Stopped:
        return "Stopped";
    case ShowState::Running:
        return "Running";
    case ShowState::Paused:
        return "Paused";
    case ShowState::RunningMarkedPaused:
        return "Running, marked paused";
    }
    return "?";
}

// The transition test uses one index for this array and for Transition::after, so the order here
// has to match the order of the four results in every table row.
constexpr std::array allStates { ShowState::Stopped, ShowState::Running, ShowState::Paused,
    ShowState::RunningMarkedPaused };

// One colour per picture, used again from the seventh picture on. A test can tell from the colour
// which picture is drawn, independently of the name in the label.
const QColor slideColours[] = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
    QColor(255, 255, 0), QColor(0, 255, 255), QColor(255, 0, 255) };

// The helpers are public because the table's lambdas call them through a SlideShow reference.
// TEST_F bodies belong to a derived class, and C++ does not let a derived class reach protected
// members through a reference to its base.
class SlideShow : public ViewerTest
{
public:
    using ViewerTest::boxes;

    // A folder of `count` pictures p1.bmp, p2.bmp ... each of its own colour, and the window.
    viewer::SlideView& makeShowView(int count = 4)
    {
        for (int i = 0; i < count; ++i)
            writePicture(
                folder(), QStringLiteral("p%1.bmp").arg(i + 1), 30 + i, 20, slideColours[i % 6]);
        return makeView();
    }

    // Presses Show and answers its delay box.
    void show(const QString& answer)
    {
        // Only for presses that get as far as the delay box. A press refused earlier would leave
        // this answer in the queue, which the transition test reports as a failure.
        boxes().answerInput(answer);
        view().cmdShow.press();
    }

    // The name the status label shows.
    QString shown() { return view().Label1.Caption().mid(9); }

    // Fires one tick and gives the name shown afterwards.
    QString tickShows()
    {
        // tick() returns false when the timer is off or its interval is 0, so this also checks
        // that the show can tick at all.
        EXPECT_TRUE(view().Timer1.tick());
        // shown() drops the nine characters of "Showing: ", so "Showing: p1.bmp" gives "p1.bmp".
        return shown();
    }

    // Brings a fresh window into a state through the real buttons; every delay is 5 seconds.
    void driveInto(ShowState s)
    {
        // A fresh window is already stopped. The other states build on each other: Show gives
        // Running, Pause then gives Paused, and a second Show gives RunningMarkedPaused.
        if (s == ShowState::Stopped)
            return;
        show(QStringLiteral("5"));
        if (s == ShowState::Running)
            return;
        view().cmdPause.press();
        if (s == ShowState::RunningMarkedPaused)
            show(QStringLiteral("5"));
    }

    // Checks flags, timer and button looks together, so a transition that updates just some of
    // them fails. The Show button stays green during a pause, since the show still counts as
    // started.
    void expectState(ShowState s)
    {
        auto& v = view();
        const bool running = s == ShowState::Running || s == ShowState::RunningMarkedPaused;
        const bool marked = s == ShowState::Paused || s == ShowState::RunningMarkedPaused;
        EXPECT_EQ(v.ShowRun, s != ShowState::Stopped);
        EXPECT_EQ(v.Paused, marked);
        EXPECT_EQ(v.Timer1.Enabled(), running);
        EXPECT_EQ(
            v.cmdShow.BackColor(), s == ShowState::Stopped ? tk::colors::grey : tk::colors::green);
        EXPECT_EQ(
            v.cmdPause.Caption(), marked ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        EXPECT_EQ(v.cmdPause.BackColor(), marked ? tk::colors::red : tk::colors::grey);
    }

    // Clicks a list entry as the user does (Num follows only while no timer ticks).
    void clickEntry(int index) { ASSERT_TRUE(view().File1.setSelected(index)); }

    // Can be called repeatedly in one test: if the folder exists, mkdir returns false, the result
    // is ignored and the same path comes back.
    QString emptyFolder()
    {
        QDir(folder()).mkdir(QStringLiteral("empty"));
        return QDir(folder()).filePath(QStringLiteral("empty"));
    }
};

// An event of the transition table and the state it leads to from each state; nullopt where
// the table gives no transition (the event cannot happen then) and nothing may change.
struct Transition
{
    const char* event;
    std::function<void(SlideShow&, viewer::SlideView&)> act;
    // Indexed like allStates: Stopped, Running, Paused, RunningMarkedPaused.
    std::array<std::optional<ShowState>, 4> after;
};

TEST_F(SlideShow, FollowsTheTransitionTableFromEveryState)
{
    using S = ShowState;
    // FileType stops the show before it sets ChangeType, so a running or paused show under an
    // open type panel is reached by setting the flag the gates read.
    const Transition table[] = {
        { "Show, delay accepted",
            [](SlideShow& t, viewer::SlideView&) { t.show(QStringLiteral("3")); },
            { S::Running, S::Running, S::RunningMarkedPaused, S::RunningMarkedPaused } },
        { "Show refused, type panel open",
            [](SlideShow&, viewer::SlideView& v) {
                v.ChangeType = true;
                // No answer is queued because the open type panel makes Show return before it asks
                // for a delay.
                v.cmdShow.press();
            },
            { S::Stopped, S::Running, S::Paused, S::RunningMarkedPaused } },
        { "Show refused, empty list",
            [](SlideShow& t, viewer::SlideView& v) {
                v.File1.setPath(t.emptyFolder());
                t.boxes().answerMessage(tk::Answer::Ok);
                v.cmdShow.press();
            },
            { S::Stopped, S::Running, S::Paused, S::RunningMarkedPaused } },
        { "Show refused, delay 0",
            [](SlideShow& t, viewer::SlideView&) { t.show(QStringLiteral("0")); },
            { S::Stopped, S::Running, S::Paused, S::RunningMarkedPaused } },
        { "Pause", [](SlideShow&, viewer::SlideView& v) { v.cmdPause.press(); },
            { S::Stopped, S::Paused, S::Running, S::Running } },
        { "Stop", [](SlideShow&, viewer::SlideView& v) { v.cmdStop.press(); },
            { S::Stopped, S::Stopped, S::Stopped, S::Stopped } },
        { "Tick", [](SlideShow&, viewer::SlideView& v) { v.Timer1.tick(); },
            { std::nullopt, S::Running, std::nullopt, S::RunningMarkedPaused } },
        { "Blank in full-size mode", [](SlideShow&, viewer::SlideView& v) { v.cmdHide.press(); },
            { std::nullopt, S::Paused, std::nullopt, S::Running } },
        { "Next in thumbnail mode",
            [](SlideShow&, viewer::SlideView& v) {
                // In thumbnail mode a step pauses a running show, while a full-size step leaves it
                // running. A show already marked paused keeps ticking, because its Paused flag is
                // set before the step.
                v.cmdThumbs.press();
                v.cmdNext.press();
            },
            { S::Stopped, S::Paused, S::Paused, S::RunningMarkedPaused } },
        { "Prev in thumbnail mode",
            [](SlideShow&, viewer::SlideView& v) {
                v.cmdThumbs.press();
                v.cmdPrevious.press();
            },
            { S::Stopped, S::Paused, S::Paused, S::RunningMarkedPaused } },
        { "Folder panel opened", [](SlideShow&, viewer::SlideView& v) { v.cmdChDir.press(); },
            { S::Stopped, S::Stopped, S::Stopped, S::Stopped } },
    };
    for (const Transition& row : table) {
        for (std::size_t i = 0; i < allStates.size(); ++i) {
            SCOPED_TRACE(std::string(row.event) + " from " + stateName(allStates[i]));
            // A new window for each pair of event and state, so a flag such as ChangeType set by
            // one row cannot leak into the next.
            auto& v = makeShowView();
            driveInto(allStates[i]);
            expectState(allStates[i]);
            // Read before the event, which may itself switch the timer.
            const bool timerWasOn = v.Timer1.Enabled();
            row.act(*this, v);
            // A missing entry means the state must stay as it was. Tick from Paused, for example,
            // has to leave Paused behind.
            expectState(row.after[i].value_or(allStates[i]));
            if (!row.after[i]) {
                EXPECT_FALSE(timerWasOn); // the event cannot come while the show ticks
            }
            EXPECT_FALSE(tk::programEnded());
            // A leftover answer would mean that a box the row counts on did not open.
            EXPECT_FALSE(boxes().hasUnusedAnswers());
        }
    }
}

TEST_F(SlideShow, AnAcceptedShowSetsTheNewIntervalAndARefusedOneKeepsTheOld)
{
    auto& v = makeShowView();
    show(QStringLiteral("5"));
    EXPECT_EQ(v.Timer1.Interval(), 5000);
    show(QStringLiteral("3"));
    EXPECT_EQ(v.Timer1.Interval(), 3000);
    // The cancelled entry is still stored, as 0 in Secs, but the timer keeps its 3000 ms. While a
    // show runs, Secs therefore need not match the interval in use.
    show(QString()); // Cancel
    EXPECT_EQ(v.Secs, 0.0);
    EXPECT_EQ(v.Timer1.Interval(), 3000);
    EXPECT_TRUE(v.Timer1.Enabled());
    // Asking for the delay three times has not moved the order: no tick has come yet, so the first
    // entry is still due.
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
}

struct DelayCase
{
    const char* text;
    // What Secs holds afterwards, for refused entries too: "-2" leaves -2 and "abc" leaves 0.
    double secs;
    std::optional<long long> interval; // nullopt: refused, the show does not start
};

TEST_F(SlideShow, ReadsTheDelayAndRoundsItsIntervalHalfToEven)
{
    constexpr long long longest = std::numeric_limits<long long>::max();
    // Reading stops at the first character that does not fit, so "1,5" is 1, but blanks are
    // skipped, so "1 0" is 10. Halves go to the even millisecond: 0.0025 s is 2.5 ms and gives 2,
    // 0.0015 s is 1.5 ms and also gives 2, 0.0035 s gives 4. Huge delays are capped at the largest
    // 64-bit value. The last product does not fit a double exactly, which would round it to
    // 281474976710655008, so that row also checks that the multiplication loses nothing.
    const DelayCase cases[] = {
        { "5", 5, 5000 },
        { "2.5", 2.5, 2500 },
        { "1,5", 1, 1000 },
        { "1 0", 10, 10000 },
        { "&H10", 16, 16000 },
        { "&O17", 15, 15000 },
        { "1e1", 10, 10000 },
        { "1D1", 10, 10000 },
        { "-2", -2, std::nullopt },
        { "abc", 0, std::nullopt },
        { "", 0, std::nullopt },
        { "0.0025", 0.0025, 2 },
        { "0.0015", 0.0015, 2 },
        { "0.0035", 0.0035, 4 },
        { "0.0004", 0.0004, 0 },
        { "0.0005", 0.0005, 0 },
        { "70", 70, 70000 },
        { "86400", 86400, 86400000 },
        { "1e300", 1e300, longest },
        { "&HFFFFFFFFFFFF", 281474976710655.0, 281474976710655000 },
    };
    auto& v = makeShowView();
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Without the stop, a refused delay would leave the previous case's show running and
        // ShowRun would say nothing about this one.
        v.cmdStop.press();
        show(QString::fromUtf8(c.text));
        EXPECT_EQ(v.Secs, c.secs);
        EXPECT_EQ(v.ShowRun, c.interval.has_value());
        EXPECT_EQ(v.Timer1.Enabled(), c.interval.has_value());
        // A refused delay leaves the interval of an earlier case in place, so there is no value to
        // compare.
        if (c.interval) {
            EXPECT_EQ(v.Timer1.Interval(), *c.interval);
        }
        EXPECT_FALSE(tk::programEnded());
    }
}

TEST_F(SlideShow, OffersTheLastAcceptedDelayAndTenAfterARefusal)
{
    makeShowView();
    // Each pair holds the default the box must offer and the text then typed, so a row's entry
    // decides the next row's default. "2.5" is accepted and offered next; the empty entry is
    // refused, so 10 comes back. 0.0004 counts as accepted although its interval rounds to 0. 1e21
    // is offered again written out in full, not with an exponent.
    const std::pair<const char*, const char*> offeredThenTyped[]
        = { { "10", "2.5" }, { "2.5", "" }, { "10", "-2" }, { "10", "0.0004" }, { "0.0004", "abc" },
              { "10", "1e21" }, { "1000000000000000000000", "7" }, { "7", "7" } };
    for (const auto& [offered, typed] : offeredThenTyped) {
        SCOPED_TRACE(typed);
        // Keeps the count below to the one box of this press.
        boxes().clearShown();
        show(QString::fromUtf8(typed));
        ASSERT_EQ(boxes().shown().size(), 1u);
        const ShownBox& box = boxes().shown()[0];
        EXPECT_EQ(box.kind, ShownBox::Input);
        EXPECT_EQ(box.prompt, QStringLiteral("Enter Number of Seconds Between Slides"));
        EXPECT_EQ(box.title, QStringLiteral("Show Time Delay"));
        EXPECT_EQ(box.defaultText, QLatin1String(offered));
    }
}

TEST_F(SlideShow, ShowWithAnEmptyListOnlyReportsIt)
{
    auto& v = makeView();
    boxes().answerMessage(tk::Answer::Ok);
    v.cmdShow.press();
    ASSERT_EQ(boxes().shown().size(), 1u);
    const ShownBox& box = boxes().shown()[0];
    EXPECT_EQ(box.kind, ShownBox::Message);
    EXPECT_EQ(box.prompt, QStringLiteral("Please Select a Directory with GRAPHICS files"));
    EXPECT_EQ(box.buttons, tk::Buttons::OkOnly);
    EXPECT_EQ(box.title, tk::App::Title());
    // Secs has no value until a delay has been read, which shows that the empty list was reported
    // before any delay was asked for.
    EXPECT_FALSE(v.Secs.has_value());
    expectState(ShowState::Stopped);
}

TEST_F(SlideShow, LoopsAfterTheLastEntry)
{
    auto& v = makeShowView(3);
    show(QStringLiteral("1"));
    // The name a tick shows, then the index due after it. With three entries, showing index 2 sets
    // Num back to 0.
    const std::pair<const char*, int> shownThenDue[]
        = { { "p1.bmp", 1 }, { "p2.bmp", 2 }, { "p3.bmp", 0 }, { "p1.bmp", 1 }, { "p2.bmp", 2 } };
    for (const auto& [name, due] : shownThenDue) {
        EXPECT_EQ(tickShows(), QLatin1String(name));
        EXPECT_EQ(v.Num, due);
    }
    // The fifth tick showed p2.bmp, so the drawn picture must have the second colour. This checks
    // the image itself, not just its label.
    EXPECT_EQ(colourIn(v.Picture2.picture()), slideColours[1]);
}

TEST_F(SlideShow, StartsAfterTheClickedEntryAndKeepsItsOwnOrderWhileTicking)
{
    auto& v = makeShowView(4);
    clickEntry(1);
    show(QStringLiteral("1"));
    // The click on index 1 makes index 2 due, which is p3.bmp.
    EXPECT_EQ(tickShows(), QStringLiteral("p3.bmp"));
    clickEntry(0); // while the timer ticks the click shows its entry but leaves the order
    EXPECT_EQ(shown(), QStringLiteral("p1.bmp"));
    // The tick before the click left index 3 due, and the click on p1.bmp did not change that.
    EXPECT_EQ(tickShows(), QStringLiteral("p4.bmp"));
    v.cmdPause.press();
    clickEntry(1); // during a pause the click sets the order again
    v.cmdPause.press();
    EXPECT_EQ(tickShows(), QStringLiteral("p3.bmp"));
    v.cmdStop.press();
    clickEntry(3); // the last entry: the show starts again at the first
    show(QStringLiteral("1"));
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
}

TEST_F(SlideShow, ShowsTheSteppedToPictureOnceMoreAndGoesOnAfterStop)
{
    auto& v = makeShowView(4);
    show(QStringLiteral("1"));
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
    v.cmdNext.press();
    EXPECT_EQ(shown(), QStringLiteral("p2.bmp"));
    EXPECT_TRUE(v.Timer1.Enabled()); // a full-size step leaves the show running
    // The first tick left index 1 due. Next moved the display to p2.bmp but not the order, because
    // the timer was on, so the tick shows the same picture again.
    EXPECT_EQ(tickShows(), QStringLiteral("p2.bmp"));
    EXPECT_EQ(tickShows(), QStringLiteral("p3.bmp"));
    v.cmdStop.press();
    EXPECT_EQ(v.Secs, 1.0);
    show(QStringLiteral("1"));
    // Stop keeps the place in the order as well as the delay: p3.bmp was the last one ticked, so
    // p4.bmp follows.
    EXPECT_EQ(tickShows(), QStringLiteral("p4.bmp"));
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
}

TEST_F(SlideShow, ShowDuringAPauseRunsMarkedPausedUntilTwoPauses)
{
    auto& v = makeShowView();
    show(QStringLiteral("5"));
    v.cmdPause.press();
    show(QStringLiteral("2"));
    expectState(ShowState::RunningMarkedPaused);
    // The new delay takes effect even though the button still reads "Resume".
    EXPECT_EQ(v.Timer1.Interval(), 2000);
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
    v.cmdPause.press(); // only resets the button
    expectState(ShowState::Running);
    EXPECT_EQ(tickShows(), QStringLiteral("p2.bmp"));
    v.cmdPause.press();
    expectState(ShowState::Paused);
    EXPECT_FALSE(v.Timer1.tick());
}

TEST_F(SlideShow, StopDuringAPauseLeavesABlankedPictureBlanked)
{
    auto& v = makeShowView();
    clickEntry(0);
    show(QStringLiteral("5"));
    v.cmdHide.press(); // Blank pauses the running show
    expectState(ShowState::Paused);
    ASSERT_TRUE(v.Hid);
    // Stop does not bring the picture back, whereas resuming or starting a show does.
    v.cmdStop.press();
    expectState(ShowState::Stopped);
    EXPECT_TRUE(v.Hid);
    EXPECT_FALSE(v.Picture2.Visible());
    EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("View"));
}

// Blank's press of Pause resumes a show whose button still reads "Resume", and the resume
// presses Blank once more: the picture ends up shown, with its scroll bar, and the show runs.
TEST_F(SlideShow, BlankDuringARunningShowMarkedPausedEndsWithThePictureShown)
{
    // Too wide for the picture area but low enough for it, so exactly the horizontal scroll bar is
    // needed. The name sorts after p1.bmp and p2.bmp, which makes it the third tick.
    writePicture(folder(), QStringLiteral("wide.bmp"), 900, 20);
    auto& v = makeShowView(2);
    driveInto(ShowState::RunningMarkedPaused);
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
    EXPECT_EQ(tickShows(), QStringLiteral("p2.bmp"));
    EXPECT_EQ(tickShows(), QStringLiteral("wide.bmp"));
    v.cmdHide.press();
    EXPECT_FALSE(v.Hid);
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("Blank"));
    EXPECT_EQ(v.cmdHide.BackColor(), tk::colors::grey);
    EXPECT_EQ(v.HidePicture.Caption(), QStringLiteral("Hide &Current Picture"));
    expectState(ShowState::Running);
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
}

TEST_F(SlideShow, ResumeAndShowBringABlankedPictureBack)
{
    auto& v = makeShowView();
    clickEntry(0);
    show(QStringLiteral("5"));
    v.cmdHide.press();
    ASSERT_FALSE(v.Picture2.Visible());
    v.PauseShow.trigger(); // Resume
    expectState(ShowState::Running);
    EXPECT_FALSE(v.Hid);
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_EQ(v.cmdHide.Caption(), QStringLiteral("Blank"));

    v.cmdStop.press();
    v.cmdHide.press(); // blanked with no show running: nothing is paused
    expectState(ShowState::Stopped);
    show(QStringLiteral("5"));
    // Starting a show lifts the blank just as resuming does, even when the blank was set with no
    // show running.
    EXPECT_FALSE(v.Hid);
    EXPECT_TRUE(v.Picture2.Visible());
    expectState(ShowState::Running);
}

TEST_F(SlideShow, ADelayUnderHalfAMillisecondRunsWithoutTicks)
{
    auto& v = makeShowView();
    show(QStringLiteral("0.0004"));
    // Any delay above 0 is accepted, and 0.4 ms is above 0. It rounds to an interval of 0, so the
    // timer is enabled but does not fire, and the label stays at "None".
    expectState(ShowState::Running);
    EXPECT_EQ(v.Timer1.Interval(), 0);
    EXPECT_FALSE(v.Timer1.tick());
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: None"));
    v.cmdStop.press();
    expectState(ShowState::Stopped);
}

TEST_F(SlideShow, TickPutsACursorOutsideTheListBackToTheFirstEntry)
{
    auto& v = makeShowView(3);
    show(QStringLiteral("1"));
    // One below the range, the first index past a list of three, and one far beyond it.
    for (const int outside : { -1, 3, 40000 }) {
        SCOPED_TRACE(outside);
        v.Num = outside;
        EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
        // The tick shows index 0 and moves on from there, so each round ends with index 1 due,
        // whatever bad value it began with.
        EXPECT_EQ(v.Num, 1);
    }
}

TEST_F(SlideShow, TickOnAnEmptyListDoesNothingAndTheShowGoesOnWhenItFillsAgain)
{
    auto& v = makeShowView(3);
    show(QStringLiteral("1"));
    EXPECT_EQ(tickShows(), QStringLiteral("p1.bmp"));
    v.File1.setPath(emptyFolder());
    // The tick does fire, but with no entries it leaves label, Num and timer alone. Index 1 stays
    // due and gives p2.bmp once the list is full again.
    EXPECT_TRUE(v.Timer1.tick());
    EXPECT_EQ(shown(), QStringLiteral("p1.bmp"));
    EXPECT_EQ(v.Num, 1);
    expectState(ShowState::Running);
    v.File1.setPath(folder());
    EXPECT_EQ(tickShows(), QStringLiteral("p2.bmp"));
}

TEST_F(SlideShow, TheFirstTickClosesOpenPanels)
{
    auto& v = makeShowView();
    ASSERT_TRUE(v.Frame2.Visible());
    show(QStringLiteral("5"));
    expectState(ShowState::Running);
    // Starting the show leaves the panels open; it is the tick that closes them.
    EXPECT_TRUE(v.Frame2.Visible());
    v.Timer1.tick();
    EXPECT_FALSE(v.Frame1.Visible());
    EXPECT_FALSE(v.Frame2.Visible());
    EXPECT_FALSE(v.Dir1.Visible());
}

TEST_F(SlideShow, ThumbnailTicksFillTheNextPageWithTheTimerOff)
{
    auto& v = makeShowView(5);
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("p1.bmp"));
    show(QStringLiteral("5"));
    std::vector<bool> timerDuringFill;
    // The original handler is kept and called from the wrapper, so the page still fills while the
    // timer's state is recorded at each click.
    const auto click = v.File1.Click;
    v.File1.Click = [&] {
        timerDuringFill.push_back(v.Timer1.Enabled());
        click();
    };
    EXPECT_TRUE(v.Timer1.tick());
    // Compares count and values at once: exactly eleven clicks, one per place on the page, each
    // with the timer off.
    EXPECT_EQ(timerDuringFill, std::vector<bool>(11, false));
    EXPECT_TRUE(v.Timer1.Enabled());
    // Eleven entries on from index 0 in a list of five is 11 mod 5 = 1, so p2.bmp leads this page.
    // The next page starts at 22 mod 5 = 2, which is p3.bmp.
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("p2.bmp")); // pages advance by 11 entries
    EXPECT_TRUE(v.Timer1.tick());
    EXPECT_EQ(v.TL1.Caption(), QStringLiteral("p3.bmp"));
    expectState(ShowState::Running);
}

TEST_F(SlideShow, TheTypePanelGatesShowPauseAndStop)
{
    auto& v = makeShowView();
    clickEntry(0);
    v.cmdType.press();
    ASSERT_TRUE(v.ChangeType);
    for (tk::MenuItem* entry : { &v.StartShow, &v.PauseShow, &v.StopShow }) {
        entry->trigger();
        expectState(ShowState::Stopped);
    }
    for (tk::Button* button : { &v.cmdShow, &v.cmdPause, &v.cmdStop }) {
        button->press();
        expectState(ShowState::Stopped);
    }
    // Show was pressed twice, by menu and by button, and neither press got as far as the delay
    // box.
    EXPECT_TRUE(boxes().shown().empty());

    // A file click closes the type panel and leaves ChangeType set: the controls can then be
    // hidden, and Pause and Stop return before they would bring them back.
    clickEntry(1);
    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    v.PauseShow.trigger();
    v.StopShow.trigger();
    EXPECT_TRUE(v.HidControls);
    EXPECT_FALSE(v.cmdStop.Visible());
}

TEST_F(SlideShow, MenuEntriesWorkWhileTheViewControlsAreHidden)
{
    auto& v = makeShowView();
    clickEntry(0);
    v.Show();
    // A widget has focus only in the active window, so without this the focus checks below would
    // pass or fail for the wrong reason.
    QApplication::setActiveWindow(v.window());
    v.cmdStop.SetFocus();
    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);

    // Queued by hand because show() presses the button, and this test needs the menu entry.
    boxes().answerInput(QStringLiteral("5"));
    v.StartShow.trigger(); // starts without showing the controls or moving the focus
    expectState(ShowState::Running);
    EXPECT_TRUE(v.HidControls);
    EXPECT_FALSE(v.cmdShow.Visible());
    EXPECT_FALSE(v.cmdPause.hasFocus());

    v.PauseShow.trigger();
    expectState(ShowState::Paused);
    EXPECT_FALSE(v.HidControls);
    EXPECT_TRUE(v.cmdPause.Visible());
    // Pausing from the menu brings the controls back but does not move the focus to them.
    EXPECT_FALSE(v.cmdPause.hasFocus());

    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    v.StopShow.trigger();
    expectState(ShowState::Stopped);
    EXPECT_FALSE(v.HidControls);
    EXPECT_TRUE(v.cmdStop.Visible());

    v.ViewControls.trigger();
    ASSERT_TRUE(v.HidControls);
    v.PauseShow.trigger(); // with no show running Pause only brings the controls back
    expectState(ShowState::Stopped);
    EXPECT_FALSE(v.HidControls);
}

TEST_F(SlideShow, ShowGivesThePauseButtonTheFocus)
{
    auto& v = makeShowView();
    v.Show();
    QApplication::setActiveWindow(v.window());
    v.cmdStop.SetFocus();
    ASSERT_TRUE(v.cmdStop.hasFocus());
    show(QStringLiteral("0")); // a refused delay leaves the focus
    EXPECT_TRUE(v.cmdStop.hasFocus());
    show(QStringLiteral("5"));
    // An accepted delay moves the focus from Stop to Pause. This holds for the visible controls; a
    // start from the menu with the controls hidden leaves the focus alone.
    EXPECT_TRUE(v.cmdPause.hasFocus());
}

} // namespace
