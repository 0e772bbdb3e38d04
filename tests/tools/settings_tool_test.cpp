/*
 * Runs the built lumivue-settings program against scratch settings files and checks what it
 * stores, prints and refuses. Most tests start the program, then look at the result from two
 * sides: through the settings file itself and through tk::Settings, the interface the viewer reads
 * by. Byte-level helpers cover names and contents that are not valid text, and others set or read
 * modes and owners. The program finds the scratch folders through the environment it inherits, so
 * the scratch object must exist before a run starts. Later tests cover links, runs by root, size
 * limits and programs running at once.
 */
#include "support/byte_run.h"
#include "support/scratch_settings.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::ByteRun;
using testing_support::runWithBytes;
using testing_support::ScratchSettings;

namespace {

// The status stays -1 until a finished run fills it in, a value no exit status can have.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets new scratch folders with no settings file in them, so what one test stores is not
// seen by the next. The helpers that start the program are static because they reach those folders
// through the environment and not through the member.
class SettingsTool : public ::testing::Test
{
protected:
    using Variables = std::vector<std::pair<QString, QString>>;

    // Starts the built tool with the scratch folders, as no sudo run unless the variables say
    // otherwise; stdin is fed to it as it is.
    static void startTool(QProcess& process, const QStringList& arguments,
        const QByteArray& stdinText = {}, const Variables& variables = {})
    {
        // This copies the environment of the test process as it is now, changes made while the
        // test runs included.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A test run that was itself started by sudo would pass these on, and the program could
        // then act for that user. They are removed first and the test's own variables inserted
        // after, so a case can still set them.
        environment.remove(QStringLiteral("SUDO_UID"));
        environment.remove(QStringLiteral("SUDO_GID"));
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LUMIVUE_BINARY_DIR "/lumivue-settings"), arguments);
        EXPECT_TRUE(process.waitForStarted()) << "build the lumivue-settings target first";
        process.write(stdinText);
        // Closing the channel lets the bytes already queued go out and then gives the program end
        // of input. Without it, a program reading stdin to its end would wait on.
        process.closeWriteChannel();
    }
    // Waits for the end and collects both streams. A crash or a run of over a minute is recorded
    // as a failure here, so the tests can look at status and text alone.
    static ToolRun tool(const QStringList& arguments, const QByteArray& stdinText = {},
        const Variables& variables = {})
    {
        QProcess process;
        startTool(process, arguments, stdinText, variables);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError()) };
    }
    // Reads through Qt's own INI reader, apart from tk::Settings, so an error shared by the
    // program and that interface would still show. A key that is not there gives an empty string.
    QString stored(const QString& key) const
    {
        return QSettings(scratch.userFile(), QSettings::IniFormat).value(key).toString();
    }

    ScratchSettings scratch;
};

TEST_F(SettingsTool, StoresTheAccessCodeOnlyAsAnArgon2idDigest)
{
    // The leading zeros matter on input, where four digits are needed, but the stored code is
    // compared as a number, so 0042 matches 42.
    const ToolRun run = tool({ QStringLiteral("access-code") }, "0042\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString digest = stored(QStringLiteral("AccessCodeDigest"));
    EXPECT_TRUE(digest.startsWith(QStringLiteral("$argon2id$"))) << digest.toStdString();
    QFile file(scratch.userFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("0042"));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    EXPECT_TRUE(tk::Settings::hasAccessCode());
    EXPECT_TRUE(tk::Settings::accessCodeMatches(42));
    EXPECT_FALSE(tk::Settings::accessCodeMatches(43));
    // The comparison is exact: 42.5 is not cut down to 42, and 10042 is not reduced to its last
    // four digits.
    EXPECT_FALSE(tk::Settings::accessCodeMatches(42.5));
    EXPECT_FALSE(tk::Settings::accessCodeMatches(10042));
}

// Reads what the terminal shows until the tool closes it.
QByteArray drain(int terminal)
{
    QByteArray shown;
    char buffer[256];
    pollfd ready { terminal, POLLIN, 0 };
    // The wait is bounded at a minute for each piece of output. Once the program has ended and its
    // side of the terminal is closed, Linux makes the read fail, which ends the loop just as an
    // end of file would.
    while (poll(&ready, 1, 60000) > 0) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        shown.append(buffer, n);
    }
    return shown;
}

