/*
 * Stores or prints the viewer's settings, one command word per run. main first changes to the user
 * who owns the settings, because everything after that may read or write their file; it then turns
 * away stray options, lets the shared parser answer help and version, and picks a handler by
 * command word and operand count. A storing handler checks its value, passes it to tk::Settings
 * and gives the result to outcome, whose nonzero return becomes the exit status.
 */
#include "toolkit/platform/command_line.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"
#include "tools/settings/run_for_user.h"

#include <QDir>
#include <QFile>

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

const char* const usageText
    = "usage: lumivue-settings protected-folder PATH\n"
      "       lumivue-settings access-code      (reads four digits from standard input)\n"
      "       lumivue-settings support-email ADDRESS\n"
      "       lumivue-settings show\n"
      "       lumivue-settings -h | --help | --version\n"
      "\n"
      "  -h, --help     print this help and end\n"
      "      --version  print the name and version and end\n";

int usage()
{
    std::fputs(usageText, stderr);
    return badUsage;
}

int refuse(const char* why)
{
    std::fprintf(stderr, "lumivue-settings: %s\n", why);
    return refused;
}

// Says why a value was not stored; 0 when it was.
int outcome(tk::Settings::Written written, const char* badValue)
{
    using Written = tk::Settings::Written;
    const QByteArray file = QFile::encodeName(tk::Settings::fileName());
    // There is no default case, so a compiler that warns about enum switches can point out a
    // Written value added later; at run time such a value would end in the refused below, without
    // a message.
    switch (written) {
    case Written::Done:
        return 0;
    case Written::BadValue:
        return refuse(badValue);
    case Written::NotAFile:
        std::fprintf(stderr, "lumivue-settings: %s is not a regular file; nothing written\n",
            file.constData());
        break;
    case Written::Unreadable:
        std::fprintf(
            stderr, "lumivue-settings: cannot read %s; nothing written\n", file.constData());
        break;
    case Written::TooLarge:
        std::fprintf(
            stderr, "lumivue-settings: %s is over 1 MB; nothing changed\n", file.constData());
        break;
    case Written::WouldBeTooLarge:
        std::fprintf(
            stderr, "lumivue-settings: %s would be over 1 MB; nothing changed\n", file.constData());
        break;
    case Written::NotOwned:
        std::fprintf(stderr,
            "lumivue-settings: %s (or the file its link names) belongs to another user; nothing "
            "written\n",
            file.constData());
        break;
    case Written::Unparsable:
        std::fprintf(stderr,
            "lumivue-settings: cannot parse %s (a line that is no setting, or not text); "
            "nothing changed\n",
            file.constData());
        break;
    case Written::Failed:
        std::fprintf(stderr, "lumivue-settings: cannot write %s\n", file.constData());
        break;
    }
    return refused;
}

// A value is printed as the bytes it stands for, so that a folder named in another encoding
// prints as the name it has on disk.
void printLine(const char* name, const QString& value)
{
    std::printf("%s: %s\n", name, tk::fileNameBytes(value).constData());
}

