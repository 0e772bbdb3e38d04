/*
 * Fills a thumbnail page from pictures decoded earlier, reads here what is lacking and leaves slow
 * files to the decoding thread. load sorts each path into held, slow, being read or fresh, and the
 * reader's results come back through arrived into m_held, which both load and readAhead consult.
 * Entries are keyed by path alone, so a new size empties everything first. A posted idle request
 * leads to readAhead, which queues the missing pictures of the coming pages after the shown page's
 * own late ones.
 */
#include "toolkit/pictures/ahead/page_ahead.h"

#include "toolkit/pictures/ahead/kept_picture.h"
#include "toolkit/pictures/ahead/picture_batch.h"
#include "toolkit/pictures/picture.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tk {

PageAhead::PageAhead()
    : m_reader([this](ReadResult result) { arrived(std::move(result)); })
{
}

PageAhead::~PageAhead() = default;

std::vector<std::optional<Picture>> PageAhead::load(const Page& paths, QSize size)
{
    if (size != m_size) {
        drop();
        m_size = size;
    }
    // Nothing more is read ahead. The picture being read now is waited for only when this page
    // shows it, and meanwhile the rest is read here on all cores, but for the pictures that take
    // long, which come when they are read.
    m_reader.handOver();
    std::vector<ReadRequest> requests;
    requests.reserve(paths.size());
    for (const QString& path : paths)
        requests.push_back({ path, m_size, true });
    const std::optional<ReadRequest> reading = m_reader.keepReading(requests);
    m_pagesAhead.clear();
    m_later.clear();
    QHash<QString, std::optional<Picture>> got;
    std::vector<QString> fresh;
    bool awaited = false;
    for (const QString& path : paths) {
        // A file shown twice is sorted once: for a page A, B, A one read of A fills the first and
        // third places through got.
        if (got.contains(path) || std::find(fresh.begin(), fresh.end(), path) != fresh.end()
            || comingLater(path))
            continue;
        const bool isReading = reading && path == reading->path;
        // Held is tested before slow, so a slow picture already decoded is returned at once
        // instead of coming later.
        if (const Picture* held = heldPicture(path))
            got.insert(path, *held);
        else if (readsLong(path, m_size))
            m_later.push_back(path);
        else if (isReading)
            awaited = true;
        else
            fresh.push_back(path);
    }
    const std::vector<std::optional<Picture>> read = readHere(fresh);
    for (size_t i = 0; i < fresh.size(); ++i)
        got.insert(fresh[i], read[i]);
    // The wait comes after readHere, so that the file being decoded and the others are read at the
    // same time. When the awaited read leaves nothing usable in m_held, the file is read here
    // instead.
    if (awaited) {
        m_reader.finish(*reading);
        const Picture* held = heldPicture(reading->path);
        got.insert(
            reading->path, held ? std::optional<Picture>(*held) : readHere({ reading->path })[0]);
    }
    // This page and the one left stay held: one of them is the page before or the next.
    QSet<QString> kept(paths.begin(), paths.end());
    // m_loaded still names the page being left at this point, so it must be overwritten only after
    // the union.
    kept.unite(QSet<QString>(m_loaded.begin(), m_loaded.end()));
    m_held.removeIf([&](const auto& held) { return !kept.contains(held.key()); });
    m_loaded = paths;
    // Asked for once m_loaded holds the new page, since arrived looks up the places there.
    m_reader.want(laterRequests());
    std::vector<std::optional<Picture>> pictures;
    pictures.reserve(paths.size());
    for (const QString& path : paths)
        pictures.push_back(got.value(path));
    return pictures;
}

bool PageAhead::comingLater(const QString& path) const
{
    return std::find(m_later.begin(), m_later.end(), path) != m_later.end();
}

std::vector<ReadRequest> PageAhead::laterRequests() const
{
    std::vector<ReadRequest> requests;
    for (const QString& path : m_later)
        requests.push_back({ path, m_size, true });
    return requests;
}

