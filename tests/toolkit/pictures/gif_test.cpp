/*
 * Builds GIF files in memory and checks what the decoder makes of them: the still picture, the
 * estimated cost of decoding and the animation frame by frame. Blocks described as GifFrame values
 * go through gifFile() to become bytes, and the still picture is then read by the same
 * tk::decodePicture() call for sound and broken files alike. The cost and animation tests hand the
 * bytes to tk::headerReader() instead, and an animation needs the canvas that readLayout() found
 * before it can step. Expected colours are worked out from block positions and palette indices,
 * except in one test that compares with Qt's reader.
 */
#include "support/gif_writer.h"
#include "toolkit/pictures/gif/gif_decoder.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_format.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

using testing_support::filledIndices;
using testing_support::gifFile;
using testing_support::GifFrame;

namespace {

// Fully transparent, alpha included, so it differs from opaque black, which is 0xff000000.
constexpr QRgb clear = 0;
const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
           white = qRgb(255, 255, 255);
// The order matters: the tests name colours by index, 0 red, 1 green, 2 blue and 3 white.
const std::vector<QRgb> palette { red, green, blue, white };

// The delay is in the file's unit of hundredths of a second, so 10 means 100 ms. Disposal 1 leaves
// the block on the canvas, 2 clears its place and 3 puts back what was there before.
GifFrame block(QRect rect, quint8 index, int delay = 0, int disposal = 1)
{
    GifFrame f;
    f.rect = rect;
    f.indices = filledIndices(rect, index);
    f.delay = delay;
    f.disposal = disposal;
    return f;
}

// The picture as the program decodes it from the file's bytes.
QImage decoded(const QByteArray& bytes)
{
    // A refused file becomes a null image, so tests can tell it from a canvas that was decoded but
    // is transparent.
    const std::optional<tk::Picture> p = tk::decodePicture(QStringLiteral("x.gif"), bytes, {});
    return p ? p->image() : QImage();
}

// How many pixels of `image` differ from what `expected` gives for each place.
int wrongPixels(const QImage& image, const std::function<QRgb(int, int)>& expected)
{
    // A null image has no rows and would count 0 wrong pixels, so callers must rule it out first.
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            wrong += image.pixel(x, y) != expected(x, y);
    return wrong;
}

// One file and the picture expected of it; `screen` is the size the header states, `size` the one
// the decoded image must have, and they differ where a block changes the canvas.
struct FirstFrameCase
{
    const char* name;
    QSize screen;
    std::vector<GifFrame> frames;
    QSize size;
    std::function<QRgb(int, int)> expected;
};

TEST(GifFirstFrame, IsEverythingDrawnBeforeTheFirstDelay)
{
    // Four tiles, each with a table of its own, as true-colour encoders write them.
    std::vector<GifFrame> tiles;
    const QRgb tileColours[] = { red, green, blue, white };
    for (int k = 0; k < 4; ++k) {
        GifFrame tile = block(QRect(16 * (k % 2), 16 * (k / 2), 16, 16), 1);
        // Index 1 is the tile's colour in its own table but green in the shared palette, so using
        // the wrong table shows in three of the four tiles.
        tile.colours = { qRgb(0, 0, 0), tileColours[k] };
        tiles.push_back(tile);
    }
    // For example, (20, 5) gives 1 + 2 * 0 = 1, the green tile at the top right.
    const auto tileAt = [&](int x, int y) { return tileColours[(x / 16) + 2 * (y / 16)]; };
    GifFrame holed = block(QRect(0, 0, 8, 8), 2, 0, 1);
    holed.transparent = 2;
    // In a block 8 wide, place 9 is x = 1, y = 1: the one pixel that is not the transparent index,
    // hence the one green pixel on red.
    holed.indices[9] = 1;
    const FirstFrameCase cases[] = {
        { "tiles with no delay between them", { 32, 32 }, tiles, { 32, 32 }, tileAt },
        { "tiles, then a delayed frame that covers them", { 32, 32 },
            [&] {
                auto frames = tiles;
                // The delay on the last tile closes the first picture, so the red frame added next
                // must not show.
                frames.back().delay = 10;
                frames.push_back(block(QRect(0, 0, 32, 32), 0, 10));
                return frames;
            }(),
            { 32, 32 }, tileAt },
        { "a first frame that restores what was before it shows itself", { 10, 10 },
            { block(QRect(2, 2, 6, 6), 1, 10, 3), block(QRect(0, 0, 10, 10), 2, 10) }, { 10, 10 },
            [](int x, int y) { return x >= 2 && x < 8 && y >= 2 && y < 8 ? green : clear; } },
        { "a block restoring the previous canvas is gone before the next block", { 10, 10 },
            { block(QRect(0, 0, 10, 10), 0, 0, 1), block(QRect(0, 0, 5, 10), 1, 0, 3),
                block(QRect(8, 8, 2, 2), 2, 0) },
            { 10, 10 }, [](int x, int y) { return x >= 8 && y >= 8 ? blue : red; } },
        { "a block restoring the background leaves its place transparent", { 10, 10 },
            { block(QRect(0, 0, 10, 10), 0, 0, 2), block(QRect(0, 0, 2, 2), 1, 0) }, { 10, 10 },
            [](int x, int y) { return x < 2 && y < 2 ? green : clear; } },
        { "the transparent index leaves the canvas as it is", { 8, 8 },
            { block(QRect(0, 0, 8, 8), 0), holed }, { 8, 8 },
            [](int x, int y) { return x == 1 && y == 1 ? green : red; } },
        { "an empty block shows the logical screen", { 12, 7 }, { block(QRect(3, 3, 0, 0), 1) },
            { 12, 7 }, [](int, int) { return clear; } },
        { "a block without data shows the logical screen", { 12, 7 },
            [] {
                GifFrame f = block(QRect(0, 0, 12, 7), 1);
                f.withData = false;
                return std::vector { f };
            }(),
            { 12, 7 }, [](int, int) { return clear; } },
        { "a first frame reaching beyond the screen grows the canvas", { 4, 4 },
            { block(QRect(2, 0, 6, 5), 2) }, { 8, 5 },
            [](int x, int) { return x >= 2 ? blue : clear; } },
        { "a screen of no size takes the first frame's", { 0, 0 },
            { block(QRect(0, 0, 5, 3), 3, 10), block(QRect(0, 0, 9, 9), 1) }, { 5, 3 },
            [](int, int) { return white; } },
    };
    for (const FirstFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = decoded(gifFile(c.screen, palette, c.frames));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(wrongPixels(image, c.expected), 0);
    }
}

// Qt's own reader is right on a single block: the same pictures, whatever the codes do.
TEST(GifFirstFrame, DecodesEveryCodeAsQtsReaderDoes)
{
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(20);
    std::vector<QRgb> colours;
    colours.reserve(256);
    // Red equals the index, so no two entries are alike and a wrongly decoded index cannot hide
    // behind an equal colour.
    for (int i = 0; i < 256; ++i)
        colours.push_back(qRgb(i, 255 - i, (i * 37) % 256));
    struct Case
    {
        const char* name;
        QSize size;
        int distinct;
        bool interlaced;
        bool deferredClear;
    };
    const Case cases[] = { { "noise, 256 colours", { 300, 200 }, 256, false, false },
        { "runs of 3 colours", { 257, 129 }, 3, false, false },
        { "interlaced, odd height", { 61, 37 }, 16, true, false },
        { "a full table without a clear code", { 400, 300 }, 256, false, true },
        { "one pixel", { 1, 1 }, 2, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifFrame f = block(QRect(QPoint(0, 0), c.size), 0);
        // With few colours the indices come in runs of seven: places 0 to 6 hold 0, 7 to 13 hold
        // 1, and so on. The other cases get noise.
        for (size_t i = 0; i < f.indices.size(); ++i)
            f.indices[i] = quint8(
                c.distinct <= 3 ? (i / 7) % size_t(c.distinct) : random.bounded(c.distinct));
        f.interlaced = c.interlaced;
        f.deferredClear = c.deferredClear;
        const QByteArray bytes = gifFile(c.size, colours, { f });
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader qt(&buffer, "gif");
        // Both sides are converted to one format because QImage counts images of different formats
        // as unequal. The null check below keeps two failed reads from passing as equal.
        const QImage expected = qt.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        const QImage image = decoded(bytes).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image, expected);
        EXPECT_EQ(image.pixel(0, 0), colours[f.indices[0]]);
    }
}

TEST(GifFirstFrame, BrokenOrHostileFilesGiveNothing)
{
    const QByteArray sound = gifFile({ 40, 40 }, palette, { block(QRect(0, 0, 40, 40), 1) });
    QByteArray badCodeSize = sound;
    // The image descriptor is ten bytes from its comma on, so with no table of the block's own the
    // code size is the byte at +10. The search relies on no earlier byte being 0x2c.
    badCodeSize[badCodeSize.indexOf(",") + 10] = char(12);
    const std::pair<const char*, QByteArray> cases[] = {
        { "cut inside the first frame's data", sound.left(sound.size() - 8) },
        { "cut inside the descriptor", sound.left(sound.indexOf(",") + 5) },
        { "no image block", sound.left(sound.indexOf("!")) },
        { "no signature", QByteArray("GIF90a") + sound.mid(6) },
        { "a screen and block of no size", gifFile({ 0, 0 }, palette, { block({}, 1) }) },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(decoded(bytes).isNull());
    }
    // A code size no encoder writes gives a block without pixels: the screen is shown.
    const QImage screen = decoded(badCodeSize);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.pixel(5, 5), clear);
}

