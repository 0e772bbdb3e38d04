#include "viewer/slide_view.h"

namespace viewer {

// A running show's next tick takes entry Num (0 when Num is outside the list); otherwise, and
// when that tick shows the picture on screen again, the next step is Next, which stops at the
// last entry. Thumbnail mode reads no full-size picture ahead.
QString SlideView::aheadPath() const
{
    const int count = File1.ListCount();
    if (Thumbs || count == 0)
        return {};
    int entry = File1.ListIndex() + 1;
    if (Timer1.Enabled() && Timer1.Interval() > 0 && Num != File1.ListIndex())
        entry = Num >= 0 && Num < count ? Num : 0;
    const std::optional<QString> name = File1.List(entry);
    if (!name)
        return {};
    return Dir1.Path() + QLatin1Char('/') + withoutOuterSpaces(*name);
}

} // namespace viewer
