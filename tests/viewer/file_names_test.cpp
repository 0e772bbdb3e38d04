// Folders may hold names written by other systems in other encodings: each entry is the file of
// its own bytes, and is shown as well as it can be.
#include "support/viewer_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using testing_support::ViewerTest;

namespace {

struct Entry
{
    QByteArray bytes; // the name on disk
    QString shown; // as the list and the status label show it
    QColor colour;
};

const Entry entries[] = {
    { QByteArray("\xff.bmp"), QStringLiteral("\u00ff.bmp"), QColor(250, 0, 0) },
    { QByteArray("\xfe.bmp"), QStringLiteral("\u00fe.bmp"), QColor(0, 250, 0) },
    { QByteArray("caf\xe9.bmp"), QStringLiteral("caf\u00e9.bmp"), QColor(0, 0, 250) },
    // The replacement character itself, which a lossy reading gives for each of the above.
    { QByteArray("\xef\xbf\xbd.bmp"), QStringLiteral("\ufffd.bmp"), QColor(250, 250, 0) },
    { QByteArray("ok\xc3\xa9.bmp"), QStringLiteral("ok\u00e9.bmp"), QColor(0, 250, 250) },
};

class FileNames : public ViewerTest
{
protected:
    FileNames()
    {
        for (const Entry& e : entries) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(e.colour);
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "BMP");
            const int fd = open(path(e).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            EXPECT_GE(fd, 0) << path(e).toStdString();
            EXPECT_EQ(write(fd, bmp.constData(), size_t(bmp.size())), bmp.size());
            close(fd);
        }
    }
    // The temporary folder's own clean-up reads names as text and would miss these.
    ~FileNames() override
    {
        for (const Entry& e : entries)
            unlink(path(e).constData());
    }

    QByteArray path(const Entry& e) const { return QFile::encodeName(folder()) + '/' + e.bytes; }

    // The entry listed under this shown name, as the list view shows it.
    int rowShowing(const QString& shown)
    {
        const auto* list = static_cast<QListView*>(view().File1.widget());
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().toString() == shown)
                return row;
        }
        ADD_FAILURE() << "not shown: " << shown.toStdString();
        return -1;
    }

    static QColor colourIn(const tk::Picture& picture)
    {
        return picture.isEmpty() ? QColor() : picture.image().pixelColor(0, 0);
    }
};

TEST_F(FileNames, EachEntryOpensTheFileOfItsOwnBytes)
{
    auto& v = makeView();
    ASSERT_EQ(v.File1.ListCount(), int(std::size(entries)));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.shown.toStdString());
        const int row = rowShowing(e.shown);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(v.File1.setSelected(row));
        EXPECT_EQ(colourIn(v.Picture2.picture()), e.colour);
        const auto* label = static_cast<QLabel*>(v.Label1.widget());
        EXPECT_EQ(label->text(), QStringLiteral("Showing: ") + e.shown);
    }
}

TEST_F(FileNames, ThumbnailsOpenTheFileOfTheirOwnBytesAndShowTheirNames)
{
    auto& v = makeView();
    ASSERT_TRUE(v.File1.setSelected(0));
    v.cmdThumbs.press();
    ASSERT_EQ(v.Thumbs, 1);
    const int count = v.File1.ListCount();
    for (int k = 0; k < 12; ++k) {
        const QString shown = static_cast<QLabel*>(v.captions[k]->widget())->text();
        SCOPED_TRACE(shown.toStdString());
        const auto e = std::find_if(std::begin(entries), std::end(entries),
            [&](const Entry& candidate) { return candidate.shown == shown; });
        ASSERT_NE(e, std::end(entries));
        EXPECT_EQ(colourIn(v.images[k]->picture()), e->colour);
        EXPECT_EQ(rowShowing(shown), k % count);
    }
}

} // namespace
