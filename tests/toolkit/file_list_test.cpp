/*
 * Builds a temporary folder of awkward names and file kinds, then checks which of them the listing
 * returns and in what order. The same folder serves the free functions, called with a folder and
 * pattern, and the list widgets, which are driven from code and asked for their state without a
 * window on screen. Expected lists are compared whole, so a wrong order fails as a missing name
 * does. The sorting cases need no folder and work on plain lists of strings. The last test joins a
 * folder list to a file list through the Change handler, then alters the folder on disk to see
 * that later reads notice.
 */
#include "toolkit/dir_list.h"
#include "toolkit/file_list.h"
#include "toolkit/natural_sort.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a new object of this class from GoogleTest, so files that one test adds do not
// reach the next.
class FileListFolder : public ::testing::Test
{
protected:
    // A constructor cannot use the ASSERT macros, which return from the function, so failed
    // preparation is reported with EXPECT and the test still runs.
    FileListFolder()
    {
        // The names come in near misses: "x.jpgg" and "e.jpg.txt" contain ".jpg" without ending in
        // it, and "photo12.jpg" has one character too many for "photo?.jpg".
        const QStringList files { QStringLiteral("a.jpg"), QStringLiteral("B.JPG"),
            QStringLiteral("c.jpeg"), QStringLiteral("d.JPEG"), QStringLiteral("e.jpg.txt"),
            QStringLiteral("f.gif"), QStringLiteral("G.Bmp"), QStringLiteral("h.ico"),
            QStringLiteral(".hidden.jpg"), QStringLiteral("photo1.jpg"),
            QStringLiteral("photo12.jpg"), QStringLiteral("Été.JPG"), QStringLiteral("ÉTÉ2.gif"),
            QStringLiteral("x.jpgg") };
        for (const QString& name : files) {
            QFile file(path(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A folder whose name matches "*.jpg" shows that the name alone does not get an entry
        // listed. It also serves as an empty starting folder in the last test.
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg"));
        link(QStringLiteral("a.jpg"), QStringLiteral("link.jpg"));
        // Nothing called "nothing" is ever created, so this link has no target.
        link(QStringLiteral("nothing"), QStringLiteral("broken.jpg"));
        link(QStringLiteral("folder.jpg"), QStringLiteral("folderlink.jpg"));
        // Opening a pipe for reading normally blocks until a writer appears, so a listing that
        // opened its entries to examine them could hang here.
        EXPECT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    }

    // The name need not exist: the tests also use this for files still to be made and for a folder
    // that is absent.
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString folder() const { return m_dir.path(); }

private:
    // The target is stored as given, not as a full path. The system resolves it from the folder
    // that holds the link, so "a.jpg" means the file beside it.
    void link(const QString& target, const QString& name)
    {
        EXPECT_EQ(symlink(QFile::encodeName(target).constData(),
                      QFile::encodeName(path(name)).constData()),
            0);
    }

    // Its destructor deletes the folder with everything the test put there.
    QTemporaryDir m_dir;
};

TEST_F(FileListFolder, ListsTheRegularFilesThatMatchThePattern)
{
    struct Case
    {
        QString pattern;
        QStringList expected;
    };
    const Case cases[] = {
        // "*.jpg" also lists ".jpeg"; case does not count; symlinks to files count; dot-files,
        // folders, pipes and broken links do not.
        { QStringLiteral("*.jpg"),
            { QStringLiteral("a.jpg"), QStringLiteral("B.JPG"), QStringLiteral("c.jpeg"),
                QStringLiteral("d.JPEG"), QStringLiteral("link.jpg"), QStringLiteral("photo1.jpg"),
                QStringLiteral("photo12.jpg"), QStringLiteral("Été.JPG") } },
        { QStringLiteral("*.JPEG"), { QStringLiteral("c.jpeg"), QStringLiteral("d.JPEG") } },
        // Empty items are ignored, each item may match.
        { QStringLiteral(";*.gif;;*.BMP;"),
            { QStringLiteral("f.gif"), QStringLiteral("G.Bmp"), QStringLiteral("ÉTÉ2.gif") } },
        { QStringLiteral("photo?.jpg"), { QStringLiteral("photo1.jpg") } },
        { QStringLiteral("photo*"),
            { QStringLiteral("photo1.jpg"), QStringLiteral("photo12.jpg") } },
        { QStringLiteral("été*"), { QStringLiteral("Été.JPG"), QStringLiteral("ÉTÉ2.gif") } },
        { QStringLiteral("*.ico;*.jpg.txt"),
            { QStringLiteral("e.jpg.txt"), QStringLiteral("h.ico") } },
        { QStringLiteral("*.jpgg"), { QStringLiteral("x.jpgg") } },
        { QStringLiteral("*.png"), {} },
        { QString(), {} },
        { QStringLiteral(";;"), {} },
    };
    // The expected order is the natural one, not the order of creation or of the pattern's items:
    // "*.ico;*.jpg.txt" gives e.jpg.txt before h.ico.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(tk::matchingFiles(folder(), c.pattern), c.expected);
    }
}

TEST_F(FileListFolder, MissingFolderListsNothing)
{
    EXPECT_TRUE(tk::matchingFiles(path(QStringLiteral("gone")), QStringLiteral("*.jpg")).isEmpty());
    // Here the path exists but is a regular file, which must give an empty list just as an absent
    // folder does.
    EXPECT_TRUE(
        tk::matchingFiles(path(QStringLiteral("a.jpg")), QStringLiteral("*.jpg")).isEmpty());
}

TEST(NaturalSort, OrdersNamesAsPeopleReadThem)
{
    struct Case
    {
        QStringList input, expected;
    };
    // Digit runs compare as numbers and the rest by character. In "a1b", "a01c" and "a001a" each
    // run is worth 1, so the letters after it decide: a, b, c. "photo 9.jpg" precedes "photo.jpg"
    // because a space sorts before a dot.
    const Case cases[] = {
        { { QStringLiteral("img10"), QStringLiteral("img2"), QStringLiteral("IMG1") },
            { QStringLiteral("IMG1"), QStringLiteral("img2"), QStringLiteral("img10") } },
        { { QStringLiteral("x100"), QStringLiteral("x10"), QStringLiteral("x9"),
              QStringLiteral("x") },
            { QStringLiteral("x"), QStringLiteral("x9"), QStringLiteral("x10"),
                QStringLiteral("x100") } },
        // Runs longer than any integer still compare by value.
        { { QStringLiteral("n123456789012345678901"), QStringLiteral("n99999999999"),
              QStringLiteral("n999") },
            { QStringLiteral("n999"), QStringLiteral("n99999999999"),
                QStringLiteral("n123456789012345678901") } },
        // Leading zeros do not count; names equal but for case or zeros keep a fixed order.
        { { QStringLiteral("a1b"), QStringLiteral("a01c"), QStringLiteral("a001a") },
            { QStringLiteral("a001a"), QStringLiteral("a1b"), QStringLiteral("a01c") } },
        { { QStringLiteral("a.jpg"), QStringLiteral("A.jpg"), QStringLiteral("b.jpg"),
              QStringLiteral("B.jpg") },
            { QStringLiteral("A.jpg"), QStringLiteral("a.jpg"), QStringLiteral("B.jpg"),
                QStringLiteral("b.jpg") } },
        { { QStringLiteral("ab"), QStringLiteral("a1"), QStringLiteral("a_"),
              QStringLiteral("a.") },
            { QStringLiteral("a."), QStringLiteral("a1"), QStringLiteral("a_"),
                QStringLiteral("ab") } },
        { { QStringLiteral("Zebra"), QStringLiteral("été"), QStringLiteral("Ézard"),
              QStringLiteral("apple") },
            { QStringLiteral("apple"), QStringLiteral("Zebra"), QStringLiteral("été"),
                QStringLiteral("Ézard") } },
        { { QStringLiteral("photo 10.jpg"), QStringLiteral("photo 9.jpg"),
              QStringLiteral("photo.jpg") },
            { QStringLiteral("photo 9.jpg"), QStringLiteral("photo 10.jpg"),
                QStringLiteral("photo.jpg") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.join(QLatin1Char(' ')).toStdString());
        // The sort works in place, so it gets a copy and the case stays unchanged.
        QStringList names = c.input;
        tk::naturalSort(names);
        EXPECT_EQ(names, c.expected);
        // Asking about each neighbouring pair both ways shows the comparison to be strict: even
        // "A.jpg" and "a.jpg" do not tie, so the result cannot depend on the input order.
        for (qsizetype i = 0; i + 1 < c.expected.size(); ++i) {
            EXPECT_TRUE(tk::naturalLess(c.expected[i], c.expected[i + 1]));
            EXPECT_FALSE(tk::naturalLess(c.expected[i + 1], c.expected[i]));
        }
    }
}

} // namespace

namespace {

// A container that holds the list outside any window.
struct LooseContainer final : tk::Container
{
    QWidget widget;
    // The method is const but must return a pointer through which the widget can be changed, hence
    // the cast. The tests declare their containers non-const, which keeps such changes defined.
    QWidget* containerWidget() const override { return const_cast<QWidget*>(&widget); }
};

TEST_F(FileListFolder, SelectingByProgramRunsClickEachTimeAndLeavesOneEntrySelected)
{
    // Declared before the list, the container is destroyed after it.
    LooseContainer parent;
    tk::FileList list(parent, { 0, 0, 100, 200 }, folder(), QStringLiteral("*.jpg"));
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    ASSERT_TRUE(list.setSelected(0));
    ASSERT_TRUE(list.setSelected(2));
    ASSERT_TRUE(list.setSelected(2)); // selecting the selected entry again runs Click again
    EXPECT_EQ(clicks, 3);
    // Valid rows run from 0 to ListCount() - 1, so the count itself is the first row past the end.
    // A refused selection leaves both the click count and the selected row as they were.
    EXPECT_FALSE(list.setSelected(list.ListCount()));
    EXPECT_FALSE(list.setSelected(-1));
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(list.ListIndex(), 2);
    // The cast is unchecked: it holds only while the list's widget is an item view.
    const auto* view = static_cast<QAbstractItemView*>(list.widget());
    // The view's own selection is read besides ListIndex, since a row left selected from the
    // earlier calls, such as row 0, would show up only here.
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 2);
}

TEST_F(FileListFolder, ANewPatternTakesEffectForEveryReadAndSelectionThatFollows)
{
    LooseContainer parent;
    tk::FileList list(parent, { 0, 0, 100, 200 }, folder(), QStringLiteral("*.jpg"));
    ASSERT_TRUE(list.setSelected(1));
    list.setPattern(QStringLiteral("*.gif"));
    // Row 1 was selected under the old pattern; it must not carry over to row 1 of the new list.
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(1), QStringLiteral("ÉTÉ2.gif"));

    // A selection made at once after the pattern belongs to the new list and stays.
    list.setPattern(QStringLiteral("*.ico;*.bmp"));
    // The two matches are G.Bmp and h.ico, so row 1 is h.ico although "*.ico" comes first in the
    // pattern. The file name is read again after ListIndex and ListCount to show that those reads
    // do not drop the selection.
    ASSERT_TRUE(list.setSelected(1));
    EXPECT_EQ(list.FileName(), QStringLiteral("h.ico"));
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.FileName(), QStringLiteral("h.ico"));
}

