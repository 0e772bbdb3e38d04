// Full-size steps through 24-megapixel JPEGs: a cold list click against Next after the picture
// ahead was read (the program idle for long enough), Next pressed again as soon as the event
// loop turned once, and showing the picture on screen again; then a slide show at a delay of
// one second under the real event loop: the time from tick to tick and the longest tick.

#include "bench/photo.h"
#include "bench/timing.h"
#include "toolkit/dialogs.h"
#include "toolkit/pictures/ahead/picture_ahead.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int runs = 9;
constexpr int pictures = 12;
constexpr int ticks = 10;

// Answers the delay box with one second.
class OneSecond final : public tk::Dialogs
{
public:
    tk::Answer messageBox(const QString&, tk::Buttons, const QString&) override
    {
        return tk::Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&, bool) override
    {
        return QStringLiteral("1");
    }
};
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Three photographs, in turn: neighbours in the list differ.
    for (int i = 0; i < 3; ++i)
        bench::photoLike(6000, 4000, quint32(i + 1))
            .save(dir.filePath(QStringLiteral("source%1.jpg").arg(i)), "jpg", 92);
    for (int i = 0; i < pictures; ++i)
        QFile::copy(dir.filePath(QStringLiteral("source%1.jpg").arg(i % 3)),
            dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    for (int i = 0; i < 3; ++i)
        QFile::remove(dir.filePath(QStringLiteral("source%1.jpg").arg(i)));

    QDir::setCurrent(dir.path());
    viewer::SlideView view;
    view.Hide();
    int entry = 0;
    const auto other = [&] {
        entry = (entry + 5) % pictures;
        return entry;
    };
    // Nothing is read ahead without an event loop: every click reads its file.
    const double cold = bench::medianMs(runs, [&] { view.File1.setSelected(other()); });
    const double again = bench::medianMs(runs, [&] { view.File1.setSelected(entry); });
    const auto toStart = [&] {
        if (view.File1.ListIndex() >= pictures - 1)
            view.File1.setSelected(0);
    };
    const double ahead = bench::medianMs(
        runs, [&] { view.cmdNext.press(); },
        [&] {
            toStart();
            tk::finishWorkAhead();
        });
    const double rapid = bench::medianMs(
        runs, [&] { view.cmdNext.press(); },
        [&] {
            toStart();
            QCoreApplication::sendPostedEvents();
        });
    tk::finishWorkAhead();
    // Prev right after Next, once the picture ahead was read: beside two 24-megapixel pictures
    // there is no room to keep the one left, so it is read again.
    const auto nextThenIdle = [&] {
        toStart();
        view.cmdNext.press();
        tk::finishWorkAhead();
    };
    const double back = bench::medianMs(
        runs, [&] { view.cmdPrevious.press(); }, nextThenIdle);
    tk::finishWorkAhead();

    // The same over 12-megapixel photographs, three of which fit the room.
    QTemporaryDir smaller;
    for (int i = 0; i < pictures; ++i)
        bench::photoLike(4000, 3000, quint32(i % 3 + 1))
            .save(QDir(smaller.path())
                      .filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                "jpg", 92);
    view.Dir1.setPath(smaller.path());
    view.File1.setSelected(0);
    const double smallCold = bench::medianMs(runs, [&] { view.File1.setSelected(other()); });
    const double smallBack = bench::medianMs(
        runs, [&] { view.cmdPrevious.press(); }, nextThenIdle);
    tk::finishWorkAhead();

    // The show, from the first entry: each tick's start and length.
    tk::setDialogs(std::make_unique<OneSecond>());
    view.File1.setSelected(0);
    std::vector<qint64> starts;
    std::vector<double> lengths;
    QElapsedTimer clock;
    clock.start();
    const std::function<void()> tick = view.Timer1.OnTimer;
    view.Timer1.OnTimer = [&] {
        const qint64 start = clock.nsecsElapsed();
        tick();
        starts.push_back(start);
        lengths.push_back(double(clock.nsecsElapsed() - start) / 1e6);
        if (starts.size() == ticks)
            QCoreApplication::quit();
    };
    view.cmdShow.press();
    QCoreApplication::exec();
    double worstDrift = 0;
    for (size_t i = 1; i < starts.size(); ++i)
        worstDrift = std::max(worstDrift, std::abs(double(starts[i] - starts[i - 1]) / 1e6 - 1000));
    const double longestTick = *std::max_element(lengths.begin(), lengths.end());

    std::printf("Full-size steps through 6000x4000 JPEGs (quality 92), median of %d runs, "
                "offscreen platform\n",
        runs);
    std::printf("  cold list click (File1.setSelected), nothing ahead: %7.1f ms\n", cold);
    std::printf("  the picture on screen selected again:              %7.1f ms\n", again);
    std::printf("  Next with the picture read ahead:                  %7.1f ms\n", ahead);
    std::printf("  Next once the event loop turned after the last:    %7.1f ms\n", rapid);
    std::printf("  Prev right after Next, the picture ahead read:     %7.1f ms\n", back);
    std::printf("  Next ahead / cold click: %.2f (goal <= 0.2)\n", ahead / cold);
    std::printf("  Prev right after Next / cold click: %.2f (no room to keep the picture left)\n",
        back / cold);
    std::printf("4000x3000 JPEGs: cold list click %.1f ms, Prev right after Next %.1f ms: %.2f\n",
        smallCold, smallBack, smallBack / smallCold);
    std::printf("  Next at once / cold click: %.2f (goal <= 1.1)\n", rapid / cold);
    std::printf("Slide show at a delay of 1 s, %d ticks: tick to tick at most %.1f ms off the "
                "delay (goal <= 20), longest tick %.1f ms (goal <= 50)\n",
        ticks, worstDrift, longestTick);
    return 0;
}