TEST_F(SettingsTool, OnATerminalTheCodeIsTypedWithoutEcho)
{
    int terminal = -1;
    // The child gets the new terminal as its stdin, stdout and stderr, so the program sees a
    // person's terminal and not a pipe. The parent keeps the other end and plays the person
    // typing.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(LUMIVUE_BINARY_DIR "/lumivue-settings", "lumivue-settings", "access-code", nullptr);
        // Reached only if the program could not be started. Leaving by _exit keeps the child from
        // running on as a second copy of the test program, and 127 fails the status check below.
        _exit(127);
    }
    char first = 0;
    ASSERT_EQ(read(terminal, &first, 1), 1); // the prompt has begun: echo is off by now
    ASSERT_EQ(write(terminal, "5678\n", 5), 5);
    // The byte read to learn that the prompt had begun is put back in front, so the prompt can be
    // compared whole.
    const QByteArray shown = first + drain(terminal);
    close(terminal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Access code (four digits): ")) << shown.toStdString();
    // Echo is the terminal's doing, not the program's: had it been on, the typed digits would have
    // come back among the output.
    EXPECT_FALSE(shown.contains("5678")) << shown.toStdString();
    EXPECT_TRUE(tk::Settings::accessCodeMatches(5678));
}

TEST_F(SettingsTool, RefusesAnythingButFourDecimalDigitsAndStoresNothing)
{
    // A good code is stored first, so that a refused one could do visible harm. The digest must
    // stay the same to the byte and the old code must still match at the end.
    ASSERT_EQ(tool({ QStringLiteral("access-code") }, "1234\n").exitCode, 0);
    const QString before = stored(QStringLiteral("AccessCodeDigest"));
    // Spaces are not trimmed, so four digits with one after them are refused. The last entry is an
    // input that ends before any line.
    for (const char* bad : { "123\n", "12345\n", "12a4\n", "\n", " 1234x\n", "1234 \n", "" }) {
        SCOPED_TRACE(bad);
        const ToolRun run = tool({ QStringLiteral("access-code") }, bad);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(QStringLiteral("four decimal digits")))
            << run.err.toStdString();
        EXPECT_EQ(stored(QStringLiteral("AccessCodeDigest")), before);
    }
    EXPECT_TRUE(tk::Settings::accessCodeMatches(1234));
}

TEST_F(SettingsTool, RefusedCodeOnAFreshFileLeavesNoCode)
{
    EXPECT_NE(tool({ QStringLiteral("access-code") }, "12a4\n").exitCode, 0);
    EXPECT_FALSE(tk::Settings::hasAccessCode());
    // With no code stored nothing matches, and 0 is the value most easily mistaken for an unset
    // code.
    EXPECT_FALSE(tk::Settings::accessCodeMatches(0));
    EXPECT_TRUE(
        tool({ QStringLiteral("show") }).out.contains(QStringLiteral("Access code: not set")));
}

TEST_F(SettingsTool, ShowTellsTheFileAndTheValuesButNeverTheCode)
{
    ASSERT_EQ(tool({ QStringLiteral("access-code") }, "7391\n").exitCode, 0);
    ASSERT_EQ(
        tool({ QStringLiteral("support-email"), QStringLiteral("help@example.org") }).exitCode, 0);
    ASSERT_EQ(tool({ QStringLiteral("protected-folder"), QStringLiteral("/srv/pictures/private") })
                  .exitCode,
        0);
    const ToolRun run = tool({ QStringLiteral("show") });
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, order and line ends included, so an extra line that gave
    // something away would fail the test.
    EXPECT_EQ(run.out,
        QStringLiteral("Settings file: %1\nProtected folder: /srv/pictures/private\n"
                       "Access code: set\nSupport e-mail: help@example.org\n")
            .arg(scratch.userFile()));
    const QString digest = stored(QStringLiteral("AccessCodeDigest"));
    // The part after the last dollar sign of the digest is the hash itself, the piece that must
    // not be printed.
    EXPECT_FALSE(run.out.contains(digest.section(QLatin1Char('$'), -1)));
    EXPECT_FALSE(run.out.contains(QStringLiteral("7391")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("argon")));
}