const Picture* PageAhead::heldPicture(const QString& path) const
{
    // An entry may stand for a failed read, without a picture, or lack an identity; both count as
    // not held. The pointer returned reaches into m_held and is good only until that table
    // changes.
    const auto found = m_held.constFind(path);
    if (found == m_held.cend() || !found->picture || !found->identity)
        return nullptr;
    const std::optional<FileIdentity> now = identityOf(path);
    return now && *now == *found->identity ? &*found->picture : nullptr;
}

std::vector<std::optional<Picture>> PageAhead::readHere(const std::vector<QString>& paths)
{
    // Each identity is taken before its read: a file changed meanwhile is another file by the
    // next load and is read again then.
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(paths.size());
    for (const QString& path : paths)
        identities.push_back(identityOf(path));
    std::vector<std::optional<Picture>> pictures
        = paths.empty() ? std::vector<std::optional<Picture>>() : loadPictures(paths, m_size);
    for (size_t i = 0; i < paths.size(); ++i) {
        // A picture without an identity is still returned but not held, as a later change to its
        // file could not be noticed. Removing the entry also clears an outdated picture.
        if (pictures[i] && identities[i])
            m_held.insert(paths[i], Read { identities[i], pictures[i] });
        else
            m_held.remove(paths[i]);
    }
    return pictures;
}

void PageAhead::arrived(ReadResult result)
{
    Read held;
    if (result.read) {
        held.identity = result.read->identity;
        held.picture = std::move(result.read->picture);
    }
    const QString& path = result.request.path;
    if (comingLater(path)) {
        std::erase(m_later, path);
        std::vector<size_t> slots;
        // With A, B, A loaded, the arrival of A gives places 0 and 2.
        for (size_t k = 0; k < m_loaded.size(); ++k) {
            if (m_loaded[k] == path)
                slots.push_back(k);
        }
        if (arrivedLater)
            arrivedLater(slots, held.picture);
    }
    m_held.insert(path, std::move(held));
}

void PageAhead::prepareWhenIdle(std::function<std::vector<Page>()> target, QSize size)
{
    // target is called when the request runs, so it names the pages by the state at that time.
    m_idle.post([this, target = std::move(target), size] { readAhead(target(), size); });
}

void PageAhead::readAhead(const std::vector<Page>& pages, QSize size)
{
    if (pages.empty())
        return;
    if (size != m_size) {
        drop();
        m_size = size;
    }
    m_reader.handOver();
    m_pagesAhead = pages;
    QSet<QString> kept(m_loaded.begin(), m_loaded.end());
    for (const Page& page : pages)
        kept.unite(QSet<QString>(page.begin(), page.end()));
    m_held.removeIf([&](const auto& held) { return !kept.contains(held.key()); });

    // The pictures of the page shown that come later first, then those of the pages not held,
    // each once, in the order of the pages.
    std::vector<ReadRequest> wanted = laterRequests();
    // Starting from the late paths keeps them from being queued twice when a coming page shows
    // them too.
    QSet<QString> asked(m_later.begin(), m_later.end());
    for (const Page& page : pages) {
        for (const QString& path : page) {
            if (asked.contains(path) || heldPicture(path))
                continue;
            asked.insert(path);
            wanted.push_back({ path, m_size, true });
        }
    }
    m_reader.want(std::move(wanted));
}

std::vector<QString> PageAhead::heldFiles() const
{
    const QList<QString> files = m_held.keys();
    return { files.begin(), files.end() };
}

qint64 PageAhead::heldBytes() const
{
    qint64 bytes = 0;
    for (const Read& held : m_held) {
        if (held.picture)
            bytes += pixelBytes(*held.picture);
    }
    return bytes;
}

void PageAhead::drop()
{
    // Cancelled as well, or the pending request would start filling m_held again.
    m_idle.cancel();
    m_held.clear();
    m_loaded.clear();
    m_pagesAhead.clear();
    m_later.clear();
    m_reader.want({});
}

bool PageAhead::busy() const
{
    return m_idle.posted() || m_reader.busy();
}

} // namespace tk
