#include "toolkit/pictures/jpeg_markers.h"

#include <algorithm>
#include <cstring>

namespace tk::jpeg {

namespace {
// A walk that must find its markers in place reads no more of them than any encoder writes.
constexpr int maxSegments = 4096;
// The bytes read at once: a walk takes its markers from the window, and crosses stray bytes or
// entropy-coded data a window at a time.
constexpr qsizetype windowBytes = qsizetype(64) << 10;

// The file's bytes through a window that moves as the walk goes on.
class Window
{
public:
    explicit Window(const HeaderReader& read)
        : m_read(read)
    {
    }

    // The byte at `offset`; -1 past the end of the data.
    int at(qint64 offset)
    {
        if (!holds(offset))
            moveTo(offset);
        return holds(offset) ? quint8(m_bytes[qsizetype(offset - m_start)]) : -1;
    }

    // The offset of the next 0xff from `offset` that has a byte after it; -1 for none.
    qint64 nextMarker(qint64 offset)
    {
        for (;;) {
            if (at(offset) < 0)
                return -1;
            const qsizetype from = qsizetype(offset - m_start);
            const void* found
                = std::memchr(m_bytes.constData() + from, 0xff, size_t(m_bytes.size() - from));
            if (!found) {
                offset = m_start + m_bytes.size();
                continue;
            }
            const qint64 marker = m_start + (static_cast<const char*>(found) - m_bytes.constData());
            return at(marker + 1) >= 0 ? marker : -1;
        }
    }

private:
    bool holds(qint64 offset) const
    {
        return offset >= m_start && offset - m_start < m_bytes.size();
    }
    void moveTo(qint64 offset)
    {
        m_start = offset;
        m_bytes = m_read(offset, windowBytes);
    }

    const HeaderReader& m_read;
    qint64 m_start = 0;
    QByteArray m_bytes;
};

// Markers that stand alone, with no length and no payload.
bool standsAlone(quint32 code)
{
    return code == marker::stuffedZero || code == marker::tem
        || (code >= marker::rst0 && code <= marker::soi);
}
} // namespace

bool isFrameHeader(quint32 code)
{
    return code >= marker::sof0 && code <= marker::sof15 && code != marker::dht
        && code != marker::jpg && code != marker::dac;
}

bool walkSegments(const HeaderReader& read, StrayBytes stray,
    const std::function<bool(const Segment& segment)>& visit)
{
    const bool skip = stray == StrayBytes::Skip;
    Window bytes(read);
    qint64 at = 2;
    // Each marker counts, also those that stand alone, so that a run of fill bytes ends too.
    for (int steps = 0; skip || steps < maxSegments; ++steps) {
        if (skip && (at = bytes.nextMarker(at)) < 0)
            return true;
        if (bytes.at(at) != int(marker::fill) || bytes.at(at + 1) < 0)
            return skip;
        const auto code = quint32(bytes.at(at + 1));
        if (code == marker::fill || standsAlone(code)) {
            at += code == marker::fill ? 1 : 2;
            continue;
        }
        const int high = bytes.at(at + 2), low = bytes.at(at + 3);
        if (code == marker::eoi || (skip && low < 0))
            return skip;
        const int length = std::max(high, 0) << 8 | std::max(low, 0);
        if (!skip && length < 2)
            return false;
        if (!visit(Segment { code, at + 4, qsizetype(length) - 2 }))
            return true;
        at += 2 + length;
    }
    return false;
}

} // namespace tk::jpeg