TEST_F(SettingsTool, ReadsTheSettingsAsTheViewerDoes)
{
    ASSERT_EQ(
        tool({ QStringLiteral("support-email"), QStringLiteral("help@example.org") }).exitCode, 0);
    EXPECT_EQ(tk::Settings::supportEmail(), QStringLiteral("help@example.org"));
    // The folder is stored absolute and clean, as the folder list writes paths.
    QTemporaryDir work;
    // The program runs inside the work folder and is given a relative path, so the result has to
    // be joined to that folder, with the dot and the final slash dropped. The folder named does
    // not exist, which is no obstacle to storing it.
    EXPECT_EQ(runWithBytes("lumivue-settings", QFile::encodeName(work.path()),
                  { "protected-folder", "Private/./Album/" })
                  .exitCode,
        0);
    EXPECT_EQ(tk::Settings::protectedFolder(), work.path() + QStringLiteral("/Private/Album"));
}

TEST_F(SettingsTool, UserFileOverridesTheSystemDefaults)
{
    // With neither file present the built-in values apply.
    EXPECT_EQ(tk::Settings::protectedFolder(), QStringLiteral("d:\\Powerpnt\\View"));
    EXPECT_EQ(tk::Settings::supportEmail(), QStringLiteral(LUMIVUE_SUPPORT_EMAIL));
    {
        // The block ends the life of this QSettings, whose destructor writes the values out.
        // Without it, the reads below could come before the file is there.
        QSettings system(scratch.systemFile(), QSettings::IniFormat);
        system.setValue(QStringLiteral("ProtectedFolder"), QStringLiteral("/srv/locked"));
        system.setValue(QStringLiteral("SupportEmail"), QStringLiteral("admin@example.org"));
    }
    EXPECT_EQ(tk::Settings::protectedFolder(), QStringLiteral("/srv/locked"));
    ASSERT_EQ(
        tool({ QStringLiteral("protected-folder"), QStringLiteral("/home/me/locked") }).exitCode,
        0);
    EXPECT_EQ(tk::Settings::protectedFolder(), QStringLiteral("/home/me/locked"));
    // The override works key by key: the user's file now names a folder but no address, so the
    // address still comes from the system file.
    EXPECT_EQ(tk::Settings::supportEmail(), QStringLiteral("admin@example.org"));
    EXPECT_TRUE(tool({ QStringLiteral("show") })
                    .out.contains(QStringLiteral("Support e-mail: admin@example.org\n")));
}

TEST_F(SettingsTool, BadArgumentsGiveTheUsageAndChangeNothing)
{
    // These have the wrong number or kind of arguments and give status 2. An access code on the
    // command line is among them, since the code is taken from stdin. A --help or -h in the place
    // of a value brings up the usage and is not stored as a folder or address.
    const QStringList cases[] = { {}, { QStringLiteral("unknown") },
        { QStringLiteral("protected-folder") }, { QStringLiteral("show"), QStringLiteral("x") },
        { QStringLiteral("access-code"), QStringLiteral("1234") },
        { QStringLiteral("support-email") },
        { QStringLiteral("support-email"), QStringLiteral("a"), QStringLiteral("b") },
        { QStringLiteral("protected-folder"), QStringLiteral("--help") },
        { QStringLiteral("protected-folder"), QStringLiteral("-h") },
        { QStringLiteral("support-email"), QStringLiteral("--help") } };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("usage: lumivue-settings")));
    }
    // Here the arguments have the right form but the value is not acceptable, which gives status 1
    // instead of 2.
    for (const char* address : { "", "no-at-sign", "two words@example.org", "@example.org" }) {
        SCOPED_TRACE(address);
        EXPECT_EQ(tool({ QStringLiteral("support-email"), QLatin1String(address) }).exitCode, 1);
    }
    EXPECT_EQ(tool({ QStringLiteral("protected-folder"), QString() }).exitCode, 1);
    // Checked once at the end: none of the runs above may even have created the file.
    EXPECT_FALSE(QFile::exists(scratch.userFile()));
}

// A folder whose name begins with a dash is given as a path: ./--help.
TEST_F(SettingsTool, AFolderNamedLikeAnOptionIsGivenAsAPath)
{
    QTemporaryDir work;
    // Cleaning drops the leading ./ after the argument has been recognised as a path, so the
    // stored name ends in /--help.
    EXPECT_EQ(runWithBytes("lumivue-settings", QFile::encodeName(work.path()),
                  { "protected-folder", "./--help" })
                  .exitCode,
        0);
    EXPECT_EQ(tk::Settings::protectedFolder(), work.path() + QStringLiteral("/--help"));
}

