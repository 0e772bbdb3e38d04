// The peak memory of reading hostile pictures at the largest size the program accepts: each
// alone at full size against the limit of one decode, and a thumbnail page of twelve against
// the page's budget. Each read runs in a process of its own, started from this one, so that its
// peak is its own.
//   decode_peak_bench                    generates the pictures and prints the figures
//   decode_peak_bench WIDTH HEIGHT FILE... (used by the above) reads and prints the peak in KiB

#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_batch.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace {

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

int readAndReport(QSize size, const std::vector<QString>& paths)
{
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

void appendLe16(QByteArray& out, int value)
{
    out.append(char(value & 0xff)).append(char(value >> 8 & 0xff));
}

void appendLe32(QByteArray& out, qint64 value)
{
    appendLe16(out, int(value & 0xffff));
    appendLe16(out, int(value >> 16 & 0xffff));
}

QByteArray screenGif(int side)
{
    QByteArray out("GIF89a");
    appendLe16(out, side);
    appendLe16(out, side);
    out.append("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);
    out.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    out.append("\x02\x02\x44\x01\x00\x3b", 6);
    return out;
}

QByteArray iconWithPng(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QByteArray out("\x00\x00\x01\x00\x01\x00", 6);
    out.append("\x00\x00\x00\x00\x01\x00\x20\x00", 8);
    appendLe32(out, png.size());
    appendLe32(out, 22);
    return out + png;
}

// A whole progressive JPEG of a fine pattern, every component at full resolution.
QByteArray progressiveJpeg(int side, bool cmyk)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = info.image_height = JDIMENSION(side);
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(side * info.input_components));
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<unsigned char>(i * 7);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(memory), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(memory);
    return out;
}

// An EMF of about 100 x 100 pixels that draws a JPEG with StretchDIBits.
QByteArray emfWithJpeg(const QByteArray& jpeg)
{
    const qsizetype padded = (jpeg.size() + 3) / 4 * 4;
    QByteArray stretch;
    appendLe32(stretch, 81);
    appendLe32(stretch, 80 + 40 + padded);
    for (const qint64 v : { 0, 0, 99, 99, 0, 0, 0, 0, 16, 16 })
        appendLe32(stretch, v);
    for (const qint64 v : { qint64(80), qint64(40), qint64(120), jpeg.size() })
        appendLe32(stretch, v);
    for (const qint64 v : { 0, 0x00cc0020, 100, 100, 40, 1, 1 })
        appendLe32(stretch, v);
    appendLe16(stretch, 1);
    appendLe16(stretch, 0);
    for (const qint64 v : { qint64(4), jpeg.size(), qint64(0), qint64(0), qint64(0), qint64(0) })
        appendLe32(stretch, v);
    stretch += jpeg + QByteArray(padded - jpeg.size(), '\0');
    QByteArray end;
    for (const qint64 v : { 14, 20, 0, 16, 20 })
        appendLe32(end, v);
    QByteArray out;
    for (const qint64 v : { 1, 88, 0, 0, 99, 99, 0, 0, 2645, 2645, 0x464d4520, 0x10000 })
        appendLe32(out, v);
    appendLe32(out, 88 + stretch.size() + end.size());
    for (const qint64 v : { 3, 1, 0, 0, 0, 960, 960, 254, 254 })
        appendLe32(out, v);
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
        return readAndReport(QSize(std::atoi(argv[1]), std::atoi(argv[2])), paths);
    }
    const QTemporaryDir dir;
    const QSize thumbnail(121, 105);
    const long long baseline = readInChild({}, thumbnail).peakKib;
    const double limitMib = double(tk::maxDecodedBytes) / (1 << 20);
    std::printf("limit of one decode %.0f MiB; idle reader %lld KiB\n", limitMib, baseline);
    std::printf("%-34s %9s %9s %7s %7s %12s %7s\n", "picture", "bytes", "peak MiB", "/limit", "s",
        "page MiB", "s");
    const std::vector<Case> cases {
        { "GIF, logical screen 16000x16000", "screen.gif", screenGif(16000) },
        { "ICO, PNG of 12000x12000 inside", "png.ico", iconWithPng(12000) },
        { "JPEG, progressive 4:4:4 10000x10000", "progressive.jpg", progressiveJpeg(10000, false) },
        { "JPEG, progressive CMYK 9000x9000", "cmyk.jpg", progressiveJpeg(9000, true) },
        { "EMF, JPEG of 5792x5792 inside", "jpeg.emf", emfWithJpeg(progressiveJpeg(5792, false)) },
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
