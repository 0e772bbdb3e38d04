// Today's formats on one core: the program's display of a 12-MP PNG, WebP, TIFF, HEIC and AVIF
// at its own size beside the library's own command-line decoder on the same file, pinned to the
// same core, in the same run (pngtopnm, dwebp, tiff2rgba, heif-convert); and a thumbnail page
// of twelve 12-MP HEIC and AVIF photos on every core beside twelve of libheif's fastest reduced
// decodes (the file's own thumbnail where it has one, the whole picture where it has none: libheif
// and its codecs decode no smaller size), both divided over the cores and run at once, one thread
// each, on the same cores. The tools come
// from Debian's netpbm, webp, libtiff-tools, libheif-examples and imagemagick.

#include "bench/photo.h"
#include "bench/timing.h"
#include "toolkit/pictures/ahead/picture_batch.h"
#include "toolkit/pictures/picture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <libheif/heif.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {
constexpr int runs = 5;

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

cpu_set_t affinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof(set), &set);
    return set;
}

void pinTo(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof(one), &one);
}

// libheif's fastest reduced decode of the file: its thumbnail, or the picture where it has none.
void heifReduced(const QString& path)
{
    heif_context* context = heif_context_alloc();
    heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(context, &handle);
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_thumbnail_IDs(handle, &id, 1) == 1) {
        heif_image_handle* thumbnail = nullptr;
        heif_image_handle_get_thumbnail(handle, id, &thumbnail);
        heif_image_handle_release(handle);
        handle = thumbnail;
    }
    heif_image* image = nullptr;
    heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
}

struct Format
{
    const char* name;
    QString file;
    QString tool;
    QStringList arguments;
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const auto at
        = [&](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    const QImage photo = bench::photoLike(4000, 3000, 12);
    if (!photo.save(at("photo.png")) || !photo.save(at("photo.webp"), "WEBP", 85)
        || !photo.save(at("photo.tif"), "TIFF")
        || !run(QStringLiteral("heif-enc"),
            { QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-t"),
                QStringLiteral("320"), at("photo.png"), QStringLiteral("-o"), at("photo.heic") })
        || !run(QStringLiteral("convert"),
            { at("photo.png"), QStringLiteral("-quality"), QStringLiteral("70"),
                at("photo.avif") })) {
        std::fprintf(stderr, "could not write the photos (heif-enc, ImageMagick's convert)\n");
        return 1;
    }
    const Format formats[] = {
        { "PNG", at("photo.png"), QStringLiteral("pngtopnm"), { at("photo.png") } },
        { "WebP", at("photo.webp"), QStringLiteral("dwebp"),
            { at("photo.webp"), QStringLiteral("-pam"), QStringLiteral("-o"), at("out.pam") } },
        { "TIFF", at("photo.tif"), QStringLiteral("tiff2rgba"),
            { at("photo.tif"), at("out.tif") } },
        { "HEIC", at("photo.heic"), QStringLiteral("heif-convert"),
            { at("photo.heic"), at("out.y4m") } },
        { "AVIF", at("photo.avif"), QStringLiteral("heif-convert"),
            { at("photo.avif"), at("out.y4m") } },
    };
    const cpu_set_t all = affinity();
    const int cpu = sched_getcpu();
    pinTo(cpu);
    std::printf("12-MP (4000x3000) display at its own size on one core (cpu %d), median of %d; "
                "the tools write their fastest output format:\n",
        cpu, runs);
    for (const Format& f : formats) {
        const double own = bench::medianMs(runs, [&] { tk::LoadPicture(f.file); });
        QStringList pinned { QStringLiteral("-c"), QString::number(cpu), f.tool };
        pinned += f.arguments;
        const double tool = bench::medianMs(runs, [&] { run(QStringLiteral("taskset"), pinned); });
        std::printf("  %-5s program %7.1f ms, %-12s %7.1f ms: %.2f x\n", f.name, own,
            qPrintable(f.tool), tool, own / tool);
    }
    sched_setaffinity(0, sizeof(all), &all);
    const int cores = QThread::idealThreadCount();
    const QSize slot(121, 105);
    for (const char* kind : { "photo.heic", "photo.avif" }) {
        // Twelve files of their own: a page reads each distinct file once.
        std::vector<QString> page;
        for (int i = 0; i < 12; ++i) {
            page.push_back(at(kind) + QString::number(i));
            QFile::copy(at(kind), page.back());
        }
        std::vector<std::optional<tk::Picture>> shown;
        const double own = bench::medianMs(runs, [&] { shown = tk::loadPictures(page, slot); });
        const auto thumbnails = std::count_if(
            shown.begin(), shown.end(), [](const auto& p) { return p.has_value(); });
        const double together = bench::medianMs(runs, [&] {
            std::vector<std::thread> decodes;
            decodes.reserve(page.size());
            for (const QString& path : page)
                decodes.emplace_back([&path] { heifReduced(path); });
            for (std::thread& decode : decodes)
                decode.join();
        });
        const double alone = bench::medianMs(runs, [&] { tk::LoadPicture(page[0], slot); });
        const double one = bench::medianMs(runs, [&] { heifReduced(at(kind)); });
        std::printf("one %s at 121x105: program %.1f ms, libheif's reduced decode %.1f ms\n", kind,
            alone, one);
        std::printf("thumbnail page of twelve 12-MP %s on %d cores, median of %d: program %.1f ms "
                    "(%d thumbnails), twelve libheif reduced decodes over the cores %.1f ms (one "
                    "%.1f ms): %.2f x; the twelve run at once %.1f ms: %.2f x\n",
            kind, cores, runs, own, int(thumbnails), one * 12 / cores, one,
            own / (one * 12 / cores), together, own / together);
    }
    return 0;
}
