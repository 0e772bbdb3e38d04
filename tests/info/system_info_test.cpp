/*
 * Tests how the about box finds and starts the system-information tool, and how GetKeyValue reads
 * text, numbers and failures. The fixture writes a registry file and small shell scripts into
 * scratch folders, and a shell observer records each attempted start with its outcome. The first
 * two tests press the real button and compare the recorded starts and the message shown; the
 * others call GetKeyValue directly. The count of open registry keys is checked along the way and
 * again when each fixture is destroyed.
 */
#include "info/about_box.h"
#include "support/scratch_settings.h"
#include "support/scripted_dialogs.h"
#include "toolkit/app.h"
#include "toolkit/platform/registry.h"
#include "toolkit/platform/shell.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testing_support::dialogs;
using testing_support::ShownBox;

const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");
const QByteArray toolSection = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
const QByteArray locationSection
    = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";

// Writes bytes in the form the registry file uses after "hex(1):", for example "AB" as "41,42".
// The comma goes before each byte but the first, so no stray one ends the list.
QByteArray hexText(const QByteArray& text)
{
    QByteArray list;
    for (char c : text)
        list += (list.isEmpty() ? "" : ",") + QByteArray::number(static_cast<uchar>(c), 16);
    return list;
}

/// The machine registry and the programs it may name, in a scratch folder; every start of a
/// program is recorded.
class SystemInfo : public ::testing::Test
{
protected:
    SystemInfo()
    {
        // The observer holds this fixture's address, so the destructor has to take it out again
        // before the fixture is gone.
        tk::setShellObserver(
            [this](const QString& path, bool started) { starts.emplace_back(path, started); });
    }
    ~SystemInfo() override
    {
        tk::setShellObserver({});
        // Runs after each test of the fixture, so a path through GetKeyValue that forgets to close
        // its key fails the test that took it.
        EXPECT_EQ(tk::openRegistryKeys(), 0);
    }

    /// The folder of the programs; a fresh one for each round, so that a program started in
    /// one round finds its file while it runs.
    QString tools() const { return m_tools.filePath(QString::number(round)); }

