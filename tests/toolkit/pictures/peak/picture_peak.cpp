// Reads pictures as the program does and prints how many it read and its own peak
// resident memory in KiB, for tests that measure what a read costs:
//   picture_peak WIDTH HEIGHT FILE...  one thumbnail page read together (0 0: each at full size)
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_batch.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

// The peak resident memory of this program alone: unlike getrusage's figure, which keeps the
// peak of the process that started it across the exec, the high-water mark starts afresh.
long long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QSize size(std::atoi(argv[1]), std::atoi(argv[2]));
    std::vector<QString> paths;
    for (int i = 3; i < argc; ++i)
        paths.push_back(QString::fromLocal8Bit(argv[i]));
    int loaded = 0;
    if (size.isEmpty()) {
        for (const QString& path : paths)
            loaded += tk::LoadPicture(path) ? 1 : 0;
    } else {
        for (const auto& picture : tk::LoadPictures(paths, size))
            loaded += picture ? 1 : 0;
    }
    std::printf("%d %lld\n", loaded, peakKib());
    return 0;
}
