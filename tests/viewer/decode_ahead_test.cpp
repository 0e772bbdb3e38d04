#include "support/viewer_fixture.h"
#include "toolkit/pictures/ahead/picture_ahead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writeFile;
using testing_support::writePicture;

namespace {

// Neighbouring entries differ in colour, so a picture of the wrong file is noticed. Without a
// shade, a1.bmp to a4.bmp use the first four, which leaves the fifth to mark a file put in place
// of another.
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
    // The thumbnail slots: caption, colour and size of each picture.
    std::vector<QString> captions;
    std::vector<QColor> slotColours;
    std::vector<QSize> slotSizes;
    // Compares each member, so a field added to the struct takes part in the tests at once.
    bool operator==(const Observed&) const = default;
};

// gtest calls this to print a failed comparison. It leaves out ManAdvance, the visibility of the
// scroll bars and the thumbnail slots, so two states that differ only there print alike.
void PrintTo(const Observed& o, std::ostream* out)
{
    *out << "entry " << o.index << ", Num " << o.num << ", " << o.label.toStdString() << ", "
         << o.colour.name().toStdString() << " " << o.width << "x" << o.height << " at " << o.left
         << "," << o.top << ", max " << o.hMax << "/" << o.vMax;
}

Observed observe(viewer::SlideView& v)
{
    // The values are matched to the members by position, so this list must keep the order of the
    // declarations. The three empty lists are filled below.
    Observed seen { v.File1.ListIndex(), v.Num, v.ManAdvance, v.Label1.Caption(),
        colourIn(v.Picture2.picture()), v.Picture2.Width(), v.Picture2.Height(), v.Picture2.Left(),
        v.Picture2.Top(), v.HScroll1.Max(), v.VScroll1.Max(), v.HScroll1.Visible(),
        v.VScroll1.Visible(), {}, {}, {} };
    // The slots are recorded in full-size mode too, so a leftover in a slot also counts as a
    // difference.
    for (std::size_t k = 0; k < v.images.size(); ++k) {
        seen.captions.push_back(v.captions[k]->Caption());
        seen.slotColours.push_back(colourIn(v.images[k]->picture()));
        seen.slotSizes.push_back(v.images[k]->picture().image().size());
    }
    return seen;
}

// How far the work ahead got between two handlers. Forgotten: nothing read ahead or kept from
// one handler to the next, so that every picture and page is read afresh.
enum class Ahead { Forgotten, None, Started, Finished };

class DecodeAhead : public ViewerTest
{
protected:
    // Pictures a1.bmp to a4.bmp of their own colours and sizes, about the viewing area's.
    viewer::SlideView& makeAheadView(const QString& into = {}, int shade = 0)
    {
        // Each call writes the files anew and so undoes what a test did to them. `into` only
        // changes where they go: makeView is not told of it, so a call for another folder serves
        // just to fill that folder.
        const QString where = into.isEmpty() ? folder() : into;
        // The sizes run from 750x505 to 780x520. With a viewing width of 753, the first picture
        // fits and the others are too wide. With shade 2 a1.bmp gets colours[2] and a4.bmp, by (3
        // + 2) % 5, colours[0], so the same name has another colour in each folder.
        for (int i = 0; i < 4; ++i)
            writePicture(where, name(i), 750 + 10 * i, 505 + 5 * i, colours[(i + shade) % 5]);
        return makeView();
    }
    // Counts from 0, as the list entries do, while the file names count from 1: name(1) is a2.bmp.
    static QString name(int i) { return QStringLiteral("a%1.bmp").arg(i + 1); }

