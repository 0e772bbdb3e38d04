/*
 * Drives the viewer's fit and zoom through keys, the wheel, list clicks and the slide show, and
 * checks the picture's size, place, scale and scroll bars after each step. FitAndZoom sets up a
 * shown view of 753 x 513, on which the numbers in expectShown rest. Fitting is a mode that
 * carries over to the next picture, while a zoom holds for one picture only. The later tests look
 * at the pixels: at what size a picture is decoded, how close a fitted photo is to a smooth
 * reduction of the whole, and when the picture's widget moves.
 */
#include "support/viewer_fixture.h"
#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

using testing_support::ViewerTest;

namespace {

class FitAndZoom : public ViewerTest
{
protected:
    // A shown viewer over the named pictures with the first one selected.
    viewer::SlideView& showing(const std::vector<std::tuple<QString, int, int>>& pictures)
    {
        // The first picture in the list need not be the first one here: a file already in the
        // folder is listed too. An empty list writes nothing, for a test that has saved its own
        // file.
        for (const auto& [name, width, height] : pictures)
            picture(name, width, height);
        auto& v = makeShownView();
        // While fitting, the client area is the viewing area: here as large as its own.
        setClientArea(753, 513);
        EXPECT_TRUE(v.File1.setSelected(0));
        v.cmdShow.SetFocus();
        return v;
    }

    // The picture's size and place and the scroll bars as the overhang rule sets them up.
    void expectShown(int width, int height, const char* what)
    {
        SCOPED_TRACE(what);
        auto& v = view();
        EXPECT_EQ(v.Picture2.Width(), width);
        EXPECT_EQ(v.Picture2.Height(), height);
        // Below zero when the picture is narrower than the view: 400 - 753 is -353, with the bar
        // hidden.
        EXPECT_EQ(v.HScroll1.Max(), width - 753);
        EXPECT_EQ(v.VScroll1.Max(), height - 513);
        EXPECT_EQ(v.HScroll1.Visible(), width > 753);
        EXPECT_EQ(v.VScroll1.Visible(), height > 513);
    }

