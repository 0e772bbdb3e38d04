#include "support/viewer_fixture.h"
#include "toolkit/pictures/ahead/picture_ahead.h"

#include <QFile>

#include <functional>

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writePicture;

namespace {

const QColor red(220, 20, 20);
const QColor green(20, 220, 20);
const QColor blue(20, 20, 220);
const QString notRead = QStringLiteral("\nThis file could not be read.");

class LateThumbnails : public ViewerTest
{
protected:
    // The slots whose caption names `name`.
    static std::vector<size_t> slotsOf(const viewer::SlideView& v, const QString& name)
    {
        std::vector<size_t> slots;
        for (size_t k = 0; k < v.captions.size(); ++k) {
            if (v.captions[k]->Caption() == name)
                slots.push_back(k);
        }
        return slots;
    }
};

// A large picture of the later formats comes after the fill, which holds the window only for
// the rest; one of the first six formats is there when the fill returns, however large.
TEST_F(LateThumbnails, ALargePictureOfTheLaterFormatsFillsItsSlotsWhenItComes)
{
    const struct
    {
        const char* name;
        bool later;
        bool loads;
    } cases[] = {
        { "large.png", true, true },
        { "large.tif", true, true },
        { "large.bmp", false, true },
        { "small.png", false, true },
        { "cut.png", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const bool small = name.startsWith(QLatin1String("small"));
        const QString big
            = writePicture(folder(), name, small ? 60 : 1600, small ? 40 : 1600, green);
        if (!c.loads)
            QFile(big).resize(QFile(big).size() / 2);
        writePicture(folder(), QStringLiteral("a.bmp"), 30, 20, red);
        writePicture(folder(), QStringLiteral("z.bmp"), 30, 20, blue);
        auto& v = makeView();
        v.cmdThumbs.press();
        const std::vector<size_t> slots = slotsOf(v, name);
        ASSERT_FALSE(slots.empty());
        for (const size_t k : slots) {
            EXPECT_EQ(colourIn(v.images[k]->picture()), c.later ? QColor() : green);
            EXPECT_EQ(v.images[k]->ToolTipText(), name);
        }
        for (const size_t k : slotsOf(v, QStringLiteral("a.bmp")))
            EXPECT_EQ(colourIn(v.images[k]->picture()), red);
        tk::finishWorkAhead();
        for (const size_t k : slots) {
            EXPECT_EQ(colourIn(v.images[k]->picture()), c.loads ? green : QColor());
            EXPECT_EQ(v.images[k]->ToolTipText(), c.loads ? name : name + notRead);
        }
        if (c.later && c.loads) {
            // Changed, it is read again: its slots show nothing of the page before meanwhile.
            writePicture(folder(), name, 1600, 1600, blue);
            v.cmdNext.press();
            for (const size_t k : slotsOf(v, name))
                EXPECT_EQ(colourIn(v.images[k]->picture()), QColor());
            tk::finishWorkAhead();
            for (const size_t k : slotsOf(v, name))
                EXPECT_EQ(colourIn(v.images[k]->picture()), blue);
        }
        QFile::remove(big);
    }
}

// What comes after the page was left lands nowhere: not in the full-size view, and not in the
// slots of another page.
TEST_F(LateThumbnails, APictureThatComesAfterItsPageWasLeftIsNotShown)
{
    const std::function<void(viewer::SlideView&)> leave[] = {
        [](viewer::SlideView& v) { v.cmdThumbs.press(); },
        [](viewer::SlideView& v) { v.cmdNext.press(); },
    };
    writePicture(folder(), QStringLiteral("a.png"), 1600, 1600, green);
    for (int i = 0; i < 24; ++i)
        writePicture(
            folder(), QStringLiteral("b%1.bmp").arg(i, 2, 10, QLatin1Char('0')), 30, 20, red);
    for (const auto& step : leave) {
        auto& v = makeView();
        v.File1.setSelected(0);
        v.cmdThumbs.press();
        ASSERT_EQ(slotsOf(v, QStringLiteral("a.png")), std::vector<size_t> { 0 });
        step(v);
        tk::finishWorkAhead();
        for (size_t k = 0; k < v.images.size(); ++k)
            EXPECT_NE(colourIn(v.images[k]->picture()), green) << "slot " << k + 1;
    }
}

} // namespace
