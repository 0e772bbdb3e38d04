// lumivue-render: reads a picture as the viewer does and writes it as PNG, at its own size,
// stretched to a size, or as a thumbnail for a file manager's thumbnail service.
#include "time_limit.h"
#include "toolkit/pictures/fitted_picture.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/platform/command_line.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/qt_messages.h"
#include "toolkit/platform/small_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const usageText
    = "usage: lumivue-render IN OUT.png [WIDTHxHEIGHT]\n"
      "       lumivue-render --size N [--time-limit SECONDS] IN OUT.png\n"
      "       lumivue-render -h | --help | --version\n"
      "Writes a picture the viewer reads (BMP, ICO, GIF, JPEG, WMF, EMF) as PNG: at its own\n"
      "size, stretched to WIDTHxHEIGHT, or as a thumbnail fitted into N x N pixels.\n"
      "\n"
      "  --size N               fit the picture into N x N, keeping its shape, never enlarged\n"
      "  --time-limit SECONDS   with --size, give up after SECONDS (default 10)\n"
      "  -h, --help             print this help and end\n"
      "      --version          print the name and version and end\n";

constexpr unsigned defaultTimeLimit = 10;

int usage()
{
    std::fputs(usageText, stderr);
    return 2;
}

// The target is bounded as every decoded picture is.
bool withinLimit(QSize size)
{
    return !size.isEmpty() && tk::withinDecodedLimit(size);
}

std::optional<QSize> parseSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})x(\\d{1,6})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
    return withinLimit(size) ? std::optional(size) : std::nullopt;
}

std::optional<unsigned> parseCount(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    if (!digits.match(text).hasMatch() || text.toUInt() == 0)
        return std::nullopt;
    return text.toUInt();
}

int badValue(const char* what, const QString& text)
{
    std::fprintf(stderr, "lumivue-render: bad %s %s\n", what, tk::fileNameBytes(text).constData());
    return usage();
}

// Writes a PNG at a path held as file name text, by the path's own bytes. The PNG is made in
// memory first, so that a picture that cannot be encoded leaves no file.
bool savePng(const QImage& image, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    const int fd
        = open(tk::fileNameBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = tk::writeAll(fd, png);
    return close(fd) == 0 && written;
}

int writePicture(const std::optional<tk::Picture>& picture, const QString& in, const QString& out)
{
    if (!picture || picture->isEmpty()) {
        std::fprintf(stderr, "lumivue-render: cannot read %s\n", tk::fileNameBytes(in).constData());
        return 1;
    }
    if (!savePng(picture->image(), out)) {
        std::fprintf(
            stderr, "lumivue-render: cannot write %s\n", tk::fileNameBytes(out).constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const tk::CommandLine line = tk::parseCommandLine(argc, argv, { "--size", "--time-limit" });
    if (const std::optional<int> status = tk::answerCommandLine(line, "lumivue-render", usageText))
        return *status;
    tk::routeQtMessages("lumivue-render");
    const QStringList& args = line.operands;
    const bool thumbnail = line.values.contains(QStringLiteral("--size"));
    if (line.values.contains(QStringLiteral("--time-limit")) && !thumbnail)
        return usage();
    if (args.size() < 2 || args.size() > (thumbnail ? 2 : 3))
        return usage();
    std::optional<QSize> size;
    if (thumbnail) {
        const QString side = line.values.value(QStringLiteral("--size"));
        const std::optional<unsigned> n = parseCount(side);
        if (!n || !withinLimit(QSize(int(*n), int(*n))))
            return badValue("size", side);
        const QString limit
            = line.values.value(QStringLiteral("--time-limit"), QString::number(defaultTimeLimit));
        const std::optional<unsigned> seconds = parseCount(limit);
        if (!seconds)
            return badValue("time limit", limit);
        // From here on the whole run, the start of the toolkit included, is within the limit.
        render::endAfter(*seconds);
        size = QSize(int(*n), int(*n));
    } else if (args.size() == 3) {
        size = parseSize(args[2]);
        if (!size) {
            std::fprintf(stderr, "lumivue-render: bad size %s (at most %lld pixels)\n",
                tk::fileNameBytes(args[2]).constData(),
                static_cast<long long>(tk::maxDecodedBytes / 4));
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees the program's name only, so that no operand is taken for one of its options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (thumbnail) {
        const std::optional<tk::PictureRead> read = tk::loadFittedPictureFile(args[0], *size);
        return writePicture(read ? std::optional(read->picture) : std::nullopt, args[0], args[1]);
    }
    return writePicture(
        size ? tk::LoadPicture(args[0], *size) : tk::LoadPicture(args[0]), args[0], args[1]);
}
