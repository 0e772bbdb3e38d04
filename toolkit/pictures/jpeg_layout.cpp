/*
 * Checks that a JPEG is of the plain baseline kind that can be decoded in bands, and records where
 * its parts lie. A walk over the segments up to the scan header fills the tables, frame and scan
 * components, and copies the segments each band needs. The MCU grid is then worked out from the
 * sampling factors, and the end of the entropy data is found. Anything out of the ordinary on the
 * way gives no layout at all.
 */
#include "toolkit/pictures/jpeg_layout.h"

#include "toolkit/pictures/jpeg_markers.h"

#include <algorithm>
#include <cstring>

namespace tk::jpeg {

namespace {
// Big-endian, as JPEG stores its numbers; the caller has checked that both bytes are there.
int u16(const unsigned char* at)
{
    return at[0] << 8 | at[1];
}

// What the scan header and the MCU grid need from the frame header; `components` stays 0 until one
// is read. It is not the Frame of jpeg_frame.h, whose name would clash if that header were
// included here.
struct Frame
{
    int components = 0;
    int maxH = 0;
    int maxV = 0;
    std::array<int, 3> ids {};
    std::array<int, 3> h {};
    std::array<int, 3> v {};
};

bool readTables(const unsigned char* segment, int length, Layout& layout)
{
    // One segment may hold several tables, each a class and slot byte, 16 counts and the symbols:
    // with 12 symbols the next table starts 29 bytes on. A later table for the same slot replaces
    // the earlier one.
    for (int at = 0; at < length;) {
        if (at + 17 > length || (segment[at] >> 4) > 1 || (segment[at] & 15) > 3)
            return false;
        HuffmanTable table;
        int total = 0;
        for (int i = 0; i < 16; ++i) {
            table.counts[size_t(i)] = segment[at + 1 + i];
            total += segment[at + 1 + i];
        }
        if (total > 256 || at + 17 + total > length)
            return false;
        table.symbols.assign(segment + at + 17, segment + at + 17 + total);
        auto& tables = (segment[at] >> 4) == 0 ? layout.dcTables : layout.acTables;
        tables[size_t(segment[at] & 15)] = std::move(table);
        at += 17 + total;
    }
    return true;
}

bool readFrame(const unsigned char* segment, int length, Layout& layout, Frame& frame)
{
    if (length < 8 || segment[0] != 8)
        return false;
    layout.height = u16(segment + 1);
    layout.width = u16(segment + 3);
    frame.components = segment[5];
    if (layout.height == 0 || layout.width == 0 || (frame.components != 1 && frame.components != 3)
        || length != 6 + 3 * frame.components)
        return false;
    for (int c = 0; c < frame.components; ++c) {
        const int h = segment[7 + 3 * c] >> 4;
        const int v = segment[7 + 3 * c] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return false;
        frame.ids[size_t(c)] = segment[6 + 3 * c];
        frame.h[size_t(c)] = h;
        frame.v[size_t(c)] = v;
        frame.maxH = std::max(frame.maxH, h);
        frame.maxV = std::max(frame.maxV, v);
    }
    // One component is coded one block at a time whatever its factors say: keep to the plain case.
    return frame.components == 3 || (frame.maxH == 1 && frame.maxV == 1);
}

// One scan of every component, sequential from the first coefficient to the last.
bool readScan(const unsigned char* segment, int length, const Frame& frame, Layout& layout)
{
    const int count = length > 0 ? segment[0] : 0;
    // The length is compared before the bytes after the component list are read: 3 components need
    // 4 + 6 = 10 bytes. Those last three must give coefficients 0 to 63 in a single pass.
    if (count != frame.components || length != 4 + 2 * count || segment[1 + 2 * count] != 0
        || segment[2 + 2 * count] != 63 || segment[3 + 2 * count] != 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const int id = segment[1 + 2 * i];
        const int dc = segment[2 + 2 * i] >> 4;
        const int ac = segment[2 + 2 * i] & 15;
        // The search stops at `count`, so that the zeros in unused id entries match nothing. The
        // tables must already be defined when the scan header comes.
        const auto c = size_t(
            std::find(frame.ids.begin(), frame.ids.begin() + count, id) - frame.ids.begin());
        if (c == size_t(count) || dc > 3 || ac > 3 || !layout.dcTables[size_t(dc)]
            || !layout.acTables[size_t(ac)])
            return false;
        layout.components.push_back({ frame.h[c], frame.v[c], dc, ac });
    }
    return true;
}

// The entropy data from `at` up to the marker after it; collects the restart markers in it.
bool readEntropy(const unsigned char* data, qsizetype size, qsizetype at, Layout& layout)
{
    for (;;) {
        const void* next = std::memchr(data + at, 0xff, size_t(size - at));
        if (!next) {
            layout.entropyEnd = size;
            return true;
        }
        at = static_cast<const unsigned char*>(next) - data;
        if (at + 1 >= size) {
            layout.entropyEnd = size;
            return true;
        }
        const unsigned char code = data[at + 1];
        if (code == marker::stuffedZero) {
            at += 2;
        } else if (code >= marker::rst0 && code <= marker::rst7) {
            // The markers count 0 to 7 and start over: with 8 found so far, the next must be RST0
            // again.
            if (code != marker::rst0 + layout.restarts.size() % 8)
                return false;
            layout.restarts.push_back(at);
            at += 2;
        } else if (code == marker::fill) {
            // Only one byte on, since the second 0xff may itself begin the marker.
            at += 1;
        } else {
            // Any marker but the end of the picture, such as the header of another scan, means
            // this is not a file of one scan.
            layout.entropyEnd = at;
            return code == marker::eoi;
        }
    }
}

bool restartsInPlace(const Layout& layout)
{
    // Markers stand between intervals, not after the last: 100 MCUs at 8 to an interval make 13
    // intervals and 12 markers. The interval must not be 0 here.
    const qint64 mcus = qint64(layout.mcusPerRow) * layout.mcuRows;
    const qint64 intervals = (mcus + layout.restartInterval - 1) / layout.restartInterval;
    return qint64(layout.restarts.size()) == intervals - 1;
}

// Reads the segments up to the scan header into `layout` and `frame`.
bool readSegments(const QByteArray& bytes, Layout& layout, Frame& frame)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    bool read = false; // up to and with the scan header
    const auto visit = [&](const Segment& segment) {
        const quint32 code = segment.code;
        const auto length = int(segment.length);
        const unsigned char* payload = data + segment.payload;
        // Giving false stops the walk as a success, but `read` is still false then, so the file is
        // refused.
        if (segment.payload + segment.length > bytes.size())
            return false;
        const bool kept = code == marker::dht || code == marker::dqt || code == marker::dri
            || code == marker::app0 || code == marker::app14 || code == marker::sof0
            || code == marker::sof1 || code == marker::sos;
        bool good = true;
        if (code == marker::sof0 || code == marker::sof1) {
            good = frame.components == 0 && readFrame(payload, length, layout, frame);
            // Taken before the segment is appended below: 2 bytes of marker, 2 of length and 1 of
            // precision come before the height.
            layout.heightAt = layout.header.size() + 5;
        } else if (code == marker::dri) {
            good = length == 2;
            layout.restartInterval = good ? u16(payload) : 0;
        } else if (code == marker::dht) {
            good = readTables(payload, length, layout);
        } else if (code == marker::sos) {
            good = frame.components != 0 && readScan(payload, length, frame, layout);
            read = good;
            layout.entropyBegin = segment.payload + segment.length;
        } else if (!kept) {
            // Another kind of frame, or a marker out of place.
            good = (code >= marker::app0 && code <= marker::app15) || code == marker::com;
        }
        // The payload starts 4 bytes after the marker's 0xff, so this copies marker and length
        // too.
        if (kept)
            layout.header.append(bytes.constData() + segment.payload - 4, segment.length + 4);
        return good && code != marker::sos;
    };
    return walkSegments(headerReader(bytes), StrayBytes::Fail, visit) && read;
}
} // namespace

