/*
 * Turns a file's status into a comparable value; the path overload stats the file and passes the
 * result to the other.
 */
#include "toolkit/pictures/file_identity.h"

#include "toolkit/platform/file_name.h"

#include <sys/stat.h>

namespace tk {

FileIdentity identityOf(const struct stat& status)
{
    return { static_cast<unsigned long long>(status.st_dev),
        static_cast<unsigned long long>(status.st_ino), static_cast<long long>(status.st_size),
        static_cast<long long>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec,
        static_cast<long long>(status.st_ctim.tv_sec), status.st_ctim.tv_nsec };
}

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status
    {
    };
    // A path starting with ':' names a Qt resource, which has no file status to read.
    if (path.startsWith(QLatin1Char(':')) || stat(fileNameBytes(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

} // namespace tk
