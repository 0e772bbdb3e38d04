/*
 * Wires the full-size pictures to count the thumbnail pages' bytes against the shared room.
 */
#include "toolkit/pictures/ahead/held_ahead.h"

namespace tk {

HeldAhead::HeldAhead(qint64 room)
    : pictures(room, [this] { return pages.heldBytes(); })
{
}

void HeldAhead::drop(Drop what)
{
    pictures.drop(what);
    if (covers(what, Drop::Pages))
        pages.drop();
}

} // namespace tk