// A folder named in another encoding is stored as its own bytes, so that it protects exactly
// itself: not the folder of the same letters in UTF-8, nor the one a lossy reading of the
// name would give (the replacement character). The file stays text the tool can change again.
TEST_F(SettingsTool, AFolderNameThatIsNotUtf8IsStoredAsItsOwnBytes)
{
    QTemporaryDir work;
    const QByteArray base = QFile::encodeName(work.path());
    // The byte e9 is an e with acute accent in Latin-1 and is not valid UTF-8 where it stands.
    // Below, c3 a9 is the same letter in UTF-8, and ef bf bd is the replacement character a lossy
    // conversion would leave.
    const QByteArray latin1 = base + "/caf\xe9";
    const QByteArray inner = latin1 + "/d\xf6r";
    // A folder comes before the one inside it, so that mkdir finds its parent. The removal at the
    // end goes through the list backwards for the same reason.
    const std::vector<QByteArray> folders { latin1, inner, base + "/caf\xc3\xa9",
        base + "/caf\xef\xbf\xbd" };
    for (const QByteArray& f : folders)
        ASSERT_EQ(mkdir(f.constData(), 0755), 0) << f.toStdString();
    struct Case
    {
        const char* what;
        QByteArray from; // the working folder
        QByteArray argument;
        QByteArray stored;
    };
    // The second case has such bytes both in the working folder and in the argument. The third
    // goes down, up and down again, so the dots must be resolved without turning the name into
    // text on the way.
    const Case cases[] = {
        { "an absolute path", base, latin1, latin1 },
        { "a path relative to a folder named so", latin1, "./d\xf6r/", inner },
        { "a path through the name", base, "caf\xe9/d\xf6r/../d\xf6r", inner },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ByteRun run
            = runWithBytes("lumivue-settings", c.from, { "protected-folder", c.argument });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "Protected folder: " + c.stored + "\n");
        EXPECT_EQ(tk::fileNameBytes(tk::Settings::protectedFolder()), c.stored);
        for (const QByteArray& f : folders) {
            SCOPED_TRACE(f.toStdString());
            // Of the four folders exactly the stored one is protected. That holds for the folder
            // inside it too: with the outer one stored, the inner one is not reported.
            EXPECT_EQ(tk::Settings::isProtectedFolder(tk::fileNameText(f)), f == c.stored);
        }
        const ByteRun shown = runWithBytes("lumivue-settings", base, { "show" });
        EXPECT_EQ(shown.exitCode, 0);
        // The second line of the output, index 1, is the one with the folder; the first names the
        // settings file.
        EXPECT_EQ(shown.out.split('\n').value(1), "Protected folder: " + c.stored);
    }
    // Changing another key must carry the stored bytes through unharmed. The folder expected
    // afterwards is the one stored by the last case of the loop.
    ASSERT_EQ(
        tool({ QStringLiteral("support-email"), QStringLiteral("me@example.org") }).exitCode, 0);
    EXPECT_EQ(tk::fileNameBytes(tk::Settings::protectedFolder()), inner);
    EXPECT_EQ(tk::Settings::supportEmail(), QStringLiteral("me@example.org"));
    // The temporary folder's own clean-up reads names as text and would miss these.
    for (auto f = folders.rbegin(); f != folders.rend(); ++f)
        rmdir(f->constData());
}

// Writes the user's settings file with the given bytes and mode.
void writeUserFile(const ScratchSettings& scratch, const QByteArray& bytes, mode_t mode = 0644)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(scratch.userFile()).absolutePath()));
    QFile file(scratch.userFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // The mode is set explicitly, because the one a new file gets depends on the umask and an
    // existing file keeps its old one.
    ASSERT_EQ(chmod(QFile::encodeName(scratch.userFile()).constData(), mode), 0);
}

