#include "support/hostile_text_metafiles.h"
#include "support/viewer_fixture.h"

#include <gtest/gtest.h>

using testing_support::ViewerTest;
using testing_support::writeFile;

namespace {

using TextThumbnails = ViewerTest;

// A page of metafiles whose text the font engine could not rasterise at a thumbnail's size,
// which ended the program, shows each of them at the slot's size, and so does the page after.
TEST_F(TextThumbnails, MetafilesOfHostileTextShowAtTheSlotsSize)
{
    const auto files = support::hostileTextMetafiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool emf = files[i].bytes.startsWith(QByteArray("\x01\0\0\0", 4));
        writeFile(folder(),
            QStringLiteral("h%1.%2").arg(i).arg(
                emf ? QStringLiteral("emf") : QStringLiteral("wmf")),
            files[i].bytes);
    }
    auto& v = makeView();
    ASSERT_EQ(v.File1.ListCount(), int(files.size()));
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    for (int page = 0; page < 2; ++page) {
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", slot " << k + 1);
            const tk::Image& image = *v.images[k];
            EXPECT_EQ(image.picture().width(), image.innerWidth());
            EXPECT_EQ(image.picture().height(), image.innerHeight());
        }
        v.cmdNext.press();
    }
}

} // namespace
