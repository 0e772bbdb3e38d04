#include "toolkit/pictures/jpeg_shifted_bands.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace tk::jpeg {

namespace {
// Writes bits into entropy-coded data, a zero byte stuffed after each 0xff.
class BitWriter
{
public:
    explicit BitWriter(qsizetype capacity)
        : m_out(capacity, Qt::Uninitialized)
    {
    }

    // Up to 32 bits.
    void put(quint32 bits, int count)
    {
        m_bits = m_bits << count | bits;
        m_count += count;
        while (m_count >= 8) {
            m_count -= 8;
            putByte(char(m_bits >> m_count));
        }
    }
    // 32 bits, written at once when none of their bytes is 0xff.
    void putWord(quint32 word)
    {
        m_bits = m_bits << 32 | word;
        const auto bytes = quint32(m_bits >> m_count);
        if (holdsMarkerByte(bytes)) {
            for (int shift = 24; shift >= 0; shift -= 8)
                putByte(char(bytes >> shift));
            return;
        }
        room(4);
        qToBigEndian(bytes, m_out.data() + m_size);
        m_size += 4;
    }
    // Pads the last byte with one bits, as an encoder does.
    QByteArray finish()
    {
        if (m_count > 0)
            put((1U << (8 - m_count)) - 1, 8 - m_count);
        m_out.resize(m_size);
        return std::move(m_out);
    }

private:
    void room(qsizetype bytes)
    {
        if (m_size + bytes > m_out.size())
            m_out.resize(2 * m_out.size() + bytes);
    }
    void putByte(char byte)
    {
        room(2);
        m_out.data()[m_size++] = byte;
        if (byte == char(0xff))
            m_out.data()[m_size++] = '\0';
    }

    QByteArray m_out;
    qsizetype m_size = 0;
    quint64 m_bits = 0;
    int m_count = 0; // bits in m_bits not yet written, fewer than 8 between calls
};

struct Code
{
    quint32 bits = 0;
    int length = 0; // 0: the table holds no code for the symbol
};

std::array<Code, 256> encoderOf(const HuffmanTable& table)
{
    std::array<Code, 256> codes {};
    quint32 code = 0;
    size_t index = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.counts[size_t(length - 1)]; ++i)
            codes[table.symbols[index++]] = { code++, length };
        code <<= 1;
    }
    return codes;
}

int categoryOf(int value)
{
    int category = 0;
    for (int magnitude = std::abs(value); magnitude > 0; magnitude >>= 1)
        ++category;
    return category;
}

// DC differences for `blocks` blocks, each of a category the table codes, that add up to `sum`:
// the largest steps first, an overshoot where no step is small enough, zeros after.
std::optional<std::vector<int>> differences(const std::array<Code, 256>& dc, int blocks, int sum)
{
    std::vector<int> steps;
    for (int block = 0; block < blocks; ++block) {
        const int left = std::abs(sum);
        int category = categoryOf(left);
        while (category > 0 && dc[size_t(category)].length == 0)
            --category;
        if (category == 0 && left > 0) {
            category = categoryOf(left);
            while (category <= 15 && dc[size_t(category)].length == 0)
                ++category;
            if (category > 15)
                return std::nullopt;
        }
        if (category == 0 && dc[0].length == 0)
            return std::nullopt;
        const int magnitude
            = category == 0 ? 0 : std::clamp(left, 1 << (category - 1), (1 << category) - 1);
        const int step = sum < 0 ? -magnitude : magnitude;
        steps.push_back(step);
        sum -= step;
    }
    if (sum != 0)
        return std::nullopt;
    return steps;
}

