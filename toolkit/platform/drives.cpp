/*
 * Lists the places a user can browse and keeps the last folder visited on each. The list is built
 * anew from the mount table at each request, unless a table set by hand stands in for it. Finding
 * a folder's drive searches that list, and the visited folders are filed under the root of the
 * drive found. Both the replacement table and the visited folders last as long as the process.
 */
#include "toolkit/platform/drives.h"

#include "toolkit/platform/file_name.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace tk {

namespace {
// Unset means that the machine's own mount table is read.
std::optional<std::vector<Drive>>& overrideTable()
{
    static std::optional<std::vector<Drive>> table;
    return table;
}

std::map<QString, QString>& visited()
{
    static std::map<QString, QString> map;
    return map;
}

bool underSystemFolder(const QString& mountPoint)
{
    // "/run/user" is named rather than "/run", so that media mounted under "/run/media" stay
    // listed. The slash added to the prefix keeps "/dev" from matching "/development".
    for (const char* system : { "/proc", "/sys", "/dev", "/run/user", "/boot", "/snap" }) {
        const QString prefix = QLatin1String(system);
        if (mountPoint == prefix || mountPoint.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

// A type missing from this set, such as tmpfs or overlay, is left out. The root file system is
// listed without this test.
bool isRealFileSystem(const QString& type)
{
    static const QSet<QString> real { QStringLiteral("ext2"), QStringLiteral("ext3"),
        QStringLiteral("ext4"), QStringLiteral("xfs"), QStringLiteral("btrfs"),
        QStringLiteral("vfat"), QStringLiteral("exfat"), QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"), QStringLiteral("fuseblk"), QStringLiteral("iso9660"),
        QStringLiteral("udf"), QStringLiteral("f2fs"), QStringLiteral("zfs"), QStringLiteral("nfs"),
        QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("hfsplus"), QStringLiteral("fuse.sshfs") };
    return real.contains(type);
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The mount table writes blanks, tabs, newlines and backslashes as \ and three octal digits.
QString unescapeMountPoint(const QByteArray& raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // An escape counts only with all three digits present; otherwise the backslash is kept as
        // it stands. For `\040` the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (raw[i] == '\\' && i + 3 < raw.size() && isOctalDigit(raw[i + 1])
            && isOctalDigit(raw[i + 2]) && isOctalDigit(raw[i + 3])) {
            out.append(static_cast<char>(
                (raw[i + 1] - '0') * 64 + (raw[i + 2] - '0') * 8 + (raw[i + 3] - '0')));
            i += 3;
        } else {
            out.append(raw[i]);
        }
    }
    return fileNameText(out);
}

bool isFolder(const QString& path)
{
    struct stat info
    {
    };
    // stat follows links, and a path it cannot reach counts as no folder.
    return stat(fileNameBytes(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's home folder, by the bytes of $HOME where it is set.
QString homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    // Cleaning drops a trailing slash, which `contains` relies on: it adds its own, and
    // "/home/me//" would match no clean path.
    return home.isEmpty() ? QDir::homePath() : QDir::cleanPath(fileNameText(home));
}

bool listed(const std::vector<Drive>& drives, const QString& root)
{
    return std::any_of(
        drives.begin(), drives.end(), [&root](const Drive& d) { return d.root == root; });
}

bool contains(const QString& root, const QString& folder)
{
    // The root needs its own case, since adding a slash to it would ask for paths that begin with
    // "//".
    if (root == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    // The slash keeps "/media/a" from holding "/media/ab".
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}
} // namespace

QString Drive::shortName() const
{
    const QString last = QFileInfo(root).fileName();
    return last.isEmpty() ? root : last;
}

std::vector<Drive> drivesFromMountTable(const QByteArray& table, const QString& home)
{
    // These two go in before the table is read, so its own lines for them are skipped as already
    // listed.
    std::vector<Drive> drives { { QStringLiteral("Computer"), QStringLiteral("/") } };
    if (home != QLatin1String("/") && !home.isEmpty())
        drives.push_back({ QStringLiteral("Home"), home });
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The mount point and the type are the second and third fields. The empty piece after the
        // last newline has too few fields and drops out here.
        if (fields.size() < 3)
            continue;
        const QString mountPoint = unescapeMountPoint(fields[1]);
        // Containers bind single files (/etc/hosts) from real file systems: not drives.
        if (listed(drives, mountPoint) || underSystemFolder(mountPoint)
            || !isRealFileSystem(QString::fromLatin1(fields[2])) || !isFolder(mountPoint))
            continue;
        // The name is what follows the last slash: "/media/usb" has it at 6, so the name starts at
        // 7 and is "usb".
        drives.push_back(
            { mountPoint.sliced(mountPoint.lastIndexOf(QLatin1Char('/')) + 1), mountPoint });
    }
    return drives;
}

std::vector<Drive> mountedDrives()
{
    if (overrideTable())
        return *overrideTable();
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    // A table that cannot be opened reads as empty, which leaves the root and the home folder.
    const QByteArray table = mounts.open(QIODevice::ReadOnly) ? mounts.readAll() : QByteArray();
    return drivesFromMountTable(table, homeFolder());
}

void setDriveTable(std::vector<Drive> drives)
{
    if (drives.empty())
        overrideTable().reset();
    else
        overrideTable() = std::move(drives);
}

Drive driveOf(const QString& folder)
{
    Drive best;
    for (const Drive& d : mountedDrives()) {
        // With the roots "/" and "/home/me", the folder "/home/me/x" is in both, and the length 8
        // wins over 1. If no root holds the folder, the result has an empty root, which
        // rememberFolder tests for.
        if (!d.root.isEmpty() && contains(d.root, folder) && d.root.size() > best.root.size())
            best = d;
    }
    return best;
}

QString currentFolderOf(const Drive& drive)
{
    // find is used so that asking about a drive adds no entry for it.
    const auto it = visited().find(drive.root);
    return it == visited().end() ? drive.root : it->second;
}

void rememberFolder(const QString& folder)
{
    const Drive drive = driveOf(folder);
    if (!drive.root.isEmpty())
        visited()[drive.root] = folder;
}

void forgetFolders()
{
    visited().clear();
}

} // namespace tk