    /// Writes the registry file; "%T" stands for the tools folder.
    void writeRegistry(QByteArray text)
    {
        ASSERT_TRUE(QDir().mkpath(settings.systemFolder() + QStringLiteral("/lumivue")));
        QFile file(settings.systemFolder() + QStringLiteral("/lumivue/machine.reg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The replacement changes this function's own copy of the text, so the caller's text keeps
        // its "%T". The folder put in is that of the current round, which must therefore be set
        // before the call.
        file.write("REGEDIT4\n\n" + text.replace("%T", tools().toUtf8()));
    }

    // Writes a script that ends at once with success. With executable false the file exists but
    // lacks the execute bit, which separates a tool that cannot start from one that is missing.
    // The file is closed on return, before the test tries to run it; Linux refuses to execute a
    // file still open for writing.
    void writeTool(const QString& name, bool executable = true)
    {
        ASSERT_TRUE(QDir().mkpath(tools()));
        QFile file(tools() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner
            | (executable ? QFile::ExeOwner : QFile::Permissions()));
    }

    // The name brings its own leading slash, so "//MSINFO32.EXE" can express the doubled slash
    // that a folder ending in one produces.
    QString path(const char* name) const { return tools() + QLatin1String(name); }

    testing_support::ScratchSettings settings;
    std::vector<std::pair<QString, bool>> starts;
    int round = 0;

private:
    QTemporaryDir m_tools;
};

// One row of the table: what the registry and the tools folder hold, and which starts must be
// recorded in order. A start listed with false was attempted and failed; an empty list means that
// none was attempted.
struct StartCase
{
    const char* what;
    QByteArray registry; // none: no registry file
    std::vector<std::pair<const char*, bool>> tools; // name, executable
    std::vector<std::pair<const char*, bool>> starts; // path below the tools folder, started
};

// Covers both lookups of StartSysInfo. The second is reached only when GetKeyValue returns false
// for PATH; a PATH that was read but leads nowhere, or one that throws, ends in the message even
// though the folder lookup would have found a tool.
TEST_F(SystemInfo, StartsTheToolTheRegistryNamesOrSaysItIsUnavailable)
{
    const QByteArray location = locationSection + "\"MSINFO\"=\"%T\"\n";
    // 1100 characters exceed the 1024-byte buffer, so the query fails, GetKeyValue returns false
    // and the folder lookup gets its turn.
    const QByteArray longPath = "\"PATH\"=\"" + QByteArray(1100, 'x') + "\"\n";
    const StartCase cases[] = {
        { "no registry file", {}, {}, {} },
        { "the tool named by PATH", toolSection + "\"PATH\"=\"%T/sysinfo\"\n",
            { { "sysinfo", true } }, { { "/sysinfo", true } } },
        { "PATH names a missing tool: the folder lookup is not tried",
            toolSection + "\"PATH\"=\"%T/missing\"\n" + location, { { "MSINFO32.EXE", true } },
            { { "/missing", false } } },
        { "PATH names a tool that cannot start", toolSection + "\"PATH\"=\"%T/sysinfo\"\n",
            { { "sysinfo", false } }, { { "/sysinfo", false } } },
        { "only the folder, holding the tool", location, { { "MSINFO32.EXE", true } },
            { { "/MSINFO32.EXE", true } } },
        { "only the folder, without the tool", location, { { "msinfo32.exe", true } }, {} },
        { "only the folder, with a tool that cannot start", location, { { "MSINFO32.EXE", false } },
            { { "/MSINFO32.EXE", false } } },
        { "a folder ending in a slash", locationSection + "\"MSINFO\"=\"%T/\"\n",
            { { "MSINFO32.EXE", true } }, { { "//MSINFO32.EXE", true } } },
        { "the tool key without PATH", toolSection + "\"Other\"=\"%T/sysinfo\"\n" + location,
            { { "MSINFO32.EXE", true } }, { { "/MSINFO32.EXE", true } } },
        { "a PATH longer than the buffer", toolSection + longPath + location,
            { { "MSINFO32.EXE", true } }, { { "/MSINFO32.EXE", true } } },
        { "a PATH of size 0 is an error: the folder lookup is not tried",
            toolSection + "\"PATH\"=hex(1):\n" + location, { { "MSINFO32.EXE", true } }, {} },
        { "a PATH of another type leaves the path empty, which names no tool",
            toolSection + "\"PATH\"=hex(2):2f,62,69,6e,00\n" + location,
            { { "MSINFO32.EXE", true } }, {} },
        { "a name with blanks and shell signs names one program",
            toolSection + "\"PATH\"=\"%T/my tool; exit 1\"\n", { { "my tool; exit 1", true } },
            { { "/my tool; exit 1", true } } },
    };
    // One box serves all the rows, so the test also shows that a failed attempt does not spoil the
    // next press.
    info::frmAbout about;
    about.Show();
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes first in the loop because both "%T" and the place of the scripts depend on it.
        ++round;
        // Clears away the previous row's registry, which a row without one would otherwise still
        // read.
        QFile::remove(settings.systemFolder() + QStringLiteral("/lumivue/machine.reg"));
        if (!c.registry.isNull())
            writeRegistry(c.registry);
        for (const auto& [name, executable] : c.tools)
            writeTool(QString::fromUtf8(name), executable);
        starts.clear();
        dialogs().clearShown();
        // The message is due when nothing was attempted or the last attempt failed. The row with
        // "/missing" and false expects one recorded start and one message; the row with "/sysinfo"
        // and true expects a start and no message.
        const bool fails = c.starts.empty() || !c.starts.back().second;
        if (fails)
            dialogs().answerMessage(tk::Answer::Ok);

        // The message box opens inside this call, so its answer had to be set beforehand.
        about.cmdSysInfo.press();

        std::vector<std::pair<QString, bool>> expected;
        for (const auto& [where, started] : c.starts)
            expected.emplace_back(*where ? path(where) : QString(), started);
        EXPECT_EQ(starts, expected);
        // Stops the test on a wrong count, since front() below needs at least one box.
        ASSERT_EQ(dialogs().shown().size(), fails ? 1u : 0u);
        if (fails) {
            const ShownBox& box = dialogs().shown().front();
            EXPECT_EQ(box.prompt, unavailable);
            EXPECT_EQ(box.title, tk::App::Title());
            EXPECT_EQ(box.buttons, tk::Buttons::OkOnly);
        }
        EXPECT_TRUE(about.isShown());
        EXPECT_EQ(tk::openRegistryKeys(), 0);
    }
}

// Only a full path names the tool: a relative PATH or folder names nothing, even when the
// viewer runs in a folder that holds a tool of that name, or $PATH leads to one.
TEST_F(SystemInfo, ARelativeToolPathOrFolderIsUnavailable)
{
    // The scripts are placed so that the relative names below would hit a real, executable file if
    // they were resolved against the current folder or $PATH. A refusal then comes from the path
    // being relative, not from a missing tool. The folder "sub" must exist before the scripts
    // inside it are written.
    writeTool(QStringLiteral("lumivue-bare-tool"));
    ASSERT_TRUE(QDir().mkpath(tools() + QStringLiteral("/sub")));
    writeTool(QStringLiteral("sub/lumivue-bare-tool"));
    writeTool(QStringLiteral("sub/MSINFO32.EXE"));
    writeTool(QStringLiteral("MSINFO32.EXE"));
    // The environment and the current folder belong to the whole process, so both are saved here
    // and put back at the end for the tests that follow.
    const QByteArray oldPath = qgetenv("PATH");
    const QString oldCurrent = QDir::currentPath();
    qputenv("PATH", tools().toUtf8() + ':' + oldPath);
    ASSERT_TRUE(QDir::setCurrent(tools()));
    // The fourth value pairs a relative PATH with a full folder that does hold the tool: since
    // PATH was read, the folder must not be tried. The values with a relative folder and no PATH
    // exercise the check in the second lookup.
    const QByteArray values[] = {
        toolSection + "\"PATH\"=\"lumivue-bare-tool\"\n",
        toolSection + "\"PATH\"=\"./lumivue-bare-tool\"\n",
        toolSection + "\"PATH\"=\"sub/lumivue-bare-tool\"\n",
        toolSection + "\"PATH\"=\"lumivue-bare-tool\"\n" + locationSection + "\"MSINFO\"=\"%T\"\n",
        locationSection + "\"MSINFO\"=\"sub\"\n",
        locationSection + "\"MSINFO\"=\".\"\n",
        locationSection + "\"MSINFO\"=\"\"\n",
    };
    info::frmAbout about;
    about.Show();
    for (const QByteArray& value : values) {
        SCOPED_TRACE(value.toStdString());
        writeRegistry(value);
        starts.clear();
        dialogs().clearShown();
        dialogs().answerMessage(tk::Answer::Ok);
        about.cmdSysInfo.press();
        EXPECT_TRUE(starts.empty());
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().shown().front().prompt, unavailable);
    }
    // Leaves the scratch folder before the fixture's end removes it.
    QDir::setCurrent(oldCurrent);
    qputenv("PATH", oldPath);
}

