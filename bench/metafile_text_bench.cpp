// metafile_text_bench [RUNS]: the cost of generated metafiles whose text is hard on the font
// engine or costly to draw. First a thumbnail page of twelve copies of a 48 KB text record read
// as the viewer reads a page (on the decoding threads, at 121 x 105): its time and its peak
// memory above the process before it. Then each picture drawn at the sizes the viewer draws it
// at (a thumbnail's, fitted into 1000 x 700, its own): the median time of RUNS runs and the
// work it was charged against the budget of that size, and last the slowest of each size.
#include "support/hostile_text_metafiles.h"
#include "support/peak_reading.h"
#include "support/viewer_sizes.h"
#include "timing.h"
#include "toolkit/pictures/ahead/picture_batch.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

/// The resident memory of this process now, in KiB.
long long residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

/// Reads a thumbnail page of twelve copies of `bytes` and prints its time and peak memory.
bool readPage(const QByteArray& bytes)
{
    const QTemporaryDir dir;
    std::vector<QString> page;
    for (int i = 0; i < 12; ++i) {
        page.push_back(dir.filePath(QStringLiteral("text-%1.emf").arg(i)));
        QFile file(page.back());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    const long long before = residentKib();
    QElapsedTimer timer;
    timer.start();
    const auto pictures = tk::loadPictures(page, support::thumbnailSize);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const auto read = std::count_if(
        pictures.begin(), pictures.end(), [](const auto& picture) { return picture.has_value(); });
    std::printf("page of twelve %lld-byte text records at 121x105: %.1f ms, peak %.1f MiB above "
                "the %.1f MiB before, %d of 12 read\n\n",
        static_cast<long long>(bytes.size()), ms,
        double(testing_support::peakKib() - before) / 1024, double(before) / 1024, int(read));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (!readPage(support::wideTextRecordEmf()))
        return 1;

    auto files = support::hostileTextMetafiles();
    files.push_back(
        { QStringLiteral("emf 40 text records, 2 MB"), support::wideTextRecordEmf(400, 40) });
    std::printf("%-28s %8s %10s %8s %9s %9s\n", "file", "bytes", "size", "ms", "work", "budget");
    const char* sizeNames[] = { "thumbnail", "fitted", "natural" };
    double slowest[3] = { 0, 0, 0 };
    for (const auto& file : files) {
        const std::vector<QSize> sizes = support::viewerSizes(file.bytes);
        for (size_t i = 0; i < sizes.size(); ++i) {
            long long work = 0;
            const double ms = bench::medianMs(runs, [&] {
                const auto drawn = tk::metafile::renderCounted(file.bytes, sizes[i]);
                work = drawn ? drawn->work : -1;
            });
            slowest[i] = std::max(slowest[i], ms);
            std::printf("%-28s %8lld %4dx%-5d %8.1f %9lld %9lld\n", qPrintable(file.name),
                static_cast<long long>(file.bytes.size()), sizes[i].width(), sizes[i].height(), ms,
                work, static_cast<long long>(tk::metafile::workBudget(sizes[i])));
        }
    }
    std::printf("\nslowest:");
    for (int i = 0; i < 3; ++i)
        std::printf(" %s %.1f ms%s", sizeNames[i], slowest[i], i < 2 ? "," : "\n");
    return 0;
}
