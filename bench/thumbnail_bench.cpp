// A thumbnail page fill over twelve 24-megapixel JPEGs, against reading each at full size and
// scaling it down one after the other, and against the floor of twelve 1/8-scale decodes shared
// among the cores; plus the fill's peak memory above the idle viewer.

#include "bench/resident.h"
#include "toolkit/pictures/ahead/picture_ahead.h"
#include "toolkit/pictures/picture.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {
constexpr int width = 6000;
constexpr int height = 4000;
constexpr int pictures = 12;
constexpr int copies = 4;
constexpr int runs = 7;

// Smooth light and colour fields with fine grain, as in a photograph; each seed its own scene.
QImage photoLike(quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    const double phase = seed * 0.7;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double light
                = 0.5 + 0.3 * std::sin(6 * u + 2 * v + phase) * std::cos(5 * v - u - phase);
            const int grain = int(random.bounded(33U)) - 16;
            const auto channel = [&](double c) { return std::clamp(int(c * 255) + grain, 0, 255); };
            line[x] = qRgb(channel(light * (0.8 + 0.2 * u)), channel(light * 0.9),
                channel(light * (1 - 0.3 * v)));
        }
    }
    return image;
}

// Writes the pictures a few at a time, so that generating them does not take long.
std::vector<QString> writePhotos(const QString& folder)
{
    std::vector<QString> paths;
    paths.reserve(pictures);
    for (int i = 0; i < pictures; ++i)
        paths.push_back(QDir(folder).filePath(
            QStringLiteral("photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'))));
    const int batch = std::max(1, std::min(4, QThread::idealThreadCount()));
    for (int first = 0; first < pictures; first += batch) {
        std::vector<std::jthread> writers;
        for (int i = first; i < std::min(pictures, first + batch); ++i)
            writers.emplace_back(
                [&paths, i] { photoLike(quint32(i + 1)).save(paths[size_t(i)], "jpg", 92); });
    }
    return paths;
}

double elapsedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The high-water mark of resident memory during work, above the resident memory before it.
double peakAboveMb(const std::function<void()>& work)
{
    if (!bench::resetPeak())
        return -1;
    const long before = bench::statusKb("VmRSS:");
    work();
    return double(bench::statusKb("VmHWM:") - before) / 1024;
}

int coresAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<QString> paths = writePhotos(dir.path());
    qint64 bytes = 0;
    for (const QString& path : paths)
        bytes += QFileInfo(path).size();
    // Copies make the folder four pages long, so that a page is not among those held from the
    // pages before: each copy is a file of its own, decoded afresh.
    for (int copy = 1; copy < copies; ++copy) {
        for (size_t i = 0; i < paths.size(); ++i)
            QFile::copy(paths[i],
                QDir(dir.path()).filePath(QStringLiteral("photo%1-%2.jpg").arg(i + 1).arg(copy)));
    }

    QDir::setCurrent(dir.path());
    viewer::SlideView view;
    view.Hide();
    view.File1.setSelected(0);
    malloc_trim(0); // what writing the pictures left behind does not count as the idle viewer
    const double peak = peakAboveMb([&] {
        view.cmdThumbs.press(); // the first page, which also starts the reading threads
        for (int i = 0; i < runs; ++i)
            view.FillImages();
    });
    // The three ways take turns, so that each meets the same load from other processes. The
    // results are kept in a checksum, so that no decode can be left out.
    const QSize slot(view.Image1.innerWidth(), view.Image1.innerHeight());
    quint64 sink = 0;
    // Qt's reader is the plain way to read each file whole; the program's own full-size reader
    // splits one picture among the cores and is shown beside it.
    const auto qtFullAndScaled = [&] {
        for (const QString& path : paths) {
            QImageReader reader(path);
            sink += reader.read()
                        .scaled(slot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .pixel(0, 0);
        }
    };
    const auto fullAndScaled = [&] {
        for (const QString& path : paths) {
            if (const auto picture = tk::LoadPicture(path))
                sink += picture->image()
                            .scaled(slot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .pixel(0, 0);
        }
    };
    const auto atEighth = [&] {
        for (const QString& path : paths) {
            if (const auto picture = tk::LoadPicture(path, QSize(width / 8, height / 8)))
                sink += picture->image().pixel(0, 0);
        }
    };
    std::vector<double> fills, qtFulls, fulls, eighthTimes;
    for (int i = 0; i < runs; ++i) {
        fills.push_back(elapsedMs([&] { view.FillImages(); }));
        qtFulls.push_back(elapsedMs(qtFullAndScaled));
        fulls.push_back(elapsedMs(fullAndScaled));
        eighthTimes.push_back(elapsedMs(atEighth));
    }
    // Next after the program was idle long enough to read the next page ahead, and Next as
    // soon as the event loop turned once after the page before.
    std::vector<double> aheads, rapids;
    for (int i = 0; i < runs; ++i) {
        tk::finishWorkAhead();
        aheads.push_back(elapsedMs([&] { view.cmdNext.press(); }));
    }
    tk::finishWorkAhead();
    for (int i = 0; i < runs; ++i) {
        QCoreApplication::sendPostedEvents();
        rapids.push_back(elapsedMs([&] { view.cmdNext.press(); }));
    }
    tk::finishWorkAhead();
    // Prev the same two ways: the page before is read ahead too, or is the page just left.
    std::vector<double> backAheads, backRapids;
    for (int i = 0; i < runs; ++i) {
        tk::finishWorkAhead();
        backAheads.push_back(elapsedMs([&] { view.cmdPrevious.press(); }));
    }
    tk::finishWorkAhead();
    for (int i = 0; i < runs; ++i) {
        QCoreApplication::sendPostedEvents();
        backRapids.push_back(elapsedMs([&] { view.cmdPrevious.press(); }));
    }
    tk::finishWorkAhead();
    const double nextAhead = median(aheads);
    const double nextRapid = median(rapids);
    const double prevAhead = median(backAheads);
    const double prevRapid = median(backRapids);
    const double fill = median(fills);
    const double qtFull = median(qtFulls);
    const double full = median(fulls);
    const double eighths = median(eighthTimes);
    const int cores = coresAllowed();
    const double floor = eighths / cores;

    std::printf("Thumbnail page of %d JPEGs of %dx%d (%.1f MB each on average, quality 92, "
                "photo-like gradients and grain) in a folder of %d, files in the page cache, "
                "offscreen platform, median of %d runs, %d cores allowed, %d worker threads\n",
        pictures, width, height, double(bytes) / pictures / 1e6, pictures * copies, runs, cores,
        QThread::idealThreadCount());
    std::printf("  page fill (FillImages, %dx%d slots):                   %8.1f ms\n", slot.width(),
        slot.height(), fill);
    std::printf("  Qt's reader + smooth scale of each, one after another: %8.1f ms\n", qtFull);
    std::printf("  our full-size reader + smooth scale, one after another:%8.1f ms\n", full);
    std::printf("  12 decodes at 1/8 scale, one after another:            %8.1f ms\n", eighths);
    std::printf(
        "  floor: those divided among %d cores:                   %8.1f ms\n", cores, floor);
    std::printf(
        "  fill / full decodes with Qt's reader: %.3f (goal <= 0.22 on 2 cores, <= 0.15 on 4)\n",
        fill / qtFull);
    std::printf("  fill / full decodes with our reader:  %.3f\n", fill / full);
    std::printf("  Next with the page read ahead:                         %8.1f ms\n", nextAhead);
    std::printf("  Next once the event loop turned after the page before: %8.1f ms\n", nextRapid);
    std::printf("  Next read ahead / fill: %.3f (goal <= 0.15)\n", nextAhead / fill);
    std::printf("  Next at once / fill:    %.3f (goal <= 1)\n", nextRapid / fill);
    std::printf("  Prev with the page before read ahead:                  %8.1f ms\n", prevAhead);
    std::printf("  Prev once the event loop turned after the page before: %8.1f ms\n", prevRapid);
    std::printf("  Prev read ahead / fill: %.3f (goal <= 0.15)\n", prevAhead / fill);
    std::printf("  Prev at once / fill:    %.3f (goal <= 1)\n", prevRapid / fill);
    std::printf("  fill / floor:        %.3f (goal <= 1.15)\n", fill / floor);
    std::printf("  peak memory of a fill above the idle viewer (VmHWM after clear_refs, "
                "over entering thumbnail mode and %d more fills): %.1f MB (goal <= 64)\n",
        runs, peak);
    std::printf("  (checksum %llx)\n", static_cast<unsigned long long>(sink));
    return 0;
}