// The row of blocks of DC terms alone that sets the predictors to `dc`, each block ending at
// once (end of block).
bool writePrimingRow(BitWriter& out, const Layout& layout, const DcSums& dc)
{
    std::vector<std::vector<int>> steps;
    std::vector<std::array<Code, 256>> dcCodes;
    std::vector<Code> endOfBlock;
    for (size_t c = 0; c < layout.components.size(); ++c) {
        const ScanComponent& component = layout.components[c];
        dcCodes.push_back(encoderOf(*layout.dcTables[size_t(component.dcTable)]));
        endOfBlock.push_back(encoderOf(*layout.acTables[size_t(component.acTable)])[0]);
        const auto planned
            = differences(dcCodes.back(), layout.mcusPerRow * component.h * component.v, dc[c]);
        if (!planned || endOfBlock.back().length == 0)
            return false;
        steps.push_back(*planned);
    }
    std::vector<size_t> next(steps.size(), 0);
    for (int mcu = 0; mcu < layout.mcusPerRow; ++mcu) {
        for (size_t c = 0; c < steps.size(); ++c) {
            const ScanComponent& component = layout.components[c];
            for (int block = 0; block < component.h * component.v; ++block) {
                const int step = steps[c][next[c]++];
                const int category = categoryOf(step);
                const Code& code = dcCodes[c][size_t(category)];
                out.put(code.bits, code.length);
                if (category > 0)
                    out.put(quint32(step < 0 ? step + (1 << category) - 1 : step)
                            & ((1U << category) - 1),
                        category);
                out.put(endOfBlock[c].bits, endOfBlock[c].length);
            }
        }
    }
    return true;
}

// Copies the bits of the file's entropy data (`size` bytes) from one place to another, leaving
// out stuffed bytes. False at a marker on the way, where the decode of the whole file finds the
// data ends.
bool copyBits(
    BitWriter& out, const unsigned char* data, qsizetype size, BitPosition from, BitPosition to)
{
    qsizetype at = qsizetype(from / 8);
    int skip = int(from % 8);
    const qsizetype last = qsizetype(to / 8);
    while (at < last) {
        quint32 word = 0;
        if (skip == 0 && at + 4 <= last) {
            std::memcpy(&word, data + at, sizeof word);
            if (!holdsMarkerByte(word)) {
                out.putWord(qFromBigEndian(word));
                at += 4;
                continue;
            }
        }
        const unsigned char byte = data[at];
        out.put(byte & (0xffU >> skip), 8 - skip);
        skip = 0;
        if (byte == 0xff && (at + 1 >= size || data[at + 1] != 0x00))
            return false;
        at += byte == 0xff ? 2 : 1;
    }
    const int tail = int(to % 8);
    if (tail > skip && at == last)
        out.put((data[at] >> (8 - tail)) & ((1U << (tail - skip)) - 1), tail - skip);
    return true;
}
} // namespace

std::vector<BandJpeg> shiftedBands(const QByteArray& bytes, const Layout& layout,
    const std::vector<RowStart>& rows, const std::vector<BandRows>& cut)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    std::vector<BandJpeg> bands;
    for (const BandRows& r : cut) {
        const BitPosition from = rows[size_t(r.first)].position;
        const BitPosition to = r.held < layout.mcuRows ? rows[size_t(r.held)].position
                                                       : BitPosition(layout.entropyEnd) * 8;
        BandJpeg band;
        const bool primed = r.first > 0;
        band.header = bandHeader(layout, primed ? r.first - 1 : r.first, r.held);
        band.droppedRows = primed ? 2 : 0;
        band.outputRow = primed ? r.first + 1 : 0;
        band.endRow = r.end;
        band.ends = r.held > r.end;
        const DcSums dc = rows[size_t(r.first)].dc;
        band.make = [data, size = bytes.size(), &layout, primed, dc, from, to](BandJpeg& self) {
            // The first band's data starts where the file's does: it is the file's own up to the
            // byte where the band ends, then that byte's bits of the band, padded.
            const BitPosition copied = primed ? from : to / 8 * 8;
            BitWriter out(qsizetype((to - copied) / 8 + (to - copied) / 512 + 4096));
            if (primed && !writePrimingRow(out, layout, dc))
                return false;
            if (!copyBits(out, data, size, copied, to))
                return false;
            self.bits = out.finish();
            self.entropy.clear();
            if (!primed)
                self.entropy.push_back({ data + from / 8, size_t(copied / 8 - from / 8) });
            self.entropy.push_back({ reinterpret_cast<const unsigned char*>(self.bits.constData()),
                size_t(self.bits.size()) });
            return true;
        };
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace tk::jpeg
