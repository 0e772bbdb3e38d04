#pragma once

#include "toolkit/control.h"

#include <QStringList>

#include <functional>
#include <optional>

class QListView;

namespace tk {

class FolderEntries;

class NameListModel;

/// The file list: the files of a folder that match a pattern, sorted naturally.
class FileList : public Control
{
public:
    FileList(Container& parent, Rect place, const QString& path, const QString& pattern);
    ~FileList() override;

    QString Path() const { return m_path; }
    /// Points the list at a folder and refills it.
    void setPath(const QString& path);
    QString Pattern() const { return m_pattern; }
    /// Wildcards separated by ";" (empty items ignored), matched without regard to case;
    /// refills the list. The refill waits until the list is next read or shown, so that a new
    /// path set at once after the pattern reads one folder, not two.
    void setPattern(const QString& pattern);

    int ListCount() const;
    int ListIndex() const;
    /// The entry's name, or nothing for an index outside the list.
    std::optional<QString> List(int index) const;
    /// The selected entry's name, or the empty text.
    QString FileName() const;
    /// Makes entry i the selected one and runs Click at once. Fails (false, nothing changes)
    /// for an index outside the list.
    bool setSelected(int index);

    std::function<void()> Click;

private:
    void refill() const;
    /// Runs a refill that setPattern left waiting.
    void fill() const;
    void showSelection();

    QListView* m_view;
    NameListModel* m_model;
    QString m_path;
    QString m_pattern;
    mutable QStringList m_names;
    mutable int m_index = -1;
    mutable bool m_stale = false;
};

/// The names in a folder that match a pattern, as the file list shows them.
QStringList matchingFiles(const QString& folder, const QString& pattern);
/// The same, from a pass over the folder made before.
QStringList matchingFiles(const FolderEntries& entries, const QString& pattern);

} // namespace tk
