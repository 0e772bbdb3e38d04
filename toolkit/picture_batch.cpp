/*
 * Loads a list of pictures in parallel, reading a path that occurs several times only once. Input
 * positions are first mapped to distinct paths, worker threads then fill one result for each of
 * those, and the results are copied back in input order.
 */
#include "toolkit/picture_batch.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

namespace tk {

std::vector<std::optional<Picture>> LoadPictures(const std::vector<QString>& paths, QSize size)
{
    std::vector<QString> distinct;
    // For the paths a, b, a the distinct list is a, b and the slots are 0, 1, 0.
    std::vector<std::size_t> slotOf(paths.size());
    QHash<QString, std::size_t> seen;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto found = seen.constFind(paths[i]);
        if (found != seen.cend()) {
            slotOf[i] = *found;
            continue;
        }
        slotOf[i] = distinct.size();
        seen.insert(paths[i], distinct.size());
        distinct.push_back(paths[i]);
    }

    // Sized before the jobs start, so no element moves while threads write.
    std::vector<std::optional<Picture>> read(distinct.size());
    std::vector<std::size_t> jobs(distinct.size());
    for (std::size_t j = 0; j < jobs.size(); ++j)
        jobs[j] = j;
    // Each job writes only its own element, so the results need no lock.
    QtConcurrent::blockingMap(
        jobs, [&](std::size_t j) { read[j] = LoadPicture(distinct[j], size); });

    std::vector<std::optional<Picture>> pictures;
    pictures.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        pictures.push_back(read[slotOf[i]]);
    return pictures;
}

} // namespace tk
