// Folders may hold names written by other systems in other encodings: each entry is the file of
// its own bytes, and is shown as well as it can be.
#include "support/scratch_settings.h"
#include "support/viewer_fixture.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QSet>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::colourIn;
using testing_support::ScratchSettings;
using testing_support::ViewerTest;
using testing_support::writePictureAt;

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
        for (const Entry& e : entries)
            writePictureAt(path(e), e.colour);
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

// Folders named in other encodings, each with one picture of its own colour; the folder "\xff"
// holds a folder of its own, "sub\xe9".
const Entry folders[] = {
    { QByteArray("caf\xe9"), QStringLiteral("caf\u00e9"), QColor(250, 0, 0) },
    { QByteArray("\xff"), QStringLiteral("\u00ff"), QColor(0, 250, 0) },
    { QByteArray("\xfe"), QStringLiteral("\u00fe"), QColor(0, 0, 250) },
    { QByteArray("\xef\xbf\xbd"), QStringLiteral("\ufffd"), QColor(250, 250, 0) },
    { QByteArray("caf\xc3\xa9"), QStringLiteral("caf\u00e9"), QColor(0, 250, 250) },
    { QByteArray("\xff/sub\xe9"), QStringLiteral("sub\u00e9"), QColor(250, 0, 250) },
};

class FolderNames : public ViewerTest
{
protected:
    FolderNames()
    {
        for (const Entry& f : folders) {
            EXPECT_EQ(mkdir(path(f).constData(), 0755), 0) << path(f).toStdString();
            writePictureAt(picture(f), f.colour);
        }
    }
    // The temporary folder's own clean-up reads names as text and would miss these.
    ~FolderNames() override
    {
        for (auto f = std::rbegin(folders); f != std::rend(folders); ++f) {
            unlink(picture(*f).constData());
            rmdir(path(*f).constData());
        }
    }

    QByteArray path(const Entry& f) const { return QFile::encodeName(folder()) + '/' + f.bytes; }
    QByteArray picture(const Entry& f) const { return path(f) + "/in.bmp"; }

    // The folder list's rows as it shows them, without their indent.
    QStringList shownFolders()
    {
        QStringList shown;
        const auto* list = static_cast<QListWidget*>(view().Dir1.widget());
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text().trimmed());
        return shown;
    }

    // Enters the folder the folder list shows under this name, as the user does.
    void enter(const QString& shown)
    {
        const int row = static_cast<int>(shownFolders().indexOf(shown));
        ASSERT_GE(row, 0) << "not shown: " << shown.toStdString() << " among "
                          << shownFolders().join(QLatin1Char('|')).toStdString();
        view().Dir1.activate(row);
    }

    // The folder of this entry is the current one, its one picture listed and shown.
    void expectInside(const Entry& f)
    {
        auto& v = view();
        EXPECT_EQ(tk::fileNameBytes(v.Dir1.Path()), path(f));
        EXPECT_EQ(v.File1.Path(), v.Dir1.Path());
        ASSERT_EQ(v.File1.ListCount(), 1);
        EXPECT_EQ(v.File1.List(0), QStringLiteral("in.bmp"));
        ASSERT_TRUE(v.File1.setSelected(0));
        EXPECT_EQ(colourIn(v.Picture2.picture()), f.colour);
        EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: in.bmp"));
    }

    ScratchSettings settings;
};

// Each folder is entered by its own bytes, however its name reads: "\xff" and "\xfe", which a
// lossy reading makes both the replacement character, stay two folders apart from the folder
// really named by that character.
TEST_F(FolderNames, EachFolderIsEnteredByItsOwnBytes)
{
    auto& v = makeView();
    const QStringList start = shownFolders();
    const QStringList listed = v.Dir1.entries();
    const QStringList subfolders = listed.mid(listed.indexOf(folder()) + 1);
    EXPECT_EQ(QSet<QString>(subfolders.cbegin(), subfolders.cend()).size(), 5)
        << "two folders read the same";
    for (const Entry& f : folders) {
        if (f.bytes.contains('/'))
            continue;
        SCOPED_TRACE(f.shown.toStdString());
        // The Latin-1 and the UTF-8 "café" show alike, as the names can best be shown.
        EXPECT_EQ(start.count(f.shown), f.shown == QStringLiteral("caf\u00e9") ? 2 : 1);
        const int row = static_cast<int>(listed.indexOf(tk::fileNameText(path(f))));
        ASSERT_GE(row, 0);
        EXPECT_EQ(start.at(row), f.shown);
        v.Dir1.activate(row);
        expectInside(f);
        ASSERT_TRUE(v.Dir1.setPath(folder()));
        EXPECT_EQ(shownFolders(), start);
    }
}

