// lumivue-render IN OUT.png [WIDTHxHEIGHT]: reads a picture as the viewer does and saves it.
#include "toolkit/pictures/picture.h"
#include "toolkit/platform/command_line.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/qt_messages.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const usageText = "usage: lumivue-render IN OUT.png [WIDTHxHEIGHT]\n"
                              "       lumivue-render --help | --version\n";

std::optional<QSize> parseSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})x(\\d{1,6})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
    // The target is bounded as every decoded picture is.
    if (size.isEmpty() || !tk::withinDecodedLimit(size))
        return std::nullopt;
    return size;
}

// Saves a PNG at a path held as file name text, by the path's own bytes.
bool savePng(const QImage& image, const QString& path)
{
    const int fd
        = open(tk::fileNameBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    const bool saved = image.save(&file, "PNG") && file.flush();
    file.close();
    return saved && file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv)
{
    const tk::CommandLine line = tk::parseCommandLine(argc, argv);
    if (const std::optional<int> status = tk::answerCommandLine(line, "lumivue-render", usageText))
        return *status;
    tk::routeQtMessages("lumivue-render");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees the program's name only, so that no operand is taken for one of its options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QStringList args = QStringList { QString() } + line.operands;
    if (args.size() < 3 || args.size() > 4) {
        std::fputs(usageText, stderr);
        return 2;
    }
    std::optional<tk::Picture> picture;
    if (args.size() == 4) {
        const auto size = parseSize(args[3]);
        if (!size) {
            std::fprintf(stderr, "lumivue-render: bad size %s (at most %lld pixels)\n",
                tk::fileNameBytes(args[3]).constData(),
                static_cast<long long>(tk::maxDecodedBytes / 4));
            return 2;
        }
        picture = tk::LoadPicture(args[1], *size);
    } else {
        picture = tk::LoadPicture(args[1]);
    }
    if (!picture || picture->isEmpty()) {
        std::fprintf(
            stderr, "lumivue-render: cannot read %s\n", tk::fileNameBytes(args[1]).constData());
        return 1;
    }
    if (!savePng(picture->image(), args[2])) {
        std::fprintf(
            stderr, "lumivue-render: cannot write %s\n", tk::fileNameBytes(args[2]).constData());
        return 1;
    }
    return 0;
}
