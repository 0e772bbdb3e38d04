#pragma once

#include <QImage>

#include <functional>

namespace tk {

/// What a view shows of a large picture before the whole of it is decoded: once the top `rows`
/// rows are decoded, `ready` gets the picture at its full size with those rows in place, while
/// the rows below are still being written on other threads (they may be read only once the
/// decode has returned). Called at most once, on the thread that asked for the decode, and only
/// for a picture of more than `rows` rows that comes out as its rows are decoded: not turned,
/// not scaled afterwards. A decode that fails after it still fails.
struct FirstRows
{
    int rows = 0;
    std::function<void(const QImage& image)> ready;
};

} // namespace tk
