// metafile_bench [CORPUS_DIR] [RUNS]: render time of every WMF and EMF of the corpus, at natural
// size and at thumbnail size (121 x 105): median and 90th percentile per file, then over the
// corpus.
#include "toolkit/pictures/metafile/metafile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Picks the value at the rounded rank p * (n - 1) of the sorted samples, without interpolating: of
// 7 samples, p = 0.9 gives 5.4, so index 5, the sixth smallest. The vector is taken by value so
// that sorting leaves the caller's order alone.
double percentile(std::vector<double> v, double p)
{
    // With no samples, size() - 1 would wrap round to a huge index.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto index = std::size_t(std::lround(p * double(v.size() - 1)));
    return v[std::min(index, v.size() - 1)];
}

// An empty size asks for the natural size. A failed render is timed too and ends the loop, so the
// result can hold fewer than `runs` values, but at least one when `runs` is 1 or more.
std::vector<double> timeRenders(const QByteArray& bytes, QSize size, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const auto image = tk::metafile::render(bytes, size);
        // The time is taken before the image is destroyed, so freeing it is not counted.
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!image)
            break;
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before the application object is built; one set by the user is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString corpus = args.size() > 1
        ? args[1]
        : QStringLiteral(LUMIVUE_SOURCE_DIR "/../shared/testdata/metafiles");
    // toInt() gives 0 for text that is not a number, which becomes one run, as does a negative
    // count.
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 7;
    const QSize thumbnail(121, 105);
    std::vector<double> naturalMedians, thumbMedians;
    std::printf(
        "%-70s %10s %10s %10s %10s\n", "file", "nat_med", "nat_p90", "thumb_med", "thumb_p90");
    for (const QString& format : { QStringLiteral("wmf"), QStringLiteral("emf") }) {
        const QDir dir(corpus + QLatin1Char('/') + format);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // Read once, before any timing, so the figures hold no file access.
            const QByteArray bytes = f.readAll();
            const std::vector<double> natural = timeRenders(bytes, {}, runs);
            const std::vector<double> thumb = timeRenders(bytes, thumbnail, runs);
            // One median per file goes into the corpus figures, so each file weighs the same.
            naturalMedians.push_back(percentile(natural, 0.5));
            thumbMedians.push_back(percentile(thumb, 0.5));
            std::printf("%-70s %10.2f %10.2f %10.2f %10.2f\n",
                qPrintable(format + QLatin1Char('/') + name), percentile(natural, 0.5),
                percentile(natural, 0.9), percentile(thumb, 0.5), percentile(thumb, 0.9));
        }
    }
    if (naturalMedians.empty()) {
        std::fprintf(stderr, "metafile_bench: no corpus at %s\n", qPrintable(corpus));
        return 1;
    }
    std::printf("\ncorpus (%zu files), ms over the per-file medians:\n", naturalMedians.size());
    std::printf("  natural size : median %.2f  p90 %.2f  max %.2f\n",
        percentile(naturalMedians, 0.5), percentile(naturalMedians, 0.9),
        percentile(naturalMedians, 1.0));
    std::printf("  121x105      : median %.2f  p90 %.2f  max %.2f\n", percentile(thumbMedians, 0.5),
        percentile(thumbMedians, 0.9), percentile(thumbMedians, 1.0));
    return 0;
}
