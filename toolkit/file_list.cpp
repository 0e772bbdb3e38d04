#include "toolkit/file_list.h"

#include "toolkit/dispatch.h"
#include "toolkit/folder_read.h"
#include "toolkit/natural_sort.h"
#include "toolkit/pictures/task_group.h"
#include "toolkit/platform/file_name.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        // The whole name also as the entry's tip: the list may be too narrow to show it.
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !m_names
            || index.row() >= m_names->size())
            return {};
        return shownFileName(m_names->at(index.row()));
    }

private:
    const QStringList* m_names = nullptr;
};

namespace {
// Keeps each entry within the list's visible width, so that a name longer than that is drawn
// cut in the middle (the view's elide mode) rather than running off its right edge: photos of
// one day differ towards the end of their names.
class FittedNameDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            size.setWidth(std::min(size.width(), view->viewport()->width()));
        return size;
    }
};

// A list view that tells selection moves made by the user from those the view makes by
// itself, such as giving the first entry the focus.
class FileListView final : public QListView
{
public:
    using QListView::QListView;
    bool userActing = false;

protected:
    // The list gets the focus without choosing an entry for the user: it skips the handler of
    // the item view, which would choose the current one.
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusInEvent(event); // NOLINT(bugprone-parent-virtual-call): see above
        viewport()->update();
    }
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

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0; });
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

struct Wildcard
{
    QString text; // case-folded
    std::string ascii; // the same, when it is plain ASCII
    bool jpeg; // "*.jpg" also lists "*.jpeg"
};

std::vector<Wildcard> parsePattern(const QString& pattern)
{
    std::vector<Wildcard> items;
    for (const QString& item : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString folded = item.trimmed().toCaseFolded();
        if (!folded.isEmpty())
            items.push_back({ folded, isAscii(folded) ? folded.toStdString() : std::string(),
                folded == QLatin1String("*.jpg") });
    }
    return items;
}

bool is(QChar c, char wildcard)
{
    return c == QLatin1Char(wildcard);
}

bool is(char c, char wildcard)
{
    return c == wildcard;
}

// Matches '*' and '?' wildcards against a name, each name character folded by `fold`.
template <typename Text, typename Fold>
bool wildcardMatch(const Text& pattern, const Text& name, Fold fold)
{
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    const auto size = [](const Text& t) { return qsizetype(t.size()); };
    while (n < size(name)) {
        if (p < size(pattern) && (is(pattern[p], '?') || pattern[p] == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < size(pattern) && is(pattern[p], '*')) {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < size(pattern) && is(pattern[p], '*'))
        ++p;
    return p == size(pattern);
}

// Most names and patterns are plain ASCII: they are matched on their bytes, without making a
// folded copy of every name. Other names are decoded and case-folded first.
class NameMatcher
{
public:
    explicit NameMatcher(const QString& pattern)
        : m_items(parsePattern(pattern))
        , m_ascii(std::all_of(m_items.begin(), m_items.end(),
              [](const Wildcard& item) { return !item.ascii.empty(); }))
    {
    }

    bool matches(std::string_view name) const
    {
        if (m_ascii && isAscii(name))
            return matchesAscii(name);
        return matchesFolded(
            fileNameText(QByteArrayView(name.data(), qsizetype(name.size()))).toCaseFolded());
    }

private:
    bool matchesAscii(std::string_view name) const
    {
        for (const Wildcard& item : m_items) {
            if (wildcardMatch(std::string_view(item.ascii), name, lowerAscii))
                return true;
            if (item.jpeg && name.size() >= 5
                && wildcardMatch(
                    std::string_view("*.jpeg"), name.substr(name.size() - 5), lowerAscii))
                return true;
        }
        return false;
    }

    bool matchesFolded(const QString& folded) const
    {
        const auto same = [](QChar c) { return c; };
        for (const Wildcard& item : m_items) {
            if (wildcardMatch(QStringView(item.text), QStringView(folded), same))
                return true;
            if (item.jpeg && folded.endsWith(QLatin1String(".jpeg")))
                return true;
        }
        return false;
    }

    std::vector<Wildcard> m_items;
    bool m_ascii;
};

QString nameText(std::string_view name)
{
    return isAscii(name) ? QString::fromLatin1(name.data(), qsizetype(name.size()))
                         : fileNameText(QByteArrayView(name.data(), qsizetype(name.size())));
}
} // namespace

QStringList matchingFiles(const FolderEntries& entries, const QString& pattern)
{
    QStringList names;
    const NameMatcher matcher(pattern);
    entries.forEach([&](const FolderEntries::Entry& entry) {
        if (entry.kind == FolderEntries::Kind::File && matcher.matches(entry.name))
            names.append(nameText(entry.name));
    });
    naturalSort(names);
    return names;
}

QStringList matchingFiles(const QString& folder, const QString& pattern)
{
    QStringList names;
    const NameMatcher matcher(pattern);
    forEachEntry(folder, [&](std::string_view name, FolderEntries::Kind kind) {
        if (kind == FolderEntries::Kind::File && matcher.matches(name))
            names.append(nameText(name));
    });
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
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->setItemDelegate(new FittedNameDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_model);
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, context(),
        [this](const QModelIndex& current) {
            fill();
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
    if (m_stale)
        return;
    m_stale = true;
    // Before the view next paints, or a box's event loop shows the list.
    QMetaObject::invokeMethod(
        context(), [this] { fill(); }, Qt::QueuedConnection);
}

void FileList::fill() const
{
    if (m_stale)
        refill();
}

int FileList::ListCount() const
{
    fill();
    return static_cast<int>(m_names.size());
}

int FileList::ListIndex() const
{
    fill();
    return m_index;
}

std::optional<QString> FileList::List(int index) const
{
    fill();
    if (index < 0 || index >= ListCount())
        return std::nullopt;
    return m_names.at(index);
}

QString FileList::FileName() const
{
    fill();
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

void FileList::refill() const
{
    m_stale = false;
    const std::shared_ptr<const FolderEntries> kept = takeFolderRead(m_path);
    QStringList old = std::exchange(
        m_names, kept ? matchingFiles(*kept, m_pattern) : matchingFiles(m_path, m_pattern));
    m_index = -1;
    {
        const QSignalBlocker blocker(m_view->selectionModel());
        m_model->setNames(&m_names);
    }
    // Freeing the names of a large folder takes a while; nothing else holds them. Where no
    // decoding thread is free, they are freed here.
    constexpr qsizetype freedHere = 4096;
    if (old.size() > freedHere) {
        // Lives as long as the program, so it never waits for the names it frees.
        static tk::TaskGroup* const freeing = new tk::TaskGroup;
        freeing->tryRun(
            [names = std::make_shared<QStringList>(std::move(old))]() mutable { names.reset(); });
    }
}

void FileList::showSelection()
{
    // The view repaints the rows it deselects; the move is the program's, so it runs no Click.
    const QModelIndex index = m_model->index(m_index);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
}

} // namespace tk
