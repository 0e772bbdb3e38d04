#include "toolkit/pictures/picture_file.h"
#include "toolkit/pictures/task_group.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, qsizetype size)
{
    QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
        return {};
    return path;
}

// The bytes of a photo read on a decoding thread live in a mapping of their own, also after a
// larger photo read there was freed, so that they leave the process with the picture instead
// of staying resident in that thread's arena.
TEST(LargeBlocks, FileBytesReadOnADecodingThreadAreGivenBackWhenFreed)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator takes the place of the C library's";
#endif
    QTemporaryDir dir;
    const QString larger = writeFile(dir, QStringLiteral("larger.jpg"), 9 << 20);
    const QString smaller = writeFile(dir, QStringLiteral("smaller.jpg"), 6 << 20);
    ASSERT_FALSE(larger.isEmpty());
    ASSERT_FALSE(smaller.isEmpty());
    size_t before = 0, holding = 0, after = 0;
    bool read = false;
    tk::TaskGroup group;
    group.run([&] {
        const qint64 limit = qint64(1) << 30;
        read = tk::readPictureFile(larger, limit, nullptr).has_value();
        before = mallinfo2().hblkhd;
        {
            const std::optional<QByteArray> bytes = tk::readPictureFile(smaller, limit, nullptr);
            read = read && bytes && bytes->size() == 6 << 20;
            holding = mallinfo2().hblkhd;
        }
        after = mallinfo2().hblkhd;
    });
    group.wait();
    ASSERT_TRUE(read);
    EXPECT_GE(holding, before + (6 << 20));
    EXPECT_LE(after, before);
}

} // namespace