// Global because a signal handler gets nothing but the signal number. readUnechoed fills it before
// installing restoreEcho, so the handler has real terminal modes to put back.
termios g_echoing {};
constexpr std::array<int, 4> interrupts { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// Gives the terminal its echo back, then lets the signal take its usual course.
extern "C" void restoreEcho(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_echoing);
    // The signal is blocked while its handler runs, so this one stays pending until the return.
    // SA_RESETHAND has by then put back the default action, and the process ends by the signal
    // itself.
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
    // The handlers go in before echo is turned off: in the other order, an interrupt between the
    // two steps would end the tool with the terminal left silent.
    for (size_t i = 0; i < interrupts.size(); ++i)
        sigaction(interrupts[i], &restore, &before[i]);
    termios quiet = g_echoing;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also throws away input typed before this point, so earlier keystrokes do not
    // become part of the code.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::fputs("Access code (four digits): ", stderr);
    std::fflush(stderr);
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_echoing);
    for (size_t i = 0; i < interrupts.size(); ++i)
        sigaction(interrupts[i], &before[i], nullptr);
    // The Enter that ended the line was not echoed, so the cursor is moved on here.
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
    // getline removes only the line feed: piped text of 1234 with a CR LF ending arrives as five
    // characters, and the carriage return would spoil the four-digit check.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int setAccessCode()
{
    const std::optional<std::string> line = readCode();
    // End of input and a failed terminal read both become an empty text here, so they go through
    // the same check as a wrong entry.
    const QString code = QString::fromStdString(line.value_or(std::string()));
    if (!tk::Settings::isAccessCode(code))
        return refuse("the access code must be exactly four decimal digits (0-9); nothing stored");
    if (const int failed = outcome(tk::Settings::setAccessCode(code), "the code was refused"))
        return failed;
    printLine("Access code set in", tk::Settings::fileName());
    return 0;
}

int setProtectedFolder(const QString& path)
{
    if (path.isEmpty())
        return refuse("the protected folder must not be empty");
    // The viewer compares folder paths exactly, as its folder list writes them, and by their
    // own bytes where they are not UTF-8.
    const QString folder = tk::absoluteFileName(path);
    if (const int failed = outcome(tk::Settings::setProtectedFolder(folder),
            "the folder's name holds a control character; nothing stored"))
        return failed;
    printLine("Protected folder", folder);
    return 0;
}

// A light check, not a full address parser: the first @ needs a character on both sides, and white
// space or control characters rule the text out. For a@b the @ is at 1 and the last index is 2, so
// it passes; a@ has 1 and 1 and fails, and a text without @ gives -1.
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
    if (const int failed
        = outcome(tk::Settings::setSupportEmail(address), "the support address was refused"))
        return failed;
    printLine("Support e-mail", address);
    return 0;
}

// Tells whether a code is set, never the code or its digest.
int show()
{
    // Checked before anything is printed, so an unreadable file gives an error and no partial
    // listing.
    const QString unreadable = tk::Settings::unreadableFile();
    if (!unreadable.isEmpty()) {
        std::fprintf(stderr,
            "lumivue-settings: cannot read %s (not a regular file, no permission or over 1 MB); "
            "the viewer will not start\n",
            QFile::encodeName(unreadable).constData());
        return refused;
    }
    printLine("Settings file", QDir::toNativeSeparators(tk::Settings::fileName()));
    printLine("Protected folder", tk::Settings::protectedFolder());
    printLine("Access code",
        tk::Settings::hasAccessCode() ? QStringLiteral("set") : QStringLiteral("not set"));
    printLine("Support e-mail", tk::Settings::supportEmail());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!becomeSettingsUser())
        return refuse("cannot run as the user the settings belong to; nothing changed");
    // An option such as --help after the command word is no value: a folder named so is
    // given as ./--help.
    for (int i = 2; i < argc; ++i) {
        // The loop starts after the command word, so --help as the first argument still reaches
        // the parser. An empty argument has its terminating zero here and passes.
        if (argv[i][0] == '-')
            return usage();
    }
    const tk::CommandLine line = tk::parseCommandLine(argc, argv);
    if (const std::optional<int> status
        = tk::answerCommandLine(line, "lumivue-settings", usageText))
        return *status;
    const QStringList& words = line.operands;
    const QString command = words.value(0);
    if (command == QLatin1String("show") && words.size() == 1)
        return show();
    if (command == QLatin1String("access-code") && words.size() == 1)
        return setAccessCode();
    if (command == QLatin1String("protected-folder") && words.size() == 2)
        return setProtectedFolder(words[1]);
    if (command == QLatin1String("support-email") && words.size() == 2)
        return setSupportEmail(words[1]);
    return usage();
}
