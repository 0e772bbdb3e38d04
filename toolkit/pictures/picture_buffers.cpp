#include "toolkit/pictures/picture_buffers.h"

#include "toolkit/pictures/large_blocks.h"
#include "toolkit/pictures/task_group.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace tk {

namespace {
// Smaller images come from the ordinary allocator, which reuses their memory anyway.
constexpr size_t minPooledBytes = size_t(8) << 20;
// A spare buffer up to this much larger than half again the picture still serves it.
constexpr size_t spareSlack = size_t(2) << 20;
// A spare buffer that no picture took for this long goes back to the system.
constexpr auto spareLife = std::chrono::seconds(3);

struct Mapping
{
    unsigned char* base;
    size_t length;
};

void unmap(Mapping* mapping)
{
    if (!mapping)
        return;
    munmap(mapping->base, mapping->length);
    delete mapping;
}

// One spare buffer at most: the one the last released picture held, for the next picture of
// about its size (the one read ahead, or the next one shown). Another size drops it at once.
class BufferPool
{
public:
    BufferPool()
    {
        TaskGroup::whenEnding([this] { endReaping(); });
    }

    Mapping* take(size_t bytes, bool& fresh)
    {
        fresh = false;
        Mapping* dropped = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            // Equal sizes are the usual case (landscape and portrait photos of one camera);
            // a much larger buffer is not tied up for a small picture.
            if (m_spare && m_spare->length >= bytes
                && m_spare->length - bytes <= bytes / 2 + spareSlack)
                return std::exchange(m_spare, nullptr);
            dropped = std::exchange(m_spare, nullptr);
        }
        // Mapped before the spare goes, so that the new buffer never takes the spare's addresses
        // (none of its pages is resident yet).
        Mapping* const mapping = map(bytes);
        unmap(dropped);
        fresh = true;
        return mapping;
    }

    void give(Mapping* mapping)
    {
        Mapping* dropped = nullptr;
        bool startReaper = false;
        {
            const std::lock_guard lock(m_mutex);
            dropped = std::exchange(m_spare, mapping);
            ++m_given;
            startReaper = !std::exchange(m_reaping, true);
        }
        m_changed.notify_one();
        unmap(dropped);
        // Where no decoding thread is free, the spare waits for the next picture instead.
        if (startReaper && !m_reaper.tryRun([this] { reap(); })) {
            const std::lock_guard lock(m_mutex);
            m_reaping = false;
        }
    }

private:
    // Gives the spare back once it lay unused for its life, or at once when the program ends;
    // ends when there is none.
    void reap()
    {
        std::unique_lock lock(m_mutex);
        while (m_spare) {
            const unsigned long given = m_given;
            if (m_changed.wait_for(lock, spareLife,
                    [&] { return m_spare == nullptr || m_given != given || m_ending; })
                && !m_ending)
                continue;
            Mapping* const dropped = std::exchange(m_spare, nullptr);
            lock.unlock();
            unmap(dropped);
            lock.lock();
        }
        m_reaping = false;
    }

    void endReaping()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
    }

    // Ordinary pages: a virtual machine's host takes freed huge pages back after a second or
    // two, and faulting fresh ones in then costs about three times as much (fresh_pages_bench).
    static Mapping* map(size_t length)
    {
        void* memory
            = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        auto* mapping = new (std::nothrow) Mapping { static_cast<unsigned char*>(memory), length };
        if (!mapping)
            munmap(memory, length);
        return mapping;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Mapping* m_spare = nullptr;
    unsigned long m_given = 0;
    bool m_reaping = false;
    bool m_ending = false;
    // On the decoding threads; the pool lives as long as the program, so it never waits for it.
    TaskGroup m_reaper;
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

QImage recycledImage(QSize size, QImage::Format format, bool* fresh)
{
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(std::max(size.height(), 0));
    bool mapped = bytes >= largeBlockBytes; // the allocator maps blocks this large afresh
    if (fresh)
        *fresh = mapped;
    if (bytes < minPooledBytes)
        return QImage(size, format);
    Mapping* mapping = pool().take(bytes, mapped);
    if (fresh)
        *fresh = mapped;
    if (!mapping)
        return {};
    QImage image(
        mapping->base, size.width(), size.height(), bytesPerLine, format, releaseBuffer, mapping);
    if (image.isNull())
        releaseBuffer(mapping);
    return image;
}

} // namespace tk
