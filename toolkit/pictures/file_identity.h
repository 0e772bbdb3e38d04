#pragma once

#include <QString>

#include <optional>

struct stat;

namespace tk {

/// What tells one state of a file from another: the same device, inode, size, and modification
/// and change times to the nanosecond. A file rewritten, replaced or cut short has another.
struct FileIdentity
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    long long changedSeconds = 0;
    long changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// The identity of a file as its status gives it.
FileIdentity identityOf(const struct stat& status);

/// The identity of the file a path names now (following links), or nothing when it cannot be
/// read.
std::optional<FileIdentity> identityOf(const QString& path);

} // namespace tk
