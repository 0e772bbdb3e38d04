#include "support/viewer_fixture.h"
#include "toolkit/pictures/ahead/picture_ahead.h"

using testing_support::colourIn;
using testing_support::ViewerTest;
using testing_support::writeFile;
using testing_support::writePicture;

namespace {

using StartPicture = ViewerTest;

// The picture handed over on the command line is read while the splash stands; the viewer is
// ready once the read is done, whether or not the file could be read.
TEST_F(StartPicture, IsReadAheadAndReadyOnceItsReadEnds)
{
    writePicture(folder(), QStringLiteral("photo.bmp"), 40, 30, QColor(20, 200, 90));
    writeFile(folder(), QStringLiteral("broken.bmp"), QByteArray("BM not a bitmap"));
    struct Case
    {
        const char* name;
        bool reads;
    };
    for (const Case& c :
        { Case { "photo.bmp", true }, Case { "broken.bmp", true }, Case { "", false } }) {
        SCOPED_TRACE(c.name);
        auto& v = makeView();
        v.readAheadForStart(QLatin1String(c.name));
        EXPECT_EQ(v.startPictureReady(), !c.reads);
        if (c.reads) {
            EXPECT_EQ(
                v.ahead.pictures.aheadFile(), folder() + QLatin1Char('/') + QLatin1String(c.name));
        }
        tk::finishWorkAhead();
        EXPECT_TRUE(v.startPictureReady());
    }
    auto& v = makeView();
    v.readAheadForStart(QStringLiteral("photo.bmp"));
    tk::finishWorkAhead();
    ASSERT_TRUE(v.File1.setSelected(v.File1.ListCount() - 1));
    ASSERT_EQ(v.File1.FileName(), QStringLiteral("photo.bmp"));
    EXPECT_EQ(colourIn(v.Picture2.picture()), QColor(20, 200, 90));
    EXPECT_EQ(v.Picture2.Width(), 40);
}

} // namespace
