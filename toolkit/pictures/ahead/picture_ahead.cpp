#include "toolkit/pictures/ahead/picture_ahead.h"

#include "toolkit/pictures/fitted_picture.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace tk {

namespace {
// A read held for `path`, which it came from, for `fitInto`; nothing without the file's identity.
std::optional<HeldPicture> held(const QString& path, QSize fitInto, PictureRead read)
{
    if (!read.identity)
        return std::nullopt;
    return HeldPicture { path, *read.identity, std::move(read.picture), fitInto, read.natural,
        read.scale };
}

// Whether a picture held is the one read from `path` for `fitInto`.
bool holds(const std::optional<HeldPicture>& held, const QString& path, QSize fitInto)
{
    return held && held->path == path && held->fitInto == fitInto;
}

// Everything with work ahead, for finishWorkAhead; touched on the user-interface thread only.
std::vector<WorkAhead*>& everyWorkAhead()
{
    static std::vector<WorkAhead*> all;
    return all;
}
} // namespace

WorkAhead::WorkAhead()
{
    everyWorkAhead().push_back(this);
}

WorkAhead::~WorkAhead()
{
    std::erase(everyWorkAhead(), this);
}

PictureAhead::PictureAhead(qint64 room, HeldBeside beside)
    : m_kept(room, std::move(beside))
    , m_reader([this](ReadResult result) { arrived(std::move(result)); })
{
}

PictureAhead::~PictureAhead() = default;

std::optional<PictureRead> PictureAhead::load(
    const QString& path, QSize fitInto, const FirstRows& first)
{
    m_reader.handOver();
    const std::optional<FileIdentity> now = identityOf(path);
    if (now) {
        if (holds(m_shown, path, fitInto) && m_shown->identity == *now)
            return m_shown->read();
        if (std::optional<Held> kept = m_kept.take(path, *now); kept && kept->fitInto == fitInto) {
            // A step back: what was ahead is not needed.
            m_ready.reset();
            m_reader.want({});
            return showHeld(std::move(*kept));
        }
        if (asked({ path, fitInto })) {
            m_kept.drop(); // the picture shown now takes its place
            m_reader.finish({ path, fitInto });
        }
        if (holds(m_ready, path, fitInto) && m_ready->identity == *now) {
            Held ready = std::move(*m_ready);
            m_ready.reset();
            return showHeld(std::move(ready));
        }
    }
    // A jump elsewhere, or a file changed since it was read: what was ahead is not needed, and
    // the picture kept goes before the read, which the picture shown now replaces. The picture
    // shown again at another size keeps what was ahead: the next step is the same.
    m_kept.drop();
    if (path != m_shownPath) {
        m_ready.reset();
        m_reader.want({});
    }
    std::optional<PictureRead> read = loadFittedPictureFile(path, fitInto, first);
    if (!read)
        return std::nullopt;
    m_shownPath = path;
    if (std::optional<Held> shown = held(path, fitInto, *read))
        showHeld(std::move(*shown));
    else
        m_shown.reset();
    return read;
}

PictureRead PictureAhead::showHeld(Held held)
{
    if (m_shown && m_shown->path != held.path)
        m_kept.keep(std::move(*m_shown), held.picture);
    m_shown = std::move(held);
    m_shownPath = m_shown->path;
    return m_shown->read();
}

bool PictureAhead::asked(const ReadRequest& request) const
{
    const std::vector<ReadRequest>& wanted = m_reader.wanted();
    return std::find(wanted.begin(), wanted.end(), request) != wanted.end();
}

void PictureAhead::prepare(const QString& path, QSize fitInto)
{
    if (holds(m_shown, path, fitInto) || holds(m_ready, path, fitInto) || asked({ path, fitInto }))
        return;
    // One picture ahead at most: the one held goes first, and a read in progress is dropped.
    m_ready.reset();
    // After a step back the next step shows the picture left, which is kept already.
    if (std::optional<Held> kept = m_kept.takeFor(path); kept && kept->fitInto == fitInto) {
        m_ready = std::move(kept);
        m_reader.want({});
        return;
    }
    m_kept.makeRoom(m_shown ? m_shown->picture : Picture(), path);
    m_reader.want({ { path, fitInto } });
}

void PictureAhead::arrived(ReadResult result)
{
    if (result.read)
        m_ready = held(result.request.path, result.request.size, std::move(*result.read));
}

void PictureAhead::prepareWhenIdle(std::function<QString()> target, QSize fitInto)
{
    m_idle.post([this, target = std::move(target), fitInto] {
        const QString path = target();
        if (!path.isEmpty())
            prepare(path, fitInto);
    });
}

QString PictureAhead::aheadFile() const
{
    if (m_ready)
        return m_ready->path;
    const std::vector<ReadRequest>& wanted = m_reader.wanted();
    return wanted.empty() ? QString() : wanted.front().path;
}

void PictureAhead::drop(Drop what)
{
    if (covers(what, Drop::Ahead)) {
        m_ready.reset();
        m_kept.drop();
        m_idle.cancel();
        m_reader.want({});
    }
    if (covers(what, Drop::ShownPicture))
        m_shown.reset();
    if (covers(what, Drop::FullSize))
        m_shownPath.clear();
}

void finishWorkAhead()
{
    for (;;) {
        QCoreApplication::sendPostedEvents();
        const std::vector<WorkAhead*> all = everyWorkAhead();
        if (std::none_of(all.begin(), all.end(), [](const WorkAhead* w) { return w->busy(); }))
            return;
        for (WorkAhead* work : all)
            work->settle();
    }
}

} // namespace tk
