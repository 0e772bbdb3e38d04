#include "toolkit/pictures/ahead/held_ahead.h"

namespace tk {

void HeldAhead::drop(Drop what)
{
    pictures.drop(what);
    if (covers(what, Drop::Pages))
        pages.drop();
}

} // namespace tk
