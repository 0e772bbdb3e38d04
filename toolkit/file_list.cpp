#include "toolkit/file_list.h"

#include "toolkit/app.h"
#include "toolkit/natural_sort.h"

#include <QAbstractListModel>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <dirent.h>
#include <sys/stat.h>

namespace tk {

class NameListModel final : public QAbstractListModel
{
public:
    explicit NameListModel(QObject* parent)
        : QAbstractListModel(parent)
    {
    }

    void setNames(const QStringList* names)
    {
        beginResetModel();
        m_names = names;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !m_names ? 0 : static_cast<int>(m_names->size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_names || index.row() >= m_names->size())
            return {};
        return m_names->at(index.row());
    }

private:
    const QStringList* m_names = nullptr;
};

namespace {
// A list view that tells selection moves made by the user from those the view makes by
// itself, such as giving the first entry the focus.
class FileListView final : public QListView
{
public:
    using QListView::QListView;
    bool userActing = false;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        acting([&] { QListView::mousePressEvent(event); });
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        acting([&] { QListView::mouseMoveEvent(event); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        acting([&] { QListView::keyPressEvent(event); });
    }

private:
    template <typename F> void acting(F&& f)
    {
        userActing = true;
        f();
        userActing = false;
    }
};

struct Wildcard
{
    QString text;
    bool jpeg; // "*.jpg" also lists "*.jpeg"
};

std::vector<Wildcard> parsePattern(const QString& pattern)
{
    std::vector<Wildcard> items;
    for (const QString& item : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString folded = item.trimmed().toCaseFolded();
        if (!folded.isEmpty())
            items.push_back({ folded, folded == QLatin1String("*.jpg") });
    }
    return items;
}

// Matches '*' and '?' wildcards against a case-folded name.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool matches(const std::vector<Wildcard>& items, const QString& name)
{
    const QString folded = name.toCaseFolded();
    for (const Wildcard& item : items) {
        if (wildcardMatch(item.text, folded))
            return true;
        if (item.jpeg && folded.endsWith(QLatin1String(".jpeg")))
            return true;
    }
    return false;
}

bool isFile(int dirFd, const dirent* entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info
    {
    };
    return fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}
} // namespace

QStringList matchingFiles(const QString& folder, const QString& pattern)
{
    QStringList names;
    const std::vector<Wildcard> items = parsePattern(pattern);
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (matches(items, name) && isFile(dirfd(dir), entry))
            names.append(name);
    }
    closedir(dir);
    naturalSort(names);
    return names;
}

FileList::FileList(Container& parent, Rect place, const QString& path, const QString& pattern)
    : Control(new FileListView(parent.containerWidget()), place)
    , m_view(static_cast<QListView*>(widget()))
    , m_model(new NameListModel(m_view))
    , m_path(path)
    , m_pattern(pattern)
{
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_model);
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, context(),
        [this](const QModelIndex& current) {
            if (!static_cast<FileListView*>(m_view)->userActing || !current.isValid()
                || current.row() == m_index)
                return;
            m_index = current.row();
            dispatch(Click);
        });
    refill();
}

FileList::~FileList() = default;

void FileList::setPath(const QString& path)
{
    m_path = path;
    refill();
}

void FileList::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    refill();
}

std::optional<QString> FileList::List(int index) const
{
    if (index < 0 || index >= ListCount())
        return std::nullopt;
    return m_names.at(index);
}

QString FileList::FileName() const
{
    return List(m_index).value_or(QString());
}

bool FileList::setSelected(int index)
{
    if (index < 0 || index >= ListCount())
        return false;
    m_index = index;
    showSelection();
    dispatch(Click);
    return true;
}

void FileList::refill()
{
    m_names = matchingFiles(m_path, m_pattern);
    m_index = -1;
    const QSignalBlocker blocker(m_view->selectionModel());
    m_model->setNames(&m_names);
}

void FileList::showSelection()
{
    const QModelIndex index = m_model->index(m_index);
    const QSignalBlocker blocker(m_view->selectionModel());
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
}

} // namespace tk
