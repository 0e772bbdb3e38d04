#include "toolkit/pictures/jpeg_restart_bands.h"

#include <algorithm>
#include <numeric>

namespace tk::jpeg {

namespace {
// The entropy data of MCU rows first to end, from the start of its first interval to the end of
// the interval holding its last MCU, each marker numbered as if the band were the picture.
std::vector<Piece> entropyOf(const QByteArray& bytes, const Layout& layout, int first, int end)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qint64 interval = layout.restartInterval;
    const auto firstInterval = size_t(qint64(first) * layout.mcusPerRow / interval);
    const auto lastInterval = size_t((qint64(end) * layout.mcusPerRow - 1) / interval);
    qsizetype at
        = firstInterval == 0 ? layout.entropyBegin : layout.restarts[firstInterval - 1] + 2;
    std::vector<Piece> pieces;
    for (size_t i = firstInterval; i < lastInterval; ++i) {
        const qsizetype marker = layout.restarts[i];
        pieces.push_back({ data + at, size_t(marker - at) });
        pieces.push_back(PieceSource::restartMarker(i - firstInterval));
        at = marker + 2;
    }
    const qsizetype stop
        = lastInterval < layout.restarts.size() ? layout.restarts[lastInterval] : layout.entropyEnd;
    pieces.push_back({ data + at, size_t(stop - at) });
    return pieces;
}
} // namespace

std::vector<BandJpeg> restartBands(const QByteArray& bytes, const Layout& layout, int count)
{
    if (layout.restartInterval == 0)
        return {};
    // Each band's JPEG starts where an interval starts a row.
    const std::vector<BandRows> rows = bandRows(layout, count,
        layout.restartInterval / std::gcd(layout.restartInterval, layout.mcusPerRow), 1.0 / count);
    std::vector<BandJpeg> bands;
    for (const BandRows& r : rows) {
        BandJpeg band;
        band.header = bandHeader(layout, r.first, r.held);
        band.entropy = entropyOf(bytes, layout, r.first, r.held);
        band.droppedRows = r.first == 0 ? 0 : 1;
        band.outputRow = r.first == 0 ? 0 : r.first + 1;
        band.endRow = r.end;
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace tk::jpeg