    // Ways a file can change after it was read; `loads` tells whether it can still be read.
    struct Change
    {
        const char* name;
        std::function<void(const QString&)> apply;
        bool loads;
    };
    std::vector<Change> fileChanges() const
    {
        // The folder lies inside the picture folder because std::rename cannot move a file to
        // another file system.
        const QString scratch = QDir(folder()).filePath(QStringLiteral("scratch"));
        QDir().mkpath(scratch);
        // The two cases that still load are a new file moved over the old name and the old name
        // written again with other contents. Cut to 40 bytes, a bitmap loses all its pixels, as
        // its headers alone usually take 54.
        return {
            { "replaced by another file",
                [scratch](const QString& p) {
                    // 760x510 is also the size of a2.bmp, so when that file is replaced its
                    // dimensions give no hint of the change and only the colour shows it.
                    const QString other
                        = writePicture(scratch, QStringLiteral("x.bmp"), 760, 510, colours[4]);
                    ASSERT_EQ(std::rename(qPrintable(other), qPrintable(p)), 0);
                },
                true },
            { "rewritten at another size",
                [](const QString& p) {
                    const QFileInfo file(p);
                    writePicture(file.path(), file.fileName(), 20, 20, colours[3]);
                },
                true },
            { "truncated", [](const QString& p) { QFile(p).resize(40); }, false },
            { "deleted", [](const QString& p) { QFile::remove(p); }, false },
        };
    }
    QString path(int i) const { return QDir(folder()).filePath(name(i)); }

    static void let(viewer::SlideView& v, Ahead ahead)
    {
        if (ahead == Ahead::Forgotten) {
            v.ahead.drop(tk::Drop::Ahead | tk::Drop::Pages);
        } else if (ahead == Ahead::Started)
            QCoreApplication::sendPostedEvents(); // the idle request starts the read
        else if (ahead == Ahead::Finished)
            tk::finishWorkAhead();
    }
};

using Action = std::function<void(DecodeAhead&, viewer::SlideView&)>;

// Where the viewer guesses a step's picture and reads it ahead: the entry of Next and of a tick
// at full size, and the pages of Next, Prev and a tick. A jump, a mode or a size it cannot
// know before, and Prev at full size finds the picture it left, kept rather than read.
enum class Guessed { Never, InBothModes, InThumbnailMode };

struct Step
{
    Step(Action action, Guessed where = Guessed::Never) // NOLINT(google-explicit-constructor)
        : act(std::move(action))
        , guessed(where)
    {
    }
    Action act;
    Guessed guessed;
};

struct Script
{
    const char* name;
    std::vector<Step> steps;
};

void click(viewer::SlideView& v, int i)
{
    v.File1.setSelected(i);
}

const Step next { [](DecodeAhead&, viewer::SlideView& v) { v.cmdNext.press(); },
    Guessed::InBothModes };
const Step prev { [](DecodeAhead&, viewer::SlideView& v) { v.cmdPrevious.press(); },
    Guessed::InThumbnailMode };
const Step tick { [](DecodeAhead&, viewer::SlideView& v) { v.Timer1.tick(); },
    Guessed::InBothModes };
const Action thumbs = [](DecodeAhead&, viewer::SlideView& v) { v.cmdThumbs.press(); };
const Action fit = [](DecodeAhead&, viewer::SlideView& v) { v.FitPicture(); };
const Action actual = [](DecodeAhead&, viewer::SlideView& v) { v.ActualSize(); };
const Action zoomIn = [](DecodeAhead&, viewer::SlideView& v) { v.ZoomPicture(1); };
Action slot(int k)
{
    return [k](DecodeAhead&, viewer::SlideView& v) {
        QTest::mouseClick(v.images[std::size_t(k - 1)]->widget(), Qt::LeftButton);
    };
}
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
        // The answer must be ready before the press, since the handler asks for it while it runs.
        // The method is public because the action that calls it is no member of the fixture.
        boxes().answerInput(QStringLiteral("5"));
        v.cmdShow.press();
    }
};

