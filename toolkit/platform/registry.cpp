/*
 * Answers open, query and close calls from a REGEDIT4 text file. The text is joined into logical
 * lines, sorted into keys by section and decoded into typed bytes, giving a hive that is not
 * changed once parsed. Each use of the local-machine root parses the file anew, while an opened
 * key shares the hive it was found in, so it and the keys opened below it go on seeing the same
 * data after the file changes. Names are case-folded both when stored and when looked up.
 */
#include "toolkit/platform/registry.h"

#include "toolkit/platform/small_file.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QStringList>

#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace tk {

namespace {
struct Value
{
    std::uint32_t type = REG_NONE;
    QByteArray bytes;
};

/// One registry file: every key named by a section, by its case-folded path, each with its
/// values by their case-folded names. A key's parents exist without being stored, so what
/// the reader holds grows with the file, not with the square of a key's depth.
using Hive = QHash<QString, QHash<QString, Value>>;

// What a handle stands for. Holding the hive by shared pointer keeps it alive until the last key
// opened from it is closed.
struct OpenKey
{
    std::shared_ptr<const Hive> hive;
    QString path;
};

// Kept in lower case because sectionPath compares it with text that is already case-folded.
const QString rootName = QStringLiteral("hkey_local_machine");
constexpr RegKey firstHandle = 0x100;

// The table of open handles. The predefined root never enters it, which is why the functions below
// test for that root separately.
std::map<RegKey, OpenKey>& openKeys()
{
    static std::map<RegKey, OpenKey> keys;
    return keys;
}

QString keyPath(const QString& path)
{
    return path.toCaseFolded();
}

// An empty side adds no backslash, so a key opened directly below the root gets "software" and not
// "\software", which would match no stored path.
QString joinPath(const QString& parent, const QString& child)
{
    if (parent.isEmpty() || child.isEmpty())
        return parent + child;
    return parent + QLatin1Char('\\') + child;
}

// Reads a quoted text from `at` (on its opening quote); \\ and \" are escapes.
std::optional<QString> quoted(const QString& line, qsizetype& at)
{
    QString text;
    for (++at; at < line.size(); ++at) {
        const QChar c = line.at(at);
        if (c == QLatin1Char('"')) {
            ++at;
            return text;
        }
        // Only a backslash before another backslash or a quote is dropped; before any other
        // character it stays in the text. The escaped character is then appended below without
        // being tested as a closing quote.
        if (c == QLatin1Char('\\') && at + 1 < line.size()
            && (line.at(at + 1) == QLatin1Char('\\') || line.at(at + 1) == QLatin1Char('"')))
            ++at;
        text += line.at(at);
    }
    return std::nullopt;
}

// An empty list is a valid value of no bytes, but an empty item is not: "01,,02" and a trailing
// comma both fail the number conversion and refuse the whole list.
std::optional<QByteArray> hexBytes(const QString& list)
{
    QByteArray bytes;
    const QString compact = QString(list).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (compact.isEmpty())
        return bytes;
    for (const QString& item : compact.split(QLatin1Char(','))) {
        bool ok = false;
        const uint byte = item.toUInt(&ok, 16);
        if (!ok || item.size() > 2)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

// The data after "=": "text", dword:hhhhhhhh, hex:bb,bb,... or hex(t):bb,bb,...
std::optional<Value> valueData(const QString& data)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype at = 0;
        const std::optional<QString> text = quoted(data, at);
        // Anything but blanks after the closing quote refuses the value.
        if (!text || !data.mid(at).trimmed().isEmpty())
            return std::nullopt;
        // The terminating NUL is part of the stored bytes, so "ab" is held, and later reported, as
        // 3 bytes.
        return Value { REG_SZ, text->toUtf8() + QByteArray(1, '\0') };
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            return std::nullopt;
        QByteArray bytes;
        // Lowest byte first, whatever the host's byte order: dword:00000102 becomes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((number >> shift) & 0xffu));
        return Value { REG_DWORD, bytes };
    }
    if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype colon = data.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    // The text between "hex" and the colon: empty for plain hex:, which stays REG_BINARY, or "(2)"
    // for hex(2):, whose inner digits are read as the hexadecimal type 2. Any other form is
    // refused.
    const QString kind = data.mid(3, colon - 3);
    std::uint32_t type = REG_BINARY;
    if (!kind.isEmpty()) {
        bool ok = kind.startsWith(QLatin1Char('(')) && kind.endsWith(QLatin1Char(')'));
        type = ok ? kind.mid(1, kind.size() - 2).toUInt(&ok, 16) : 0;
        if (!ok)
            return std::nullopt;
    }
    const std::optional<QByteArray> bytes = hexBytes(data.mid(colon + 1));
    if (!bytes)
        return std::nullopt;
    return Value { type, *bytes };
}

// A value line: "name"=data or @=data. Lines that do not read are skipped.
void readValue(const QString& line, QHash<QString, Value>& values)
{
    qsizetype at = 0;
    QString name;
    if (line.startsWith(QLatin1Char('"'))) {
        const std::optional<QString> text = quoted(line, at);
        if (!text)
            return;
        name = *text;
    } else if (line.startsWith(QLatin1Char('@'))) {
        at = 1;
    } else {
        return;
    }
    const QString rest = line.mid(at).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return;
    // A name given twice in a key keeps its last readable value, since insert replaces the earlier
    // one. The @ form leaves the name empty, which is how a query asks for the default value.
    if (const std::optional<Value> value = valueData(rest.mid(1).trimmed()))
        values.insert(keyPath(name), *value);
}

// Logical lines: a line ending in a backslash goes on in the next one.
QStringList logicalLines(const QString& text)
{
    QStringList lines;
    QString pending;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.endsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1Char('['))) {
            line.chop(1);
            pending += line;
            continue;
        }
        lines.append(pending + line);
        pending.clear();
    }
    // Text ending in a continued line still yields what was gathered so far.
    if (!pending.isEmpty())
        lines.append(pending);
    return lines;
}