    // The point of the picture, in the picture's own pixels, at the centre of the view.
    QPointF centrePoint()
    {
        // Takes the distance from the picture's left and top edges to the middle of the view and
        // divides it by the scale. With Picture1 at 0 and the picture scrolled 100 to the left at
        // scale 1, x is 376.5 + 100 = 476.5.
        auto& v = view();
        const double x = v.Picture1.Left() + v.Picture1.Width() / 2.0;
        const double y = v.Picture1.Top() + v.Picture1.Height() / 2.0;
        return { (x - v.Picture2.Left()) / v.shownScale(),
            (y - v.Picture2.Top()) / v.shownScale() };
    }
};

// The fitted size and place of each picture, in a client area of each size.
struct FitCase
{
    QSize client;
    struct
    {
        // a to d stand for a.bmp to d.bmp in the test below, in list order.
        int width, height, left, top;
    } a, b, c, d;
};

TEST_F(FitAndZoom, FitShowsWholePicturesCentredInTheClientAreaUntilActualSizeIsChosen)
{
    // The smaller of the two ratios sets the scale, and sizes and places are cut to whole pixels.
    // For a in 1200 x 800 they are 0.797 and 0.780, so it gets 800 rows and 1174 columns, with
    // (1200 - 1174) / 2 = 13 to its left. The 100 x 50 picture is only centred.
    const FitCase cases[] = {
        { { 753, 513 }, { 753, 513, 0, 0 }, { 100, 513, 326, 0 }, { 100, 50, 326, 231 },
            { 643, 513, 55, 0 } },
        { { 1200, 800 }, { 1174, 800, 13, 0 }, { 155, 800, 522, 0 }, { 100, 50, 550, 375 },
            { 753, 600, 223, 100 } },
        { { 500, 900 }, { 500, 340, 0, 280 }, { 175, 900, 162, 0 }, { 100, 50, 200, 425 },
            { 500, 398, 0, 251 } },
    };
    auto& v
        = showing({ { QStringLiteral("a.bmp"), 1506, 1026 }, { QStringLiteral("b.bmp"), 400, 2052 },
            { QStringLiteral("c.bmp"), 100, 50 }, { QStringLiteral("d.bmp"), 753, 600 } });
    for (const FitCase& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "client area " << c.client.width() << "x" << c.client.height());
        setClientArea(c.client.width(), c.client.height());
        ASSERT_TRUE(v.File1.setSelected(0));
        expectShown(1506, 1026, "a at its own size before any key");
        EXPECT_EQ(v.Picture2.Left(), 20);
        // Scrolled on purpose, to see that the fit puts the bar back to 0.
        v.VScroll1.setValue(40);
        type('f');
        EXPECT_TRUE(v.fitting());
        expectFitted({ c.a.width, c.a.height }, { c.a.left, c.a.top }, "a fitted");
        // The width was cut to a whole pixel, so the quotient is only close to the scale: 1174 /
        // 1506 is 0.7796 where 800 / 1026 is 0.7797.
        EXPECT_NEAR(v.shownScale(), double(c.a.width) / 1506, 1e-3);
        EXPECT_EQ(v.VScroll1.Value(), 0);
        const struct
        {
            const char* what;
            int width, height, left, top;
        } following[] = {
            { "b, by its height", c.b.width, c.b.height, c.b.left, c.b.top },
            { "c, never enlarged", c.c.width, c.c.height, c.c.left, c.c.top },
            { "d", c.d.width, c.d.height, c.d.left, c.d.top },
        };
        for (const auto& f : following) {
            key(Qt::Key_Right);
            expectFitted({ f.width, f.height }, { f.left, f.top }, f.what);
        }
        // A click on an entry and the slide show's tick fit too.
        ASSERT_TRUE(v.File1.setSelected(0));
        expectFitted({ c.a.width, c.a.height }, { c.a.left, c.a.top }, "a clicked");
        // The slide show asks for an input when it starts, so the answer is put in place before
        // the press.
        boxes().answerInput(QStringLiteral("5"));
        v.cmdShow.press();
        // The tick is given by hand, so the test does not wait for the timer.
        ASSERT_TRUE(v.Timer1.tick());
        EXPECT_EQ(v.File1.ListIndex(), 1);
        expectFitted({ c.b.width, c.b.height }, { c.b.left, c.b.top }, "b shown by the slide show");
        v.cmdStop.press();
        ASSERT_TRUE(v.File1.setSelected(0));
        // Besides being checked here, this leaves the fit mode, which the next round of the loop
        // needs for its first check.
        type('1');
        EXPECT_FALSE(v.fitting());
        expectShown(1506, 1026, "a at its own size again");
        EXPECT_EQ(v.Picture2.Left(), 20);
        EXPECT_EQ(v.Picture2.Top(), 20);
        EXPECT_DOUBLE_EQ(v.shownScale(), 1);
        key(Qt::Key_Right);
        expectShown(400, 2052, "b at its own size");
    }
}

