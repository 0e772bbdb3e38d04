#pragma once

#include "toolkit/pictures/ahead/page_ahead.h"
#include "toolkit/pictures/ahead/picture_ahead.h"

namespace tk {

/// Every picture the viewer holds and reads ahead: the full-size ones of its display and the
/// thumbnail pages, which are dropped through one call. They share one room: the full-size
/// picture left before is kept only where it fits beside all the others (see KeptPicture).
class HeldAhead
{
public:
    explicit HeldAhead(qint64 room = KeptPicture::defaultRoom);

    /// Lets go of `what`; a read in progress for it is thrown away when it ends.
    void drop(Drop what);

    /// The full-size pictures: the one shown, the one a step or tick would show next, read ahead
    /// while the program is idle, and the one shown before.
    PictureAhead pictures;
    /// The thumbnail page that Next or a tick would fill, read ahead while the program is idle.
    PageAhead pages;
};

} // namespace tk
