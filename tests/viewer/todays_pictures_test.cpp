/*
 * Writes plain-coloured pictures in several file formats and checks that the viewer lists them,
 * shows them and turns them into thumbnails. writeAll fills the test folder and returns a record
 * of the files in the order the list should hold them; the tests then walk that record beside the
 * viewer's list or its thumbnail slots. Both tests write their files before they make the view.
 */
#include "support/heif_writer.h"
#include "support/icon_writer.h"
#include "support/tiff_writer.h"
#include "support/viewer_fixture.h"

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

using testing_support::canEncodeHeif;
using testing_support::heifFile;
using testing_support::HeifPicture;
using testing_support::savedBytes;
using testing_support::tiffFile;
using testing_support::ViewerTest;
using testing_support::writeFile;

namespace {

struct Kind
{
    const char* name;
    QSize size;
    QRgb colour;
};

// Alpha is left out, and a channel may be off by up to 6, since a lossy format need not give back
// the exact colour: 200 against 194 passes, 200 against 193 does not.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6
        && std::abs(qBlue(a) - qBlue(b)) <= 6;
}

QRgb middle(const tk::Picture& picture)
{
    return picture.image().pixel(picture.width() / 2, picture.height() / 2);
}

class TodaysPictures : public ViewerTest
{
protected:
    // A folder of one picture of each of today's formats the machine can make, in name order.
    std::vector<Kind> writeAll()
    {
        // Sizes and colours all differ, here and in the two entries added below, so a picture
        // shown under another's name fails.
        std::vector<Kind> kinds { { "a.png", { 33, 21 }, qRgb(200, 30, 30) },
            { "b.WEBP", { 40, 26 }, qRgb(30, 200, 30) }, { "c.tif", { 17, 31 }, qRgb(30, 30, 200) },
            { "d.tiff", { 25, 25 }, qRgb(200, 200, 30) } };
        // Qt writes the PNG, the WebP and one TIFF; the other TIFF is written by hand.
        const char* writers[] = { "PNG", "WEBP", "TIFF", nullptr };
        // The two tables run in step, so a fifth entry in kinds needs a fifth writer; the null one
        // picks tiffFile.
        for (size_t i = 0; i < kinds.size(); ++i) {
            const Kind& k = kinds[i];
            QImage image(k.size, QImage::Format_RGB32);
            image.fill(k.colour);
            writeFile(folder(), QLatin1String(k.name),
                writers[i] ? savedBytes(image, writers[i]) : tiffFile({ { k.size, k.colour } }));
        }
        // HEIC goes first to keep e before f. A format without an encoder is left out, so four to
        // six files result.
        for (const bool avif : { false, true }) {
            if (!canEncodeHeif(avif))
                continue;
            HeifPicture p;
            p.size = avif ? QSize(48, 20) : QSize(30, 44);
            p.colour = avif ? qRgb(30, 200, 200) : qRgb(200, 30, 200);
            p.avif = avif;
            kinds.push_back({ avif ? "f.avif" : "e.heic", p.size, p.colour });
            writeFile(folder(), QLatin1String(kinds.back().name), heifFile(p));
        }
        return kinds;
    }
};

TEST_F(TodaysPictures, EachIsListedAndShownAtTwentyTwentyAtItsOwnSize)
{
    const std::vector<Kind> kinds = writeAll();
    auto& v = makeView();
    ASSERT_EQ(v.File1.ListCount(), int(kinds.size()));
    for (int i = 0; i < int(kinds.size()); ++i) {
        const Kind& k = kinds[size_t(i)];
        SCOPED_TRACE(k.name);
        ASSERT_EQ(v.File1.List(i), QLatin1String(k.name));
        ASSERT_TRUE(v.File1.setSelected(i));
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: ") + QLatin1String(k.name));
        EXPECT_EQ(v.Picture2.Left(), 20);
        EXPECT_EQ(v.Picture2.Top(), 20);
        EXPECT_EQ(QSize(v.Picture2.Width(), v.Picture2.Height()), k.size);
        EXPECT_TRUE(near(middle(v.Picture2.picture()), k.colour))
            << std::hex << middle(v.Picture2.picture());
    }
}

TEST_F(TodaysPictures, EachIsAThumbnailOfTheSlotsSize)
{
    const std::vector<Kind> kinds = writeAll();
    auto& v = makeView();
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    // The slots start over once the files run out: with six files slot 7 (k = 6) shows a.png
    // again, with four slot 5 does.
    for (size_t k = 0; k < 12; ++k) {
        const Kind& kind = kinds[k % kinds.size()];
        SCOPED_TRACE("slot " + std::to_string(k + 1) + " " + kind.name);
        const tk::Image& image = *v.images[k];
        EXPECT_EQ(v.captions[k]->Caption(), QLatin1String(kind.name));
        EXPECT_EQ(image.picture().width(), image.innerWidth());
        EXPECT_EQ(image.picture().height(), image.innerHeight());
        EXPECT_TRUE(near(middle(image.picture()), kind.colour));
    }
}

} // namespace