// The section's key path below the local-machine root, or nothing for another root.
std::optional<QString> sectionPath(const QString& line)
{
    if (!line.endsWith(QLatin1Char(']')))
        return std::nullopt;
    // [HKEY_LOCAL_MACHINE\Software\App] gives "software\app", the form in which keys are stored
    // and looked up.
    const QString name = keyPath(line.mid(1, line.size() - 2).trimmed());
    if (name == rootName)
        return QString();
    if (!name.startsWith(rootName + QLatin1Char('\\')))
        return std::nullopt;
    return name.mid(rootName.size() + 1);
}

// A key exists when a section names it or a key below it.
bool keyExists(const Hive& hive, const QString& path)
{
    if (path.isEmpty() || hive.contains(path))
        return true;
    // The added backslash keeps "soft" from being found through a section named "software".
    const QString below = path + QLatin1Char('\\');
    for (auto key = hive.keyBegin(); key != hive.keyEnd(); ++key) {
        if (key->startsWith(below))
            return true;
    }
    return false;
}

// Gives null unless the first line that is not blank is exactly REGEDIT4. Lines before the first
// section are ignored.
std::shared_ptr<const Hive> parseHive(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    const QStringList lines = logicalLines(text);
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).isEmpty())
        ++first;
    if (first == lines.size() || lines.at(first) != QLatin1String("REGEDIT4"))
        return nullptr;
    // The root gets an entry of its own, so a file with a header and no sections is still a hive.
    auto hive = std::make_shared<Hive>();
    (*hive)[QString()];
    std::optional<QString> section;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1Char('['))) {
            // A section of another root leaves this empty, so the value lines after it are skipped
            // until the next section. An accepted section is stored at once, which makes a key
            // without values exist; a repeated one adds to the same key.
            section = sectionPath(line);
            if (section)
                (*hive)[*section];
        } else if (section) {
            readValue(line, (*hive)[*section]);
        }
    }
    return hive;
}

