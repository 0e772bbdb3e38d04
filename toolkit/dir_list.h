#pragma once

#include "toolkit/control.h"
#include "toolkit/platform/drives.h"

#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;

namespace tk {

class FolderEntries;

/// The folder list: the current folder's ancestors and its subfolders (hidden ones left out).
/// Activating an entry (double-click or Enter) makes it the current folder.
class DirList : public Control
{
public:
    DirList(Container& parent, Rect place, const QString& path);

    QString Path() const { return m_path; }
    /// Moves to a folder; a new folder runs Change at once. Fails (false, nothing changes)
    /// when the path is empty or the folder cannot be read.
    bool setPath(const QString& path);
    /// Moves to a drive's current folder; fails like setPath when the drive cannot be read.
    bool setPath(const Drive& drive);

    /// The folders the list shows, in order: ancestors from the root, then subfolders.
    QStringList entries() const { return m_entries; }
    /// Activates an entry as the user does.
    void activate(int row);

    std::function<void()> Change;

private:
    /// Lists the folder; gives the read it made.
    std::shared_ptr<const FolderEntries> refill();

    QListWidget* m_list;
    QString m_path;
    QStringList m_entries;
};

} // namespace tk
