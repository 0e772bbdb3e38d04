#include "toolkit/pictures/gif/gif_lzw.h"

#include <array>

namespace tk::gif {

namespace {
constexpr int maxCodes = 4096;
constexpr int maxCodeBits = 12;

// The codes of the data sub-blocks, least significant bit first.
class CodeStream
{
public:
    explicit CodeStream(BlockReader& blocks)
        : m_blocks(blocks)
    {
    }
    // The next code of `bits` bits, or -1 where the data ends.
    int next(int bits)
    {
        while (m_count < bits) {
            if (m_at == m_block.size()) {
                if (m_ended)
                    return -1;
                m_block = m_blocks.nextSubBlock();
                m_at = 0;
                if (m_block.isEmpty()) {
                    m_ended = true;
                    return -1;
                }
            }
            m_bits |= quint32(quint8(m_block[m_at++])) << m_count;
            m_count += 8;
        }
        const int code = int(m_bits & ((1u << bits) - 1));
        m_bits >>= bits;
        m_count -= bits;
        return code;
    }
    // Reads the rest of the data, up to and with its terminator.
    void finish()
    {
        if (!m_ended)
            m_blocks.skipData();
        m_ended = true;
    }

private:
    BlockReader& m_blocks;
    QByteArray m_block;
    qsizetype m_at = 0;
    quint32 m_bits = 0;
    int m_count = 0;
    bool m_ended = false;
};

struct CodeTable
{
    std::array<quint16, maxCodes> prefix {};
    std::array<quint16, maxCodes> length {};
    std::array<quint8, maxCodes> last {};
    std::array<quint8, maxCodes> first {};
};

// Writes the string of `code` at `out`, cut at `room` indices.
qint64 writeString(const CodeTable& table, int code, quint8* out, qint64 room)
{
    const int length = table.length[size_t(code)];
    for (int k = length - 1; k >= 0; --k) {
        if (k < room)
            out[k] = table.last[size_t(code)];
        code = table.prefix[size_t(code)];
    }
    return std::min<qint64>(length, room);
}
} // namespace

qint64 decodeIndices(BlockReader& blocks, int minimumCodeSize, quint8* out, qint64 count)
{
    CodeStream codes(blocks);
    if (minimumCodeSize < 1 || minimumCodeSize > 11) {
        codes.finish();
        return 0;
    }
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    CodeTable table;
    for (int i = 0; i < clear; ++i) {
        table.length[size_t(i)] = 1;
        table.last[size_t(i)] = table.first[size_t(i)] = quint8(i);
    }
    int next = end + 1;
    int bits = minimumCodeSize + 1;
    int previous = -1;
    qint64 produced = 0;
    while (produced < count) {
        const int code = codes.next(bits);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            next = end + 1;
            bits = minimumCodeSize + 1;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code > clear)
                break;
        } else if (next < maxCodes && code <= next) {
            // A new code is the previous string and the first index of the current one, which
            // for the code being defined right now is the previous string's own first index.
            const int firstOf = code == next ? previous : code;
            table.prefix[size_t(next)] = quint16(previous);
            table.length[size_t(next)] = quint16(table.length[size_t(previous)] + 1);
            table.first[size_t(next)] = table.first[size_t(previous)];
            table.last[size_t(next)] = table.first[size_t(firstOf)];
            ++next;
            if (next == 1 << bits && bits < maxCodeBits)
                ++bits;
        } else if (code >= next) {
            break;
        }
        produced += writeString(table, code, out + produced, count - produced);
        previous = code;
    }
    codes.finish();
    return produced;
}

} // namespace tk::gif
