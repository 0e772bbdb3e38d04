/*
 * Reads folders through getdents64 and passes each name to a callback as it is found.
 * FolderEntries::read() packs the names into one byte array, with an offset and length for each. A
 * single process-wide slot lets a finished read be handed on: HeldFolderRead fills it, and
 * takeFolderRead() empties it for the first caller that asks for the same folder.
 */
#include "toolkit/folder_read.h"

#include "toolkit/platform/file_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {
// The kernel's directory record, as getdents64 fills the buffer with them.
struct DirectoryRecord
{
    // The fields must keep the kernel's order and sizes, as the buffer is read through this type.
    // The name runs on past its one declared character up to a zero byte.
    quint64 inode;
    qint64 offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Asks for an entry's type only where the folder gives none (or a link), so that a folder of
// many files costs little.
FolderEntries::Kind kindOf(int dirFd, const char* name, unsigned char type)
{
    using Kind = FolderEntries::Kind;
    if (type == DT_REG)
        return Kind::File;
    if (type == DT_DIR)
        return Kind::Folder;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return Kind::Other;
    struct stat info
    {
    };
    // The zero flags make this follow links, so a link to a folder counts as a folder; a link
    // whose target is gone fails here and becomes Other.
    if (fstatat(dirFd, name, &info, 0) != 0)
        return Kind::Other;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
}

struct Kept
{
    QString folder;
    std::shared_ptr<const FolderEntries> entries;
};

std::optional<Kept>& kept()
{
    static std::optional<Kept> read;
    return read;
}
} // namespace

void forEachEntry(
    const QString& folder, const std::function<void(std::string_view, FolderEntries::Kind)>& visit)
{
    const int dirFd = open(fileNameBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    constexpr size_t bufferBytes = size_t(256) << 10;
    const std::unique_ptr<char[]> buffer(new char[bufferBytes]);
    for (;;) {
        // Zero means the end of the folder and a negative value an error; both stop the loop, and
        // entries visited before an error stay visited.
        const ssize_t got = getdents64(dirFd, buffer.get(), bufferBytes);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer.get() + at);
            // Records vary in length, so each one gives the step to the next.
            at += record->length;
            // This also drops "." and "..". The name points into the buffer, which the next read
            // overwrites, so a visitor must copy what it keeps.
            if (record->name[0] != '.')
                visit(record->name, kindOf(dirFd, record->name, record->type));
        }
    }
    close(dirFd);
}

FolderEntries FolderEntries::read(const QString& folder)
{
    FolderEntries entries;
    forEachEntry(folder, [&](std::string_view name, Kind kind) {
        if (kind == Kind::Other)
            return;
        // The offset is taken before the name is added: "ab" and "c" get 0 and 2. Offsets stay
        // right when the array moves as it grows, where pointers would not.
        entries.m_entries.push_back({ entries.m_names.size(), qsizetype(name.size()), kind });
        entries.m_names.append(name.data(), qsizetype(name.size()));
    });
    return entries;
}

HeldFolderRead::HeldFolderRead(const QString& folder, std::shared_ptr<const FolderEntries> entries)
{
    kept() = Kept { folder, std::move(entries) };
}

HeldFolderRead::~HeldFolderRead()
{
    kept().reset();
}

std::shared_ptr<const FolderEntries> takeFolderRead(const QString& folder)
{
    // The paths are compared as text, so /a and /a/ count as different folders.
    if (!kept() || kept()->folder != folder)
        return nullptr;
    std::shared_ptr<const FolderEntries> entries = std::move(kept()->entries);
    kept().reset();
    return entries;
}

} // namespace tk