// The cost counts the canvas and every block, wherever the blocks lie in the file.
TEST(GifCost, CountsTheCanvasAndTheLargestBlockBehindAnyNumberOfExtensions)
{
    QByteArray comments;
    // Each is a whole comment extension: introducer, label, a one-byte sub-block and the closing
    // zero. The length is given because the text would otherwise end before that zero.
    for (int i = 0; i < 5000; ++i)
        comments.append("\x21\xfe\x01x\x00", 5);
    GifFrame big = block(QRect(0, 0, 16000, 16000), 1);
    big.withData = false;
    const QByteArray screenless = gifFile({ 0, 0 }, palette, { big });
    const qsizetype firstBlock = screenless.indexOf("\x21\xf9");
    const QByteArray hostile = screenless.left(firstBlock) + comments + screenless.mid(firstBlock);
    const std::optional<tk::RasterCost> cost = tk::rasterCost(tk::headerReader(hostile), {});
    ASSERT_TRUE(cost.has_value());
    EXPECT_EQ(cost->pixels, qint64(16000) * 16000);
    // Four bytes a pixel for the canvas and one for the block's indices: 1,280,000,000 bytes in
    // all.
    EXPECT_GE(cost->bytes, qint64(16000) * 16000 * 5);
    EXPECT_TRUE(decoded(hostile).isNull()) << "over the decoded limit";

    // A later, larger block is counted too, and a restoring block doubles the canvas.
    GifFrame later = block(QRect(0, 0, 3000, 2000), 1);
    later.withData = false;
    const QByteArray small
        = gifFile({ 100, 100 }, palette, { block(QRect(0, 0, 100, 100), 0, 10, 3), later });
    const std::optional<tk::RasterCost> smallCost = tk::rasterCost(tk::headerReader(small), {});
    ASSERT_TRUE(smallCost.has_value());
    EXPECT_EQ(smallCost->pixels, 100 * 100);
    // 80,000 bytes for the canvas and its saved copy, plus 6,000,000 for the larger block's
    // indices. The first block's 10,000 are not added, and the later block does not enlarge the
    // canvas.
    EXPECT_EQ(smallCost->bytes, 100 * 100 * 4 * 2 + 3000 * 2000);
}

