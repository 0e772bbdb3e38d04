/*
 * Builds tiny GIF and WebP animations, opens them through the viewer's file list and checks which
 * frame is on screen as the timer is ticked by hand. Time is judged by adding up the timer's
 * intervals, not by a clock. Two pictures are kept apart throughout: the pixels the box's widget
 * draws, which change with each frame, and the picture the box holds, which stays at frame one. A
 * test makes a view, selects an entry, then steps from frame to frame, and the files must be in
 * the folder before the view is made.
 */
#include "support/gif_writer.h"
#include "support/viewer_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

using testing_support::filledIndices;
using testing_support::gifFile;
using testing_support::GifFrame;
using testing_support::ViewerTest;
using testing_support::writeFile;

namespace {

const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
// Frames name their colour by position here, so index 0 is red, 1 green and 2 blue.
const std::vector<QRgb> palette { red, green, blue, qRgb(255, 255, 255) };
const QRect whole(0, 0, 30, 20);

GifFrame frame(quint8 index, int delay)
{
    GifFrame f;
    f.rect = whole;
    f.indices = filledIndices(whole, index);
    // Counted in hundredths of a second, so 5 means 50 ms and 20 means 200 ms.
    f.delay = delay;
    return f;
}

// Red for 50 ms, green for 10 ms (taken as 100), blue for 200 ms; played twice.
QByteArray animated()
{
    // The last argument counts repeats after the first play, so 1 gives two plays.
    return gifFile(whole.size(), palette, { frame(0, 5), frame(1, 1), frame(2, 20) }, 1);
}

class Animation : public ViewerTest
{
protected:
    void SetUp() override
    {
        // The tests select by position: a.gif is entry 0, b.gif 1 and c.bmp 2. All three start as
        // a red 30 by 20 picture, so the state after an event can be compared whichever of them
        // ends up shown.
        writeFile(folder(), QStringLiteral("a.gif"), animated());
        writeFile(folder(), QStringLiteral("b.gif"),
            gifFile(whole.size(), palette, { frame(0, 0) })); // the same first frame, still
        testing_support::writePicture(folder(), QStringLiteral("c.bmp"), 30, 20, Qt::red);
    }
    tk::PictureAnimation& animation() { return view().pictureAnimation; }
    // The colour the picture box draws.
    QRgb drawn() { return view().Picture2.widget()->grab().toImage().pixel(15, 10); }
    // Ticks until the frame after the one shown is drawn; gives the intervals the ticks waited.
    std::vector<long long> ticksToNextFrame()
    {
        std::vector<long long> waits;
        const QRgb before = drawn();
        // A new frame is recognised by its colour alone, so neighbouring frames must differ. The
        // loop also ends when playing stops, and after ten ticks, so an animation that is stuck
        // fails the caller's check instead of hanging the test.
        for (int i = 0; i < 10 && drawn() == before && animation().playing(); ++i) {
            animation().waitForFrame();
            // Read before the tick, which may set the interval for the following wait.
            waits.push_back(animation().timer().Interval());
            animation().timer().tick();
        }
        return waits;
    }
    static long long total(const std::vector<long long>& waits)
    {
        long long sum = 0;
        for (long long w : waits)
            sum += w;
        return sum;
    }
};

TEST_F(Animation, PlaysAtItsFramesDelaysAsOftenAsTheFileSaysWhileHandlersSeeTheFirstFrame)
{
    auto& v = makeView();
    ASSERT_TRUE(v.File1.setSelected(0));
    ASSERT_TRUE(animation().playing());
    EXPECT_EQ(drawn(), red);
    // Follows both plays: red gives way to green after 50 ms, blue comes after 100 more, and red
    // returns after blue's 200 to start the second play.
    const std::pair<int, QRgb> steps[]
        = { { 50, green }, { 100, blue }, { 200, red }, { 50, green }, { 100, blue } };
    for (const auto& [delay, colour] : steps) {
        SCOPED_TRACE(delay);
        // Only the sum is compared, so one delay may be spread over several ticks.
        EXPECT_EQ(total(ticksToNextFrame()), delay);
        EXPECT_EQ(drawn(), colour);
        EXPECT_EQ(v.Picture2.picture().image().pixel(15, 10), red) << "the box keeps frame one";
        EXPECT_EQ(QSize(v.Picture2.Width(), v.Picture2.Height()), whole.size());
    }
    // Two plays, then the last frame stays.
    ticksToNextFrame();
    EXPECT_FALSE(animation().playing());
    EXPECT_EQ(drawn(), blue);
}

TEST_F(Animation, AStillGifPlaysNothing)
{
    auto& v = makeView();
    ASSERT_TRUE(v.File1.setSelected(1));
    // One wait and one tick come before the check, because a GIF is found to be still only when a
    // further frame is looked for.
    animation().waitForFrame();
    animation().timer().tick();
    EXPECT_FALSE(animation().playing());
    EXPECT_EQ(drawn(), red);
}

struct StopCase
{
    const char* name;
    // Returns nothing, so an ASSERT inside a case leaves only that lambda and the test carries on
    // after it.
    std::function<void(viewer::SlideView&)> event;
};

// Each event stops the animation at once and leaves every handler's state as a still GIF with
// the same first frame leaves it.
TEST_F(Animation, StopsOnEachEventAndLeavesTheStateOfAStillPicture)
{
    const StopCase cases[] = {
        { "another picture", [](viewer::SlideView& v) { ASSERT_TRUE(v.File1.setSelected(2)); } },
        { "Next", [](viewer::SlideView& v) { v.cmdNext.press(); } },
        { "Blank", [](viewer::SlideView& v) { v.cmdHide.press(); } },
        { "Thumbs", [](viewer::SlideView& v) { v.cmdThumbs.press(); } },
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        struct State
        {
            bool hid, thumbs;
            QSize size;
            QRgb first;
        };
        std::vector<State> states;
        for (const int entry : { 0, 1 }) { // the animated GIF, then the still one
            auto& v = makeView();
            ASSERT_TRUE(v.File1.setSelected(entry));
            if (entry == 0) {
                // Moves on to green first. On the red frame the drawn colour would equal the box's
                // own picture, and a stop that left the old frame on screen would go unnoticed.
                ticksToNextFrame();
                ASSERT_EQ(drawn(), green);
            }
            c.event(v);
            // A still GIF shown by the event is found still by its first look.
            animation().waitForFrame();
            animation().timer().tick();
            EXPECT_FALSE(animation().playing());
            // An empty picture is recorded as 0, which no opaque colour can equal because qRgb
            // sets the alpha to 255.
            states.push_back({ v.Hid, v.Thumbs, QSize(v.Picture2.Width(), v.Picture2.Height()),
                v.Picture2.picture().isEmpty() ? 0 : v.Picture2.picture().image().pixel(1, 1) });
            // The drawn colour means something only while the box is visible, holds a picture and
            // thumbnails are off.
            if (!v.Thumbs && v.Picture2.Visible() && !v.Picture2.picture().isEmpty()) {
                EXPECT_EQ(drawn(), v.Picture2.picture().image().pixel(15, 10))
                    << "the box draws its own picture again";
            }
        }
        EXPECT_EQ(states[0].hid, states[1].hid);
        EXPECT_EQ(states[0].thumbs, states[1].thumbs);
        EXPECT_EQ(states[0].size, states[1].size);
        EXPECT_EQ(states[0].first, states[1].first);
    }
    // Exit is tried apart from the table, since only the stop is checked and no state is compared
    // with a still picture.
    auto& v = makeView();
    ASSERT_TRUE(v.File1.setSelected(0));
    ticksToNextFrame();
    v.cmdExit.press();
    EXPECT_FALSE(animation().playing());
}

// An animated WebP of the given frames, each a still WebP written by Qt wrapped in an animation
// frame chunk, shown for its duration, played for ever.
QByteArray animatedWebp(const std::vector<std::pair<QRgb, int>>& frames)
{
    // Appends the low three bytes, lowest first: 100 becomes 64 00 00 in hex.
    const auto u24 = [](QByteArray& out, int v) {
        out.append(char(v & 0xff)).append(char(v >> 8 & 0xff)).append(char(v >> 16 & 0xff));
    };
    const auto chunk = [](const char* fourcc, const QByteArray& body) {
        QByteArray out(fourcc, 4);
        // The stored size leaves out the padding byte that keeps chunks at even lengths: a body of
        // 5 bytes is stored as size 5 but takes up 14 with its 8 byte header.
        testing_support::appendU32(out, body.size());
        out += body;
        if (body.size() % 2)
            out.append('\0');
        return out;
    };
    // The lengths are given because the literals contain zero bytes, at which a plain C string
    // would end. The 2 marks the file as animated, and the zero loop count in the second array
    // means endless play.
    QByteArray vp8x("\x02\0\0\0", 4), anim("\0\0\0\0\0\0", 6), body;
    // WebP stores sizes less one, so 30 by 20 is written as 29 and 19.
    u24(vp8x, whole.width() - 1);
    u24(vp8x, whole.height() - 1);
    for (const auto& [colour, duration] : frames) {
        QImage image(whole.size(), QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Lossy coding could shift the colours, which the tests compare exactly.
        image.save(&buffer, "WEBP", 100); // lossless
        const QByteArray still = buffer.data();
        QByteArray frame;
        u24(frame, 0);
        u24(frame, 0);
        u24(frame, whole.width() - 1);
        u24(frame, whole.height() - 1);
        u24(frame, duration);
        frame.append(char(0x02)); // drawn over nothing: no blending, no disposal
        // Skips the still file's own 12 byte header: RIFF, the size and WEBP, four bytes each.
        frame += still.mid(12); // its image chunk
        body += chunk("ANMF", frame);
    }
    const QByteArray inside = QByteArray("WEBP") + chunk("VP8X", vp8x) + chunk("ANIM", anim) + body;
    QByteArray out("RIFF");
    // The RIFF size counts from the WEBP mark onwards, without the 8 bytes before it.
    testing_support::appendU32(out, inside.size());
    return out + inside;
}

TEST_F(Animation, AnAnimatedWebpPlaysToo)
{
    writeFile(folder(), QStringLiteral("0.webp"), animatedWebp({ { red, 50 }, { green, 100 } }));
    auto& v = makeView();
    // The name sorts ahead of a.gif, which moves the fixture's files down by one. This makes sure
    // entry 0 is the WebP and not the GIF.
    ASSERT_EQ(v.File1.List(0), QStringLiteral("0.webp"));
    ASSERT_TRUE(v.File1.setSelected(0));
    EXPECT_EQ(drawn(), red);
    EXPECT_EQ(total(ticksToNextFrame()), 50);
    EXPECT_EQ(drawn(), green);
    EXPECT_EQ(total(ticksToNextFrame()), 100);
    EXPECT_EQ(drawn(), red) << "played again, for ever";
    EXPECT_TRUE(animation().playing());
    EXPECT_EQ(v.Picture2.picture().image().pixel(15, 10), red);
}

} // namespace