TEST_F(FitAndZoom, ZoomStepsKeepTheViewsCentreAndHoldForTheirPicture)
{
    auto& v
        = showing({ { QStringLiteral("a.bmp"), 1000, 800 }, { QStringLiteral("b.bmp"), 30, 20 } });
    // Moves the centre away from where the picture first stood, to (476.5, 306.5) if Picture1 is
    // at 0, so that a zoom about a corner would show.
    v.HScroll1.setValue(100);
    v.VScroll1.setValue(50);
    const QPointF before = centrePoint();
    const struct
    {
        char key;
        double scale;
        int width, height;
    } steps[] = {
        { '+', 1.5, 1500, 1200 },
        { '=', 2, 2000, 1600 },
        { '-', 1.5, 1500, 1200 },
        { '-', 1, 1000, 800 },
        { '-', 2.0 / 3, 666, 533 },
    };
    // Each step starts from the scale the one before left. For the first, the centre at x = 476.5
    // lies 714.75 to the right of the picture's edge at 1.5, so the bar has to stand near 714.75 -
    // 376.5 = 338.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(1, s.key) + " to " + std::to_string(s.scale));
        type(s.key);
        EXPECT_DOUBLE_EQ(v.shownScale(), s.scale);
        expectShown(s.width, s.height, "zoomed");
        // Where the scroll bars reach, the centre stays on the same point of the picture.
        const QPointF after = centrePoint();
        // At either end of a bar the picture can move no further and the centre has to give way.
        // At 2/3 the picture is 666 wide, the maximum is -87, and the check across is left out.
        const auto within
            = [](const tk::ScrollBar& bar) { return bar.Value() > 0 && bar.Value() < bar.Max(); };
        if (within(v.HScroll1)) {
            // Places are whole pixels, so the centre may be off by up to one.
            EXPECT_NEAR(after.x(), before.x(), 1);
        }
        if (within(v.VScroll1)) {
            EXPECT_NEAR(after.y(), before.y(), 1);
        }
    }
    EXPECT_FALSE(v.fitting());
    key(Qt::Key_Right);
    expectShown(30, 20, "b at its own size: a zoom holds for its picture only");
    EXPECT_DOUBLE_EQ(v.shownScale(), 1);
    // More presses than there are steps, so the scale has to stop at its limit and stay there.
    for (int i = 0; i < 20; ++i)
        type('+');
    EXPECT_DOUBLE_EQ(v.shownScale(), 8);
    expectShown(240, 160, "b at the largest step");
    for (int i = 0; i < 20; ++i)
        type('-');
    EXPECT_DOUBLE_EQ(v.shownScale(), 1.0 / 8);
    // 30 / 8 and 20 / 8 are 3.75 and 2.5, cut to whole pixels.
    expectShown(3, 2, "b at the smallest step");
}

TEST_F(FitAndZoom, ZoomFromAFitAndWithCtrlAndTheWheel)
{
    auto& v = showing(
        { { QStringLiteral("a.bmp"), 1506, 1026 }, { QStringLiteral("b.bmp"), 3012, 2052 } });
    type('f');
    type('+');
    // The fit of a is 753 / 1506 = 0.5, and 2/3 is the next step above it.
    EXPECT_DOUBLE_EQ(v.shownScale(), 2.0 / 3);
    expectShown(1004, 684, "a a step above its fit");
    // Fitting stays on for the next picture.
    key(Qt::Key_Right);
    // b fits at 0.25. It is fitted although a had been zoomed, since zooming from a fit does not
    // end the mode.
    expectShown(753, 513, "b fitted");
    QWidget* picture = v.Picture2.widget();
    const QPointF at = QRectF(picture->rect()).center();
    // One notch of the wheel towards the user, with Ctrl held, sent straight to the picture's
    // widget.
    QWheelEvent turn(at, picture->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &turn);
    EXPECT_DOUBLE_EQ(v.shownScale(), 1.0 / 6);
    expectShown(502, 342, "b a step below its fit");
    // With Ctrl the wheel only zooms; the list stays on b.
    EXPECT_EQ(v.File1.ListIndex(), 1);
}

