/*
 * Checks how mount table text becomes a list of drives, how a folder is matched to its drive, and
 * how the folder list and drive picker act on both. The fixture makes real folders in a temporary
 * directory, because a mount point counts only if it exists as a folder. The drive table and the
 * remembered folders are shared by the whole process, not held by the widgets. A test that needs
 * certain drives therefore sets the table before it builds a widget, and an empty table brings
 * back the machine's own drives.
 */
#include "toolkit/dir_list.h"
#include "toolkit/drive_list.h"
#include "toolkit/form.h"
#include "toolkit/platform/drives.h"
#include "toolkit/platform/file_name.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Host final : public tk::Form
{
public:
    Host()
        : tk::Form(tk::FormStyle::Main)
    {
    }
};

class Drives : public ::testing::Test
{
protected:
    // Makes missing parents too and accepts a folder that is already there. The path comes back
    // cleaned because the tests compare it as text with drive roots and list entries.
    QString make(const QString& relative)
    {
        const QString path = QDir(dir.path()).filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return QDir::cleanPath(path);
    }
    // Leaves an empty file. The parent folder must exist already, since opening a file makes no
    // folders.
    QString file(const QString& relative)
    {
        QString path = QDir(dir.path()).filePath(relative);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir dir;
    Host host;
};

TEST_F(Drives, MountTableGivesBrowsableFileSystemsOnly)
{
    const QString usb = make(QStringLiteral("media/USB STICK"));
    const QString data = make(QStringLiteral("data"));
    const QString hosts = file(QStringLiteral("hosts"));
    // A mount table separates its fields with spaces, so a space inside a path is written as the
    // octal escape \040. The expected root has the real space back.
    const QString escapedUsb = QString(usb).replace(QStringLiteral(" "), QStringLiteral("\\040"));
    // Each line tests one rule. The scratch folder exists but is tmpfs, so the file system type
    // rules it out; hosts is a plain file used as a mount point; /boot is left out although it is
    // ext4. The data folder is mounted twice but listed once, /gone was never made, and the last
    // line has too few fields.
    const QString table
        = QStringLiteral("proc /proc proc rw 0 0\n"
                         "sysfs /sys sysfs rw 0 0\n"
                         "/dev/vda / ext4 rw 0 0\n"
                         "tmpfs /dev/shm tmpfs rw 0 0\n"
                         "/dev/vda2 /boot ext4 rw 0 0\n"
                         "/dev/vda3 /home/me ext4 rw 0 0\n"
                         "tmpfs %1 tmpfs rw 0 0\n"
                         "/dev/vda %2 ext4 rw 0 0\n"
                         "/dev/sdb1 %3 vfat rw 0 0\n"
                         "/dev/vdb %4 xfs rw 0 0\n"
                         "/dev/vdb %4 xfs rw 0 0\n"
                         "/dev/sdc1 %5/gone ext4 rw 0 0\n"
                         "garbage\n")
              .arg(make(QStringLiteral("scratch")), hosts, escapedUsb, data, dir.path());
    // Root and home lead the list under fixed names, and the others are named after the last part
    // of their path. /home/me is in the table as well as being the home folder, yet it appears
    // only as Home.
    const std::vector<tk::Drive> expected { { QStringLiteral("Computer"), QStringLiteral("/") },
        { QStringLiteral("Home"), QStringLiteral("/home/me") },
        { QStringLiteral("USB STICK"), usb }, { QStringLiteral("data"), data } };
    EXPECT_EQ(tk::drivesFromMountTable(table.toUtf8(), QStringLiteral("/home/me")), expected);
    EXPECT_EQ(expected[2].label(), QStringLiteral("USB STICK (") + usb + QLatin1Char(')'));
    // The short name comes from the root path, not from the name: Home gives "me" and Computer
    // gives "/".
    const QString shortNames[] = { QStringLiteral("/"), QStringLiteral("me"),
        QStringLiteral("USB STICK"), QStringLiteral("data") };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].shortName(), shortNames[i]);
    // A home folder that is the root adds no second drive.
    EXPECT_EQ(tk::drivesFromMountTable({}, QStringLiteral("/")).size(), 1u);
}

