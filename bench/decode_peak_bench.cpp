// The peak memory of reading hostile pictures at the largest size the program accepts: each
// alone at full size against the limit of one decode, and a thumbnail page of twelve against
// the page's budget. Each read runs in a process of its own, started from this one, so that its
// peak is its own.
//   decode_peak_bench                    generates the pictures and prints the figures
//   decode_peak_bench WIDTH HEIGHT FILE... (used by the above) reads and prints the peak in KiB

#include "support/hostile_pictures.h"
#include "support/jpeg_writer.h"
#include "support/peak_reading.h"
#include "toolkit/pictures/picture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace {

using testing_support::appendU16;
using testing_support::appendU32;

// A JPEG of a fine pattern, every component at full resolution, progressive or in one scan.
QByteArray fineJpeg(int side, bool cmyk, bool progressive = true)
{
    std::vector<JSAMPLE> row(size_t(side * (cmyk ? 4 : 3)));
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<JSAMPLE>(i * 7);
    return testing_support::writeJpeg(
        side, side, cmyk ? JCS_CMYK : JCS_RGB, cmyk ? 4 : 3,
        [progressive](jpeg_compress_struct& info) {
            for (int c = 0; c < info.num_components; ++c)
                info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
            if (progressive)
                jpeg_simple_progression(&info);
        },
        [&row](int) { return row.data(); });
}

// An EMF of about 100 x 100 pixels that draws the top left `sourceSide` pixels of a JPEG with
// StretchDIBits: a corner of it, or all of it at a fraction of its size.
QByteArray emfWithJpeg(const QByteArray& jpeg, qint64 sourceSide = 16)
{
    const qsizetype padded = (jpeg.size() + 3) / 4 * 4;
    QByteArray stretch;
    appendU32(stretch, 81);
    appendU32(stretch, 80 + 40 + padded);
    for (const qint64 v : { qint64(0), qint64(0), qint64(99), qint64(99), qint64(0), qint64(0),
             qint64(0), qint64(0), sourceSide, sourceSide })
        appendU32(stretch, v);
    for (const qint64 v : { qint64(80), qint64(40), qint64(120), jpeg.size() })
        appendU32(stretch, v);
    for (const qint64 v : { 0, 0x00cc0020, 100, 100, 40, 1, 1 })
        appendU32(stretch, v);
    appendU16(stretch, 1);
    appendU16(stretch, 0);
    for (const qint64 v : { qint64(4), jpeg.size(), qint64(0), qint64(0), qint64(0), qint64(0) })
        appendU32(stretch, v);
    stretch += jpeg + QByteArray(padded - jpeg.size(), '\0');
    QByteArray end;
    for (const qint64 v : { 14, 20, 0, 16, 20 })
        appendU32(end, v);
    QByteArray out;
    for (const qint64 v : { 1, 88, 0, 0, 99, 99, 0, 0, 2645, 2645, 0x464d4520, 0x10000 })
        appendU32(out, v);
    appendU32(out, 88 + stretch.size() + end.size());
    for (const qint64 v : { 3, 1, 0, 0, 0, 960, 960, 254, 254 })
        appendU32(out, v);
    return out + stretch + end;
}

struct Reading
{
    int loaded = -1;
    long long peakKib = 0;
    double seconds = 0;
};

Reading readInChild(const QStringList& files, QSize size)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
        QStringList { QString::number(size.width()), QString::number(size.height()) } + files);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    Reading reading;
    reading.seconds = double(timer.elapsed()) / 1000;
    std::sscanf(
        child.readAllStandardOutput().constData(), "%d %lld", &reading.loaded, &reading.peakKib);
    return reading;
}

struct Case
{
    const char* name;
    const char* file;
    QByteArray bytes;
};
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc >= 3) {
        std::vector<QString> paths;
        for (int i = 3; i < argc; ++i)
            paths.push_back(QString::fromLocal8Bit(argv[i]));
        testing_support::readAndReport(QSize(std::atoi(argv[1]), std::atoi(argv[2])), paths);
        return 0;
    }
    const QTemporaryDir dir;
    const QSize thumbnail(121, 105);
    const long long baseline = readInChild({}, thumbnail).peakKib;
    const double limitMib = double(tk::maxDecodedBytes) / (1 << 20);
    std::printf("limit of one decode %.0f MiB; idle reader %lld KiB\n", limitMib, baseline);
    std::printf("%-34s %9s %9s %7s %7s %12s %7s\n", "picture", "bytes", "peak MiB", "/limit", "s",
        "page MiB", "s");
    const std::vector<Case> cases {
        { "GIF, logical screen 16000x16000", "screen.gif",
            testing_support::screenGif(16000, 16000) },
        { "ICO, PNG of 12000x12000 inside", "png.ico", testing_support::iconWithPng(12000) },
        { "JPEG, progressive 4:4:4 10000x10000", "progressive.jpg", fineJpeg(10000, false) },
        { "JPEG, progressive CMYK 9000x9000", "cmyk.jpg", fineJpeg(9000, true) },
        { "EMF, JPEG of 5792x5792 inside", "jpeg.emf", emfWithJpeg(fineJpeg(5792, false)) },
        { "EMF, all of a JPEG 5792x5792", "whole.emf", emfWithJpeg(fineJpeg(5792, false), 5792) },
        { "EMF, all of a baseline JPEG 5792", "baseline.emf",
            emfWithJpeg(fineJpeg(5792, false, false), 5792) },
    };
    for (const Case& c : cases) {
        QStringList page;
        for (int i = 0; i < 12; ++i) {
            page.append(dir.filePath(QStringLiteral("%1-%2").arg(i).arg(QLatin1String(c.file))));
            QFile file(page.back());
            if (!file.open(QIODevice::WriteOnly) || file.write(c.bytes) != c.bytes.size())
                return 1;
        }
        const Reading one = readInChild(page.mid(0, 1), QSize());
        const Reading twelve = readInChild(page, thumbnail);
        const double oneMib = double(one.peakKib - baseline) / 1024;
        std::printf("%-34s %9lld %9.0f %7.2f %7.2f %12.0f %7.2f%s\n", c.name,
            static_cast<long long>(c.bytes.size()), oneMib, oneMib / limitMib, one.seconds,
            double(twelve.peakKib - baseline) / 1024, twelve.seconds,
            one.loaded == 1 && twelve.loaded == 12 ? "" : "  (not all read)");
    }
    return 0;
}