TEST_F(FitAndZoom, ZoomKeysActWithTheListFocusedWhateverTheNamesBegin)
{
    // Each zoom character begins a listed name, which the list's search would jump to.
    auto& v = showing({ { QStringLiteral("1first.bmp"), 1506, 1026 },
        { QStringLiteral("2second.bmp"), 1506, 1026 }, { QStringLiteral("fgreen.bmp"), 1506, 1026 },
        { QStringLiteral("+plus.bmp"), 1506, 1026 }, { QStringLiteral("-minus.bmp"), 1506, 1026 },
        { QStringLiteral("=equal.bmp"), 1506, 1026 } });
    // All the pictures have the same size, so the scales below hold whichever name sorts last, and
    // a jump of the search shows in the list's index instead.
    const int shown = v.File1.ListCount() - 1;
    ASSERT_TRUE(v.File1.setSelected(shown));
    v.File1.widget()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(v.File1.widget()->hasFocus());
    struct Step
    {
        const char* what;
        int code;
        Qt::KeyboardModifiers modifiers;
        double scale;
        bool fitting;
    };
    // Each row starts from the state the row before left. Zooming keeps the mode it finds: after F
    // the flag stays true through + and -, and after 1 or Ctrl+0 it stays false until the next F.
    const Step steps[] = {
        { "F fits", Qt::Key_F, Qt::NoModifier, 0.5, true },
        { "+ zooms in", Qt::Key_Plus, Qt::NoModifier, 2.0 / 3, true },
        { "- zooms out", Qt::Key_Minus, Qt::NoModifier, 0.5, true },
        { "= zooms in", Qt::Key_Equal, Qt::NoModifier, 2.0 / 3, true },
        { "1 gives the actual size back", Qt::Key_1, Qt::NoModifier, 1, false },
        { "Ctrl+= zooms in", Qt::Key_Equal, Qt::ControlModifier, 1.5, false },
        { "Ctrl++ zooms in", Qt::Key_Plus, Qt::ControlModifier, 2, false },
        { "Ctrl+- zooms out", Qt::Key_Minus, Qt::ControlModifier, 1.5, false },
        { "Ctrl+0 gives the actual size back", Qt::Key_0, Qt::ControlModifier, 1, false },
        { "Ctrl+- below the actual size", Qt::Key_Minus, Qt::ControlModifier, 2.0 / 3, false },
        { "F fits again", Qt::Key_F, Qt::NoModifier, 0.5, true },
        { "Ctrl+0 from a fit", Qt::Key_0, Qt::ControlModifier, 1, false },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Sent to the list itself, where its search would otherwise take the character.
        QTest::keyClick(v.File1.widget(), Qt::Key(s.code), s.modifiers);
        EXPECT_DOUBLE_EQ(v.shownScale(), s.scale);
        EXPECT_EQ(v.fitting(), s.fitting);
        EXPECT_EQ(v.File1.ListIndex(), shown);
        EXPECT_TRUE(v.File1.widget()->hasFocus());
    }
    // Every other character stays the search's.
    type('2');
    EXPECT_EQ(v.File1.FileName(), QStringLiteral("2second.bmp"));
}

TEST_F(FitAndZoom, TheScaleShowsForAMomentInACornerAfterEachFitOrZoomKey)
{
    auto& v = showing({ { QStringLiteral("a.bmp"), 1506, 1026 } });
    EXPECT_FALSE(v.scaleNotice.Visible());
    // Kept to show later that the notice has its own place and does not write over the label.
    const QString label = v.Label1.Caption();
    const struct
    {
        char key;
        const char* shown;
    } keys[] = { { 'f', "50 %" }, { '+', "67 %" }, { '1', "100 %" }, { '+', "150 %" },
        { '-', "100 %" } };
    for (const auto& k : keys) {
        // The percentages are rounded, not cut: 2/3 shows as 67 %.
        SCOPED_TRACE(std::string(1, k.key));
        type(k.key);
        EXPECT_EQ(v.scaleNotice.Caption(), QLatin1String(k.shown));
        ASSERT_TRUE(v.scaleNotice.Visible());
        const QRect place = v.scaleNotice.widget()->geometry();
        EXPECT_LT(place.left(), 40);
        EXPECT_GT(place.top(), v.ScaleHeight() - 80);
        EXPECT_LE(place.bottom(), v.ScaleHeight());
        // In front of the picture and every control it lies over.
        const QObjectList& stack = v.containerWidget()->children();
        const auto front = stack.indexOf(v.scaleNotice.widget());
        // Qt draws later children over earlier ones, so only those after the notice could cover
        // it. Children that are no widgets give a null pointer and are passed over.
        for (qsizetype i = front + 1; i < stack.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(stack[i]);
            EXPECT_FALSE(over && over->isVisible() && over->geometry().intersects(place));
        }
        // Makes sure the picture really lies under the notice, without which the order of the two
        // would prove nothing.
        EXPECT_TRUE(v.Picture2.widget()->geometry().intersects(place));
        EXPECT_LT(stack.indexOf(v.Picture2.widget()), front);
    }
    EXPECT_EQ(v.Label1.Caption(), label);
    // It keeps to its corner while the window changes size.
    setClientArea(900, 700);
    const QRect moved = v.scaleNotice.widget()->geometry();
    EXPECT_EQ(moved.left(), 12);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a gap of 12 below the
    // notice in 700 rows gives 687.
    EXPECT_EQ(moved.bottom(), 700 - 12 - 1);
    ASSERT_TRUE(v.scaleNotice.timer.Enabled());
    EXPECT_EQ(v.scaleNotice.timer.Interval(), 1000);
    // One tick hides the notice and stops its timer, so it does not fire again.
    ASSERT_TRUE(v.scaleNotice.timer.tick());
    EXPECT_FALSE(v.scaleNotice.Visible());
    EXPECT_FALSE(v.scaleNotice.timer.Enabled());
    // Keys the other steps take show nothing.
    type('x');
    v.cmdNext.press();
    EXPECT_FALSE(v.scaleNotice.Visible());
}

