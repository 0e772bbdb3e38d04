#include "viewer/slide_view.h"

#include <algorithm>
#include <cstdlib>

namespace viewer {

bool SlideView::overPictures(const tk::WheelTurn& turn) const
{
    const auto over = [&](const tk::Control* c) { return turn.over(*c); };
    return turn.overBackground || turn.over(Picture2) || turn.over(HScroll1) || turn.over(VScroll1)
        || std::any_of(images.begin(), images.end(), over)
        || std::any_of(captions.begin(), captions.end(), over);
}

// Over an overhanging picture the wheel scrolls a tenth of the viewing area a notch, through
// the scroll bar's value, so the scroll handlers place the picture. Elsewhere it steps: a
// notch towards the user presses Next, one away presses Prev.
bool SlideView::Form_MouseWheel(const tk::WheelTurn& turn)
{
    if (!overPictures(turn))
        return false;
    if (turn.ctrl) {
        ZoomPicture(turn.notches);
        showScale();
        return true;
    }
    const bool across = turn.across || turn.over(HScroll1);
    tk::ScrollBar& bar = across ? HScroll1 : VScroll1;
    if (!Thumbs && bar.Visible()) {
        const int step = (across ? Picture1.Width() : Picture1.Height()) / 10;
        bar.setValue(bar.Value() - turn.notches * step);
        return true;
    }
    tk::Button& step = turn.notches < 0 ? cmdNext : cmdPrevious;
    for (int i = 0; i < std::abs(turn.notches); ++i)
        step.press();
    return true;
}

} // namespace viewer
