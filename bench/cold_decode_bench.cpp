// Where a cold decode's time goes: a large JPEG decoded at its own size in a process that has
// decoded nothing yet, as the first click on a photo decodes it, then again into the buffer the
// first one left. For each, the wall time and, for the thread that asked (the user-interface
// thread of a click) and for the whole process, the processor time in the program and in the
// kernel (mostly clearing fresh pages) and the page faults. Run it once a sample, in a fresh
// process each time: `cold_decode_bench --write photo.jpg`, then `cold_decode_bench photo.jpg`.

#include "bench/photo.h"
#include "toolkit/pictures/jpeg_decoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {
struct Usage
{
    double userMs;
    double systemMs;
    long faults;
};

Usage usage(int who)
{
    rusage u {};
    getrusage(who, &u);
    const auto ms
        = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return { ms(u.ru_utime), ms(u.ru_stime), u.ru_minflt };
}

void report(const char* what, const QByteArray& bytes)
{
    const Usage thread = usage(RUSAGE_THREAD);
    const Usage process = usage(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    QImage image;
    tk::jpeg::decode(bytes, {}, image);
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    const Usage threadAfter = usage(RUSAGE_THREAD);
    const Usage processAfter = usage(RUSAGE_SELF);
    std::printf("%-8s wall %6.1f ms | asking thread: user %6.1f sys %5.1f ms, %6ld faults | "
                "process: user %6.1f sys %5.1f ms, %6ld faults\n",
        what, wall, threadAfter.userMs - thread.userMs, threadAfter.systemMs - thread.systemMs,
        threadAfter.faults - thread.faults, processAfter.userMs - process.userMs,
        processAfter.systemMs - process.systemMs, processAfter.faults - process.faults);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return bench::photoLike(6000, 4000, 3).save(QString::fromLocal8Bit(argv[2]), "jpg", 92) ? 0
                                                                                                : 1;
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    report("cold", bytes);
    report("reused", bytes);
    return 0;
}