namespace {
const Action show = [](DecodeAhead& t, viewer::SlideView& v) {
    static_cast<DecodeAheadScripts&>(t).startShow(v);
};

// What the view shows: the full-size picture's file, or the names of a thumbnail page.
std::vector<QString> shownFiles(const viewer::SlideView& v)
{
    if (!v.Thumbs)
        return { v.Dir1.Path() + QLatin1Char('/') + v.File1.FileName() };
    std::vector<QString> names;
    for (const tk::Label* caption : v.captions)
        names.push_back(caption->Caption());
    return names;
}

// What was read ahead for the next step, as shownFiles would give it: the full-size picture,
// and the pages of Next and of Prev.
std::vector<std::vector<QString>> readAhead(const viewer::SlideView& v)
{
    if (!v.Thumbs) {
        const QString file = v.ahead.pictures.aheadFile();
        if (file.isEmpty())
            return {};
        return { { file } };
    }
    std::vector<std::vector<QString>> pages;
    for (const tk::PageAhead::Page& page : v.ahead.pages.pagesAhead()) {
        std::vector<QString> names;
        for (const QString& file : page)
            names.push_back(QFileInfo(file).fileName());
        pages.push_back(names);
    }
    return pages;
}

// A guessed step from an entry on screen that shows a picture or a page other than the one
// there shows what was read ahead for it; staying where it is needs no read.
void expectShownWasReadAhead(const std::vector<QString>& before,
    const std::vector<std::vector<QString>>& ahead, bool sameMode, const viewer::SlideView& v)
{
    const std::vector<QString> shown = shownFiles(v);
    if (!sameMode || shown == before)
        return;
    EXPECT_NE(std::find(ahead.begin(), ahead.end(), shown), ahead.end())
        << "shown: " << shown.front().toStdString() << ", read ahead: "
        << (ahead.empty() ? std::string("nothing") : ahead.front().front().toStdString());
}
} // namespace

TEST_F(DecodeAheadScripts, EveryStepLeavesTheSameStateWhetherOrNotThePictureWasReadAhead)
{
    const Script scripts[] = {
        { "Next to the last entry and past it", { clickOn(0), next, next, next, next } },
        { "Prev to the first entry and past it", { clickOn(3), prev, prev, prev, prev } },
        { "Next then Prev", { clickOn(1), next, prev, prev, next } },
        { "Prev right after Next, back and forth", { clickOn(0), next, prev, next, prev, next } },
        { "Prev twice after Next twice", { clickOn(0), next, next, prev, prev, next } },
        { "Prev after a jump", { clickOn(3), clickOn(1), prev, next, clickOn(0), prev } },
        { "Prev after ticks", { clickOn(0), show, tick, tick, prev, tick, prev } },
        { "ticks of a running show, wrapping", { clickOn(1), show, tick, tick, tick, tick } },
        { "a jump during a show", { show, tick, clickOn(3), tick, next, tick, prev } },
        { "thumbnail pages and back", { clickOn(0), thumbs, next, thumbs, next } },
        { "thumbnail pages forward and back", { clickOn(2), thumbs, next, next, prev, next } },
        { "thumbnail pages back and forth", { thumbs, prev, prev, next, prev, next, next } },
        { "a thumbnail page back after a list click",
            { thumbs, next, clickOn(3), prev, next, clickOn(1), next, prev } },
        { "a show turning thumbnail pages", { clickOn(1), show, thumbs, tick, tick, next } },
        { "a slot opened after pages", { thumbs, next, slot(3), next, thumbs, slot(12) } },
        { "fitted steps and ticks", { clickOn(0), fit, next, next, prev, show, tick, tick } },
        { "fitted, then at the own size", { clickOn(1), fit, next, actual, prev, fit, next } },
        { "a zoom step while fitting", { fit, clickOn(0), zoomIn, next, prev, actual, next } },
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        std::vector<Observed> expected;
        for (const Ahead ahead :
            { Ahead::Forgotten, Ahead::None, Ahead::Started, Ahead::Finished }) {
            auto& v = makeAheadView();
            for (size_t s = 0; s < script.steps.size(); ++s) {
                SCOPED_TRACE(testing::Message() << "step " << s << ", ahead " << int(ahead));
                const std::vector<QString> before = shownFiles(v);
                const std::vector<std::vector<QString>> guessed = readAhead(v);
                const bool inThumbs = v.Thumbs;
                const bool onScreen = v.File1.ListIndex() >= 0;
                const Step& step = script.steps[s];
                step.act(*this, v);
                const bool wasGuessed = step.guessed == Guessed::InBothModes
                    || (step.guessed == Guessed::InThumbnailMode && inThumbs);
                if (ahead == Ahead::Finished && onScreen && wasGuessed)
                    expectShownWasReadAhead(before, guessed, inThumbs == v.Thumbs, v);
                const Observed seen = observe(v);
                if (ahead == Ahead::Forgotten)
                    expected.push_back(seen);
                else
                    EXPECT_EQ(seen, expected[s]);
                let(v, ahead);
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
    EXPECT_EQ(v.ahead.pictures.aheadFile(), path(1));
    v.cmdNext.press();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QString()); // taken
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), path(2));

    // A running show's next tick comes first: a click during the show leaves its Num.
    boxes().answerInput(QStringLiteral("5"));
    v.cmdShow.press();
    click(v, 3);
    ASSERT_EQ(v.Num, 1);
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), path(1));

    // Nothing full-size is read ahead in thumbnail mode.
    v.cmdStop.press();
    v.cmdThumbs.press();
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QString());
}