TEST_F(FitAndZoom, KeysDoNothingInThumbnailModeOrWhileBlanked)
{
    auto& v = showing({ { QStringLiteral("a.bmp"), 1506, 1026 } });
    v.cmdHide.press();
    type('f');
    type('+');
    // The keys are dropped, not kept for later: the mode is still off, and so the picture is at
    // its own size when it comes back.
    EXPECT_FALSE(v.fitting());
    EXPECT_DOUBLE_EQ(v.shownScale(), 1);
    EXPECT_EQ(v.Picture2.Width(), 1506);
    v.cmdHide.press();
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    v.cmdShow.SetFocus();
    type('f');
    EXPECT_FALSE(v.fitting());
    v.cmdThumbs.press();
    expectShown(1506, 1026, "back from thumbnails");
}

TEST_F(FitAndZoom, PhotosAndMetafilesAreDecodedAtTheShownSize)
{
    const QString wmf = folder() + QStringLiteral("/drawing.wmf");
    // Copied before the view is made, so that it is in the folder the viewer lists.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVUE_SOURCE_DIR "/samples/drawing.wmf"), wmf));
    const std::optional<QSize> drawing = tk::naturalSize(wmf);
    ASSERT_TRUE(drawing.has_value());
    auto& v = showing({ { QStringLiteral("photo.jpg"), 1600, 1200 } });
    ASSERT_EQ(v.File1.FileName(), QStringLiteral("drawing.wmf"));
    type('+');
    EXPECT_DOUBLE_EQ(v.shownScale(), 1.5);
    // The conversion to int cuts the fraction, as the viewer does with its sizes.
    const QSize played(int(drawing->width() * 1.5), int(drawing->height() * 1.5));
    expectShown(played.width(), played.height(), "the drawing played at the zoomed size");
    // A drawing has no pixels of its own, so it is played at 1.5 times its size and then shown one
    // to one, unlike the photo below.
    EXPECT_EQ(v.Picture2.picture().image().size(), played);
    EXPECT_EQ(v.Picture2.scale(), 1);
    key(Qt::Key_Right);
    ASSERT_EQ(v.File1.FileName(), QStringLiteral("photo.jpg"));
    type('f');
    expectShown(684, 513, "the photo fitted");
    // The fit is 513 / 1200 = 0.4275, and the steps above it are 0.5, 2/3 and 1.
    for (int i = 0; i < 3; ++i)
        type('+');
    EXPECT_DOUBLE_EQ(v.shownScale(), 1);
    expectShown(1600, 1200, "the photo three steps up, at its own size");
    type('+');
    expectShown(2400, 1800, "the photo a step above its own size");
    // Above its own size a photo has no more detail to decode, so the picture held stays at 1600 x
    // 1200 and is enlarged as it is drawn.
    EXPECT_EQ(v.Picture2.picture().image().size(), QSize(1600, 1200));
}

