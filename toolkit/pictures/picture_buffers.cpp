#include "toolkit/pictures/picture_buffers.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace tk {

namespace {
// Smaller images come from the ordinary allocator, which reuses their memory anyway.
constexpr size_t minPooledBytes = size_t(8) << 20;
// Two buffers: one for the picture on show, one for the next being decoded.
constexpr size_t maxKeptBuffers = 2;
constexpr size_t hugePage = size_t(2) << 20;

struct Mapping
{
    unsigned char* base;
    size_t length;
};

class BufferPool
{
public:
    Mapping* take(size_t bytes)
    {
        {
            const std::lock_guard lock(m_mutex);
            // Equal sizes are the usual case (landscape and portrait photos of one camera);
            // a much larger buffer is not tied up for a small picture.
            const auto found = std::find_if(m_free.begin(), m_free.end(), [&](const Mapping* m) {
                return m->length >= bytes && m->length - bytes <= bytes / 2 + hugePage;
            });
            if (found != m_free.end()) {
                Mapping* mapping = *found;
                m_free.erase(found);
                return mapping;
            }
        }
        return map(bytes);
    }

    void give(Mapping* mapping)
    {
        // The kernel may take the pages back under memory pressure; until then they are reused
        // without faults.
        madvise(mapping->base, mapping->length, MADV_FREE);
        Mapping* dropped = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            if (m_free.size() >= maxKeptBuffers) {
                dropped = m_free.front();
                m_free.erase(m_free.begin());
            }
            m_free.push_back(mapping);
        }
        if (dropped) {
            munmap(dropped->base, dropped->length);
            delete dropped;
        }
    }

private:
    static Mapping* map(size_t bytes)
    {
        const size_t length = (bytes + hugePage - 1) / hugePage * hugePage;
        void* memory
            = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        madvise(memory, length, MADV_HUGEPAGE);
        auto* mapping = new (std::nothrow) Mapping { static_cast<unsigned char*>(memory), length };
        if (!mapping)
            munmap(memory, length);
        return mapping;
    }

    std::mutex m_mutex;
    std::vector<Mapping*> m_free;
};

// Never destroyed: pictures may still be released while the program ends.
BufferPool& pool()
{
    static BufferPool* const instance = new BufferPool;
    return *instance;
}

void releaseBuffer(void* mapping)
{
    pool().give(static_cast<Mapping*>(mapping));
}
} // namespace

QImage recycledImage(QSize size, QImage::Format format)
{
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(std::max(size.height(), 0));
    if (bytes < minPooledBytes)
        return QImage(size, format);
    Mapping* mapping = pool().take(bytes);
    if (!mapping)
        return {};
    QImage image(
        mapping->base, size.width(), size.height(), bytesPerLine, format, releaseBuffer, mapping);
    if (image.isNull())
        releaseBuffer(mapping);
    return image;
}

} // namespace tk