// A file that cannot be opened gives a fixed text and not an empty array, so it is not confused
// with an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Keeps the permission bits with set-id and sticky bits and drops the file type. It follows links,
// so for a link it tells the mode of the file behind it, and 0 means that there was nothing to
// examine.
mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A file the tool cannot read as settings is left exactly as it is, with its mode: the tool
// says why and stores nothing, rather than rewriting it without the lines it did not read.
TEST_F(SettingsTool, RefusesToRewriteAFileItCannotParse)
{
    // Several of the files begin with these good lines, so a program that kept what it understood
    // and dropped the rest would be caught by the comparison of contents.
    const QByteArray valid = "[General]\nSupportEmail=help@example.org\n";
    const std::pair<const char*, QByteArray> files[] = {
        { "a line that is no setting", valid + "this line has no equals sign\nKey=1\n" },
        { "binary bytes", valid + QByteArray("\xff\xfe\x00\x01\x89PNG", 8) },
        { "a NUL inside a value", QByteArray("[General]\nSupportEmail=a\0b@example.org\n", 38) },
        { "an unclosed section", valid + "[Other\nKey=1\n" },
        { "over a megabyte", valid + "; " + QByteArray(1 << 20, 'x') + "\n" },
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        writeUserFile(scratch, bytes);
        for (const QStringList& arguments :
            { QStringList { QStringLiteral("protected-folder"), QStringLiteral("/srv/locked") },
                QStringList { QStringLiteral("access-code") } }) {
            // The code fed in is a valid one, so access-code fails because of the file and not
            // because of its input.
            const ToolRun run = tool(arguments, "1234\n");
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QStringLiteral("nothing changed")))
                << run.err.toStdString();
            EXPECT_EQ(contentOf(scratch.userFile()), bytes);
            // A successful change would have brought the mode down to 0600, so 0644 shows that the
            // file was not replaced by an equal copy.
            EXPECT_EQ(modeOf(scratch.userFile()), 0644u);
        }
    }
}

// Every other line stays as it was, comments and other sections among them; the value is
// written so that Qt's own settings reader reads it back, and the file is its owner's alone.
TEST_F(SettingsTool, ChangesOneLineKeepsTheOthersAndLeavesTheFileOwnerOnly)
{
    const QByteArray before = "; written by hand\n# another comment\n[General]\n"
                              "SupportEmail=help@example.org\n\n[Other]\nKey=value\n";
    writeUserFile(scratch, before);
    // The name gathers characters that mean something in an INI file: comma, semicolon, quotes,
    // backslash, equals sign and hash, with a letter outside ASCII and a space at the end that a
    // careless reader would trim.
    const QString folder = QString::fromUtf8("/srv/a, b;c \"q\" \\x = caf\u00e9 #1 ");
    ASSERT_EQ(tool({ QStringLiteral("protected-folder"), folder }).exitCode, 0);
    ASSERT_EQ(tool({ QStringLiteral("access-code") }, "0042\n").exitCode, 0);
    const QByteArray after = contentOf(scratch.userFile());
    // New keys go in straight after the last setting of their section. The blank line and the
    // section that follow keep their place, which the check on the end of the file confirms.
    EXPECT_TRUE(after.startsWith("; written by hand\n# another comment\n[General]\n"
                                 "SupportEmail=help@example.org\nProtectedFolder="))
        << after.toStdString();
    EXPECT_TRUE(after.endsWith("\n\n[Other]\nKey=value\n")) << after.toStdString();
    EXPECT_EQ(modeOf(scratch.userFile()), 0600u);
    const QSettings qt(scratch.userFile(), QSettings::IniFormat);
    EXPECT_EQ(qt.value(QStringLiteral("ProtectedFolder")).toString(), folder);
    // Reading a key of the other section shows that the new lines did not spill into it or break
    // its header.
    EXPECT_EQ(qt.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("value"));
    EXPECT_EQ(tk::Settings::protectedFolder(), folder);
    EXPECT_TRUE(tk::Settings::accessCodeMatches(42));
    EXPECT_EQ(tk::Settings::supportEmail(), QStringLiteral("help@example.org"));
}

