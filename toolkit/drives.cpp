/*
 * Finds the drives to offer and says which of them a folder lies on. The list is the table given
 * to setDriveTable() or, without one, the root, the home folder and the mounts that pass
 * isRealFileSystem(), read afresh on each call. driveOf() picks the drive with the longest root
 * around a folder, and rememberFolder() uses it to file the folder under that root, where
 * currentFolderOf() looks it up.
 */
#include "toolkit/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <map>
#include <optional>

namespace tk {

namespace {
// No value means that the machine's own drives are used.
std::optional<std::vector<Drive>>& overrideTable()
{
    static std::optional<std::vector<Drive>> table;
    return table;
}

// Maps a drive's root to the folder last remembered on it.
std::map<QString, QString>& visited()
{
    static std::map<QString, QString> map;
    return map;
}

bool isRealFileSystem(const QString& type, const QString& mountPoint)
{
    static const QSet<QString> real { QStringLiteral("ext2"), QStringLiteral("ext3"),
        QStringLiteral("ext4"), QStringLiteral("xfs"), QStringLiteral("btrfs"),
        QStringLiteral("vfat"), QStringLiteral("exfat"), QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"), QStringLiteral("fuseblk"), QStringLiteral("iso9660"),
        QStringLiteral("udf"), QStringLiteral("f2fs"), QStringLiteral("zfs"), QStringLiteral("nfs"),
        QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("hfsplus") };
    if (mountPoint == QLatin1String("/"))
        return true;
    // Tested before the type, so a vfat mount at /boot/efi is left out although vfat is in the
    // set. The added slash keeps a mount such as /bootdisk from counting as part of /boot.
    for (const char* system : { "/proc", "/sys", "/dev", "/run/user", "/boot", "/snap" }) {
        const QString prefix = QLatin1String(system);
        if (mountPoint == prefix || mountPoint.startsWith(prefix + QLatin1Char('/')))
            return false;
    }
    return real.contains(type);
}

// /proc/self/mounts writes blanks and backslashes in octal.
QString unescapeMountPoint(const QByteArray& raw)
{
    // Bytes are gathered first and decoded as UTF-8 at the end, so that characters of several
    // bytes stay whole. For example, \040 is read as octal 40, which is 32, a blank; the loop then
    // steps over all four characters.
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size()) {
            out.append(static_cast<char>(raw.mid(i + 1, 3).toInt(nullptr, 8)));
            i += 3;
        } else {
            out.append(raw[i]);
        }
    }
    return QString::fromUtf8(out);
}

std::vector<Drive> machineDrives()
{
    std::vector<Drive> drives { { QStringLiteral("Computer"), QStringLiteral("/") } };
    const QString home = QDir::homePath();
    if (home != QLatin1String("/"))
        drives.push_back({ QStringLiteral("Home"), home });
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return drives;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        // The fields used are the second, the mount point, and the third, the file system type.
        // The empty piece after the last line break has too few fields and is skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        const QString mountPoint = unescapeMountPoint(fields[1]);
        const QString type = QString::fromLatin1(fields[2]);
        if (mountPoint == QLatin1String("/") || mountPoint == home
            || !isRealFileSystem(type, mountPoint))
            continue;
        // A mount point can appear on several lines; the first one makes the drive.
        bool known = false;
        for (const Drive& d : drives)
            known = known || d.root == mountPoint;
        if (!known)
            drives.push_back({ QFileInfo(mountPoint).fileName(), mountPoint });
    }
    return drives;
}

// The slash after the root keeps /mnt/ab out of /mnt/a. The root folder needs its own case, since
// adding a slash would make "//", which ordinary paths don't start with.
bool contains(const QString& root, const QString& folder)
{
    if (root == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}
} // namespace

std::vector<Drive> mountedDrives()
{
    if (overrideTable())
        return *overrideTable();
    return machineDrives();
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
    // Starts with an empty root, which is also the answer when no drive holds the folder. With the
    // roots / and /home/u, the folder /home/u/x fits both, and the second wins by 7 characters to
    // 1.
    Drive best;
    for (const Drive& d : mountedDrives()) {
        if (contains(d.root, folder) && d.root.size() > best.root.size())
            best = d;
    }
    return best;
}

QString currentFolderOf(const Drive& drive)
{
    const auto it = visited().find(drive.root);
    return it == visited().end() ? drive.root : it->second;
}

void rememberFolder(const QString& folder)
{
    const Drive drive = driveOf(folder);
    // A folder on no known drive is not remembered.
    if (!drive.root.isEmpty())
        visited()[drive.root] = folder;
}

void forgetFolders()
{
    visited().clear();
}

} // namespace tk
