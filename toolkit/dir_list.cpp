/*
 * Shows a folder as an indented list: the folders from the root down to it, then its subfolders.
 * refill() fills the rows and m_entries together, so a row's number is also the index of its full
 * path. An activated row goes through dispatch() and activate() to setPath(), which checks the
 * folder, refills the list and only then runs Change. The constructor fills the list without that
 * check and without Change.
 */
#include "toolkit/dir_list.h"

#include "toolkit/dispatch.h"
#include "toolkit/folder_read.h"
#include "toolkit/natural_sort.h"
#include "toolkit/platform/file_name.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

// Paths are held as file name text (toolkit/platform/file_name.h), so that a folder whose name
// is not UTF-8 is entered by its own bytes.
namespace {
bool readableFolder(const QString& path)
{
    const QByteArray bytes = fileNameBytes(path);
    struct stat info
    {
    };
    // stat() follows symbolic links, so a link to a folder counts too. Listing a folder needs read
    // permission, and reaching what lies in it needs search permission.
    return stat(bytes.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && access(bytes.constData(), R_OK | X_OK) == 0;
}

QString childOf(const QString& folder, const QString& name)
{
    // The root already ends in a slash: "/" and "usr" give "/usr", not "//usr".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// An entry shows its depth by its indent; a screen reader says its name alone.
QListWidgetItem* folderItem(const QIcon& icon, int depth, const QString& name)
{
    const QString shown = shownFileName(name);
    auto* item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + shown);
    item->setData(Qt::AccessibleTextRole, shown);
    return item;
}

} // namespace

DirList::DirList(Container& parent, Rect place, const QString& path)
    : Control(new QListWidget(parent.containerWidget()), place)
    , m_list(static_cast<QListWidget*>(widget()))
    , m_path(absoluteFileName(path))
{
    m_list->setUniformItemSizes(true);
    QObject::connect(m_list, &QListWidget::activated, context(), [this](const QModelIndex& index) {
        dispatch([this, row = index.row()] { activate(row); });
    });
    rememberFolder(m_path);
    refill();
}

bool DirList::setPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = absoluteFileName(path);
    if (!readableFolder(folder))
        return false;
    rememberFolder(folder);
    // Choosing the current folder again succeeds without rereading it or running Change.
    if (folder == m_path)
        return true;
    m_path = folder;
    // The file list of the folder change takes the same pass over the folder.
    const HeldFolderRead held(m_path, refill());
    dispatch(Change);
    return true;
}

bool DirList::setPath(const Drive& drive)
{
    const QString current = currentFolderOf(drive);
    if (readableFolder(current))
        return setPath(current);
    return setPath(drive.root);
}

void DirList::activate(int row)
{
    // The text passed lives in m_entries, which refill() clears; by then setPath() works on its
    // own copy.
    if (row >= 0 && row < m_entries.size())
        setPath(m_entries.at(row));
}

std::shared_ptr<const FolderEntries> DirList::refill()
{
    m_entries.clear();
    m_list->clear();
    const QStyle* style = QApplication::style();
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);

    QStringList ancestors;
    // The climb ends only at "/", so m_path must be absolute. For "/srv/photos" it gives "/",
    // "/srv" and "/srv/photos", shown at depths 0, 1 and 2; the subfolders then stand at depth 3,
    // six blanks in.
    for (QString p = m_path;; p = folderOf(p)) {
        ancestors.prepend(p);
        if (p == QLatin1String("/"))
            break;
    }
    int depth = 0;
    for (const QString& folder : ancestors) {
        const QString name = folder == QLatin1String("/")
            ? folder
            : folder.sliced(folder.lastIndexOf(QLatin1Char('/')) + 1);
        m_list->addItem(folderItem(open, depth, name));
        m_entries.append(folder);
        ++depth;
    }
    auto read = std::make_shared<const FolderEntries>(FolderEntries::read(m_path));
    QStringList subfolders;
    read->forEach([&](const FolderEntries::Entry& entry) {
        if (entry.kind == FolderEntries::Kind::Folder)
            subfolders.append(
                fileNameText(QByteArrayView(entry.name.data(), qsizetype(entry.name.size()))));
    });
    naturalSort(subfolders);
    for (const QString& child : subfolders) {
        m_list->addItem(folderItem(closed, depth, child));
        m_entries.append(childOf(m_path, child));
    }
    // Selects the row of the current folder, the last ancestor: row 2 when there are three. Only
    // the activated signal is connected, so this moves to no folder.
    m_list->setCurrentRow(static_cast<int>(ancestors.size()) - 1);
    return read;
}

} // namespace tk
