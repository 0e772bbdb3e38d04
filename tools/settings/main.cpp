#include "toolkit/platform/settings.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int refused = 1;
constexpr int badUsage = 2;

int usage()
{
    std::fputs("usage: lumivue-settings protected-folder PATH\n"
               "       lumivue-settings access-code      (reads four digits from standard input)\n"
               "       lumivue-settings support-email ADDRESS\n"
               "       lumivue-settings show\n",
        stderr);
    return badUsage;
}

int refuse(const char* why)
{
    std::fprintf(stderr, "lumivue-settings: %s\n", why);
    return refused;
}

int notWritten()
{
    std::fprintf(stderr, "lumivue-settings: cannot write %s\n",
        qPrintable(QDir::toNativeSeparators(tk::Settings::fileName())));
    return refused;
}

void printLine(const char* name, const QString& value)
{
    std::printf("%s: %s\n", name, qPrintable(value));
}

termios g_echoing {};
constexpr std::array<int, 4> interrupts { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// Gives the terminal its echo back, then lets the signal take its usual course.
extern "C" void restoreEcho(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_echoing);
    std::raise(signal);
}

// One line typed on the terminal with echo off, so the code never shows on the screen.
std::optional<std::string> readUnechoed()
{
    if (tcgetattr(STDIN_FILENO, &g_echoing) != 0)
        return std::nullopt;
    struct sigaction restore
    {
    };
    restore.sa_handler = restoreEcho;
    restore.sa_flags = SA_RESETHAND;
    std::array<struct sigaction, interrupts.size()> before {};
    for (size_t i = 0; i < interrupts.size(); ++i)
        sigaction(interrupts[i], &restore, &before[i]);
    termios quiet = g_echoing;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::fputs("Access code (four digits): ", stderr);
    std::fflush(stderr);
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_echoing);
    for (size_t i = 0; i < interrupts.size(); ++i)
        sigaction(interrupts[i], &before[i], nullptr);
    std::fputc('\n', stderr);
    return read ? std::optional(line) : std::nullopt;
}

std::optional<std::string> readCode()
{
    if (isatty(STDIN_FILENO))
        return readUnechoed();
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int setAccessCode()
{
    const std::optional<std::string> line = readCode();
    const QString code = QString::fromStdString(line.value_or(std::string()));
    if (!tk::Settings::isAccessCode(code))
        return refuse("the access code must be exactly four decimal digits (0-9); nothing stored");
    if (!tk::Settings::setAccessCode(code))
        return notWritten();
    printLine("Access code set in", tk::Settings::fileName());
    return 0;
}

int setProtectedFolder(const QString& path)
{
    if (path.isEmpty())
        return refuse("the protected folder must not be empty");
    // The viewer compares folder paths exactly, as its folder list writes them.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!tk::Settings::setProtectedFolder(folder))
        return notWritten();
    printLine("Protected folder", folder);
    return 0;
}

bool plausibleAddress(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    for (QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return at > 0 && at < address.size() - 1;
}

int setSupportEmail(const QString& address)
{
    if (!plausibleAddress(address))
        return refuse("the support address must look like name@example.org");
    if (!tk::Settings::setSupportEmail(address))
        return notWritten();
    printLine("Support e-mail", address);
    return 0;
}

// Tells whether a code is set, never the code or its digest.
int show()
{
    const QString email = tk::Settings::supportEmail();
    printLine("Settings file", QDir::toNativeSeparators(tk::Settings::fileName()));
    printLine("Protected folder", tk::Settings::protectedFolder());
    printLine("Access code",
        tk::Settings::hasAccessCode() ? QStringLiteral("set") : QStringLiteral("not set"));
    printLine("Support e-mail", email.isEmpty() ? QStringLiteral("(not set)") : email);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (command == "show" && argc == 2)
        return show();
    if (command == "access-code" && argc == 2)
        return setAccessCode();
    if (command == "protected-folder" && argc == 3)
        return setProtectedFolder(argument);
    if (command == "support-email" && argc == 3)
        return setSupportEmail(argument);
    return usage();
}