// A photo large enough to be decoded in bands at a reduced scale, shaded down its whole height
// and with a stripe of its own colour every 160 rows, so that rows out of place or a band left
// undecoded show.
QImage bandedPhoto()
{
    QImage photo(2400, 1600, QImage::Format_RGB32);
    // Red grows across and green grows downwards. Blue is 128 except in the first 40 of each 160
    // rows, where it runs from 40 in stripe 0 to 220 in stripe 9: row 330 is in stripe 2 and gets
    // 80.
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        const int stripe = y / 160;
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x * 255 / photo.width(), y * 255 / photo.height(),
                y % 160 < 40 ? 40 + stripe * 20 : 128);
    }
    return photo;
}

TEST_F(FitAndZoom, AFittedPhotoIsItsWholePictureSmoothlyScaledDown)
{
    const QString path = folder() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(bandedPhoto().save(path, "jpg", 95));
    auto& v = showing({});
    expectShown(2400, 1600, "the photo at its own size");
    type('f');
    expectShown(753, 502, "the photo fitted");
    // The reference is decoded whole and reduced by Qt afterwards, while the viewer may decode at
    // a reduced scale; the two need only come out alike.
    const std::optional<tk::Picture> whole = tk::LoadPicture(path);
    ASSERT_TRUE(whole.has_value());
    const QImage reference
        = whole->image().scaled(QSize(753, 502), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage& shown = v.Picture2.picture().image();
    // The loops below read both images at the same coordinates, so the test has to stop here if
    // the sizes differ.
    ASSERT_EQ(shown.size(), reference.size());
    qint64 total = 0;
    int largest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = reference.pixel(x, y);
            for (const int d : { qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b) }) {
                total += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    const double mean = double(total) / (3.0 * shown.width() * shown.height());
    // The mean catches a shift over the whole picture, the largest difference a small area that is
    // wrong. One row off by 88 in blue adds only 753 * 88 / 1134018, about 0.06, to the mean, but
    // breaks the limit of 16.
    EXPECT_LT(mean, 1.0);
    EXPECT_LE(largest, 16);
}

// How often Picture2 moved.
class MoveWatch final : public QObject
{
public:
    // Counts from here until the watch is destroyed; the box has to live longer than the watch,
    // whose destructor uses it again.
    explicit MoveWatch(tk::PictureBox& box)
        : m_box(box)
    {
        box.widget()->installEventFilter(this);
    }
    ~MoveWatch() override { m_box.widget()->removeEventFilter(this); }
    MoveWatch(const MoveWatch&) = delete;
    MoveWatch& operator=(const MoveWatch&) = delete;

    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            ++moves;
        // False lets the event go on to the widget, so watching changes nothing.
        return false;
    }

private:
    tk::PictureBox& m_box;
};

// The picture moves only when its place changes: a step to a picture of the same fitted size
// draws it where the one before stood, which the window then copies nothing for.
TEST_F(FitAndZoom, AStepMovesThePictureOnlyWhenItsFittedPlaceChanges)
{
    // a and b fit as 753 x 513 at the left edge, c and d as 100 x 513 at (753 - 100) / 2 = 326, so
    // only the steps from b to c and from d back to a change the place.
    auto& v = showing(
        { { QStringLiteral("a.bmp"), 1506, 1026 }, { QStringLiteral("b.bmp"), 1506, 1026 },
            { QStringLiteral("c.bmp"), 400, 2052 }, { QStringLiteral("d.bmp"), 400, 2052 } });
    type('f');
    expectFitted({ 753, 513 }, { 0, 0 }, "a fitted");
    const struct
    {
        const char* what;
        int moves;
        QPoint place;
    } steps[] = { { "b, as large as a", 0, { 0, 0 } }, { "c, narrower", 1, { 326, 0 } },
        { "d, as large as c", 0, { 326, 0 } }, { "a again", 1, { 0, 0 } } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // A new watch for each step, so its count starts at 0.
        MoveWatch watch(v.Picture2);
        // The text's first letter chooses the key, so only the step back to the first picture may
        // begin with a.
        key(step.what[0] == 'a' ? Qt::Key_Home : Qt::Key_Right);
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.moves, step.moves);
        EXPECT_EQ(QPoint(v.Picture2.Left(), v.Picture2.Top()), step.place);
    }
}

} // namespace
