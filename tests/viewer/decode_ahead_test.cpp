#include "support/viewer_fixture.h"
#include "toolkit/pictures/picture_ahead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

using testing_support::ViewerTest;
using testing_support::writeFile;
using testing_support::writePicture;

namespace {

const QColor colours[] = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
    QColor(255, 255, 0), QColor(0, 255, 255) };

// Everything a handler leaves that the user or a later handler can see.
struct Observed
{
    int index, num;
    bool manAdvance;
    QString label;
    QColor colour;
    int width, height, left, top, hMax, vMax;
    bool hShown, vShown;
    bool operator==(const Observed&) const = default;
};

void PrintTo(const Observed& o, std::ostream* out)
{
    *out << "entry " << o.index << ", Num " << o.num << ", " << o.label.toStdString() << ", "
         << o.colour.name().toStdString() << " " << o.width << "x" << o.height << " at " << o.left
         << "," << o.top << ", max " << o.hMax << "/" << o.vMax;
}

Observed observe(viewer::SlideView& v)
{
    const QImage& image = v.Picture2.picture().image();
    return { v.File1.ListIndex(), v.Num, v.ManAdvance, v.Label1.Caption(),
        image.isNull() ? QColor() : image.pixelColor(0, 0), v.Picture2.Width(), v.Picture2.Height(),
        v.Picture2.Left(), v.Picture2.Top(), v.HScroll1.Max(), v.VScroll1.Max(),
        v.HScroll1.Visible(), v.VScroll1.Visible() };
}

// How far the work ahead got between two handlers.
enum class Ahead { None, Started, Finished };

class DecodeAhead : public ViewerTest
{
protected:
    // Pictures a1.bmp to a4.bmp of their own colours and sizes, about the viewing area's.
    viewer::SlideView& makeAheadView(const QString& into = {}, int shade = 0)
    {
        const QString where = into.isEmpty() ? folder() : into;
        for (int i = 0; i < 4; ++i)
            writePicture(where, name(i), 750 + 10 * i, 505 + 5 * i, colours[(i + shade) % 5]);
        return makeView();
    }
    static QString name(int i) { return QStringLiteral("a%1.bmp").arg(i + 1); }
    QString path(int i) const { return QDir(folder()).filePath(name(i)); }

    static void let(Ahead ahead)
    {
        if (ahead == Ahead::Started)
            QCoreApplication::sendPostedEvents(); // the idle request starts the read
        else if (ahead == Ahead::Finished)
            tk::finishWorkAhead();
    }
};

using Action = std::function<void(DecodeAhead&, viewer::SlideView&)>;

struct Script
{
    const char* name;
    std::vector<Action> steps;
};

void click(viewer::SlideView& v, int i)
{
    v.File1.setSelected(i);
}

const Action next = [](DecodeAhead&, viewer::SlideView& v) { v.cmdNext.press(); };
const Action prev = [](DecodeAhead&, viewer::SlideView& v) { v.cmdPrevious.press(); };
const Action tick = [](DecodeAhead&, viewer::SlideView& v) { v.Timer1.tick(); };
const Action thumbs = [](DecodeAhead&, viewer::SlideView& v) { v.cmdThumbs.press(); };
Action clickOn(int i)
{
    return [i](DecodeAhead&, viewer::SlideView& v) { click(v, i); };
}
} // namespace

class DecodeAheadScripts : public DecodeAhead
{
public:
    void startShow(viewer::SlideView& v)
    {
        boxes().answerInput(QStringLiteral("5"));
        v.cmdShow.press();
    }
};

namespace {
const Action show = [](DecodeAhead& t, viewer::SlideView& v) {
    static_cast<DecodeAheadScripts&>(t).startShow(v);
};
} // namespace

TEST_F(DecodeAheadScripts, EveryStepLeavesTheSameStateWhetherOrNotThePictureWasReadAhead)
{
    const Script scripts[] = {
        { "Next to the last entry and past it", { clickOn(0), next, next, next, next } },
        { "Prev to the first entry and past it", { clickOn(3), prev, prev, prev, prev } },
        { "Next then Prev", { clickOn(1), next, prev, prev, next } },
        { "ticks of a running show, wrapping", { clickOn(1), show, tick, tick, tick, tick } },
        { "a jump during a show", { show, tick, clickOn(3), tick, next, tick, prev } },
        { "thumbnail pages and back", { clickOn(0), thumbs, next, thumbs, next } },
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        std::vector<Observed> expected;
        for (const Ahead ahead : { Ahead::None, Ahead::Started, Ahead::Finished }) {
            auto& v = makeAheadView();
            for (size_t s = 0; s < script.steps.size(); ++s) {
                SCOPED_TRACE(testing::Message() << "step " << s << ", ahead " << int(ahead));
                script.steps[s](*this, v);
                const Observed seen = observe(v);
                if (ahead == Ahead::None)
                    expected.push_back(seen);
                else
                    EXPECT_EQ(seen, expected[s]);
                let(ahead);
            }
            tk::finishWorkAhead();
        }
    }
}