// GetKeyValue drops one trailing NUL if there is one, so both ways of storing a text must read
// alike. The long values probe the 1024-byte buffer: 1023 letters leave room for a NUL, 1024
// without one fill it and must keep their last letter, and 1025 no longer fit, which makes the
// read fail.
TEST_F(SystemInfo, TextValuesReadTheSameWithOrWithoutTheirNul)
{
    const QByteArray text = "/usr/bin/hardinfo";
    writeRegistry(toolSection + "\"Counted\"=\"" + text + "\"\n\"WithNul\"=hex(1):" + hexText(text)
        + ",00\n\"WithoutNul\"=hex(1):" + hexText(text) + "\n\"Full\"=\"" + QByteArray(1023, 'a')
        + "\"\n\"FullWithoutNul\"=hex(1):" + hexText(QByteArray(1024, 'b'))
        + "\n\"TooLong\"=hex(1):" + hexText(QByteArray(1025, 'c')) + "\n");
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
    const std::pair<const char*, QString> values[] = {
        { "Counted", QString::fromUtf8(text) },
        { "WithNul", QString::fromUtf8(text) },
        { "WithoutNul", QString::fromUtf8(text) },
        { "Full", QString(1023, QLatin1Char('a')) },
        { "FullWithoutNul", QString(1024, QLatin1Char('b')) },
    };
    for (const auto& [name, expected] : values) {
        // Starts with another text, so a read that reports success without storing anything is
        // noticed.
        QString value = QStringLiteral("old");
        EXPECT_TRUE(info::frmAbout::GetKeyValue(
            tk::HKEY_LOCAL_MACHINE, key, QString::fromLatin1(name), value))
            << name;
        EXPECT_EQ(value, expected) << name;
    }
    QString value = QStringLiteral("old");
    EXPECT_FALSE(
        info::frmAbout::GetKeyValue(tk::HKEY_LOCAL_MACHINE, key, QStringLiteral("TooLong"), value));
    EXPECT_TRUE(value.isEmpty());
}

