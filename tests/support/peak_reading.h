#pragma once

// Reading pictures as the program does in a process of its own and printing how many it read
// and its peak resident memory in KiB, for the tests and benchmarks that measure what a read
// costs.

#include "toolkit/pictures/ahead/picture_batch.h"
#include "toolkit/pictures/picture.h"

#include <QFile>
#include <QSize>
#include <QString>

#include <cstdio>
#include <vector>

namespace testing_support {

// The peak resident memory of this program alone: unlike getrusage's figure, which keeps the
// peak of the process that started it across the exec, the high-water mark starts afresh.
inline long long peakKib()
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

// Reads the files as one thumbnail page of the given size, or each at full size when the size
// is empty, and prints "LOADED PEAK_KIB".
inline void readAndReport(QSize size, const std::vector<QString>& paths)
{
    int loaded = 0;
    if (size.isEmpty()) {
        for (const QString& path : paths)
            loaded += tk::LoadPicture(path) ? 1 : 0;
    } else {
        for (const auto& picture : tk::loadPictures(paths, size))
            loaded += picture ? 1 : 0;
    }
    std::printf("%d %lld\n", loaded, peakKib());
}

} // namespace testing_support