TEST_F(FileListFolder, AFolderChangeListsTheNewFoldersFilesAndSubfoldersAsFreshReadsDo)
{
    LooseContainer parent;
    const QString start = QDir(folder()).filePath(QStringLiteral("folder.jpg"));
    tk::DirList dirs(parent, { 0, 0, 100, 200 }, start);
    tk::FileList list(parent, { 0, 0, 100, 200 }, start, QStringLiteral("*.gif"));
    // The handler changes pattern and path one after the other, while the folder change is still
    // under way; the reads below must reflect both.
    dirs.Change = [&] {
        list.setPattern(QStringLiteral("*.jpg"));
        list.setPath(dirs.Path());
    };
    ASSERT_TRUE(dirs.setPath(folder()));
    const QStringList expected { QStringLiteral("a.jpg"), QStringLiteral("B.JPG"),
        QStringLiteral("c.jpeg"), QStringLiteral("d.JPEG"), QStringLiteral("link.jpg"),
        QStringLiteral("photo1.jpg"), QStringLiteral("photo12.jpg"), QStringLiteral("Été.JPG") };
    QStringList listed;
    for (int i = 0; i < list.ListCount(); ++i)
        listed.append(list.List(i).value_or(QString()));
    EXPECT_EQ(listed, expected);
    const QStringList entries = dirs.entries();
    // Guards the subtraction below, which takes the last two entries. A link to a folder counts as
    // a subfolder here, though the file list leaves it out.
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.mid(entries.size() - 2),
        QStringList(
            { path(QStringLiteral("folder.jpg")), path(QStringLiteral("folderlink.jpg")) }));

    // Once the change is over, the folder is read afresh.
    QFile added(path(QStringLiteral("added.jpg")));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.close();
    list.setPattern(QStringLiteral("added*"));
    EXPECT_EQ(list.ListCount(), 1);
    QDir(folder()).mkdir(QStringLiteral("sub"));
    // Leaving and returning runs the handler, which replaces "added*" with "*.jpg" again. The
    // count is then the 8 expected names plus added.jpg, 9 in all.
    ASSERT_TRUE(dirs.setPath(start));
    ASSERT_TRUE(dirs.setPath(folder()));
    EXPECT_TRUE(dirs.entries().contains(path(QStringLiteral("sub"))));
    EXPECT_EQ(list.ListCount(), expected.size() + 1);
}

} // namespace
