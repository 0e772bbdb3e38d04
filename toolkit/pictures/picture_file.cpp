/*
 * Turns a path into either the whole contents of a file or a reader that fetches ranges of it on
 * demand. Paths starting with ':' go through QFile; others are opened as descriptors, checked on
 * the open descriptor and read with pread. Both routes report failure as an empty optional, and a
 * descriptor closes itself when its last owner goes.
 */
#include "toolkit/pictures/picture_file.h"

#include "toolkit/pictures/large_blocks.h"
#include "toolkit/platform/file_name.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {
// Owns one descriptor; copying is deleted because two owners would close the same number twice.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::optional<QByteArray> readResource(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    return file.readAll();
}

// Reads up to `size` bytes; a file that shrank meanwhile gives what is left.
bool readAll(int fd, QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The explicit offset leaves the descriptor's own position alone, and a short read simply
        // continues from `done`.
        const ssize_t got = pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return true;
}

// Opens a regular file and gives its size (and identity, when asked); a folder, a pipe or a
// device gives nothing. Non-blocking, so that opening a pipe without a writer returns at once.
std::shared_ptr<FileDescriptor> openRegular(
    const QString& path, qint64& size, std::optional<FileIdentity>* identity = nullptr)
{
    auto fd = std::make_shared<FileDescriptor>(
        open(fileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info
    {
    };
    // Type, size and identity come from the open descriptor, not the path, so they describe the
    // file that is read even if the path is replaced meanwhile.
    if (fd->get() < 0 || fstat(fd->get(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    size = info.st_size;
    if (identity)
        *identity = identityOf(info);
    return fd;
}
} // namespace

// `identity` stays untouched for a resource or a file that fails to open, but is already set when
// the limit or a read fails afterwards.
std::optional<QByteArray> readPictureFile(
    const QString& path, qint64 limit, std::optional<FileIdentity>* identity)
{
    returnLargeBlocksToSystem();
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, limit);
    qint64 size = 0;
    const std::shared_ptr<FileDescriptor> fd = openRegular(path, size, identity);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (!fd || size > limit)
        return std::nullopt;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!readAll(fd->get(), bytes))
        return std::nullopt;
    return bytes;
}

std::optional<PictureHeader> openPictureHeader(const QString& path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        const std::optional<QByteArray> bytes = readResource(path, qint64(1) << 30);
        if (!bytes)
            return std::nullopt;
        return PictureHeader { bytes->size(), headerReader(*bytes) };
    }
    qint64 size = 0;
    std::shared_ptr<FileDescriptor> fd = openRegular(path, size);
    if (!fd)
        return std::nullopt;
    // The captured pointer keeps the file open as long as any copy of the reader exists.
    return PictureHeader { size, [fd](qint64 offset, qsizetype count) {
                              QByteArray bytes(std::max<qsizetype>(count, 0), Qt::Uninitialized);
                              const ssize_t got = offset < 0
                                  ? -1
                                  : pread(fd->get(), bytes.data(), size_t(bytes.size()), offset);
                              // A failed read gives no bytes and one across the end gives fewer:
                              // 30 bytes asked at offset 90 of a 100-byte file give 10.
                              bytes.truncate(got < 0 ? 0 : qsizetype(got));
                              return bytes;
                          } };
}

} // namespace tk
