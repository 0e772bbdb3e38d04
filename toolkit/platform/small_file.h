#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tk {

/// What tells one version of a file from another: its identity, size and change times.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0; // nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
    /// Whether both stamps are of the same file on disk, whatever became of its contents.
    bool sameFile(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

/// A small text file (settings, registry) read whole.
struct SmallFile
{
    enum class State {
        Absent, // nothing there
        Unreadable, // there, but a link to nothing, not a regular file, or it cannot be read
        TooLarge, // a regular file over the limit
        Read,
    };
    State state = State::Absent;
    QByteArray bytes;
};

/// The size above which a settings or registry file is not read.
inline constexpr qint64 smallFileLimit = 1 << 20;

/// Reads a file as a regular file only, links followed, without ever waiting: a pipe or a
/// device there is unreadable, and nothing larger than `limit` is read.
SmallFile readSmallFile(const QString& path, qint64 limit = smallFileLimit);

/// Writes every byte to the open file `fd`, again where a signal broke a write off; false when a
/// write fails.
bool writeAll(int fd, const QByteArray& bytes);

/// The stamp of whatever is at `path` now (links followed), or nothing when nothing is.
std::optional<FileStamp> stampOf(const QString& path);

} // namespace tk