// Mount points and the home folder named in another encoding are drives of their own bytes,
// which can be entered, and are shown as well as they can be.
TEST_F(Drives, DrivesNamedInOtherEncodingsKeepTheirBytes)
{
    // A lone 0xe9 is é in Latin-1 but is not valid UTF-8, while 0xc3 0xa9 is the same letter in
    // UTF-8. On disk these are two different folders.
    const QByteArray latin = QFile::encodeName(dir.path()) + "/caf\xe9";
    const QByteArray utf8 = QFile::encodeName(dir.path()) + "/caf\xc3\xa9";
    const QByteArray home = QFile::encodeName(dir.path()) + "/h\xf4me";
    for (const QByteArray& folder : { latin, utf8, home })
        ASSERT_EQ(mkdir(folder.constData(), 0755), 0) << folder.toStdString();
    // The third mount point is spelled with U+FFFD, the character a lossy decoder puts in place of
    // a bad byte. No such folder exists, so it must not become a drive.
    const QByteArray table = "/dev/sdb1 " + latin + " vfat rw 0 0\n/dev/sdc1 " + utf8
        + " ext4 rw 0 0\n/dev/sdd1 " + QFile::encodeName(dir.path())
        + "/caf\xef\xbf\xbd ext4 rw 0 0\n";
    const std::vector<tk::Drive> drives = tk::drivesFromMountTable(table, tk::fileNameText(home));
    // A byte that is not UTF-8 is kept as a lone surrogate, 0xdc00 + 0xe9 = 0xdce9, so the text
    // can be turned back into the exact bytes.
    const std::vector<tk::Drive> expected { { QStringLiteral("Computer"), QStringLiteral("/") },
        { QStringLiteral("Home"), tk::fileNameText(home) },
        { QStringLiteral("caf\xdce9"), tk::fileNameText(latin) },
        { QStringLiteral("caf\u00e9"), tk::fileNameText(utf8) } };
    EXPECT_EQ(drives, expected);

    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home);
    tk::setDriveTable({});
    const std::vector<tk::Drive> machine = tk::mountedDrives();
    // HOME is restored before the assertion, because a failing ASSERT leaves the test at once and
    // later tests would inherit the changed value.
    qputenv("HOME", savedHome);
    ASSERT_GE(machine.size(), 2u);
    EXPECT_EQ(machine[1], expected[1]);

    tk::setDriveTable(expected);
    tk::DirList list(host, {}, dir.path());
    EXPECT_TRUE(list.setPath(expected[2]));
    EXPECT_EQ(list.Path(), expected[2].root);
    tk::DriveList picker(host, {}, expected[2].root);
    EXPECT_EQ(picker.Drive(), expected[2]);
    const auto* box = static_cast<QComboBox*>(picker.widget());
    // The name holds the surrogate, but the box shows a readable é in its place.
    EXPECT_EQ(box->currentText(),
        QStringLiteral("caf\u00e9 (") + tk::shownFileName(expected[2].root) + QLatin1Char(')'));
    tk::setDriveTable({});
    for (const QByteArray& folder : { latin, utf8, home })
        rmdir(folder.constData());
}

TEST_F(Drives, TheMachineTableStartsWithTheRootAndHome)
{
    // The result depends on the machine, so only what must hold everywhere is checked.
    const std::vector<tk::Drive> drives = tk::mountedDrives();
    ASSERT_GE(drives.size(), 1u);
    EXPECT_EQ(drives[0].root, QStringLiteral("/"));
    for (const tk::Drive& d : drives) {
        EXPECT_TRUE(QFileInfo(d.root).isDir()) << d.root.toStdString();
        EXPECT_FALSE(d.root.startsWith(QStringLiteral("/proc"))) << d.root.toStdString();
    }
}

TEST_F(Drives, AFolderBelongsToTheDriveWithTheLongestRoot)
{
    const QString a = make(QStringLiteral("a"));
    const QString ab = make(QStringLiteral("a/b"));
    tk::setDriveTable({ { QStringLiteral("Computer"), QStringLiteral("/") },
        { QStringLiteral("A"), a }, { QStringLiteral("AB"), ab } });
    // Roots match by whole path parts: a/b/c lies under both a and a/b and goes to the longer,
    // while a/bc only begins with the same letters as a/b and stays with A.
    EXPECT_EQ(tk::driveOf(ab + QStringLiteral("/c")).name, QStringLiteral("AB"));
    EXPECT_EQ(tk::driveOf(a + QStringLiteral("/bc")).name, QStringLiteral("A"));
    EXPECT_EQ(tk::driveOf(a).name, QStringLiteral("A"));
    EXPECT_EQ(tk::driveOf(QStringLiteral("/usr")).name, QStringLiteral("Computer"));

    const tk::Drive driveA { QStringLiteral("A"), a };
    EXPECT_EQ(tk::currentFolderOf(driveA), a);
    // Each folder is remembered for the drive that owns it, so a/b/y goes to AB and A keeps a/x.
    // Neither folder exists, so remembering does not check the disk.
    tk::rememberFolder(a + QStringLiteral("/x"));
    tk::rememberFolder(ab + QStringLiteral("/y"));
    EXPECT_EQ(tk::currentFolderOf(driveA), a + QStringLiteral("/x"));
    tk::forgetFolders();
    EXPECT_EQ(tk::currentFolderOf(driveA), a);
}

