// What the pages of a fresh 24-megapixel picture buffer (96 MB) cost to fault in: with ordinary
// 4 KB pages and with huge pages asked for, touched by one, two or four threads side by side,
// just after the buffer before it was freed and after a few seconds idle (when a virtual
// machine's host may have taken freed memory back).

#include "bench/timing.h"

#include <chrono>
#include <cstdio>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace {
constexpr size_t bufferBytes = size_t(96) << 20;
constexpr size_t pageBytes = 4096;
constexpr int runs = 5;

// Maps a fresh buffer and writes a byte on each of its pages, `threads` shares side by side.
void faultIn(bool huge, int threads)
{
    void* memory
        = mmap(nullptr, bufferBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    if (huge)
        madvise(memory, bufferBytes, MADV_HUGEPAGE);
    auto* bytes = static_cast<volatile unsigned char*>(memory);
    const size_t share = bufferBytes / size_t(threads);
    std::vector<std::thread> others;
    const auto touch = [bytes, share](int k) {
        for (size_t at = share * size_t(k); at < share * size_t(k + 1); at += pageBytes)
            bytes[at] = 1;
    };
    for (int k = 1; k < threads; ++k)
        others.emplace_back(touch, k);
    touch(0);
    for (std::thread& thread : others)
        thread.join();
    munmap(memory, bufferBytes);
}
} // namespace

int main()
{
    std::printf(
        "Faulting in a fresh %zu MB buffer, median of %d runs (ms)\n", bufferBytes >> 20, runs);
    std::printf("  %-10s %-8s %14s %18s\n", "pages", "threads", "after a free", "after 3 s idle");
    for (const bool huge : { false, true }) {
        for (const int threads : { 1, 2, 4 }) {
            faultIn(huge, threads); // the memory just freed is at hand again
            const double warm = bench::medianMs(runs, [&] { faultIn(huge, threads); });
            const double idle = bench::medianMs(
                runs, [&] { faultIn(huge, threads); },
                [] { std::this_thread::sleep_for(std::chrono::seconds(3)); });
            std::printf(
                "  %-10s %-8d %14.1f %18.1f\n", huge ? "huge" : "4 KB", threads, warm, idle);
        }
    }
    return 0;
}
