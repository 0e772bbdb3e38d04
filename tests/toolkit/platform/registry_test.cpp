/*
 * Checks that the Reg* calls answer from lumivue/machine.reg, a text file in a system
 * configuration folder. The fixture writes a sample file before a test, and tests open a key by
 * path, query values through the handle they get, and close it. When a test ends, the fixture
 * counts the keys still open, so a forgotten close fails the test. Some tests replace or delete
 * the file while no key is open and expect the next open from the root to see the change. The last
 * ones cover memory use, size limits and files that are not regular.
 */
#include "support/memory_measure.h"
#include "support/scratch_settings.h"
#include "toolkit/platform/registry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <malloc.h>
#include <sys/stat.h>

namespace {

using namespace tk;

// The raw string keeps quotes and backslashes exactly as the reader will meet them. The lines
// named Broken and Unquoted are malformed on purpose: the first has no hexadecimal number after
// dword:, the second never closes its quote. The last section lies under another root, so its
// value must not turn up under the machine root.
const QByteArray machineFile = R"(REGEDIT4

; A comment line.
[HKEY_LOCAL_MACHINE\SOFTWARE\Lumivue\Values]
"Text"="/usr/bin/hardinfo"
"Escapes"="a \"quoted\" C:\\path\\"
"Number"=dword:0000001a
"WithNul"=hex(1):2f,62,69,6e,00
"WithoutNul"=hex(1):2f,62,69,6e
"Binary"=hex:de,ad,be,ef
"Empty"=hex(1):
"Continued"=hex(2):2f,75,73,72,2f,\
  62,69,6e,00
@="default"
"Broken"=dword:xyz
"Unquoted=1

[HKEY_CURRENT_USER\Software\Lumivue]
"Elsewhere"="not the machine root"
)";

// The settings member is built before the constructor body runs and destroyed after the destructor
// body, so the scratch folder exists both when the file is written and when the open keys are
// counted.
class Registry : public ::testing::Test
{
protected:
    Registry() { writeMachineFile(settings.systemFolder(), machineFile); }
    ~Registry() override { EXPECT_EQ(openRegistryKeys(), 0); }

    // A failed ASSERT returns from this helper only and the caller goes on, with the failure
    // recorded. The file is flushed and closed as the QFile leaves scope, so the text is on disk
    // before a later open reads it.
    static void writeMachineFile(const QString& configFolder, const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(configFolder + QStringLiteral("/lumivue")));
        QFile file(configFolder + QStringLiteral("/lumivue/machine.reg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A failed open records a test failure with the path and returns 0, so the calling test
    // carries on with a handle that names no key.
    RegKey open(const QString& path)
    {
        RegKey key = 0;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, 0x2003F, &key), ERROR_SUCCESS)
            << path.toStdString();
        return key;
    }

    testing_support::ScratchSettings settings;
};

// The expected bytes include the terminating NUL where the stored value has one, since the query
// hands back raw bytes and their count.
struct StoredValue
{
    const char* name;
    std::uint32_t type;
    QByteArray bytes;
};