// Fitted and own-size pictures of one file differ: each is taken only for the display it was
// read for.
TEST_F(DecodeAhead, APictureReadAheadIsTakenOnlyForTheSizeItWasReadFor)
{
    makeAheadView();
    const QSize area(753, 513);
    tk::PictureAhead ahead;
    ahead.prepare(path(1), area);
    tk::finishWorkAhead();
    ASSERT_EQ(ahead.aheadFile(), path(1));
    std::optional<tk::PictureRead> own = ahead.load(path(1));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->picture.image().size(), QSize(760, 510));

    ahead.prepare(path(2), area);
    tk::finishWorkAhead();
    std::optional<tk::PictureRead> fitted = ahead.load(path(2), area);
    ASSERT_TRUE(fitted.has_value());
    EXPECT_EQ(fitted->picture.image().size(), QSize(753, 503)); // 770x515 scaled by 753/770
    EXPECT_EQ(fitted->picture.image().pixelColor(376, 254), colours[2]);
    // The read tells the size and the scale it was decoded at.
    EXPECT_EQ(fitted->natural, QSize(770, 515));
    EXPECT_DOUBLE_EQ(fitted->scale, 753.0 / 770);
    EXPECT_EQ(own->natural, QSize(760, 510));
    EXPECT_DOUBLE_EQ(own->scale, 1);
    EXPECT_EQ(ahead.aheadFile(), QString());
    std::optional<tk::PictureRead> ownAgain = ahead.load(path(2));
    ASSERT_TRUE(ownAgain.has_value());
    EXPECT_EQ(ownAgain->picture.image().size(), QSize(770, 515));

    // A picture that fits already is read at its own size.
    writePicture(folder(), name(3), 300, 200, colours[4]);
    ahead.prepare(path(3), area);
    tk::finishWorkAhead();
    std::optional<tk::PictureRead> small = ahead.load(path(3), area);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->picture.image().size(), QSize(300, 200));
}

TEST_F(DecodeAhead, WhileFittingTheNextPictureIsReadAheadFitted)
{
    auto& v = makeAheadView();
    setClientArea(753, 513);
    click(v, 0);
    v.FitPicture();
    EXPECT_EQ(v.Picture2.Width(), 750); // fits already
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), path(1));
    v.cmdNext.press();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QString()); // taken
    EXPECT_EQ(v.Picture2.Width(), 753);
    EXPECT_EQ(v.Picture2.Height(), 505); // 760x510 scaled by 753/760
    EXPECT_FALSE(v.HScroll1.Visible());
    EXPECT_FALSE(v.VScroll1.Visible());
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), path(2));
    v.ActualSize();
    tk::finishWorkAhead();
    v.cmdNext.press();
    EXPECT_EQ(v.Picture2.Width(), 770);
    EXPECT_EQ(v.Picture2.Height(), 515);
    EXPECT_TRUE(v.HScroll1.Visible());
}

