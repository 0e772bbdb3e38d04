#include "toolkit/platform/small_file.h"

#include "toolkit/platform/file_name.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {
FileStamp stampFrom(const struct stat& info)
{
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns become 2000000005.
    constexpr std::int64_t billion = 1'000'000'000;
    return { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::int64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * billion + info.st_mtim.tv_nsec,
        static_cast<std::int64_t>(info.st_ctim.tv_sec) * billion + info.st_ctim.tv_nsec };
}

// Nothing is there, not even a link: a link to nothing names a file that cannot be reached,
// which is not the same as no file.
bool missing(const QByteArray& path, int error)
{
    struct stat info
    {
    };
    return (error == ENOENT || error == ENOTDIR)
        && !(lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode));
}
} // namespace

SmallFile readSmallFile(const QString& path, qint64 limit)
{
    // Non-blocking, so that opening a pipe without a writer returns at once.
    const QByteArray bytesOfPath = fileNameBytes(path);
    const int fd = open(bytesOfPath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return { missing(bytesOfPath, error) ? SmallFile::State::Absent
                                             : SmallFile::State::Unreadable,
            {} };
    }
    SmallFile file { SmallFile::State::Unreadable, {} };
    struct stat info
    {
    };
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Read one byte past the limit, so that a file grown since fstat still counts as large.
        QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, limit) + 1), Qt::Uninitialized);
        qsizetype done = 0;
        ssize_t got = 1;
        while (done < bytes.size() && got > 0) {
            got = read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (got < 0 && errno == EINTR)
                got = 1;
            else if (got > 0)
                done += got;
        }
        if (got >= 0) {
            bytes.truncate(done);
            file = done > limit ? SmallFile { SmallFile::State::TooLarge, {} }
                                : SmallFile { SmallFile::State::Read, bytes };
        }
    }
    close(fd);
    return file;
}

// Uses stat without opening, so folders and files without read permission get a stamp too.
std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat info
    {
    };
    if (stat(fileNameBytes(path).constData(), &info) != 0)
        return std::nullopt;
    return stampFrom(info);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got
            = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace tk
