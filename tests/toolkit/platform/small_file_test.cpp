/*
 * Checks how small files are read and how a file's stamp tells that it has changed. The first test
 * makes one file system object after another in a temporary folder and compares the state and byte
 * count readSmallFile reports. The second follows a path through creation, linking and replacement
 * by a file of equal size. Both work on real files, links and pipes.
 */
#include "toolkit/platform/small_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = tk::SmallFile::State;

// Fills the file with the given number of bytes; 0 leaves an empty file, which is still a readable
// one.
void writeBytes(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Only regular files are read, up to the limit, and nothing waits: a pipe without a writer,
// a folder or a device is unreadable at once; a sparse file of 100 MB is refused without
// being read.
TEST(SmallFile, ReadsRegularFilesUpToTheLimitOnly)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
    struct Case
    {
        const char* what;
        // Creates the object and returns its path. It runs when the loop reaches the case, so the
        // cases share one folder and build on it in order.
        std::function<QString()> make;
        State state;
        // Any state but Read comes with no bytes at all, not with the part that would fit.
        qint64 bytes;
    };
    const Case cases[] = {
        { "an empty file",
            [&] {
                writeBytes(at("empty"), 0);
                return at("empty");
            },
            State::Read, 0 },
        { "a file at the limit",
            [&] {
                writeBytes(at("full"), tk::smallFileLimit);
                return at("full");
            },
            State::Read, tk::smallFileLimit },
        { "one byte over",
            [&] {
                writeBytes(at("over"), tk::smallFileLimit + 1);
                return at("over");
            },
            State::TooLarge, 0 },
        { "a sparse file of 100 MB",
            [&] {
                QFile file(at("sparse"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                EXPECT_TRUE(file.resize(100 << 20));
                return at("sparse");
            },
            State::TooLarge, 0 },
        { "a link to a file",
            [&] {
                // This file stays in the folder, and a later case uses it as if it were a folder,
                // so this case has to come before that one.
                writeBytes(at("target"), 5);
                QFile::link(at("target"), at("link"));
                return at("link");
            },
            State::Read, 5 },
        { "nothing", [&] { return at("missing"); }, State::Absent, 0 },
        { "a link to nothing",
            [&] {
                // The link itself exists, so the answer is Unreadable, whereas a name with nothing
                // behind it is Absent.
                QFile::link(at("gone"), at("dangling"));
                return at("dangling");
            },
            State::Unreadable, 0 },
        { "a path through a file", [&] { return at("target") + QStringLiteral("/x"); },
            State::Absent, 0 },
        { "a pipe",
            [&] {
                mkfifo(QFile::encodeName(at("fifo")).constData(), 0600);
                return at("fifo");
            },
            State::Unreadable, 0 },
        { "a folder",
            [&] {
                QDir().mkpath(at("folder"));
                return at("folder");
            },
            State::Unreadable, 0 },
        { "a device", [] { return QStringLiteral("/dev/null"); }, State::Unreadable, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tk::SmallFile file = tk::readSmallFile(c.make());
        EXPECT_EQ(file.state, c.state);
        EXPECT_EQ(file.bytes.size(), c.bytes);
    }
}

TEST(SmallFile, AStampChangesWithTheFileAndFollowsLinks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    // A path with no file has no stamp, which is distinct from the stamp of an empty file.
    EXPECT_FALSE(tk::stampOf(path));
    writeBytes(path, 3);
    const std::optional<tk::FileStamp> first = tk::stampOf(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 3);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(tk::stampOf(link), first);
    // The replacement is made while the old file still exists, so the two are distinct files on
    // disk. Both hold 3 bytes, so a stamp resting on the size alone would miss the change.
    writeBytes(path + QStringLiteral(".new"), 3);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path)); // same size, new file
    EXPECT_NE(tk::stampOf(link), first);
}

} // namespace
