#pragma once

#include "toolkit/pictures/jpeg_layout.h"

#include <QtGlobal>

#include <array>
#include <vector>

namespace tk::jpeg {

/// A place in entropy-coded data: the byte of the file times 8 plus the bit in it, from the
/// most significant. Stuffed zero bytes hold no bit.
using BitPosition = qint64;

/// Whether any byte of `bytes` is 0xff: one stuffed with a zero byte after it, or a marker's.
constexpr bool holdsMarkerByte(quint64 bytes)
{
    const quint64 inverted = ~bytes;
    constexpr quint64 ones = 0x0101010101010101;
    return ((inverted - ones) & ~inverted & (ones << 7)) != 0;
}

/// Reads the bits of entropy-coded data from a place on, leaving out the zero byte stuffed after
/// each 0xff; past the data (at a marker or the end) it reads zero bits, as libjpeg does.
class BitReader
{
public:
    BitReader(const unsigned char* data, qsizetype end, BitPosition from);

    /// The next `count` bits (up to 16), without taking them.
    quint32 peek(int count)
    {
        if (m_count < count)
            fill();
        return quint32(m_bits >> (m_count - count)) & ((1U << count) - 1);
    }
    void skip(int count) { m_count -= count; }
    /// Where the next bit lies; past the data for a bit read as padding.
    BitPosition position() const;
    bool pastEnd() const;

private:
    void fill();

    const unsigned char* m_data;
    qsizetype m_end; // where the data stops: its marker, or the end of the file
    qsizetype m_at; // the next byte to read
    quint64 m_bits = 0;
    int m_count = 0;
    int m_padding = 0; // zero bytes read past the data, the last of those in m_bits
};

/// A Huffman table for decoding: codes of up to `fastBits` bits by one look-up.
class HuffmanCodes
{
public:
    /// Nothing decodes with a table whose counts give more codes than their lengths hold. An AC
    /// table (`ac`) also reads several terms at once.
    HuffmanCodes(const HuffmanTable& table, bool ac);
    bool valid() const { return m_valid; }
    /// The next symbol, or -1 at bits that are no code of the table.
    int decode(BitReader& bits) const
    {
        const quint16 fast = m_fast[bits.peek(fastBits)];
        if (fast == 0)
            return decodeLong(bits);
        bits.skip(fast >> 8);
        return fast & 0xff;
    }
    /// Reads past the AC terms of a block coded with this table; false at bits that are no code.
    bool skipAcTerms(BitReader& bits) const;

private:
    static constexpr int fastBits = 10;
    static constexpr int multiBits = 12;
    static constexpr quint32 endsBlock = 1U << 13;
    int decodeLong(BitReader& bits) const;
    /// The symbol whose code starts `bits` (`available` of them), and its length; -1 for none.
    int symbolAt(quint32 bits, int available, int& length) const;
    quint32 termsAt(quint32 bits) const;

    std::array<quint16, 1 << fastBits> m_fast {}; // length << 8 | symbol; 0 for longer codes
    // For an AC table, the bits of a code and the value after it, when both fit in fastBits,
    // and the terms they take: bits | terms << 5 (64 for the end of the block); 0 otherwise.
    std::array<quint16, 1 << fastBits> m_skip {};
    // For an AC table, the codes and values that multiBits bits hold whole, in a row: their
    // bits | terms << 5, and endsBlock when the last is the end of the block; 0 for none.
    std::array<quint32, 1 << multiBits> m_terms {};
    std::array<qint32, 17> m_maxCode {};
    std::array<qint32, 17> m_offset {};
    std::vector<unsigned char> m_symbols;
    bool m_valid = true;
};

/// The DC terms an MCU changes, one sum for each component of the scan.
using DcSums = std::array<int, 3>;

/// The tables of a scan's components, in the order of the scan.
class McuCodes
{
public:
    explicit McuCodes(const Layout& layout);
    bool valid() const;
    /// Reads past one MCU, as libjpeg decodes it, adding the DC differences of its blocks to
    /// `dc`. False when a code is no code of its table.
    bool skipMcu(BitReader& bits, DcSums& dc) const;

private:
    struct Component
    {
        int blocks;
        size_t dc; // in m_tables
        size_t ac;
    };
    std::vector<HuffmanCodes> m_tables;
    std::vector<Component> m_components;
};

} // namespace tk::jpeg
