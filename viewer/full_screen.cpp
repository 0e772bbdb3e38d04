#include "viewer/slide_view.h"

namespace viewer {

// Full screen hides the view controls through their own menu command, with its gates and
// refusals; leaving it shows them again the same way.
void SlideView::toggleFullScreen()
{
    const bool entering = !FullScreen();
    setFullScreen(entering);
    if (entering != HidControls)
        ViewControls.trigger();
}

} // namespace viewer
