#include "toolkit/pictures/ahead/picture_batch.h"

#include "toolkit/pictures/picture_file.h"
#include "toolkit/pictures/picture_format.h"
#include "toolkit/pictures/task_group.h"

#include <QHash>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>

namespace tk {

namespace {
// The reads in flight together may hold about this much memory. Each holds its file's bytes
// and its decoding buffers: twelve 24-megapixel photographs read at once would hold over 100 MB.
constexpr qint64 budgetKib = 48 * 1024;

// The memory one read holds while it decodes, in KiB: the file's bytes and every buffer its
// decoding needs, read from the format's own headers (a metafile is drawn straight at the
// target). A read that needs more than half the budget is counted as half, so that two such
// reads run together and no more: a page of twelve 4000x4000 BMPs, 112 MB a read, read one at
// a time held the window over a second.
int costKib(const QString& path, QSize size)
{
    const std::optional<PictureHeader> file = openPictureHeader(path);
    if (!file)
        return 1;
    const std::optional<RasterCost> raster = rasterCost(file->read, size);
    const qint64 decoded = raster ? raster->bytes : decodedBytes(size);
    return static_cast<int>(std::min(budgetKib / 2, (file->size + decoded) / 1024 + 1));
}

// A picture of the formats beyond the first six (or an icon holding one) that decodes to more
// than this is read on the decoding threads while its page shows: a page of twelve icons holding
// 4000x4000 PNGs, decoded whole one at a time within the budget, takes about two seconds.
constexpr qint64 longReadBytes = qint64(8) << 20;

// The distinct paths, and for each path the index of its distinct path.
std::vector<QString> distinctPaths(const std::vector<QString>& paths, std::vector<size_t>& of)
{
    std::vector<QString> distinct;
    QHash<QString, size_t> seen;
    of.assign(paths.size(), 0);
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto found = seen.constFind(paths[i]);
        of[i] = found != seen.cend() ? *found : distinct.size();
        if (found == seen.cend()) {
            seen.insert(paths[i], distinct.size());
            distinct.push_back(paths[i]);
        }
    }
    return distinct;
}
} // namespace

bool readsLong(const QString& path, QSize size)
{
    const std::optional<PictureHeader> file = openPictureHeader(path);
    if (!file)
        return false;
    // The raster formats the program first read, whose thumbnails are there when the fill ends;
    // a format added since fills its slot later.
    constexpr std::array firstFormats { FormatId::Jpeg, FormatId::Gif, FormatId::Bmp,
        FormatId::Icon };
    const PictureFormat* const format = rasterFormat(file->read);
    const std::optional<RasterCost> raster = rasterCost(file->read, size);
    if (!format || !raster || raster->bytes <= longReadBytes)
        return false;
    return std::find(firstFormats.begin(), firstFormats.end(), format->id) == firstFormats.end()
        || (format->id == FormatId::Icon && raster->pngEntry);
}

std::vector<std::optional<Picture>> loadPictures(const std::vector<QString>& paths, QSize size)
{
    std::vector<size_t> of;
    const std::vector<QString> distinct = distinctPaths(paths, of);
    std::vector<std::optional<Picture>> read(distinct.size());
    // One reader a core on the decoding threads, each taking the next file until none is left;
    // each writes only its own element, so the results need no lock.
    QSemaphore budget(static_cast<int>(budgetKib));
    std::atomic<size_t> next { 0 };
    const auto readNext = [&] {
        for (size_t j; (j = next++) < distinct.size();) {
            const int cost = costKib(distinct[j], size);
            budget.acquire(cost);
            const QSemaphoreReleaser release(budget, cost);
            read[j] = LoadPicture(distinct[j], size);
        }
    };
    const auto readers = std::min<size_t>(size_t(QThread::idealThreadCount()), distinct.size());
    TaskGroup group;
    for (size_t r = 0; r < readers; ++r)
        group.run(readNext);
    group.wait();

    std::vector<std::optional<Picture>> pictures;
    pictures.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        pictures.push_back(read[of[i]]);
    return pictures;
}

} // namespace tk
