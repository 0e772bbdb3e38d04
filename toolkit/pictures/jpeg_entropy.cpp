/*
 * Steps through the Huffman codes of a JPEG scan without rebuilding any coefficient, keeping just
 * the bit position and the running DC sums. The tables are built once from the layout and stay
 * unchanged, so what moves is the reader and the sums the caller passes in. Each block takes one
 * DC code with its value bits, then AC codes until the block is full or ended. AC codes go through
 * the widest look-up that fits, then a narrower one, then a search by length. Check valid() before
 * skipping any MCU.
 */
#include "toolkit/pictures/jpeg_entropy.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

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
    // Eight bytes at once where none of them is 0xff, so that none is stuffed or a marker.
    if (m_padding == 0 && m_at + 8 <= m_end) {
        quint64 word = 0;
        std::memcpy(&word, m_data + m_at, sizeof word);
        if (!holdsMarkerByte(word)) {
            word = qFromBigEndian(word);
            // Takes the whole bytes there is room for: with 13 bits left, 51 / 8 gives 6 bytes and
            // m_count becomes 61. An empty reader takes all 8, a case of its own because shifting
            // a 64-bit word by 64 is undefined.
            const int bytes = (64 - m_count) / 8;
            m_bits = bytes == 8 ? word : m_bits << (8 * bytes) | word >> (64 - 8 * bytes);
            m_count += 8 * bytes;
            m_at += bytes;
            return;
        }
    }
    while (m_count <= 56) {
        unsigned char byte = 0;
        if (m_padding == 0 && m_at < m_end) {
            byte = m_data[m_at];
            if (byte != 0xff) {
                ++m_at;
            } else if (m_at + 1 < m_end && m_data[m_at + 1] == 0x00) {
                m_at += 2;
            } else {
                // m_at stays on the marker, and the raised m_padding makes every later byte a zero
                // too.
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
    // Padding sits at the low end of m_bits, so taking it off m_count leaves the real bits still
    // unread; below zero, that many padding bits have been taken.
    const int unread = m_count - 8 * m_padding;
    if (unread <= 0)
        return BitPosition(m_at) * 8 - unread;
    // Back over the bytes still unread, the last of them partly.
    qsizetype at = m_at;
    // The bytes are walked rather than subtracted because a stuffed pair fills two bytes of the
    // file but gives eight bits. Without stuffing, m_at 10 and 20 unread bits go back 3 bytes to
    // 7, and the result is 56 + 4 = 60.
    for (int bytes = (unread + 7) / 8; bytes > 0; --bytes) {
        --at;
        if (m_data[at] == 0x00 && m_data[at - 1] == 0xff)
            --at;
    }
    return BitPosition(at) * 8 + (unread % 8 ? 8 - unread % 8 : 0);
}

bool BitReader::pastEnd() const
{
    // Padding that was only peeked at does not count; one padding bit taken does.
    return m_count < 8 * m_padding;
}

HuffmanCodes::HuffmanCodes(const HuffmanTable& table, bool ac)
    : m_symbols(table.symbols)
{
    qint32 code = 0;
    qint32 index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = table.counts[size_t(length - 1)];
        // Codes of one length are consecutive, so code plus offset is the symbol's index. With two
        // codes of length 2 and one of length 3, the latter is code 4 with offset 2 - 4 = -2,
        // giving symbol 2. A length without codes gets the maximum -1, which no code is below.
        m_offset[size_t(length)] = index - code;
        m_maxCode[size_t(length)] = count ? code + count - 1 : -1;
        // Stops before the fills below, which would run past the end of the look-up tables.
        if (code + count > (1 << length)) {
            m_valid = false;
            return;
        }
        for (int i = 0; i < count && length <= fastBits; ++i) {
            const int symbol = m_symbols[size_t(index) + size_t(i)];
            // Every index that begins with the code gets its entry: code 4 of length 3 fills 512
            // to 639.
            const int first = (code + i) << (fastBits - length);
            const int span = 1 << (fastBits - length);
            std::fill(m_fast.begin() + first, m_fast.begin() + first + span,
                quint16(length << 8 | symbol));
            const int bits = length + (symbol & 15);
            // The low four bits are the value's size, the high four the zeros before it. Symbol
            // 0x21 with a 4-bit code takes 5 bits and 3 terms.
            const int terms = (symbol & 15) != 0 ? (symbol >> 4) + 1 : symbol == 0xf0 ? 16 : 64;
            if (bits <= fastBits)
                std::fill(m_skip.begin() + first, m_skip.begin() + first + span,
                    quint16(bits | terms << 5));
        }
        index += count;
        code = (code + count) << 1;
    }
    // Has to come last, as termsAt() searches the finished offsets and maximum codes.
    for (quint32 bits = 0; ac && bits < m_terms.size(); ++bits)
        m_terms[bits] = termsAt(bits);
}

int HuffmanCodes::symbolAt(quint32 bits, int available, int& length) const
{
    for (length = 1; length <= available; ++length) {
        const auto code = qint32(bits >> (available - length));
        if (code <= m_maxCode[size_t(length)])
            return m_symbols[size_t(qint64(m_offset[size_t(length)]) + code)];
    }
    return -1;
}

// The AC terms that `bits` hold whole, codes and values, up to the end of the block or the
// first that does not fit, until they reach the block's last term.
quint32 HuffmanCodes::termsAt(quint32 bits) const
{
    int used = 0;
    int terms = 0;
    while (terms < 64) {
        const int available = multiBits - used;
        int length = 0;
        const int symbol = symbolAt(bits & ((1U << available) - 1), available, length);
        if (symbol < 0 || length + (symbol & 15) > available)
            break;
        used += length + (symbol & 15);
        if ((symbol & 15) == 0 && symbol >> 4 != 15)
            return quint32(used) | quint32(terms) << 5 | endsBlock;
        terms += (symbol & 15) != 0 ? (symbol >> 4) + 1 : 16;
    }
    // Two 5-bit terms of 3 places each give 10 | 6 << 5 when the 2 bits left hold no whole code.
    return used == 0 ? 0 : quint32(used) | quint32(terms) << 5;
}

int HuffmanCodes::decodeLong(BitReader& bits) const
{
    // An empty fast entry has already ruled out the shorter codes. On failure no bit is taken.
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
        const quint32 run = m_terms[bits.peek(multiBits)];
        const auto terms = int(run >> 5 & 255);
        // A run that would reach term 64 may hold codes of the next block, so it is dropped and
        // the terms are taken singly.
        if (run != 0 && k + terms < 64) {
            bits.skip(int(run & 31));
            if ((run & endsBlock) != 0)
                return true;
            k += terms;
            continue;
        }
        const quint16 both = m_skip[bits.peek(fastBits)];
        if (both != 0) {
            bits.skip(both & 31);
            // An end of block counts as 64 terms, which ends the loop from any k.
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
        m_tables.emplace_back(table.value_or(HuffmanTable()), false);
    for (const auto& table : layout.acTables)
        m_tables.emplace_back(table.value_or(HuffmanTable()), true);
    // AC tables follow four DC places in m_tables; absent tables are added too, so that the
    // indices hold.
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
            // Keeps the peek below within its 16 bits.
            if (category < 0 || category > 15)
                return false;
            if (category > 0) {
                const auto value = int(bits.peek(category));
                bits.skip(category);
                // A value whose top bit is 0 is negative: in category 3, bits 010 give 2 - 8 + 1 =
                // -5, while 101 stays 5.
                dc[c] += value < (1 << (category - 1)) ? value - (1 << category) + 1 : value;
            }
            if (!acCodes.skipAcTerms(bits))
                return false;
        }
    }
    return true;
}

} // namespace tk::jpeg
