#include "viewer/slide_view.h"

namespace viewer {

// The turn lives in memory for the picture shown: the file is never written.
void SlideView::TurnPicture(int quarters)
{
    if (Thumbs || Hid || File1.ListIndex() < 0)
        return;
    holdFor(picturePath());
    m_turns = ((m_turns + quarters) % 4 + 4) % 4;
    ShowPicture();
}

// Ctrl+R turns clockwise, Ctrl+Shift+R back.
bool SlideView::turnKey(const tk::KeyDown& key)
{
    if (key.code != Qt::Key_R || Thumbs || Hid)
        return false;
    TurnPicture(key.shift ? -1 : 1);
    return true;
}

} // namespace viewer
