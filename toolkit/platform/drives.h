#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tk {

/// A drive: a mounted file system a user can browse, or the home folder.
struct Drive
{
    QString name;
    QString root;
    QString label() const { return name + QStringLiteral(" (") + root + QLatin1Char(')'); }
    /// What a narrow box shows of the drive: "/" for the root file system, else the last part
    /// of its folder.
    QString shortName() const;
    friend bool operator==(const Drive&, const Drive&) = default;
};

/// The drives of this machine: the root file system, the home folder and the mounted real
/// file systems (removable media among them), without pseudo file systems.
std::vector<Drive> mountedDrives();

/// The drives a mount table in the format of /proc/self/mounts names, after the root file
/// system and the home folder. Only mount points that are folders count.
std::vector<Drive> drivesFromMountTable(const QByteArray& table, const QString& home);

/// Replaces the drive table (tests); an empty table restores the machine's.
void setDriveTable(std::vector<Drive> drives);

/// The drive that holds a folder: the one with the longest root that contains it.
Drive driveOf(const QString& folder);

/// A drive's current folder: the last folder visited on it during this run, or its root.
QString currentFolderOf(const Drive& drive);
void rememberFolder(const QString& folder);
/// Forgets every visited folder (tests).
void forgetFolders();

} // namespace tk
