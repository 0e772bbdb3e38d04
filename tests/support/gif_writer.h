#pragma once

// Writes GIF files block by block with a real LZW encoder, for the tests and fuzz seeds that
// need frames placed, timed and disposed exactly (Qt can read GIF but not write it).

#include "byte_writer.h"

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

/// One image block and its graphic control extension.
struct GifFrame
{
    QRect rect;
    /// The colour indices, row after row (written in interlaced order when `interlaced`).
    std::vector<quint8> indices;
    /// Hundredths of a second after the block; 0 composes it with the next.
    int delay = 0;
    /// 0 none, 1 keep, 2 restore the background, 3 restore what was there before.
    int disposal = 1;
    int transparent = -1;
    bool interlaced = false;
    /// The block's own colour table; empty for the file's global one.
    std::vector<QRgb> colours;
    /// False writes the block with no data sub-block at all.
    bool withData = true;
    /// Once the code table is full, go on without a clear code (as some encoders do).
    bool deferredClear = false;
};

/// A block of one index everywhere.
inline std::vector<quint8> filledIndices(QRect rect, quint8 index)
{
    return std::vector<quint8>(size_t(rect.width()) * size_t(rect.height()), index);
}

namespace gif_detail {

inline void appendTable(QByteArray& out, const std::vector<QRgb>& colours, int entries)
{
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < int(colours.size()) ? colours[size_t(i)] : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
}

// The table's size field: 2 << field entries hold the colours.
inline int tableField(size_t colours)
{
    int field = 0;
    while ((size_t(2) << field) < colours && field < 7)
        ++field;
    return field;
}

inline std::vector<quint8> interlacedOrder(const GifFrame& f)
{
    const int w = f.rect.width(), h = f.rect.height();
    std::vector<quint8> out;
    out.reserve(f.indices.size());
    for (const auto& [start, step] :
        { std::pair(0, 8), std::pair(4, 8), std::pair(2, 4), std::pair(1, 2) })
        for (int y = start; y < h; y += step)
            out.insert(out.end(), f.indices.begin() + qsizetype(y) * w,
                f.indices.begin() + qsizetype(y + 1) * w);
    return out;
}

inline QByteArray lzw(const std::vector<quint8>& indices, int minimumCodeSize, bool deferredClear)
{
    const int clear = 1 << minimumCodeSize, end = clear + 1;
    QByteArray out;
    quint32 bits = 0;
    int count = 0, width = minimumCodeSize + 1, next = end + 1;
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += width;
        while (count >= 8) {
            out.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    put(clear);
    int current = -1;
    for (const quint8 index : indices) {
        if (current < 0) {
            current = index;
            continue;
        }
        const auto found = table.find({ current, index });
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        put(current);
        if (next < 4096) {
            table[{ current, index }] = next++;
            if (next - 1 == 1 << width && width < 12)
                ++width;
        }
        if (next == 4096 && !deferredClear) {
            put(clear);
            table.clear();
            next = end + 1;
            width = minimumCodeSize + 1;
        }
        current = index;
    }
    if (current >= 0)
        put(current);
    put(end);
    if (count > 0)
        out.append(char(bits & 0xff));
    return out;
}

inline void appendSubBlocks(QByteArray& out, const QByteArray& data)
{
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0');
}

} // namespace gif_detail

/// A GIF of the given logical screen and global table (none when empty), its frames in order,
/// and a looping extension with `repeats` when given.
inline QByteArray gifFile(QSize screen, const std::vector<QRgb>& global,
    const std::vector<GifFrame>& frames, std::optional<int> repeats = {})
{
    using namespace gif_detail;
    QByteArray out("GIF89a");
    appendU16(out, screen.width());
    appendU16(out, screen.height());
    const int globalField = tableField(global.size());
    out.append(char(global.empty() ? 0 : 0x80 | 0x70 | globalField)).append('\0').append('\0');
    if (!global.empty())
        appendTable(out, global, 2 << globalField);
    if (repeats) {
        out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        appendU16(out, *repeats);
        out.append('\0');
    }
    for (const GifFrame& f : frames) {
        out.append("\x21\xf9\x04", 3);
        out.append(char((f.disposal & 7) << 2 | (f.transparent >= 0 ? 1 : 0)));
        appendU16(out, f.delay);
        out.append(char(f.transparent >= 0 ? f.transparent : 0)).append('\0');
        out.append(char(0x2c));
        appendU16(out, f.rect.x());
        appendU16(out, f.rect.y());
        appendU16(out, f.rect.width());
        appendU16(out, f.rect.height());
        const int localField = tableField(f.colours.size());
        out.append(char((f.colours.empty() ? 0 : 0x80 | localField) | (f.interlaced ? 0x40 : 0)));
        if (!f.colours.empty())
            appendTable(out, f.colours, 2 << localField);
        const int tableBits = (f.colours.empty() ? globalField : localField) + 1;
        const int minimumCodeSize = std::max(2, tableBits);
        out.append(char(minimumCodeSize));
        if (f.withData)
            appendSubBlocks(out,
                lzw(f.interlaced ? interlacedOrder(f) : f.indices, minimumCodeSize,
                    f.deferredClear));
        else
            out.append('\0');
    }
    out.append(char(0x3b));
    return out;
}

} // namespace testing_support