// Through a link to a regular file (managed dot files) the file it names is written and the
// link stays; a link to anything else, or a settings path that is no regular file, is refused
// without touching it, and without waiting on a pipe.
TEST_F(SettingsTool, WritesOnlyARegularFileThroughALinkOrNot)
{
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("dotfiles/lumivue.conf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(real).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(scratch.userFile()).absolutePath()));
    {
        // The block closes the file, so its text is on disk before the program runs.
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; mine\n");
    }
    ASSERT_TRUE(QFile::link(real, scratch.userFile()));
    ASSERT_EQ(
        tool({ QStringLiteral("support-email"), QStringLiteral("me@example.org") }).exitCode, 0);
    // A program that put a new file in the place of the settings path would leave a plain file
    // here and the managed one unchanged.
    EXPECT_TRUE(QFileInfo(scratch.userFile()).isSymLink());
    // The file had no [General] section, so a blank line and the header are added ahead of the
    // setting, and the comment stays on top.
    EXPECT_EQ(contentOf(real), "; mine\n\n[General]\nSupportEmail=me@example.org\n");
    EXPECT_EQ(modeOf(real), 0600u);

    const QString fifo = elsewhere.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = elsewhere.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Show says, as the viewer does, that none of them can be read: a link to nothing might
    // name settings that are out of reach for now.
    const std::pair<const char*, std::function<void()>> targets[] = {
        { "a link to a pipe", [&] { QFile::link(fifo, scratch.userFile()); } },
        { "a link to a folder", [&] { QFile::link(folder, scratch.userFile()); } },
        { "a link to nothing",
            [&] { QFile::link(elsewhere.filePath(QStringLiteral("none")), scratch.userFile()); } },
        { "a pipe", [&] { mkfifo(QFile::encodeName(scratch.userFile()).constData(), 0600); } },
        { "a folder", [&] { QDir().mkpath(scratch.userFile()); } },
    };
    for (const auto& [what, make] : targets) {
        SCOPED_TRACE(what);
        // Clears what the previous case left: remove takes away a link, pipe or file without
        // touching a link's target, and rmdir an empty folder. The call that does not apply simply
        // fails.
        QFile::remove(scratch.userFile());
        QDir().rmdir(scratch.userFile());
        make();
        const ToolRun run
            = tool({ QStringLiteral("support-email"), QStringLiteral("other@example.org") });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("not a regular file")))
            << run.err.toStdString();
        const ToolRun shown = tool({ QStringLiteral("show") });
        EXPECT_EQ(shown.exitCode, 1);
        EXPECT_TRUE(shown.err.contains(QStringLiteral("cannot read"))) << shown.err.toStdString();
    }
    struct stat info
    {
    };
    // After all the refusals the pipe must still be a pipe and the folder a folder, not replaced
    // by a settings file.
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

struct Owner
{
    uid_t uid = 0;
    gid_t gid = 0;
    friend bool operator==(const Owner&, const Owner&) = default;
};

// Uses lstat, so for a link this is the owner of the link itself and not of the file it names.
// Nothing at the path gives no owner, which equals no real one in a comparison.
std::optional<Owner> ownerOf(const QString& path)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Owner { info.st_uid, info.st_gid };
}

// The parent of the scratch user folder stands for the user's home in the cases below.
QString homeOf(const ScratchSettings& scratch)
{
    return QFileInfo(scratch.userFolder()).path();
}

// Uses lchown, so a link changes hands while its target keeps its owner. The case of a user's link
// to root's file depends on this.
void chownTo(const QString& path, Owner owner)
{
    ASSERT_EQ(lchown(QFile::encodeName(path).constData(), owner.uid, owner.gid), 0)
        << path.toStdString();
}

