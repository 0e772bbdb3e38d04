#include "toolkit/pictures/jpeg_entropy.h"

#include <algorithm>

namespace tk::jpeg {

BitReader::BitReader(const unsigned char* data, qsizetype end, BitPosition from)
    : m_data(data)
    , m_end(end)
    , m_at(qsizetype(from / 8))
{
    fill();
    skip(int(from % 8));
}

void BitReader::fill()
{
    while (m_count <= 56) {
        unsigned char byte = 0;
        if (m_padding == 0 && m_at < m_end) {
            byte = m_data[m_at];
            if (byte != 0xff) {
                ++m_at;
            } else if (m_at + 1 < m_end && m_data[m_at + 1] == 0x00) {
                m_at += 2;
            } else {
                byte = 0; // a marker: the data ends here
                ++m_padding;
            }
        } else {
            ++m_padding;
        }
        m_bits = m_bits << 8 | byte;
        m_count += 8;
    }
}

BitPosition BitReader::position() const
{
    const int unread = m_count - 8 * m_padding;
    if (unread <= 0)
        return BitPosition(m_at) * 8 - unread;
    // Back over the bytes still unread, the last of them partly.
    qsizetype at = m_at;
    for (int bytes = (unread + 7) / 8; bytes > 0; --bytes) {
        --at;
        if (m_data[at] == 0x00 && m_data[at - 1] == 0xff)
            --at;
    }
    return BitPosition(at) * 8 + (unread % 8 ? 8 - unread % 8 : 0);
}

bool BitReader::pastEnd() const
{
    return m_count < 8 * m_padding;
}

HuffmanCodes::HuffmanCodes(const HuffmanTable& table)
    : m_symbols(table.symbols)
{
    qint32 code = 0;
    qint32 index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table.counts[size_t(length - 1)];
        m_offset[size_t(length)] = index - code;
        m_maxCode[size_t(length)] = count ? code + count - 1 : -1;
        if (code + count > (1 << length)) {
            m_valid = false;
            return;
        }
        for (int i = 0; i < count && length <= fastBits; ++i) {
            const int symbol = m_symbols[size_t(index) + size_t(i)];
            const int first = (code + i) << (fastBits - length);
            const int span = 1 << (fastBits - length);
            std::fill(m_fast.begin() + first, m_fast.begin() + first + span,
                quint16(length << 8 | symbol));
            const int bits = length + (symbol & 15);
            const int terms = (symbol & 15) != 0 ? (symbol >> 4) + 1 : symbol == 0xf0 ? 16 : 64;
            if (bits <= fastBits)
                std::fill(m_skip.begin() + first, m_skip.begin() + first + span,
                    quint16(bits | terms << 5));
        }
        index += count;
        code = (code + count) << 1;
    }
}

int HuffmanCodes::decodeLong(BitReader& bits) const
{
    for (int length = fastBits + 1; length <= 16; ++length) {
        const auto code = qint32(bits.peek(length));
        if (code <= m_maxCode[size_t(length)]) {
            bits.skip(length);
            return m_symbols[size_t(qint64(m_offset[size_t(length)]) + code)];
        }
    }
    return -1;
}

// As libjpeg reads them: a run of zeros and a value, sixteen zeros, or the end of the block;
// a run past the last term ends the block too.
bool HuffmanCodes::skipAcTerms(BitReader& bits) const
{
    for (int k = 1; k < 64;) {
        const quint16 both = m_skip[bits.peek(fastBits)];
        if (both != 0) {
            bits.skip(both & 31);
            k += both >> 5;
            continue;
        }
        const int symbol = decode(bits);
        if (symbol < 0)
            return false;
        const int size = symbol & 15;
        if (size == 0 && symbol >> 4 != 15)
            return true;
        k += size == 0 ? 16 : (symbol >> 4) + 1;
        bits.peek(size); // fills the bits the skip takes
        bits.skip(size);
    }
    return true;
}

McuCodes::McuCodes(const Layout& layout)
{
    for (const auto& table : layout.dcTables)
        m_tables.emplace_back(table.value_or(HuffmanTable()));
    for (const auto& table : layout.acTables)
        m_tables.emplace_back(table.value_or(HuffmanTable()));
    for (const ScanComponent& c : layout.components)
        m_components.push_back({ c.h * c.v, size_t(c.dcTable), size_t(4 + c.acTable) });
}

bool McuCodes::valid() const
{
    return std::all_of(m_components.begin(), m_components.end(),
        [this](const Component& c) { return m_tables[c.dc].valid() && m_tables[c.ac].valid(); });
}

bool McuCodes::skipMcu(BitReader& bits, DcSums& dc) const
{
    for (size_t c = 0; c < m_components.size(); ++c) {
        const HuffmanCodes& dcCodes = m_tables[m_components[c].dc];
        const HuffmanCodes& acCodes = m_tables[m_components[c].ac];
        for (int block = 0; block < m_components[c].blocks; ++block) {
            const int category = dcCodes.decode(bits);
            if (category < 0 || category > 15)
                return false;
            if (category > 0) {
                const auto value = int(bits.peek(category));
                bits.skip(category);
                dc[c] += value < (1 << (category - 1)) ? value - (1 << category) + 1 : value;
            }
            if (!acCodes.skipAcTerms(bits))
                return false;
        }
    }
    return true;
}

} // namespace tk::jpeg
