// The cost of one slide-show tick and one Next step in a folder of 40,000 small pictures, at
// the start and at the end of the list (a cost that grew with the position would show here),
// and the cost of reading a typed delay.

#include "bench/timing.h"
#include "toolkit/dialogs.h"
#include "toolkit/number_text.h"
#include "toolkit/timer.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int pictures = 40000;
constexpr int repeats = 200;

// Answers every delay box with half a second.
class HalfSecond final : public tk::Dialogs
{
public:
    tk::Answer messageBox(const QString&, tk::Buttons, const QString&) override
    {
        return tk::Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&, bool) override
    {
        return QStringLiteral("0.5");
    }
};

// Median microseconds of one call of `work`, over `repeats` calls each made after `setUp`.
double medianUs(const std::function<void()>& setUp, const std::function<void()>& work)
{
    return bench::medianMs(repeats, work, setUp) * 1000;
}

void makePictures(const QString& folder)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int i = 0; i < pictures; ++i) {
        image.fill(QColor::fromHsv(i % 360, 200, 200));
        image.save(QStringLiteral("%1/slide_%2.bmp").arg(folder).arg(i), "BMP");
    }
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::Timer::setManualMode(true);
    tk::setDialogs(std::make_unique<HalfSecond>());
    QTemporaryDir dir;
    makePictures(dir.path());
    QDir::setCurrent(dir.path());

    viewer::SlideView view;
    view.Hide();
    view.cmdShow.press();
    const int last = view.File1.ListCount() - 1;
    std::printf("Slide show in a folder of %d BMP pictures of 64 x 48, median of %d runs, "
                "offscreen platform, manual timer ticks\n",
        view.File1.ListCount(), repeats);
    for (const int at : { 100, last - 100 }) {
        const double tick = medianUs([&] { view.Num = at; }, [&] { view.Timer1.tick(); });
        const double next
            = medianUs([&] { view.File1.setSelected(at); }, [&] { view.cmdNext.press(); });
        std::printf("  at entry %5d: tick %7.1f us, Next %7.1f us (loads the picture twice)\n", at,
            tick, next);
    }

    const QString typed[] = { QStringLiteral("2.5"), QStringLiteral("0.0025"),
        QStringLiteral(" 1 0 "), QStringLiteral("&HFFFF"), QStringLiteral("1e300") };
    long long sum = 0;
    QElapsedTimer timer;
    timer.start();
    constexpr int reads = 200000;
    for (int i = 0; i < reads; ++i) {
        const tk::NumberText n(typed[i % 5]);
        sum += n.scaledRounded(3) & 1;
    }
    std::printf("  reading a delay and its interval: %.3f us a text (%d texts, checksum %lld)\n",
        static_cast<double>(timer.nsecsElapsed()) / 1e3 / reads, reads, sum);
    return 0;
}