TEST_F(Registry, ReadsEveryValueFormOfTheFile)
{
    // Lengths are given explicitly because a QByteArray made from a bare literal would stop at the
    // first NUL. Quoted text gains a NUL: /usr/bin/hardinfo has 17 characters and reads as 18
    // bytes. Hex values are returned as written, so /bin is 5 bytes with its 00 and 4 without. The
    // dword 0000001a comes back lowest byte first, as 1a 00 00 00. The last row repeats Number in
    // lower case, since value names ignore case.
    const StoredValue values[] = {
        { "Text", REG_SZ, QByteArray("/usr/bin/hardinfo", 18) },
        { "Escapes", REG_SZ, QByteArray("a \"quoted\" C:\\path\\", 20) },
        { "Number", REG_DWORD, QByteArray("\x1a\0\0\0", 4) },
        { "WithNul", REG_SZ, QByteArray("/bin", 5) },
        { "WithoutNul", REG_SZ, QByteArray("/bin", 4) },
        { "Binary", REG_BINARY, QByteArray("\xde\xad\xbe\xef", 4) },
        { "Empty", REG_SZ, QByteArray() },
        { "Continued", REG_EXPAND_SZ, QByteArray("/usr/bin", 9) },
        { "", REG_SZ, QByteArray("default", 8) },
        { "number", REG_DWORD, QByteArray("\x1a\0\0\0", 4) },
    };
    const RegKey key = open(QStringLiteral("SOFTWARE\\Lumivue\\Values"));
    for (const StoredValue& v : values) {
        SCOPED_TRACE(v.name);
        std::array<char, 64> buffer {};
        // The type starts at a number no row expects, so a query that forgets to set it fails. The
        // size goes in as the room in the buffer and comes out as the bytes stored.
        std::uint32_t type = 99;
        std::uint32_t size = buffer.size();
        ASSERT_EQ(RegQueryValueExA(
                      key, QString::fromLatin1(v.name), nullptr, &type, buffer.data(), &size),
            ERROR_SUCCESS);
        EXPECT_EQ(type, v.type);
        EXPECT_EQ(QByteArray(buffer.data(), size), v.bytes);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, LinesThatDoNotReadAndOtherRootsAreSkipped)
{
    const RegKey key = open(QStringLiteral("SOFTWARE\\Lumivue\\Values"));
    std::uint32_t size = 0;
    // A value that existed would give success here even with a null buffer, because that form of
    // the call asks for the size alone.
    for (const char* name : { "Broken", "Unquoted", "Elsewhere" })
        EXPECT_EQ(
            RegQueryValueExA(key, QString::fromLatin1(name), nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND)
            << name;
    RegCloseKey(key);
    RegKey other = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Lumivue"), 0, 0, &other),
        ERROR_SUCCESS); // the parent of a section exists; the user root's section is not read
    // Key paths ignore case, so the user root's section has the same path below its root as the
    // key opened here. Had the two roots been mixed, Elsewhere would be found.
    std::array<char, 64> buffer {};
    size = buffer.size();
    EXPECT_EQ(RegQueryValueExA(
                  other, QStringLiteral("Elsewhere"), nullptr, nullptr, buffer.data(), &size),
        ERROR_FILE_NOT_FOUND);
    RegCloseKey(other);
}

TEST_F(Registry, KeyPathsIgnoreLetterCaseAndOpenBelowOpenKeys)
{
    // The second open takes this handle in place of a root, so its path starts below SOFTWARE.
    // Both handles count as open and both need closing.
    const RegKey software = open(QStringLiteral("software"));
    RegKey values = 0;
    ASSERT_EQ(
        RegOpenKeyExA(software, QStringLiteral("LUMIVUE\\values"), 0, 0, &values), ERROR_SUCCESS);
    std::array<char, 64> buffer {};
    std::uint32_t size = buffer.size();
    EXPECT_EQ(
        RegQueryValueExA(values, QStringLiteral("TEXT"), nullptr, nullptr, buffer.data(), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(buffer.data(), "/usr/bin/hardinfo");
    EXPECT_EQ(RegCloseKey(values), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(software), ERROR_SUCCESS);
}

TEST_F(Registry, MissingKeysFilesAndValuesGiveFileNotFound)
{
    // The odd starting value shows that a failed open leaves the caller's handle alone.
    RegKey key = 12345;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Nothing"), 0, 0, &key),
        ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 12345u);
    key = open(QStringLiteral("SOFTWARE\\Lumivue\\Values"));
    std::array<char, 8> buffer {};
    std::uint32_t size = buffer.size();
    EXPECT_EQ(
        RegQueryValueExA(key, QStringLiteral("Missing"), nullptr, nullptr, buffer.data(), &size),
        ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // The section is well formed, but the first line is not the REGEDIT4 header, so nothing in the
    // file counts.
    writeMachineFile(settings.systemFolder(), "REGEDIT5\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n");
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), 0, 0, &key),
        ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(QFile::remove(settings.systemFolder() + QStringLiteral("/lumivue/machine.reg")));
    // Without a file even the root itself, asked for by an empty path, cannot be opened.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QString(), 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openRegistryKeys(), 0);
}

TEST_F(Registry, AValueLongerThanTheBufferGivesMoreDataAndItsSize)
{
    const RegKey key = open(QStringLiteral("SOFTWARE\\Lumivue\\Values"));
    std::array<char, 8> buffer {};
    // The filler shows that a value too long for the buffer is not copied in part: all eight bytes
    // must still be x, while type and size are set.
    buffer.fill('x');
    std::uint32_t size = buffer.size();
    std::uint32_t type = 0;
    EXPECT_EQ(RegQueryValueExA(key, QStringLiteral("Text"), nullptr, &type, buffer.data(), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 18u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::memcmp(buffer.data(), "xxxxxxxx", 8), 0);
    // With a null buffer the incoming size does not matter. A caller can ask for the 18 bytes
    // needed first and then query again with enough room.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, QStringLiteral("Text"), nullptr, nullptr, nullptr, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(size, 18u);
    RegCloseKey(key);
}

TEST_F(Registry, BadHandlesAndArgumentsAreRefused)
{
    RegKey key = 0;
    std::uint32_t reserved = 0;
    std::uint32_t size = 4;
    std::array<char, 4> buffer {};
    EXPECT_EQ(RegOpenKeyExA(0x1234, QString(), 0, 0, &key), ERROR_INVALID_HANDLE);
    // The third argument must be 0, and the refusal comes although the path names a key that
    // exists.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), 1, 0, &key),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        RegQueryValueExA(0x1234, QStringLiteral("Text"), nullptr, nullptr, buffer.data(), &size),
        ERROR_INVALID_HANDLE);
    key = open(QStringLiteral("SOFTWARE\\Lumivue\\Values"));
    EXPECT_EQ(
        RegQueryValueExA(key, QStringLiteral("Number"), &reserved, nullptr, buffer.data(), &size),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        RegQueryValueExA(key, QStringLiteral("Number"), nullptr, nullptr, buffer.data(), nullptr),
        ERROR_INVALID_PARAMETER);
    // The refused opens above left no handle behind, so the one good open is all that is counted.
    EXPECT_EQ(openRegistryKeys(), 1);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is dead at once, so a second close is refused. A root is not counted as an
    // open key, and closing it succeeds without effect on the count.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(Registry, TheFirstConfigFolderHoldingAFileIsRead)
{
    QTemporaryDir first;
    QTemporaryDir second;
    writeMachineFile(second.path(), "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Second]\n");
    // The relative entry is passed over, and so is the first absolute folder while it holds no
    // file, which leaves the second folder's file to be read.
    qputenv("XDG_CONFIG_DIRS",
        (QStringLiteral("relative/folder:") + first.path() + QLatin1Char(':') + second.path())
            .toLocal8Bit());
    RegKey key = open(QStringLiteral("SOFTWARE\\Second"));
    RegCloseKey(key);
    writeMachineFile(first.path(), "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\First]\n");
    // Files are not merged: as soon as the first folder has one, the keys of the second are gone.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Second"), 0, 0, &key),
        ERROR_FILE_NOT_FOUND);
    key = open(QStringLiteral("SOFTWARE\\First"));
    RegCloseKey(key);
}

// What the reader holds grows with the file, not with the square of a key's depth: a key of
// 40,000 levels (80 KB) opens at every level for a few hundred kilobytes, where every prefix
// stored apart would take gigabytes.
TEST_F(Registry, ADeepKeyCostsWhatItsFileHolds)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    constexpr int depth = 40000;
    QByteArray path = "SOFTWARE";
    // The path ends up 8 + 2 x 40000 = 80008 characters long. Its prefixes stored apart would add
    // up to about 40000 x 40000 = 1.6 billion characters.
    for (int level = 0; level < depth; ++level)
        path += "\\k";
    writeMachineFile(settings.systemFolder(),
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\" + path + "]\n\"Leaf\"=\"deep\"\n");
    // The difference in heap bytes in use before and after the open is what the reader keeps. The
    // bound of 16 MB leaves ample room above the file's own size.
    const std::size_t before = mallinfo2().uordblks;
    const RegKey deepest = open(QString::fromLatin1(path));
    const std::size_t held = mallinfo2().uordblks - before;
    EXPECT_LT(held, std::size_t(16) << 20) << held << " bytes";
    char value[8] = {};
    std::uint32_t size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(deepest, QStringLiteral("Leaf"), nullptr, nullptr, value, &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(value, "deep");
    RegCloseKey(deepest);
    for (const int level : { 0, 1, depth / 2, depth - 1 }) {
        SCOPED_TRACE(level);
        // The cut falls between levels: SOFTWARE is 8 characters and a level adds 2, so level 1
        // gives SOFTWARE\k.
        RegKey key = open(QString::fromLatin1(path.left(8 + 2 * level)));
        RegCloseKey(key);
    }
    RegKey none = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QString::fromLatin1(path + "\\k"), 0, 0, &none),
        ERROR_FILE_NOT_FOUND);
}

// A machine file over a megabyte, or one that is no regular file (a pipe), is taken as absent
// at once: nothing waits for a writer that never comes.
TEST_F(Registry, AFileOverTheLimitOrNoRegularFileIsAbsent)
{
    const QString file = settings.systemFolder() + QStringLiteral("/lumivue/machine.reg");
    const QByteArray small = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lumivue\\Values]\n";
    // The section itself is valid and only the long comment line takes the file past a megabyte.
    // The same section without it opens below, so the size alone is the cause.
    writeMachineFile(settings.systemFolder(), small + "; " + QByteArray(1 << 20, 'x') + "\n");
    RegKey key = 0;
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Lumivue\\Values"), 0, 0, &key),
        ERROR_FILE_NOT_FOUND);
    writeMachineFile(settings.systemFolder(), small);
    key = open(QStringLiteral("SOFTWARE\\Lumivue\\Values"));
    RegCloseKey(key);
    // The file has to go first, since mkfifo fails on a name already in use. Opening a pipe for
    // reading in the ordinary way would block until a writer appears.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Lumivue\\Values"), 0, 0, &key),
        ERROR_FILE_NOT_FOUND);
    QFile::remove(file);
}

} // namespace
