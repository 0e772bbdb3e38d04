#include "toolkit/pictures/jpeg_entropy_pass.h"

#include "toolkit/pictures/task_group.h"

#include <cstdint>
#include <functional>

namespace tk::jpeg {

namespace {
struct McuStart
{
    BitPosition position;
    DcSums dc; // the sums of the DC differences of the path before it
};

// One thread's path through the entropy data.
struct Path
{
    explicit Path(const unsigned char* data, qsizetype end, BitPosition from)
        : bits(data, end, from)
    {
    }

    BitReader bits;
    DcSums dc {};
    // The MCUs of its share, then those it read on to meet the next path, apart: the path
    // before reads the first while this one adds to the second.
    std::vector<McuStart> starts;
    std::vector<McuStart> beyond;
    // One past the last MCU of the path whose codes were not all codes of their tables.
    size_t brokenUntil = 0;
    // Where the path meets the next one: the index of the next path's MCU there.
    std::optional<size_t> meets;

    size_t count() const { return starts.size() + beyond.size(); }
    const McuStart& operator[](size_t i) const
    {
        return i < starts.size() ? starts[i] : beyond[i - starts.size()];
    }

    // Reads on to `stop`, or past the data's end, or up to `most` MCUs.
    void readTo(const McuCodes& codes, BitPosition stop, size_t most)
    {
        for (BitPosition at = bits.position(); at < stop && !bits.pastEnd() && starts.size() < most;
             at = bits.position()) {
            starts.push_back({ at, dc });
            if (!codes.skipMcu(bits, dc)) {
                // Not on the decode's path yet: on from the next bit.
                brokenUntil = starts.size();
                bits.peek(1);
                bits.skip(1);
            }
        }
    }

    // Reads on until an MCU of this path starts where one of `next` does, within `next`.
    void meet(const McuCodes& codes, const std::vector<McuStart>& next)
    {
        size_t j = 0;
        while (!bits.pastEnd()) {
            const BitPosition at = bits.position();
            while (j < next.size() && next[j].position < at)
                ++j;
            if (j == next.size())
                return;
            if (next[j].position == at) {
                meets = j;
                return;
            }
            beyond.push_back({ at, dc });
            if (!codes.skipMcu(bits, dc)) {
                brokenUntil = count();
                return;
            }
        }
    }
};

// The share of the data where thread k starts, not on a stuffed zero byte.
BitPosition shareStart(const unsigned char* data, const Layout& layout, int k, int threads)
{
    qsizetype at = layout.entropyBegin
        + qsizetype(qint64(layout.entropyEnd - layout.entropyBegin) * k / threads);
    if (k > 0 && data[at] == 0x00 && data[at - 1] == 0xff)
        ++at;
    return BitPosition(at) * 8;
}

// Joins the paths from the first on into the path of the decode, keeping the start of each of
// its first `mcus` / mcusPerRow rows.
std::optional<std::vector<RowStart>> join(
    const std::vector<Path>& paths, const Layout& layout, size_t mcus)
{
    const auto mcusPerRow = size_t(layout.mcusPerRow);
    std::vector<RowStart> rows;
    size_t index = 0; // in the decode, of the first MCU of the path that counts
    size_t from = 0; // that MCU in the path
    DcSums dc {}; // the predictors there
    for (size_t k = 0; k < paths.size(); ++k) {
        const Path& path = paths[k];
        if (path.brokenUntil > from)
            return std::nullopt;
        if (from >= path.count())
            return std::nullopt;
        const DcSums base = path[from].dc;
        for (size_t i = from; i < path.count() && index + i - from < mcus; ++i) {
            if ((index + i - from) % mcusPerRow != 0)
                continue;
            RowStart row { path[i].position, dc };
            for (size_t c = 0; c < dc.size(); ++c)
                row.dc[c] += path[i].dc[c] - base[c];
            rows.push_back(row);
        }
        if (index + path.count() - from >= mcus)
            return rows;
        if (!path.meets)
            return std::nullopt;
        const DcSums end = path.dc;
        for (size_t c = 0; c < dc.size(); ++c)
            dc[c] += end[c] - base[c];
        index += path.count() - from;
        from = *path.meets;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::vector<RowStart>> rowStarts(
    const QByteArray& bytes, const Layout& layout, int threads, int rows)
{
    const McuCodes codes(layout);
    if (!codes.valid() || threads < 1 || rows < 1 || rows > layout.mcuRows)
        return std::nullopt;
    const size_t mcus = size_t(layout.mcusPerRow) * size_t(rows);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    std::vector<BitPosition> shares;
    for (int k = 0; k <= threads; ++k)
        shares.push_back(k == threads ? BitPosition(layout.entropyEnd) * 8
                                      : shareStart(data, layout, k, threads));
    std::vector<Path> paths;
    paths.reserve(size_t(threads));
    for (int k = 0; k < threads; ++k)
        paths.emplace_back(data, layout.entropyEnd, shares[size_t(k)]);
    const auto each = [&](const std::function<void(size_t)>& work, size_t count) {
        if (count == 0)
            return;
        TaskGroup others;
        for (size_t k = 1; k < count; ++k)
            others.run([&work, k] { work(k); });
        work(0);
    };
    // A path alone is the decode's from the start: it stops at the last row wanted.
    const size_t most = threads == 1 ? mcus : SIZE_MAX;
    each([&](size_t k) { paths[k].readTo(codes, shares[k + 1], most); }, paths.size());
    each([&](size_t k) { paths[k].meet(codes, paths[k + 1].starts); }, paths.size() - 1);
    return join(paths, layout, mcus);
}

} // namespace tk::jpeg