// The two failures leave GetKeyValue at different points: the first cannot open the key, the
// second has it open and must close it before returning. In both the old text has to be cleared.
TEST_F(SystemInfo, GetKeyValueFailsWithAnEmptyValueAndLeavesNoKeyOpen)
{
    writeRegistry(toolSection + "\"PATH\"=\"/bin/true\"\n\"Empty\"=hex(1):\n");
    const std::pair<const char*, const char*> failures[] = {
        { "SOFTWARE\\Microsoft\\Shared Tools\\Nothing", "PATH" },
        { "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "Missing" },
    };
    for (const auto& [key, name] : failures) {
        QString value = QStringLiteral("old");
        EXPECT_FALSE(info::frmAbout::GetKeyValue(
            tk::HKEY_LOCAL_MACHINE, QString::fromLatin1(key), QString::fromLatin1(name), value))
            << key << " " << name;
        EXPECT_TRUE(value.isEmpty());
        EXPECT_EQ(tk::openRegistryKeys(), 0);
    }
    // The names are in lower case on purpose: the exception shows that the lookup ignores case,
    // because a key or value not found would return false instead. It also shows that the key is
    // closed before the throw.
    QString value;
    EXPECT_THROW(info::frmAbout::GetKeyValue(tk::HKEY_LOCAL_MACHINE,
                     QStringLiteral("software\\microsoft\\shared tools\\msinfo"),
                     QStringLiteral("empty"), value),
        info::SysInfoError);
    EXPECT_EQ(tk::openRegistryKeys(), 0);
}

// A number is stored lowest byte first, and GetKeyValue trims a last NUL byte before it knows the
// type. So 0000001a arrives as 1a 00 00 00, loses one byte, and reads backwards as 0, 0, 1A
// without padding, giving "&h001A". In 1a2b3c4d the last byte is 1a, so all four stay.
TEST_F(SystemInfo, NumbersReadAsTheirBytesLastFirstAndOtherTypesKeepTheValue)
{
    writeRegistry(toolSection
        + "\"Small\"=dword:0000001a\n\"Large\"=dword:1a2b3c4d\n\"Zero\"=dword:00000000\n"
          "\"Binary\"=hex:41,42\n");
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
    const std::pair<const char*, const char*> values[] = {
        { "Small", "&h001A" }, // the high NUL byte is trimmed as a text's NUL is
        { "Large", "&h1A2B3C4D" },
        { "Zero", "&h000" },
        { "Binary", "kept" },
    };
    for (const auto& [name, expected] : values) {
        QString value = QStringLiteral("kept");
        // Also true for "Binary": the read succeeds, but neither type branch applies and the old
        // text stays.
        EXPECT_TRUE(info::frmAbout::GetKeyValue(
            tk::HKEY_LOCAL_MACHINE, key, QString::fromLatin1(name), value));
        EXPECT_EQ(value, QString::fromLatin1(expected)) << name;
    }
}

} // namespace