// Run by root for a user (sudo -E, sudo HOME=...), the tool works as that user: the owner of
// the configuration folder (of the folder it would be made in), or the user sudo was run by
// when that folder is a shared one of root's. Whatever it makes is the user's, and the user
// can read it; a file of anyone else, even through the user's link, is left as it was.
TEST_F(SettingsTool, RunByRootItWorksAsTheUserTheSettingsAreFor)
{
    // Giving files to another user needs root, so an ordinary run skips the test.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run the tool for another user";
    const Owner user { 54321, 54322 };
    const Owner root { 0, 0 };
    QTemporaryDir shared; // root's, readable by all, for the file of root's a link names
    // A temporary folder starts out closed to everyone but its owner. Opened up, it lets the other
    // user reach the file, so a refusal comes from the file's owner and not from a folder that
    // cannot be entered.
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString rootsFile = shared.filePath(QStringLiteral("root.conf"));
    const QByteArray rootsSettings = "[General]\nSupportEmail=root@example.org\n";
    struct Case
    {
        const char* what;
        // Makes the user's folders in the scratch folder, which stands for the user's home.
        std::function<void(const ScratchSettings&)> make;
        Variables variables;
        // True where the run must succeed and leave everything to the user, false where it must
        // refuse and change nothing.
        bool written;
    };
    const Variables sudo { { QStringLiteral("SUDO_UID"), QStringLiteral("54321") },
        { QStringLiteral("SUDO_GID"), QStringLiteral("54322") } };
    const Case cases[] = {
        { "a home of the user's with no configuration folder yet",
            [&](const ScratchSettings& own) { chownTo(homeOf(own), user); }, {}, true },
        { "the user's own folders and file",
            [&](const ScratchSettings& own) {
                const QString home = homeOf(own);
                const QString file = own.userFile();
                writeUserFile(own, "; mine\n", 0640);
                for (const QString& path :
                    { home, home + QStringLiteral("/user"), QFileInfo(file).path(), file })
                    chownTo(path, user);
            },
            {}, true },
        { "sudo, with the folder to be made in a shared folder of root's",
            [&](const ScratchSettings& own) {
                const QString home = homeOf(own);
                // The home stays root's but anyone may create files in it, with the sticky bit set
                // as on /tmp. The folder's owner therefore does not tell who the user is, and the
                // sudo variables have to.
                ASSERT_EQ(chmod(QFile::encodeName(home).constData(), 01777), 0);
            },
            sudo, true },
        { "the user's link to a file of root's",
            [&](const ScratchSettings& own) {
                const QString home = homeOf(own);
                const QString file = own.userFile();
                QFile written(rootsFile);
                ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
                written.write(rootsSettings);
                written.close();
                ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
                ASSERT_TRUE(QFile::link(rootsFile, file));
                // The link is in this list but the file behind it is not, so root still owns what
                // would be written.
                for (const QString& path :
                    { home, home + QStringLiteral("/user"), QFileInfo(file).path(), file })
                    chownTo(path, user);
            },
            sudo, false },
        { "a file of root's in the user's folder",
            [&](const ScratchSettings& own) {
                const QString home = homeOf(own);
                const QString file = own.userFile();
                writeUserFile(own, rootsSettings, 0644);
                // The settings file is left out of the list, so it stays root's within folders
                // that are the user's.
                for (const QString& path :
                    { home, home + QStringLiteral("/user"), QFileInfo(file).path() })
                    chownTo(path, user);
            },
            sudo, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has scratch folders of its own, so owners and modes set by one do not reach
        // the next.
        const ScratchSettings own;
        const QString file = own.userFile();
        c.make(own);
        const QByteArray before = contentOf(file);
        const ToolRun run = tool({ QStringLiteral("access-code") }, "0042\n", c.variables);
        if (!c.written) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QStringLiteral("belongs to another user")))
                << run.err.toStdString();
            EXPECT_EQ(contentOf(file), before);
            EXPECT_EQ(contentOf(rootsFile), rootsSettings);
            EXPECT_EQ(ownerOf(rootsFile), root);
            EXPECT_EQ(modeOf(rootsFile), 0644u);
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        for (const QString& made : { own.userFolder(), QFileInfo(file).path(), file })
            EXPECT_EQ(ownerOf(made), user) << made.toStdString();
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_TRUE(tk::Settings::accessCodeMatches(42));
        // A temporary name left beside the settings file would appear in this listing, which has
        // to hold the settings file alone.
        const QDir leftovers(QFileInfo(file).path(), QStringLiteral("*.*"));
        EXPECT_EQ(leftovers.entryList(QDir::Files), QStringList { QStringLiteral("lumivue.conf") });
    }
}

// The file keeps its owner's permissions (a read-only file stays read-only) and gives none to
// anyone else, since the digest of a four-digit code is soon tried through; a byte order mark
// and a comment in another encoding stay as they were.
TEST_F(SettingsTool, KeepsTheOwnersPermissionsAndTheFilesOwnText)
{
    // Begins with the UTF-8 byte order mark, followed by a comment whose e9 and e8 bytes are
    // Latin-1. Neither may be converted when the file is written anew.
    const QByteArray kept = "\xef\xbb\xbf; caf\xe9 cr\xe8me\n[General]\n";
    // The mode afterwards is the mode before with the bits of group and others cleared: 0444
    // becomes 0400 and 0640 becomes 0600, while 0700 stays.
    for (const auto& [before, after] : std::initializer_list<std::pair<mode_t, mode_t>> {
             { 0444, 0400 }, { 0400, 0400 }, { 0640, 0600 }, { 0700, 0700 }, { 0600, 0600 } }) {
        SCOPED_TRACE(before);
        writeUserFile(scratch, kept + "SupportEmail=a@example.org\n", before);
        const ToolRun run
            = tool({ QStringLiteral("support-email"), QStringLiteral("b@example.org") });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(contentOf(scratch.userFile()), kept + "SupportEmail=b@example.org\n");
        EXPECT_EQ(modeOf(scratch.userFile()), after);
    }
}