TEST(GifAnimation, ComposesEachFrameOnOneCanvasAndTakesBrowsersDelays)
{
    // The final argument asks for 2 repeats, which plays() reports as 3 because the first showing
    // counts too.
    const QByteArray bytes = gifFile({ 4, 4 }, palette,
        {
            block(QRect(0, 0, 4, 4), 0, 0, 1), // composed with the next
            block(QRect(0, 0, 2, 2), 1, 1, 2), // 10 ms: taken as 100
            block(QRect(2, 2, 2, 2), 2, 5, 3), // 50 ms, then put back
            block(QRect(0, 2, 1, 1), 3, 0, 1),
        },
        2);
    const std::optional<tk::gif::Layout> layout = tk::gif::readLayout(tk::headerReader(bytes));
    ASSERT_TRUE(layout.has_value());
    tk::gif::Animation animation(tk::headerReader(bytes), layout->canvas);
    struct Step
    {
        int delay;
        std::vector<std::pair<QPoint, QRgb>> pixels;
    };
    // The green corner is cleared before the second step, while (1, 2) lies outside both blocks
    // and stays red. The blue corner is back to red in the third, whose missing delay is taken as
    // 100 ms since no block follows to join it.
    const Step steps[] = {
        { 100, { { { 0, 0 }, green }, { { 3, 3 }, red } } },
        { 50, { { { 0, 0 }, clear }, { { 3, 3 }, blue }, { { 1, 2 }, red } } },
        { 100, { { { 3, 3 }, red }, { { 0, 2 }, white }, { { 0, 0 }, clear } } },
    };
    for (int play = 0; play < 2; ++play) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::to_string(play) + "/" + std::to_string(step.delay));
            ASSERT_TRUE(animation.nextFrame());
            EXPECT_EQ(animation.delay(), step.delay);
            EXPECT_EQ(animation.plays(), 3);
            for (const auto& [at, colour] : step.pixels)
                EXPECT_EQ(animation.canvas().pixel(at), colour);
        }
        // The end of a play is reported rather than looped over; the caller must call restart() to
        // begin the next one.
        EXPECT_FALSE(animation.nextFrame());
        animation.restart();
    }
}

TEST(GifAnimation, StopsAtABreakAndPlaysOnceWithoutALoopingExtension)
{
    const QByteArray whole = gifFile({ 30, 30 }, palette,
        { block(QRect(0, 0, 30, 30), 0, 10), block(QRect(0, 0, 30, 30), 1, 10) });
    // Dropping six bytes takes the file's end and the tail of the second block's data, leaving the
    // first block untouched.
    const QByteArray cut = whole.left(whole.size() - 6);
    const std::optional<tk::gif::Layout> layout = tk::gif::readLayout(tk::headerReader(cut));
    ASSERT_TRUE(layout.has_value()) << "the first frame is whole";
    tk::gif::Animation animation(tk::headerReader(cut), layout->canvas);
    EXPECT_EQ(animation.plays(), 1);
    ASSERT_TRUE(animation.nextFrame());
    EXPECT_EQ(animation.canvas().pixel(10, 10), red);
    EXPECT_FALSE(animation.nextFrame());
}

} // namespace
