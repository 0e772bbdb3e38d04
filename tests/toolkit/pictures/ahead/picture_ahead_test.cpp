/*
 * Checks which pictures and thumbnail pages stay in memory for a given room in bytes. Loading a
 * and then b makes a the picture left behind, and prepare() starts reading c ahead;
 * finishWorkAhead() has to come before a test relies on c being ready. The tests tell a picture
 * handed back from one read again by its QImage cache key, which copies share and a newly decoded
 * image does not. An empty file name stands for nothing held.
 */
#include "toolkit/pictures/ahead/held_ahead.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pictures of 100 x 100 pixels take 40,000 bytes each, the large one 160,000.
class KeptPictureRoom : public ::testing::Test
{
protected:
    KeptPictureRoom()
    {
        for (const char* name : { "a", "b", "c" })
            write(name, 100);
        write("large", 200);
    }
    void write(const char* name, int side) const
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // This assertion needs a function returning void, so it could not stand in the
        // constructor. A fatal failure while the fixture is being constructed keeps googletest
        // from running the test body.
        ASSERT_TRUE(image.save(path(name), "BMP"));
    }
    QString path(const char* name) const
    {
        return QDir(m_dir.path()).filePath(QLatin1String(name) + QStringLiteral(".bmp"));
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(KeptPictureRoom, ThePictureLeftIsKeptOnlyWhereItFitsBesideTheShownAndTheOneAhead)
{
    struct Case
    {
        qint64 room;
        bool keptBesideShown, keptBesideAhead;
    };
    // Pictures a and b need 40,000 + 40,000 = 80,000 bytes, and c ahead makes it 120,000. Each
    // limit is tried exactly and one byte below, so filling the room to the last byte still counts
    // as fitting.
    const Case cases[] = {
        { 79'999, false, false },
        { 80'000, true, false },
        { 119'999, true, false },
        { 120'000, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room);
        tk::PictureAhead pictures(c.room);
        const auto first = pictures.load(path("a"));
        ASSERT_TRUE(first);
        ASSERT_TRUE(pictures.load(path("b")));
        EXPECT_EQ(pictures.keptFile(), c.keptBesideShown ? path("a") : QString());
        pictures.prepare(path("c"));
        // Asked before the work ahead is waited for: at 80,000 bytes a must have given way by the
        // time prepare() returns.
        EXPECT_EQ(pictures.keptFile(), c.keptBesideAhead ? path("a") : QString());
        tk::finishWorkAhead();
        // The picture ahead is held in each row, even at 79,999 bytes, where b and c together need
        // 80,000; only the picture left gives way.
        EXPECT_EQ(pictures.aheadFile(), path("c"));
        const auto back = pictures.load(path("a"));
        ASSERT_TRUE(back);
        // Equal keys mean that a came from memory; the test still holds the first copy to compare
        // with.
        EXPECT_EQ(back->picture.image().cacheKey() == first->picture.image().cacheKey(),
            c.keptBesideAhead);
    }
}

TEST_F(KeptPictureRoom, APictureTooLargeToKeepBesideTheNextIsReadAgain)
{
    // The large picture's 160,000 bytes exceed the whole room, yet it must still load. Beside a it
    // would take 200,000, so it is not kept; a beside b takes 80,000 and is; b beside the large
    // one takes 200,000 again and is not.
    tk::PictureAhead pictures(150'000);
    ASSERT_TRUE(pictures.load(path("large")));
    ASSERT_TRUE(pictures.load(path("a")));
    EXPECT_EQ(pictures.keptFile(), QString());
    ASSERT_TRUE(pictures.load(path("b")));
    EXPECT_EQ(pictures.keptFile(), path("a"));
    ASSERT_TRUE(pictures.load(path("large")));
    EXPECT_EQ(pictures.keptFile(), QString());
}

// A thumbnail of 100 x 100 pixels held on a page takes 40,000 bytes of the same room.
TEST_F(KeptPictureRoom, ThePagesHeldTakeTheirShareOfTheRoom)
{
    struct Case
    {
        qint64 room;
        bool pageHeld, kept;
    };
    // Without a page, a and b fit in 80,000 bytes. The page adds 40,000, so the same two then need
    // 120,000, and one byte less loses a.
    const Case cases[] = {
        { 80'000, false, true },
        { 119'999, true, false },
        { 120'000, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << (c.pageHeld ? ", a page" : ""));
        tk::HeldAhead held(c.room);
        if (c.pageHeld) {
            ASSERT_TRUE(held.pages.load({ path("c") }, QSize(100, 100))[0]);
        }
        ASSERT_TRUE(held.pictures.load(path("a")));
        ASSERT_TRUE(held.pictures.load(path("b")));
        EXPECT_EQ(held.pictures.keptFile(), c.kept ? path("a") : QString());
    }
}

TEST_F(KeptPictureRoom, OneDropLetsGoOfWhatItNamesAndNothingElse)
{
    using tk::Drop;
    struct Case
    {
        Drop what;
        bool aheadStays, keptStays, shownStays, pageStays;
    };
    // FullSize covers the pictures shown, kept and ahead but leaves the pages; values joined with
    // | drop what each names.
    const Case cases[] = {
        { Drop::Ahead, false, false, true, true },
        { Drop::ShownPicture, true, true, false, true },
        { Drop::FullSize, false, false, false, true },
        { Drop::Pages, true, true, true, false },
        { Drop::Ahead | Drop::Pages, false, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drop " << static_cast<unsigned>(c.what));
        // The default room must hold the page and all three pictures, or a would already be gone
        // before the drop.
        tk::HeldAhead held;
        ASSERT_TRUE(held.pages.load({ path("c") }, QSize(100, 100))[0]);
        ASSERT_TRUE(held.pictures.load(path("a")));
        const auto shown = held.pictures.load(path("b"));
        ASSERT_TRUE(shown);
        held.pictures.prepare(path("c"));
        // With c ready, the rows test letting go of a finished picture and not of work still
        // running.
        tk::finishWorkAhead();
        held.drop(c.what);
        EXPECT_EQ(held.pictures.aheadFile(), c.aheadStays ? path("c") : QString());
        EXPECT_EQ(held.pictures.keptFile(), c.keptStays ? path("a") : QString());
        EXPECT_EQ(held.pages.heldFiles(),
            c.pageStays ? std::vector<QString> { path("c") } : std::vector<QString>());
        // Loading b comes last because a load can itself change what is kept.
        const auto again = held.pictures.load(path("b"));
        ASSERT_TRUE(again);
        EXPECT_EQ(
            again->picture.image().cacheKey() == shown->picture.image().cacheKey(), c.shownStays);
    }
}

} // namespace