TEST_F(DecodeAhead, ReadsTheEntryOfTheNextStepOrTickWhileIdle)
{
    auto& v = makeAheadView();
    click(v, 0);
    tk::finishWorkAhead();
    EXPECT_EQ(v.Picture2.fileAhead(), path(1));
    v.cmdNext.press();
    EXPECT_EQ(v.Picture2.fileAhead(), QString()); // taken
    tk::finishWorkAhead();
    EXPECT_EQ(v.Picture2.fileAhead(), path(2));

    // A running show's next tick comes first: a click during the show leaves its Num.
    boxes().answerInput(QStringLiteral("5"));
    v.cmdShow.press();
    click(v, 3);
    ASSERT_EQ(v.Num, 1);
    tk::finishWorkAhead();
    EXPECT_EQ(v.Picture2.fileAhead(), path(1));

    // Nothing full-size is read ahead in thumbnail mode.
    v.cmdStop.press();
    v.cmdThumbs.press();
    tk::finishWorkAhead();
    EXPECT_EQ(v.Picture2.fileAhead(), QString());
}

TEST_F(DecodeAhead, ShowingTheFileOnScreenAgainTakesThePictureItHoldsWhileTheFileIsUnchanged)
{
    auto& v = makeAheadView();
    click(v, 0);
    const qint64 shown = v.Picture2.picture().image().cacheKey();
    v.cmdPrevious.press(); // at the first entry: the same file again
    EXPECT_EQ(v.Picture2.picture().image().cacheKey(), shown);

    writePicture(folder(), name(0), 40, 30, colours[4]);
    v.cmdPrevious.press();
    EXPECT_EQ(v.Picture2.Width(), 40);
    EXPECT_EQ(v.Picture2.picture().image().pixelColor(0, 0), colours[4]);
}

TEST_F(DecodeAhead, AFileChangedAfterItWasReadAheadShowsWhatAFreshReadShows)
{
    struct Change
    {
        const char* name;
        std::function<void(const QString&)> apply;
        bool loads;
    };
    const QString scratch = QDir(folder()).filePath(QStringLiteral("scratch"));
    QDir().mkpath(scratch);
    const Change changes[] = {
        { "replaced by another file",
            [&](const QString& p) {
                const QString other
                    = writePicture(scratch, QStringLiteral("x.bmp"), 760, 510, colours[4]);
                ASSERT_EQ(std::rename(qPrintable(other), qPrintable(p)), 0);
            },
            true },
        { "rewritten at another size",
            [&](const QString&) { writePicture(folder(), name(1), 20, 20, colours[3]); }, true },
        { "truncated", [](const QString& p) { QFile(p).resize(40); }, false },
        { "deleted", [](const QString& p) { QFile::remove(p); }, false },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto& v = makeAheadView();
        click(v, 0);
        tk::finishWorkAhead();
        ASSERT_EQ(v.Picture2.fileAhead(), path(1));
        change.apply(path(1));
        v.cmdNext.press();
        const Observed seen = observe(v);

        // The same steps again with nothing read ahead read the changed file afresh.
        click(v, 0);
        v.cmdNext.press();
        EXPECT_EQ(seen, observe(v));
        EXPECT_EQ(seen.label, QStringLiteral("Showing: a2.bmp"));
        EXPECT_EQ(seen.colour == colours[0], !change.loads);
        tk::finishWorkAhead();
    }
}

TEST_F(DecodeAhead, AnUnreadableFileAheadKeepsThePreviousPicture)
{
    makeAheadView();
    writeFile(folder(), name(1), QByteArray("BM this is no bitmap"));
    auto& v = makeView();
    click(v, 0);
    const Observed before = observe(v);
    tk::finishWorkAhead();
    v.cmdNext.press();
    const Observed after = observe(v);
    EXPECT_EQ(after.label, QStringLiteral("Showing: a2.bmp"));
    EXPECT_EQ(after.index, 1);
    EXPECT_EQ(after.colour, before.colour);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.hMax, before.hMax);
}

TEST_F(DecodeAhead, AFolderChangedWhileReadingAheadShowsNothingOfTheOldFolder)
{
    const QString other = QDir(folder()).filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeAheadView(other, 2); // the same names in other colours
    auto& v = makeAheadView();
    click(v, 0);
    QCoreApplication::sendPostedEvents(); // reading a2.bmp of this folder has begun
    ASSERT_EQ(v.Picture2.fileAhead(), path(1));
    ASSERT_TRUE(v.Dir1.setPath(other));
    EXPECT_EQ(v.Picture2.fileAhead(), QString());
    tk::finishWorkAhead();
    EXPECT_EQ(v.Picture2.fileAhead(), QString());
    v.cmdNext.press();
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: a1.bmp"));
    EXPECT_EQ(v.Picture2.picture().image().pixelColor(0, 0), colours[2]);
    tk::finishWorkAhead();
    EXPECT_EQ(v.Picture2.fileAhead(), QDir(other).filePath(name(1)));
    v.cmdNext.press();
    EXPECT_EQ(v.Picture2.picture().image().pixelColor(0, 0), colours[3]);
}