TEST_F(Drives, FolderListShowsAncestorsThenVisibleSubfoldersAndLinksToThemNaturally)
{
    const QString top = make(QStringLiteral("top"));
    // Natural order ignores case and compares numbers by value, giving img1, Img2, img10, where
    // plain text order would put img10 before Img2.
    for (const char* sub : { "img10", "Img2", "img1", ".hidden" })
        make(QStringLiteral("top/") + QLatin1String(sub));
    file(QStringLiteral("top/file.jpg"));
    ASSERT_TRUE(QFile::link(top + QStringLiteral("/img1"), top + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(top + QStringLiteral("/file.jpg"), top + QStringLiteral("/lnfile")));
    tk::DirList list(host, {}, top);
    QStringList expected;
    // The loop stops before the root, which is its own parent and would never end it; the root is
    // added afterwards.
    for (QString p = top; p != QStringLiteral("/"); p = QFileInfo(p).path())
        expected.prepend(p);
    expected.prepend(QStringLiteral("/"));
    for (const char* sub : { "img1", "Img2", "img10", "link" })
        expected.append(top + QLatin1Char('/') + QLatin1String(sub));
    EXPECT_EQ(list.entries(), expected);
    EXPECT_EQ(list.Path(), top);
}

TEST_F(Drives, ActivatingAFolderMovesThereAndRunsChangeOnce)
{
    const QString top = make(QStringLiteral("top"));
    const QString sub = make(QStringLiteral("top/sub"));
    tk::DirList list(host, {}, top);
    QStringList changes;
    // The handler reads Path(), so the list must already have moved when Change runs.
    list.Change = [&] { changes.append(list.Path()); };
    list.activate(static_cast<int>(list.entries().indexOf(sub)));
    EXPECT_EQ(changes, QStringList { sub });
    // Indexes are looked up anew each time because a move rebuilds the entries.
    list.activate(static_cast<int>(list.entries().indexOf(sub))); // the current folder itself
    list.activate(999);
    EXPECT_EQ(changes, QStringList { sub });
    EXPECT_EQ(list.entries().last(), sub);
    list.activate(static_cast<int>(list.entries().indexOf(top)));
    EXPECT_EQ(changes, (QStringList { sub, top }));
}

TEST_F(Drives, FolderThatCannotBeReadIsRefusedWithoutChange)
{
    const QString top = make(QStringLiteral("top"));
    tk::DirList list(host, {}, top);
    bool changed = false;
    list.Change = [&] { changed = true; };
    for (const QString& bad :
        { top + QStringLiteral("/missing"), file(QStringLiteral("top/plain")), QString() }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(list.setPath(bad));
        EXPECT_EQ(list.Path(), top);
    }
    // With the drive's root missing as well, there is no folder to fall back on.
    EXPECT_FALSE(list.setPath(tk::Drive { QStringLiteral("Gone"), top + QStringLiteral("/x") }));
    EXPECT_FALSE(changed);
}

TEST_F(Drives, DriveMovesToItsLastFolderOrItsRootWhenThatVanished)
{
    const QString a = make(QStringLiteral("a"));
    const QString b = make(QStringLiteral("b"));
    const QString deep = make(QStringLiteral("b/deep"));
    tk::setDriveTable({ { QStringLiteral("A"), a }, { QStringLiteral("B"), b } });
    tk::DirList list(host, {}, a);
    const tk::Drive driveB { QStringLiteral("B"), b };
    EXPECT_TRUE(list.setPath(driveB));
    EXPECT_EQ(list.Path(), b);
    EXPECT_TRUE(list.setPath(deep));
    // Leaving B must not lose its place: the list itself records deep as B's folder, and the next
    // move to B returns there.
    EXPECT_TRUE(list.setPath(tk::Drive { QStringLiteral("A"), a }));
    EXPECT_TRUE(list.setPath(driveB));
    EXPECT_EQ(list.Path(), deep);
    EXPECT_TRUE(list.setPath(a));
    ASSERT_TRUE(QDir(deep).removeRecursively());
    EXPECT_TRUE(list.setPath(driveB));
    EXPECT_EQ(list.Path(), b);
}

TEST_F(Drives, DriveListRunsChangeOnlyForANewDrive)
{
    const QString a = make(QStringLiteral("a"));
    const QString b = make(QStringLiteral("b"));
    tk::setDriveTable({ { QStringLiteral("A"), a }, { QStringLiteral("B"), b } });
    // The starting folder does not exist; its drive is found from the path text alone.
    tk::DriveList drives(host, {}, a + QStringLiteral("/x"));
    EXPECT_EQ(drives.Drive().name, QStringLiteral("A"));
    int changes = 0;
    drives.Change = [&] { ++changes; };
    // Picking the current drive or an index past the end does nothing.
    drives.pick(0);
    drives.pick(7);
    EXPECT_EQ(changes, 0);
    drives.pick(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(drives.Drive().name, QStringLiteral("B"));
}

} // namespace
