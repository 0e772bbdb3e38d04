// A folder change between two folders of 40,000 pictures, as the folder list runs it (the
// type pattern is set on the old folder, then the path on the new one), against pointing the
// file list at the new folder alone; leaving a folder of 300,000 pictures for one of a single
// picture, and opening it; the protected-folder lookup each change makes, with a settings file
// just under its size limit, unchanged and just changed; and one access-code check.

#include "bench/timing.h"
#include "toolkit/platform/settings.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {
constexpr int runs = 7;
constexpr int pictures = 40000;
constexpr int largeFolder = 300000;

QString makeFolder(const QString& parent, const QString& name, int count = pictures)
{
    QString folder = QDir(parent).filePath(name);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i)
        QFile(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    return folder;
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", scratch.filePath(QStringLiteral("system")).toLocal8Bit());
    const QString a = makeFolder(scratch.path(), QStringLiteral("a"));
    const QString b = makeFolder(scratch.path(), QStringLiteral("b"));
    QDir::setCurrent(a);
    viewer::SlideView view;
    view.Hide();

    bool atA = true;
    const double change = bench::medianMs(runs, [&] {
        view.Dir1.setPath(atA ? b : a);
        atA = !atA;
    });
    const double pathOnly = bench::medianMs(runs, [&] {
        view.File1.setPath(atA ? b : a);
        atA = !atA;
    });
    std::printf("Folder change, %d pictures in each folder, median of %d runs:\n", pictures, runs);
    std::printf("  Dir1.setPath (pattern on the old folder, then the new path): %7.1f ms, %d "
                "entries\n",
        change, view.File1.ListCount());
    std::printf(
        "  File1.setPath alone:                                         %7.1f ms\n", pathOnly);
    std::printf("  folder change / one listing: %.2f (goal <= 1.15)\n", change / pathOnly);

    const QString large = makeFolder(scratch.path(), QStringLiteral("large"), largeFolder);
    const QString small = makeFolder(scratch.path(), QStringLiteral("small"), 1);
    const double leave = bench::medianMs(
        runs, [&] { view.Dir1.setPath(small); }, [&] { view.Dir1.setPath(large); });
    // Each listing starts once the names of the one before are freed (off this thread).
    const double listLarge = bench::medianMs(
        runs, [&] { view.File1.setPath(large); },
        [&] {
            view.File1.setPath(small);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
    const double open = bench::medianMs(
        runs, [&] { view.Dir1.setPath(large); },
        [&] {
            view.Dir1.setPath(small);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
    std::printf("Leaving a folder of %d pictures for one of 1 (Dir1.setPath): %7.1f ms\n",
        largeFolder, leave);
    std::printf("Opening it (Dir1.setPath):                                  %7.1f ms\n", open);
    std::printf(
        "  one listing of the large folder (File1.setPath):          %7.1f ms\n", listLarge);
    std::printf("  opening / one listing: %.2f (goal <= 1.15)\n", open / listLarge);

    // A settings file of comment lines just under the 1 MB limit, with room for the digest.
    tk::Settings::setSupportEmail(QStringLiteral("help@example.org"));
    {
        QFile file(tk::Settings::fileName());
        file.open(QIODevice::Append);
        const QByteArray comment = "; " + QByteArray(97, 'x') + "\n";
        while (file.size() + comment.size() < (1 << 20) - 4096)
            file.write(comment);
    }
    int edits = 0;
    const double unchanged = bench::medianMs(runs, [&] { tk::Settings::isProtectedFolder(a); });
    const double changed = bench::medianMs(
        runs, [&] { tk::Settings::isProtectedFolder(a); },
        [&] {
            QFile file(tk::Settings::fileName());
            file.open(QIODevice::Append);
            file.write(QByteArray::number(++edits % 10).prepend(";"));
        });
    std::printf("Protected-folder lookup, settings file of %lld bytes, median of %d runs:\n",
        static_cast<long long>(QFileInfo(tk::Settings::fileName()).size()), runs);
    std::printf("  file unchanged since the last change: %7.3f ms\n", unchanged);
    std::printf("  file just changed (read again):       %7.3f ms\n", changed);

    tk::Settings::setAccessCode(QStringLiteral("1234"));
    const double check = bench::medianMs(runs, [] { tk::Settings::accessCodeMatches(1234); });
    std::printf(
        "Access-code check (Argon2id, interactive limits), median of %d: %7.1f ms\n", runs, check);
    return 0;
}
