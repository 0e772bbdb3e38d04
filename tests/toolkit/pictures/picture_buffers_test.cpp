#include "toolkit/pictures/picture_buffers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const QSize photo(3000, 2000);

// Whether the page at `bits` still belongs to the program.
bool mapped(const uchar* bits)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(bits) / page * page);
    return msync(start, page, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(PictureBuffers, TheLastReleasedBufferServesTheNextPictureOfItsSizeAndNoOtherIsKept)
{
    QImage first = tk::recycledImage(photo, QImage::Format_RGB32);
    QImage second = tk::recycledImage(photo, QImage::Format_RGB32);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    const uchar* firstBits = first.constBits();
    const uchar* secondBits = second.constBits();
    ASSERT_NE(firstBits, secondBits);

    first = QImage();
    EXPECT_TRUE(mapped(firstBits)); // the spare
    second = QImage();
    EXPECT_FALSE(mapped(firstBits)); // one spare at most: the older one went back
    EXPECT_TRUE(mapped(secondBits));

    QImage next = tk::recycledImage(photo, QImage::Format_ARGB32);
    EXPECT_EQ(next.constBits(), secondBits);

    // A picture of another size takes a buffer of its own; the spare goes back at once.
    QImage other = tk::recycledImage(photo, QImage::Format_RGB32);
    next = QImage();
    ASSERT_TRUE(mapped(secondBits));
    const QImage larger = tk::recycledImage(photo * 2, QImage::Format_RGB32);
    ASSERT_FALSE(larger.isNull());
    // The system may place the larger buffer where the spare was, and only once it is gone.
    const uchar* largerBits = larger.constBits();
    const bool placedThere
        = secondBits >= largerBits && secondBits < largerBits + larger.sizeInBytes();
    EXPECT_TRUE(!mapped(secondBits) || placedThere);
    EXPECT_NE(largerBits, secondBits);
    other = QImage();
}

// The decoder cuts its bands by what the rows cost, and rows written into fresh pages cost their
// faults too.
TEST(PictureBuffers, AnImageSaysWhetherItsPagesAreFresh)
{
    const struct
    {
        const char* what;
        QSize size;
    } cases[] { { "pooled", photo }, { "mapped by the allocator", QSize(700, 500) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool fresh = false;
        // Takes any spare that a picture of an earlier test left.
        const QImage held = tk::recycledImage(c.size, QImage::Format_RGB32);
        QImage first = tk::recycledImage(c.size, QImage::Format_RGB32, &fresh);
        ASSERT_FALSE(first.isNull());
        EXPECT_TRUE(fresh);
        first = QImage();
        const QImage again = tk::recycledImage(c.size, QImage::Format_RGB32, &fresh);
        EXPECT_EQ(fresh, c.size != photo); // only the pool hands the same pages on
    }
    bool fresh = true;
    const QImage small = tk::recycledImage(QSize(64, 48), QImage::Format_RGB32, &fresh);
    EXPECT_FALSE(fresh);
}

} // namespace
