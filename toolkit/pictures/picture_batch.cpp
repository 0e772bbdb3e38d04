#include "toolkit/pictures/picture_batch.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <malloc.h>
#include <numeric>

namespace tk {

namespace {
// The reads in flight together may hold about this much memory. Each holds its file's bytes
// and its decoding buffers: twelve 24-megapixel photographs read at once would hold over 100 MB.
constexpr qint64 budgetKib = 48 * 1024;

// The memory one read holds while it decodes, in KiB: the file's bytes, plus the picture at
// 1/8 of its size for a JPEG (its decoder scales inside the transform) or at its full size for
// the types that are decoded whole and then scaled. Only a regular file's header is read: opening
// a pipe would wait for a writer.
int costKib(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return 1;
    const QImageReader header(path);
    const QSize natural = header.size();
    const qint64 pixels = natural.isValid() ? qint64(natural.width()) * natural.height() : 0;
    const qint64 decoded = header.format() == "jpeg" ? pixels * 4 / 64 : pixels * 4;
    return static_cast<int>(std::min(budgetKib, (file.size() + decoded) / 1024 + 1));
}

// The reading threads, one a core. Blocks of a megabyte and more are taken straight from the
// system and given back when freed: glibc would otherwise raise its threshold after the first
// such block is freed and keep every thread's file buffers in that thread's arena for good.
class Readers : public QThreadPool
{
public:
    Readers()
    {
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        setMaxThreadCount(QThread::idealThreadCount());
    }
};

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

std::vector<std::optional<Picture>> LoadPictures(const std::vector<QString>& paths, QSize size)
{
    std::vector<size_t> of;
    const std::vector<QString> distinct = distinctPaths(paths, of);
    std::vector<std::optional<Picture>> read(distinct.size());
    std::vector<size_t> jobs(distinct.size());
    std::iota(jobs.begin(), jobs.end(), size_t(0));
    // Each job writes only its own element, so the results need no lock.
    QSemaphore budget(static_cast<int>(budgetKib));
    static Readers readers;
    QtConcurrent::blockingMap(&readers, jobs, [&](size_t j) {
        const int cost = costKib(distinct[j]);
        budget.acquire(cost);
        const QSemaphoreReleaser release(budget, cost);
        read[j] = LoadPicture(distinct[j], size);
    });

    std::vector<std::optional<Picture>> pictures;
    pictures.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        pictures.push_back(read[of[i]]);
    return pictures;
}

} // namespace tk
