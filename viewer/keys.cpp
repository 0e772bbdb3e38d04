#include "viewer/slide_view.h"

namespace viewer {

// Keys that step or command go through the same presses and menu commands as the buttons and
// menus, so every gate and nested press applies to them.
bool SlideView::Form_KeyDown(const tk::KeyDown& key)
{
    if (key.alt)
        return false;
    if (key.ctrl)
        return zoomKey(key) || turnKey(key);
    switch (key.code) {
    case Qt::Key_Escape:
        // The first Esc in full screen only leaves it, as in other viewers.
        if (FullScreen())
            toggleFullScreen();
        else
            cmdExit.press();
        return true;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        cmdNext.press();
        return true;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        cmdPrevious.press();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Selecting runs the list's click handler, as a click on the entry does.
        if (Thumbs)
            return false;
        File1.setSelected(key.code == Qt::Key_Home ? 0 : File1.ListCount() - 1);
        return true;
    case Qt::Key_F11:
        toggleFullScreen();
        return true;
    case Qt::Key_F1:
        LumivueHelp.trigger();
        return true;
    default:
        return zoomKey(key);
    }
}

} // namespace viewer
