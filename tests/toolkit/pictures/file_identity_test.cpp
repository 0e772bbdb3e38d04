#include "toolkit/pictures/file_identity.h"
#include "toolkit/platform/file_name.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file is known by the bytes of its own name, also where they are not UTF-8, and not by a
// look-alike that a lossy reading of the name would give.
TEST(FileIdentity, AFileIsKnownByItsOwnBytes)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const QByteArray& name : { QByteArray("plain.bmp"), QByteArray("caf\xe9.bmp"),
             QByteArray("\xff.bmp"), QByteArray("ok\xc3\xa9.bmp") }) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray path = folder + '/' + name;
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, name.constData(), size_t(name.size())), name.size());
        close(fd);
        struct stat status
        {
        };
        ASSERT_EQ(stat(path.constData(), &status), 0);
        const std::optional<tk::FileIdentity> identity = tk::identityOf(tk::fileNameText(path));
        EXPECT_EQ(identity, tk::identityOf(status));
        unlink(path.constData());
        EXPECT_EQ(tk::identityOf(tk::fileNameText(path)), std::nullopt);
    }
}

} // namespace
