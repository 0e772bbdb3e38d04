#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tk {

/// What one pass over a folder found: each entry's name as the file system spells it and
/// whether it is a regular file or a folder (links followed). Hidden entries and those of other
/// kinds are left out.
class FolderEntries
{
public:
    enum class Kind : unsigned char { Other, File, Folder };
    struct Entry
    {
        std::string_view name;
        Kind kind;
    };

    /// Reads the folder; an unreadable folder has no entries.
    static FolderEntries read(const QString& folder);

    template <typename Visit> void forEach(Visit visit) const
    {
        for (const Stored& s : m_entries)
            visit(Entry { std::string_view(m_names.constData() + s.offset, s.length), s.kind });
    }

private:
    struct Stored
    {
        qsizetype offset;
        qsizetype length;
        Kind kind;
    };
    QByteArray m_names;
    std::vector<Stored> m_entries;
};

/// Calls `visit(name, kind)` for every entry of a folder but the hidden ones, reading many at a
/// time and asking for an entry's kind only where the folder gives none; nothing for a folder
/// that cannot be read.
void forEachEntry(
    const QString& folder, const std::function<void(std::string_view, FolderEntries::Kind)>& visit);

/// The folder list and the file list of one folder change read the folder once: while the
/// folder list runs its Change handler, it holds its read here, and a file list that lists the
/// same folder meanwhile takes it in place of reading the folder again.
class HeldFolderRead
{
public:
    HeldFolderRead(const QString& folder, std::shared_ptr<const FolderEntries> entries);
    ~HeldFolderRead();
    HeldFolderRead(const HeldFolderRead&) = delete;
    HeldFolderRead& operator=(const HeldFolderRead&) = delete;
};
/// The read held for this folder, or nothing; taking it ends the holding.
std::shared_ptr<const FolderEntries> takeFolderRead(const QString& folder);

} // namespace tk