std::optional<Layout> baselineLayout(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xff || data[1] != marker::soi)
        return std::nullopt;
    Layout layout;
    layout.header = bytes.left(2);
    Frame frame;
    if (!readSegments(bytes, layout, frame))
        return std::nullopt;
    // Sizes are rounded up to whole MCUs: with factors of 2, an MCU is 16 pixels each way, and a
    // picture of 1001 by 750 has 63 MCUs in a row and 47 rows.
    layout.mcuHeight = 8 * frame.maxV;
    layout.mcusPerRow = (layout.width + 8 * frame.maxH - 1) / (8 * frame.maxH);
    layout.mcuRows = (layout.height + layout.mcuHeight - 1) / layout.mcuHeight;
    // Without restart markers nothing in the entropy data is looked for: it ends where the file
    // does, before its end marker.
    const qsizetype at = layout.entropyBegin;
    // At least two bytes must follow the scan header, so that the end marker is not looked for
    // inside it.
    const bool ended = size - at >= 2 && data[size - 2] == 0xff && data[size - 1] == marker::eoi;
    layout.entropyEnd = ended ? size - 2 : size;
    // With restart markers, readEntropy sets `entropyEnd` anew from the marker it meets. The test
    // for 0 comes first because restartsInPlace divides by the interval.
    if (layout.restartInterval != 0
        && (!readEntropy(data, size, at, layout) || !restartsInPlace(layout)))
        return std::nullopt;
    return layout;
}

} // namespace tk::jpeg
