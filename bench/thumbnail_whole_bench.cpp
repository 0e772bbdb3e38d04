// Thumbnail pages of pictures that are decoded whole whatever the target (GIFs, icons holding
// PNGs): how long entering thumbnail mode holds the user-interface thread while the page is
// read, which is how long Esc waits.

#include "support/hostile_pictures.h"
#include "timing.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {
constexpr int pictures = 12;
constexpr int runs = 3;

struct Page
{
    const char* what;
    const char* name;
    QByteArray bytes;
};

void writeCopies(const QString& folder, const Page& page)
{
    for (int i = 0; i < pictures; ++i) {
        QFile file(QDir(folder).filePath(
            QStringLiteral("%1-%2").arg(i + 10).arg(QLatin1String(page.name))));
        if (file.open(QIODevice::WriteOnly))
            file.write(page.bytes);
    }
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using testing_support::iconFile;
    const std::vector<Page> pages {
        { "GIFs of a 16000x16000 screen (43 bytes each)", "screen.gif",
            testing_support::screenGif(16000, 16000) },
        { "icons holding a PNG of 16000x16000 (its header)", "png.ico",
            iconFile({ { 256, 256, 0, 32, testing_support::claimingPng(16000, 16000) } }) },
        { "icons holding a whole PNG of 4096x4096", "png.ico", testing_support::iconWithPng(4096) },
        { "icons holding a whole PNG of 4000x4000 (about the largest read)", "png.ico",
            testing_support::iconWithPng(4000) },
        { "GIFs of a 4000x4000 screen (about the largest read)", "screen.gif",
            testing_support::screenGif(4000, 4000) },
        { "icons holding a whole PNG of 2400x2400", "png.ico", testing_support::iconWithPng(2400) },
    };
    std::printf("Entering thumbnail mode on a folder of %d pictures, files in the page cache, "
                "offscreen platform, median of %d runs, %d worker threads: the time the "
                "handler holds the user-interface thread (goal: under 1000 ms)\n",
        pictures, runs, QThread::idealThreadCount());
    for (const Page& page : pages) {
        const QTemporaryDir dir;
        writeCopies(dir.path(), page);
        QDir::setCurrent(dir.path());
        viewer::SlideView view;
        view.Hide();
        view.File1.setSelected(0);
        const double ms = bench::medianMs(
            runs, [&] { view.cmdThumbs.press(); },
            [&] {
                if (view.Thumbs)
                    view.cmdThumbs.press(); // back to full size, which drops the pages held
            });
        int shown = 0;
        for (const tk::Image* image : view.images)
            shown += image->picture().isEmpty() ? 0 : 1;
        std::printf("  %-64s %8.1f ms, %2d of %d shown\n", page.what, ms, shown, pictures);
    }
    return 0;
}