std::shared_ptr<const Hive> machineHive()
{
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'));
    // An unset variable splits into one empty entry, which is dropped here like a relative path
    // and so leads to the default folder.
    dirs.removeIf([](const QString& dir) { return !QDir::isAbsolutePath(dir); });
    if (dirs.isEmpty())
        dirs.append(QStringLiteral("/etc/xdg"));
    // A file that is no regular file, cannot be read or is over the size limit is passed over.
    for (const QString& dir : dirs) {
        const SmallFile file = readSmallFile(dir + QStringLiteral("/lumivue/machine.reg"));
        // The first file that can be read decides, even when parseHive then refuses it; later
        // folders are not tried.
        if (file.state == SmallFile::State::Read)
            return parseHive(file.bytes);
    }
    return nullptr;
}

// Gives nothing both for an unknown handle and for a root without a usable file. Callers check the
// handle first so that they can report the two cases with different codes.
std::optional<OpenKey> resolve(RegKey key)
{
    if (key == HKEY_LOCAL_MACHINE) {
        std::shared_ptr<const Hive> hive = machineHive();
        if (!hive)
            return std::nullopt;
        return OpenKey { std::move(hive), QString() };
    }
    const auto found = openKeys().find(key);
    if (found == openKeys().end())
        return std::nullopt;
    return found->second;
}
} // namespace

RegStatus RegOpenKeyExA(
    RegKey root, const QString& subKey, std::uint32_t options, std::uint32_t, RegKey* key)
{
    if (options != 0 || !key)
        return ERROR_INVALID_PARAMETER;
    if (root != HKEY_LOCAL_MACHINE && !openKeys().contains(root))
        return ERROR_INVALID_HANDLE;
    std::optional<OpenKey> parent = resolve(root);
    if (!parent)
        return ERROR_FILE_NOT_FOUND;
    // An empty subKey leaves the parent's path as it is, so the same key is opened again under a
    // new handle.
    const QString path = joinPath(parent->path, keyPath(subKey));
    if (!keyExists(*parent->hive, path))
        return ERROR_FILE_NOT_FOUND;
    // Handles count up from firstHandle, and closing one does not put its number back into use.
    static RegKey next = firstHandle;
    *key = next++;
    openKeys()[*key] = OpenKey { parent->hive, path };
    return ERROR_SUCCESS;
}

RegStatus RegQueryValueExA(RegKey key, const QString& valueName, std::uint32_t* reserved,
    std::uint32_t* type, char* data, std::uint32_t* size)
{
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    if (key != HKEY_LOCAL_MACHINE && !openKeys().contains(key))
        return ERROR_INVALID_HANDLE;
    const std::optional<OpenKey> open = resolve(key);
    if (!open)
        return ERROR_FILE_NOT_FOUND;
    // A key that exists only as the parent of a named section has no entry, so this yields an
    // empty set and the query ends in ERROR_FILE_NOT_FOUND. The local copy must outlive the
    // iterator taken from it.
    const QHash<QString, Value> values = open->hive->value(open->path);
    const auto found = values.constFind(keyPath(valueName));
    if (found == values.constEnd())
        return ERROR_FILE_NOT_FOUND;
    const auto needed = static_cast<std::uint32_t>(found->bytes.size());
    // Set before the size is looked at, so the type is also given when the buffer turns out too
    // small.
    if (type)
        *type = found->type;
    if (!size)
        return ERROR_SUCCESS;
    // The caller's room is saved before the needed size overwrites it. A REG_DWORD asked for with
    // 2 bytes of room sets *size to 4 and returns ERROR_MORE_DATA.
    const std::uint32_t room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, found->bytes.constData(), needed);
    return ERROR_SUCCESS;
}

RegStatus RegCloseKey(RegKey key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    // Erasing drops this key's share of the hive. Closing the same handle twice finds nothing the
    // second time and gives ERROR_INVALID_HANDLE.
    return openKeys().erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int openRegistryKeys()
{
    return static_cast<int>(openKeys().size());
}

} // namespace tk
