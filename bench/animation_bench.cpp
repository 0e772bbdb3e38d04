// Plays an animated GIF of 500 frames of 1000x1000 in the viewer, one tick after another as the
// timer would give them: the resident memory while it plays above the still picture, and the
// time each tick takes on the user-interface thread, against the time a frame takes to compose
// on its decoding thread.

#include "bench/resident.h"
#include "bench/timing.h"
#include "tests/support/gif_writer.h"
#include "toolkit/timer.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int frames = 500;
constexpr int side = 1000;

// Every frame is the whole canvas with codes of its own, so each is composed in full: stripes
// whose width changes from frame to frame, in a table of 16 colours that turns with the frame.
// The 17 stripe widths are encoded once each; a frame is one of them with its own table.
QByteArray animatedGif()
{
    using testing_support::GifFrame;
    constexpr int widths = 17;
    std::vector<QByteArray> blocks;
    QByteArray header;
    for (int w = 0; w < widths; ++w) {
        GifFrame frame;
        frame.rect = QRect(0, 0, side, side);
        frame.delay = 4;
        frame.indices.resize(size_t(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                frame.indices[size_t(y) * side + size_t(x)] = quint8(((x + y) / (8 + w)) % 16);
        frame.colours.assign(16, 0);
        const QByteArray one = testing_support::gifFile({ side, side }, {}, { frame }, 0);
        const qsizetype start = one.indexOf("\x21\xf9");
        header = one.left(start);
        blocks.push_back(one.mid(start, one.size() - 1 - start));
    }
    QByteArray out = header;
    // The block: its control extension (8 bytes), its descriptor (10), then its table.
    constexpr qsizetype table = 18;
    for (int f = 0; f < frames; ++f) {
        QByteArray block = blocks[size_t(f % widths)];
        for (int c = 0; c < 16; ++c) {
            block[table + 3 * c] = char((c * 16 + f) % 256);
            block[table + 3 * c + 1] = char((c * 40) % 256);
            block[table + 3 * c + 2] = char((255 - c * 16 + f) % 256);
        }
        out += block;
    }
    return out + ';';
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::Timer::setManualMode(true);
    QTemporaryDir dir;
    QElapsedTimer made;
    made.start();
    const QByteArray gif = animatedGif();
    QFile file(QDir(dir.path()).filePath(QStringLiteral("anim.gif")));
    if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size())
        return 1;
    file.close();
    std::printf("a GIF of %d frames of %dx%d, %.1f MB, written in %.1f s\n", frames, side, side,
        double(gif.size()) / 1e6, double(made.elapsed()) / 1e3);

    QDir::setCurrent(dir.path());
    viewer::SlideView view;
    view.Form_Load();
    tk::PictureAnimation& animation = view.pictureAnimation;
    // The still picture: the first frame shown with nothing played.
    view.File1.setSelected(0);
    animation.stop();
    const long still = bench::statusKb("VmRSS:");
    bench::resetPeak();
    view.File1.setSelected(0);
    std::vector<double> tickMs, composeMs;
    QElapsedTimer clock;
    int shown = 0;
    while (animation.playing() && shown < frames + 10) {
        clock.start();
        animation.waitForFrame();
        composeMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Two ticks a frame: one finds it composed and learns its wait, the next shows it.
        for (int i = 0; i < 2; ++i) {
            clock.start();
            animation.timer().tick();
            tickMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        ++shown;
        if (shown == frames)
            break;
    }
    const long peak = bench::statusKb("VmHWM:");
    std::sort(tickMs.begin(), tickMs.end());
    const double p99 = tickMs[tickMs.size() * 99 / 100];
    std::sort(composeMs.begin(), composeMs.end());
    std::printf("%d frames played: resident memory at most %.1f MB above the still picture "
                "(VmHWM after clear_refs less VmRSS before)\n",
        shown, double(peak - still) / 1024);
    std::printf("UI-thread time a tick: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms "
                "(%zu ticks); waiting for a frame composed ahead: median %.2f ms, longest %.2f "
                "ms\n",
        tickMs[tickMs.size() / 2], p99, tickMs.back(), tickMs.size(),
        composeMs[composeMs.size() / 2], composeMs.back());
    animation.stop();
    return 0;
}
