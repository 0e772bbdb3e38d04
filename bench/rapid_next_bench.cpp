// Next pressed at once through 24-megapixel JPEGs, every third of which carries a 300 KB colour
// profile before its frame header, as some cameras write (a larger file, its size told only
// past the first few hundred kilobytes): the process's peak resident memory over 20 presses
// and the slowest press, against a cold list click.

#include "bench/photo.h"
#include "bench/resident.h"
#include "bench/timing.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int pictures = 21;
constexpr int presses = 20;

QByteArray jpegOf(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 92);
    return buffer.data();
}

// The photo with APP2 segments of 300 KB in all just after its start.
QByteArray withProfile(const QByteArray& jpeg)
{
    QByteArray segment("\xff\xe2\xff\xff", 4);
    segment.append(QByteArray(0xfffd, 'p'));
    QByteArray profile;
    while (profile.size() < (300 << 10))
        profile.append(segment);
    return jpeg.left(2) + profile + jpeg.mid(2);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QByteArray sources[3];
    for (int i = 0; i < 3; ++i)
        sources[i] = jpegOf(bench::photoLike(6000, 4000, quint32(i + 1)));
    sources[2] = withProfile(sources[2]);
    for (int i = 0; i < pictures; ++i) {
        QFile file(dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(sources[i % 3]);
    }
    // The program's memory is measured, not the bench's own copies of the files.
    double megabytes[3];
    for (int i = 0; i < 3; ++i) {
        megabytes[i] = double(sources[i].size()) / 1e6;
        sources[i] = QByteArray();
    }

    QDir::setCurrent(dir.path());
    viewer::SlideView view;
    view.Hide();
    const double cold = bench::medianMs(
        5, [&] { view.File1.setSelected(5); },
        [&] {
            view.File1.setSelected(0);
            tk::finishWorkAhead();
            view.ahead.drop(tk::Drop::FullSize);
        });
    view.File1.setSelected(0);
    tk::finishWorkAhead();
    bench::resetPeak();
    double slowest = 0;
    for (int i = 0; i < presses; ++i) {
        // At once: the event loop turned once since the last picture showed, so its idle request
        // ran and the read ahead is under way.
        QCoreApplication::sendPostedEvents();
        QElapsedTimer timer;
        timer.start();
        view.cmdNext.press();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    const double peak = double(bench::statusKb("VmHWM:")) / 1024;
    tk::finishWorkAhead();

    std::printf("Next pressed at once through %d JPEGs of 6000x4000 (quality 92; %.1f, %.1f and "
                "%.1f MB, the last with a 300 KB profile before its frame), offscreen platform\n",
        pictures, megabytes[0], megabytes[1], megabytes[2]);
    std::printf("  peak resident memory over %d presses (VmHWM after clear_refs): %.0f MB "
                "(goal <= 250)\n",
        presses, peak);
    std::printf("  slowest press: %.1f ms, cold list click (median of 5): %.1f ms: %.2f "
                "(goal <= 1)\n",
        slowest, cold, slowest / cold);
    return 0;
}