// A folder within a folder whose name is not UTF-8: entered by the name the list shows, and
// left again through its parent's row among the ancestors, which shows that name too.
TEST_F(FolderNames, NestedFoldersAreEnteredAndLeftByTheirShownNames)
{
    makeView();
    enter(QStringLiteral("\u00ff"));
    expectInside(folders[1]);
    enter(QStringLiteral("sub\u00e9"));
    expectInside(folders[5]);
    const QStringList shown = shownFolders();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.mid(shown.size() - 2),
        QStringList({ QStringLiteral("\u00ff"), QStringLiteral("sub\u00e9") }));
    enter(QStringLiteral("\u00ff"));
    expectInside(folders[1]);
}

// A start inside a folder named in another encoding lists that folder.
TEST_F(FolderNames, AStartInsideSuchAFolderListsIt)
{
    for (const Entry& f : folders) {
        SCOPED_TRACE(f.shown.toStdString());
        ASSERT_EQ(chdir(path(f).constData()), 0);
        makeView();
        expectInside(f);
        const auto* list = static_cast<QListWidget*>(view().Dir1.widget());
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text().trimmed(), f.shown);
    }
}

// The protected folder is known by its own bytes, whether the setting names it in another
// encoding (written by hand) or in UTF-8: its look-alikes open freely, and the folder itself, or
// a link to it with a name that is not UTF-8 either, asks for the code.
TEST_F(FolderNames, TheProtectedFolderIsKnownByItsOwnBytes)
{
    ASSERT_EQ(tk::Settings::setAccessCode(QStringLiteral("0042")), tk::Settings::Written::Done);
    QFile file(settings.userFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray codeOnly = file.readAll();
    file.close();
    const QByteArray link = QFile::encodeName(folder()) + "/d\xf6r";
    ASSERT_EQ(symlink(path(folders[0]).constData(), link.constData()), 0);
    struct Case
    {
        const char* what;
        QByteArray setting; // the protected folder's line, as bytes
        const Entry& locked;
    };
    const Case cases[] = {
        { "in Latin-1", "ProtectedFolder=" + path(folders[0]), folders[0] },
        { "in UTF-8", "ProtectedFolder=" + path(folders[3]), folders[3] },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(codeOnly + c.setting + "\n");
        file.close();
        auto& v = makeView();
        for (const Entry& f : folders) {
            if (f.bytes.contains('/'))
                continue;
            SCOPED_TRACE(f.shown.toStdString());
            const bool locked = &f == &c.locked;
            if (locked)
                boxes().answerInput(QStringLiteral("0042"));
            ASSERT_TRUE(v.Dir1.setPath(tk::fileNameText(path(f))));
            EXPECT_EQ(boxes().shown().size(), locked ? 1u : 0u);
            boxes().clearShown();
            expectInside(f);
            ASSERT_TRUE(v.Dir1.setPath(folder()));
        }
        const bool linkLocked = &c.locked == &folders[0];
        if (linkLocked)
            boxes().answerInput(QStringLiteral("0042"));
        ASSERT_TRUE(v.Dir1.setPath(tk::fileNameText(link)));
        EXPECT_EQ(boxes().shown().size(), linkLocked ? 1u : 0u);
        boxes().clearShown();
        EXPECT_EQ(v.File1.List(0), QStringLiteral("in.bmp"));
    }
    unlink(link.constData());
}

} // namespace