// A change that would take the file over the size past which the viewer refuses it is not
// made; one that keeps it within is.
TEST_F(SettingsTool, RefusesAChangeThatWouldPassItsSizeLimit)
{
    const QByteArray head = "[General]\nSupportEmail=a@example.org\n; ";
    // The filler brings the file to 1048576 - 20 bytes and the line end adds one, which leaves 19
    // bytes below a megabyte. The folder setting refused next needs 16 characters for its key and
    // equals sign and 45 for its value. Replacing one address by another of equal length adds
    // nothing and is accepted.
    const QByteArray before = head + QByteArray((1 << 20) - head.size() - 20, 'x') + "\n";
    writeUserFile(scratch, before, 0600);
    const ToolRun refusedRun
        = tool({ QStringLiteral("protected-folder"), QStringLiteral("/srv/") + QString(40, u'f') });
    EXPECT_EQ(refusedRun.exitCode, 1);
    EXPECT_TRUE(refusedRun.err.contains(QStringLiteral("would be over 1 MB")))
        << refusedRun.err.toStdString();
    EXPECT_EQ(contentOf(scratch.userFile()), before);
    const ToolRun within
        = tool({ QStringLiteral("support-email"), QStringLiteral("b@example.org") });
    EXPECT_EQ(within.exitCode, 0) << within.err.toStdString();
    EXPECT_EQ(stored(QStringLiteral("SupportEmail")), QStringLiteral("b@example.org"));
}

// A tool changes the file only while it holds the lock on the file's folder: it waits for a
// lock held elsewhere, and tools run at once keep each other's changes.
TEST_F(SettingsTool, ChangesTheFileOnlyUnderTheLockAndLosesNoChange)
{
    writeUserFile(scratch, "[General]\n", 0600);
    const QByteArray folder = QFile::encodeName(QFileInfo(scratch.userFile()).path());
    // The lock belongs to this open descriptor. It is closed on exec, so the program started below
    // does not inherit it, and closing it here is enough to let the lock go.
    const int held = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    QProcess waiting;
    startTool(waiting, { QStringLiteral("support-email"), QStringLiteral("w@example.org") });
    // Still running after half a second is the expected outcome, and the file must not have
    // changed by then.
    EXPECT_FALSE(waiting.waitForFinished(500)) << "the tool did not wait for the lock";
    EXPECT_EQ(contentOf(scratch.userFile()), "[General]\n");
    close(held);
    ASSERT_TRUE(waiting.waitForFinished(60000));
    EXPECT_EQ(waiting.exitCode(), 0);
    EXPECT_EQ(stored(QStringLiteral("SupportEmail")), QStringLiteral("w@example.org"));

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QString n = QString::number(round);
        // The three programs run at the same time and change different keys of one file. If one
        // read the file before another wrote it and wrote its own copy afterwards, the other's
        // change would be lost.
        QProcess runs[3];
        startTool(runs[0], { QStringLiteral("protected-folder"), QStringLiteral("/srv/") + n });
        startTool(runs[1], { QStringLiteral("support-email"), n + QStringLiteral("@example.org") });
        // The round is a single digit, so the codes run from 1000 to 1005 and keep their four
        // digits.
        startTool(runs[2], { QStringLiteral("access-code") }, "100" + n.toLatin1() + '\n');
        for (QProcess& run : runs) {
            ASSERT_TRUE(run.waitForFinished(60000));
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        }
        // The values differ from round to round, so a lost change shows as the value of the round
        // before.
        EXPECT_EQ(stored(QStringLiteral("ProtectedFolder")), QStringLiteral("/srv/") + n);
        EXPECT_EQ(stored(QStringLiteral("SupportEmail")), n + QStringLiteral("@example.org"));
        EXPECT_TRUE(tk::Settings::accessCodeMatches(1000 + round));
    }
}

} // namespace
