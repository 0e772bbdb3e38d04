// The program's decode of a large photo (tk::jpeg::decode, in bands on the cores this process
// may use: pin it with taskset) against libjpeg decoding the whole file on one thread into a
// buffer already in memory: a 24-megapixel photo without restart markers and with a marker
// every MCU row, a 100-megapixel one, at full size into a reused buffer and into a fresh one
// after a few seconds idle, and fitted (1/4 scale).

#include "bench/photo.h"
#include "bench/timing.h"
#include "support/jpeg_whole_decode.h"
#include "support/jpeg_writer.h"
#include "toolkit/pictures/jpeg_decoder.h"
#include "toolkit/pictures/jpeg_entropy_pass.h"
#include "toolkit/pictures/jpeg_layout.h"

#include <QImage>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {
constexpr int runs = 9;
constexpr int coldRuns = 5;

QByteArray photoJpeg(int width, int height, int restartRows)
{
    const QImage image = bench::photoLike(width, height, 5).convertToFormat(QImage::Format_RGB888);
    return testing_support::writeJpeg(
        width, height, JCS_RGB, 3,
        [restartRows](jpeg_compress_struct& info) {
            jpeg_set_quality(&info, 92, TRUE);
            info.restart_in_rows = restartRows;
        },
        [&image](int y) { return image.constScanLine(y); });
}

// libjpeg on one thread, as djpeg decodes, into rows already in memory.
void oneThread(const QByteArray& bytes, QImage& image, int eighths = 8)
{
    testing_support::decodeWholeJpeg(bytes, eighths, image);
}

// The processor time of this thread in `work`, the median of `runs`, in milliseconds: apart
// from the other loads on the machine.
double cpuMs(int times, const std::function<void()>& work)
{
    std::vector<double> all;
    for (int i = 0; i < times; ++i) {
        timespec start {}, end {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        all.push_back(
            double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6);
    }
    std::sort(all.begin(), all.end());
    return all[all.size() / 2];
}

// What the reading of the codes ahead costs on one thread, against libjpeg's whole decode and
// its decode at 1/8 (entropy data and DC terms).
void reportPass(const QByteArray& bytes)
{
    const std::optional<tk::jpeg::Layout> layout = tk::jpeg::baselineLayout(bytes);
    QImage scratch;
    const double whole = cpuMs(runs, [&] { oneThread(bytes, scratch); });
    const double eighth = cpuMs(runs, [&] { oneThread(bytes, scratch, 1); });
    const double pass
        = cpuMs(runs, [&] { tk::jpeg::rowStarts(bytes, *layout, 1, layout->mcuRows); });
    std::printf("  processor time on one thread: libjpeg whole %.1f ms, at 1/8 %.1f ms, reading "
                "the codes ahead %.1f ms (%.2f x the 1/8 decode)\n",
        whole, eighth, pass, pass / eighth);
}

double programMs(const QByteArray& bytes, QSize target, int times, bool cold)
{
    return bench::medianMs(
        times,
        [&] {
            QImage image;
            tk::jpeg::decode(bytes, target, image);
        },
        [cold] {
            if (cold) // the spare buffer goes back to the system, and its pages to the host
                std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        });
}

void report(const char* what, const QByteArray& bytes, bool withCold)
{
    QImage scratch;
    oneThread(bytes, scratch);
    const double floor = bench::medianMs(runs, [&] { oneThread(bytes, scratch); });
    const double warm = programMs(bytes, {}, runs, false);
    std::printf("%s (%.1f MB)\n", what, double(bytes.size()) / 1e6);
    std::printf("  libjpeg, one thread, whole file:      %7.1f ms\n", floor);
    std::printf("  program, buffer reused:               %7.1f ms  (%.2f x)\n", warm, warm / floor);
    if (withCold) {
        const double cold = programMs(bytes, {}, coldRuns, true);
        std::printf("  program, fresh buffer after 4 s idle: %7.1f ms  (%.2f x; %.2f x reused)\n",
            cold, cold / floor, cold / warm);
        QImage quarter;
        const double quarterFloor = bench::medianMs(runs, [&] { oneThread(bytes, quarter, 2); });
        const double fitted = programMs(bytes, QSize(1500, 1000), runs, false);
        std::printf("  libjpeg at 1/4, one thread:           %7.1f ms\n", quarterFloor);
        std::printf("  program fitted to 1500x1000:          %7.1f ms  (%.2f x)\n", fitted,
            fitted / quarterFloor);
    }
}
} // namespace

int main()
{
    std::printf("Decodes of photo-like JPEGs at quality 92, 4:2:0, median of %d runs (%d for "
                "fresh buffers), %d cores\n",
        runs, coldRuns, QThread::idealThreadCount());
    const QByteArray plain = photoJpeg(6000, 4000, 0);
    report("6000x4000 without restart markers", plain, true);
    reportPass(plain);
    report("6000x4000 with a restart marker every MCU row", photoJpeg(6000, 4000, 1), true);
    report("12000x8400 without restart markers", photoJpeg(12000, 8400, 0), false);
    report("12000x8400 with a restart marker every MCU row", photoJpeg(12000, 8400, 1), false);
    return 0;
}
