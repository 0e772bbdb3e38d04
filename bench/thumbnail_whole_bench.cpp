// Thumbnail pages of pictures that are decoded whole whatever the target (GIFs, BMPs, icons
// holding PNGs): how long entering thumbnail mode holds the user-interface thread while the page is
// read, which is how long Esc waits; how long until every slot the page fills is filled, and
// the peak resident memory meanwhile.

#include "resident.h"
#include "support/hostile_pictures.h"
#include "timing.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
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

// A BMP of 24 bits a pixel, about the largest a thumbnail reads.
QByteArray bmpBytes(int side)
{
    QImage image(side, side, QImage::Format_RGB888);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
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
        { "BMPs of 4000x4000 at 24 bits (about the largest read)", "photo.bmp", bmpBytes(4000) },
    };
    std::printf(
        "Entering thumbnail mode on a folder of %d pictures, files in the page cache, "
        "offscreen platform, median of %d runs, %d worker threads: the time the "
        "handler holds the user-interface thread (goal: under 1000 ms), the slots shown when it "
        "returns; after the last run, the time until the page and the pages around it are "
        "read (the handler's time included) and the peak resident memory since that run "
        "began, beside what was resident then (the full-size picture it left included)\n",
        pictures, runs, QThread::idealThreadCount());
    for (const Page& page : pages) {
        const QTemporaryDir dir;
        writeCopies(dir.path(), page);
        QDir::setCurrent(dir.path());
        viewer::SlideView view;
        view.Hide();
        view.File1.setSelected(0);
        double peakMb = 0;
        double startMb = 0;
        double filledMs = 0;
        const double ms = bench::medianMs(
            runs, [&] { view.cmdThumbs.press(); },
            [&] {
                if (view.Thumbs)
                    view.cmdThumbs.press(); // back to full size, which drops the pages held
                bench::resetPeak();
                startMb = double(bench::statusKb("VmRSS:")) / 1024;
            });
        const auto shownNow = [&] {
            int shown = 0;
            for (const tk::Image* image : view.images)
                shown += image->picture().isEmpty() ? 0 : 1;
            return shown;
        };
        const int atReturn = shownNow();
        // The slots that come after the fill, and the pages read ahead after them.
        QElapsedTimer filled;
        filled.start();
        tk::finishWorkAhead();
        filledMs = ms + double(filled.nsecsElapsed()) / 1e6;
        peakMb = double(bench::statusKb("VmHWM:")) / 1024;
        std::printf(
            "  %-64s %8.1f ms, %2d of %d shown; all read %7.1f ms, %2d shown, peak %4.0f MB "
            "(%4.0f at the start)\n",
            page.what, ms, atReturn, pictures, filledMs, shownNow(), peakMb, startMb);
    }
    return 0;
}
