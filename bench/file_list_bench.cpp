// Refilling the file list for a folder of 100,000 files of which 50,000 are pictures, against
// Qt's ready-made parts and against a bare read of the folder with a plain sort.

#include "bench/timing.h"
#include "viewer/slide_view.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int runs = 7;

// Creates 100,000 empty files, so that refilling is measured on names alone: the picture
// extensions take turns, 10,000 of each, starting with IMG_0.jpg and IMG_1.JPG.
void makeFiles(const QString& folder)
{
    const char* pictures[] = { "jpg", "JPG", "gif", "bmp", "jpeg" };
    for (int i = 0; i < 50000; ++i) {
        // The temporary QFile closes at the end of the statement, so open descriptors do not pile
        // up over the loop.
        QFile(QStringLiteral("%1/IMG_%2.%3").arg(folder).arg(i).arg(QLatin1String(pictures[i % 5])))
            .open(QIODevice::WriteOnly);
        QFile(QStringLiteral("%1/notes %2.txt").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    }
}

// Qt's parts: the folder's matching entries, a numeric collator, a list widget.
qsizetype qtReference(const QString& folder, QListWidget& list)
{
    // QDir matches name filters without regard to case unless told otherwise, so "*.jpg" takes the
    // .JPG files too.
    const QStringList patterns { QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
        QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.ico"),
        QStringLiteral("*.wmf"), QStringLiteral("*.emf") };
    QStringList names = QDir(folder).entryList(patterns, QDir::Files);
    QCollator collator { QLocale(QLocale::English, QLocale::UnitedStates) };
    // Numeric mode puts IMG_2 before IMG_10, where a plain text comparison would put IMG_10 first.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    // The same widget serves every run; without clearing, each run would add another 50,000 rows
    // to the last.
    list.clear();
    list.addItems(names);
    return names.size();
}

// The bare floor: getdents64 into a large buffer, the names not ending in ".txt" (plain
// bytes) kept as std::string, std::sort by bytes.
size_t bareReference(const QString& folder)
{
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    std::vector<std::string> names;
    const auto buffer = std::make_unique<char[]>(size_t(256) << 10);
    // Each call fills the buffer with as many whole records as fit; 0 at the end of the folder, or
    // -1 on an error, ends the loop.
    for (ssize_t got; (got = getdents64(fd, buffer.get(), size_t(256) << 10)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + at);
            const std::string_view name(entry->d_name);
            // The type comes with the record, which spares a stat call for each file. The name is
            // copied into a string because the next getdents64 overwrites the buffer it points
            // into.
            if (entry->d_type == DT_REG && name.front() != '.' && !name.ends_with(".txt"))
                names.emplace_back(name);
            // Records vary in length with their names, so the step is the record's own length and
            // not sizeof(dirent64).
            at += entry->d_reclen;
        }
    }
    close(fd);
    std::sort(names.begin(), names.end());
    return names.size();
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path();
    makeFiles(folder);
    QTemporaryDir empty;

    QDir::setCurrent(empty.path());
    viewer::SlideView view;
    view.Hide();
    // Going through the empty folder makes every run a real change to the full one; the cost of
    // that detour is timed separately below and subtracted in the report.
    const double ours = bench::medianMs(runs, [&] {
        view.File1.setPath(empty.path());
        view.File1.setPath(folder);
    });
    const double emptyRefill = bench::medianMs(runs, [&] { view.File1.setPath(empty.path()); });
    // The runs above leave the list on the empty folder; it must show the full one again for
    // ListCount() below to count the pictures.
    view.File1.setPath(folder);
    QListWidget list;
    qsizetype qtCount = 0;
    const double qt = bench::medianMs(runs, [&] { qtCount = qtReference(folder, list); });
    size_t bareCount = 0;
    const double bare = bench::medianMs(runs, [&] { bareCount = bareReference(folder); });

    std::printf("Refilling the file list: 100,000 files, 50,000 pictures (IMG_n.jpg/JPG/gif/bmp/"
                "jpeg) and 50,000 others, median of %d runs, offscreen platform\n",
        runs);
    std::printf("  File1.setPath (viewer's pattern, natural sort, list view): %7.1f ms, %d entries "
                "(minus %.1f ms for refilling from an empty folder)\n",
        ours - emptyRefill, view.File1.ListCount(), emptyRefill);
    std::printf("  QDir::entryList + QCollator (en_US, numeric) + QListWidget::addItems: %7.1f ms, "
                "%lld entries\n",
        qt, static_cast<long long>(qtCount));
    std::printf(
        "  getdents64 + std::sort of std::string (byte order):       %7.1f ms, %zu entries\n", bare,
        bareCount);
    std::printf("  ours / Qt parts: %.2f (goal <= 0.2)\n", (ours - emptyRefill) / qt);
    std::printf("  ours / bare floor: %.2f (goal <= 1.6)\n", (ours - emptyRefill) / bare);
    std::printf("  (a QCollator in the C locale ignores numeric mode, hence en_US)\n");
    return 0;
}
