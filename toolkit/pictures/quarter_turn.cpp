/*
 * Turns pictures and sizes by quarter turns, both through one reduced count so that they agree.
 */
#include "toolkit/pictures/quarter_turn.h"

#include <QTransform>

namespace tk {

namespace {
int clockwiseQuarters(int quarters)
{
    // The remainder keeps its sign: -1 % 4 is -1, and adding 4 gives 3.
    return ((quarters % 4) + 4) % 4;
}
} // namespace

Picture quarterTurned(const Picture& picture, int quarters)
{
    const int turns = clockwiseQuarters(quarters);
    if (turns == 0 || picture.isEmpty())
        return picture;
    return Picture(picture.image().transformed(QTransform().rotate(90.0 * turns)));
}

QSize quarterTurned(QSize size, int quarters)
{
    return clockwiseQuarters(quarters) % 2 == 0 ? size : size.transposed();
}

} // namespace tk