TEST_F(DecodeAhead, ShowingTheFileOnScreenAgainTakesThePictureItHoldsWhileTheFileIsUnchanged)
{
    auto& v = makeAheadView();
    click(v, 0);
    // Copies of a QImage share one cache key, while a new decode gets another. The same key later
    // therefore proves that the picture was not read again.
    const qint64 shown = v.Picture2.picture().image().cacheKey();
    v.cmdPrevious.press(); // at the first entry: the same file again
    EXPECT_EQ(v.Picture2.picture().image().cacheKey(), shown);

    // The path stays the same and the contents change, so a check by name alone would leave the
    // old picture on screen.
    writePicture(folder(), name(0), 40, 30, colours[4]);
    v.cmdPrevious.press();
    EXPECT_EQ(v.Picture2.Width(), 40);
    EXPECT_EQ(colourIn(v.Picture2.picture()), colours[4]);
}

TEST_F(DecodeAhead, PrevRightAfterNextTakesThePictureLeftAndNextTakesItBackWithoutARead)
{
    auto& v = makeAheadView();
    click(v, 1);
    const qint64 first = v.Picture2.picture().image().cacheKey();
    v.cmdNext.press();
    EXPECT_EQ(v.ahead.pictures.keptFile(), path(1));
    const qint64 second = v.Picture2.picture().image().cacheKey();
    ASSERT_NE(second, first);
    v.cmdPrevious.press();
    EXPECT_EQ(v.Picture2.picture().image().cacheKey(), first);
    EXPECT_EQ(v.ahead.pictures.keptFile(), path(2));

    // The picture left is the next step's: it goes ahead as it is, with no read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), path(2));
    EXPECT_EQ(v.ahead.pictures.keptFile(), QString());
    v.cmdNext.press();
    EXPECT_EQ(v.Picture2.picture().image().cacheKey(), second);

    // A jump keeps the picture it leaves too.
    click(v, 3);
    EXPECT_EQ(v.ahead.pictures.keptFile(), path(2));
    click(v, 2);
    EXPECT_EQ(v.Picture2.picture().image().cacheKey(), second);
}

TEST_F(DecodeAhead, AKeptPictureWhoseFileChangedShowsWhatAFreshReadShows)
{
    for (const Change& change : fileChanges()) {
        SCOPED_TRACE(change.name);
        auto& v = makeAheadView();
        click(v, 0);
        v.cmdNext.press();
        ASSERT_EQ(v.ahead.pictures.keptFile(), path(0));
        change.apply(path(0));
        v.cmdPrevious.press();
        const Observed seen = observe(v);

        // The same step with nothing kept reads the changed file afresh.
        click(v, 1);
        v.ahead.drop(tk::Drop::Ahead);
        v.cmdPrevious.press();
        EXPECT_EQ(seen, observe(v));
        EXPECT_EQ(seen.label, QStringLiteral("Showing: a1.bmp"));
        // What could not be read leaves the second picture on screen.
        EXPECT_EQ(seen.colour, change.loads ? observe(v).colour : colours[1]);
        EXPECT_NE(seen.colour, colours[0]);
        tk::finishWorkAhead();
    }
}

TEST_F(DecodeAhead, ThePictureKeptIsDroppedWhenTheFolderOrTheModeChanges)
{
    const QString other = QDir(folder()).filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeAheadView(other, 2);
    auto& v = makeAheadView();
    click(v, 0);
    v.cmdNext.press();
    ASSERT_EQ(v.ahead.pictures.keptFile(), path(0));
    ASSERT_TRUE(v.Dir1.setPath(other));
    EXPECT_EQ(v.ahead.pictures.keptFile(), QString());
    tk::finishWorkAhead();

    click(v, 0);
    v.cmdNext.press();
    ASSERT_EQ(v.ahead.pictures.keptFile(), QDir(other).filePath(name(0)));
    v.cmdThumbs.press();
    EXPECT_EQ(v.ahead.pictures.keptFile(), QString());
    v.cmdThumbs.press();
    v.cmdPrevious.press();
    EXPECT_EQ(
        v.Picture2.picture().image().pixelColor(0, 0), colours[(v.File1.ListIndex() + 2) % 5]);
    tk::finishWorkAhead();
}

