// metafile_hostile_bench [RUNS]: render time and work of generated pictures made to be costly to
// draw (stars and spirals of thousands of points, filled, as wide and dashed lines, as a clip; a
// WMF fill and WMF wide lines whose edges reach millions of pixels beyond the picture), at
// natural size and at thumbnail size (160 x 120): the median of RUNS runs per file, then the
// slowest of each.
#include "support/hostile_metafiles.h"
#include "timing.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QSize thumbnail(160, 120);
    double slowestNatural = 0, slowestThumb = 0;
    std::printf("%-26s %9s %10s %10s %10s %10s\n", "file", "bytes", "nat_ms", "nat_work",
        "thumb_ms", "thumb_work");
    for (const auto& file : support::hostileMetafiles()) {
        long long naturalWork = 0, thumbWork = 0;
        const double natural = bench::medianMs(runs, [&] {
            const auto r = tk::metafile::renderCounted(file.bytes);
            naturalWork = r ? r->work : -1;
        });
        const double thumb = bench::medianMs(runs, [&] {
            const auto r = tk::metafile::renderCounted(file.bytes, thumbnail);
            thumbWork = r ? r->work : -1;
        });
        slowestNatural = std::max(slowestNatural, natural);
        slowestThumb = std::max(slowestThumb, thumb);
        std::printf("%-26s %9lld %10.1f %10lld %10.1f %10lld\n", qPrintable(file.name),
            static_cast<long long>(file.bytes.size()), natural, naturalWork, thumb, thumbWork);
    }
    std::printf("\nslowest: natural size %.1f ms, 160x120 %.1f ms (budgets %lld and %lld units)\n",
        slowestNatural, slowestThumb,
        static_cast<long long>(
            tk::metafile::workBudget(QSize(support::hostileSide, support::hostileSide))),
        static_cast<long long>(tk::metafile::workBudget(thumbnail)));
    return 0;
}