TEST_F(DecodeAhead, AFileChangedAfterItWasReadAheadShowsWhatAFreshReadShows)
{
    for (const Change& change : fileChanges()) {
        SCOPED_TRACE(change.name);
        auto& v = makeAheadView();
        click(v, 0);
        tk::finishWorkAhead();
        ASSERT_EQ(v.ahead.pictures.aheadFile(), path(1));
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

TEST_F(DecodeAhead, AThumbnailPageReadAheadShowsWhatAFreshFillShowsAfterItsFilesChanged)
{
    for (const Change& change : fileChanges()) {
        SCOPED_TRACE(change.name);
        std::vector<Observed> seen;
        for (const bool readAhead : { true, false }) {
            auto& v = makeAheadView();
            click(v, 0);
            v.cmdThumbs.press();
            if (readAhead) {
                tk::finishWorkAhead();
                ASSERT_FALSE(v.ahead.pages.pagesAhead().empty());
                ASSERT_EQ(v.ahead.pages.pagesAhead()[0].size(), 12u);
                ASSERT_EQ(v.ahead.pages.pagesAhead()[0][2], path(1));
            }
            change.apply(path(1));
            v.cmdNext.press();
            seen.push_back(observe(v));
            tk::finishWorkAhead();
        }
        EXPECT_EQ(seen[0], seen[1]);
        // Slot 3 shows a2.bmp as changed, or keeps the first page's a3.bmp.
        EXPECT_EQ(seen[0].captions[2], name(1));
        const QColor expected = !change.loads                       ? colours[2]
            : std::string_view(change.name).starts_with("replaced") ? colours[4]
                                                                    : colours[3];
        EXPECT_EQ(seen[0].slotColours[2], expected);
    }
}

TEST_F(DecodeAhead, ThePagesOfNextAndPrevAreReadAheadUntilTheModeOrTheFolderChanges)
{
    const QString other = QDir(folder()).filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    makeAheadView(other, 2);
    constexpr int count = 30;
    const auto entry = [&](int i) {
        return QDir(folder()).filePath(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
    };
    for (int i = 0; i < count; ++i)
        writePicture(folder(), QFileInfo(entry(i)).fileName(), 16 + i, 12, colours[i % 5]);
    auto& v = makeView();
    const auto page = [&](int first) {
        tk::PageAhead::Page paths;
        for (int k = 0; k < 12; ++k)
            paths.push_back(entry((first + k) % count));
        return paths;
    };
    // Only the page on screen and the two read ahead are held.
    const auto expectHeld = [&](const std::vector<tk::PageAhead::Page>& pages) {
        std::set<QString> expected;
        for (const tk::PageAhead::Page& p : pages)
            expected.insert(p.begin(), p.end());
        const std::vector<QString> held = v.ahead.pages.heldFiles();
        EXPECT_EQ(std::set<QString>(held.begin(), held.end()), expected);
    };
    click(v, 1);
    tk::finishWorkAhead();
    EXPECT_TRUE(v.ahead.pages.pagesAhead().empty()); // nothing in full-size mode
    EXPECT_TRUE(v.ahead.pages.heldFiles().empty());

    // Next fills from the selected entry, slot 12 of this page; Prev from 22 entries before it.
    v.cmdThumbs.press();
    ASSERT_EQ(v.File1.ListIndex(), 12);
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pages.pagesAhead(), (std::vector { page(12), page(20) }));
    expectHeld({ page(1), page(12), page(20) });
    v.cmdPrevious.press();
    ASSERT_EQ(v.File1.ListIndex(), 1);
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pages.pagesAhead(), (std::vector { page(1), page(9) }));
    expectHeld({ page(20), page(1), page(9) });
    // Without a turn of the event loop nothing more is read ahead, and the pages before the one
    // left go.
    v.cmdNext.press();
    v.cmdNext.press();
    expectHeld({ page(1), page(12) });
    tk::finishWorkAhead();

    v.cmdThumbs.press();
    EXPECT_TRUE(v.ahead.pages.pagesAhead().empty());
    EXPECT_TRUE(v.ahead.pages.heldFiles().empty());
    v.cmdThumbs.press();
    QCoreApplication::sendPostedEvents(); // reading the pages around has begun
    ASSERT_FALSE(v.ahead.pages.pagesAhead().empty());
    ASSERT_TRUE(v.Dir1.setPath(other)); // in thumbnail mode, as a program might
    EXPECT_TRUE(v.ahead.pages.pagesAhead().empty());
    EXPECT_TRUE(v.ahead.pages.heldFiles().empty());
    tk::finishWorkAhead();
    EXPECT_TRUE(v.ahead.pages.heldFiles().empty());
    // The same names in the new folder, in their own colours: the page starts at its first.
    v.cmdNext.press();
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(testing::Message() << "slot " << k + 1);
        EXPECT_EQ(v.captions[k]->Caption(), name(int(k % 4)));
        EXPECT_EQ(colourIn(v.images[k]->picture()), colours[(k % 4 + 2) % 5]);
    }
}

TEST_F(DecodeAhead, AnUnreadableFileAheadKeepsThePreviousPicture)
{
    makeAheadView();
    // The text starts with BM, the mark of a bitmap file, so the name and the first bytes look
    // right and only decoding can fail.
    writeFile(folder(), name(1), QByteArray("BM this is no bitmap"));
    auto& v = makeView();
    click(v, 0);
    const Observed before = observe(v);
    tk::finishWorkAhead();
    v.cmdNext.press();
    const Observed after = observe(v);
    // The step itself goes through: the entry and the label move on to a2.bmp, while the picture,
    // its size and the scroll range stay those of a1.bmp.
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
    ASSERT_EQ(v.ahead.pictures.aheadFile(), path(1));
    ASSERT_TRUE(v.Dir1.setPath(other));
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QString());
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QString());
    v.cmdNext.press();
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: a1.bmp"));
    EXPECT_EQ(colourIn(v.Picture2.picture()), colours[2]);
    tk::finishWorkAhead();
    EXPECT_EQ(v.ahead.pictures.aheadFile(), QDir(other).filePath(name(1)));
    v.cmdNext.press();
    EXPECT_EQ(colourIn(v.Picture2.picture()), colours[3]);
}

// A zoom step or a fit shows the same picture at another size: the next step is the same, and
// what was read ahead for it stays, to be taken by that step.
TEST_F(DecodeAhead, ThePictureShownAgainAtAnotherSizeKeepsThePictureReadAhead)
{
    const struct
    {
        const char* name;
        Action reshow;
    } cases[] = {
        { "a zoom step up", zoomIn },
        { "a zoom step down", [](DecodeAhead&, viewer::SlideView& v) { v.ZoomPicture(-1); } },
        { "the fit after a zoom step",
            [](DecodeAhead& t, viewer::SlideView& v) {
                zoomIn(t, v);
                v.FitPicture();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& v = makeAheadView();
        setClientArea(753, 513);
        click(v, 0);
        v.FitPicture();
        tk::finishWorkAhead();
        ASSERT_EQ(v.ahead.pictures.aheadFile(), path(1));
        const double fitted = v.shownScale();
        c.reshow(*this, v);
        EXPECT_EQ(v.ahead.pictures.aheadFile(), path(1));
        v.ZoomPicture(0);
        v.FitPicture();
        EXPECT_DOUBLE_EQ(v.shownScale(), fitted);
        EXPECT_EQ(v.ahead.pictures.aheadFile(), path(1));
        v.cmdNext.press();
        EXPECT_EQ(v.ahead.pictures.aheadFile(), QString()); // taken
        EXPECT_EQ(colourIn(v.Picture2.picture()), colours[1]);
        tk::finishWorkAhead();
    }
}
