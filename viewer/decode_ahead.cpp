#include "viewer/slide_view.h"
#include "viewer/step_rules.h"

namespace viewer {

// A running show's next tick comes first, unless it shows the picture on screen again; then the
// next step is Next. Thumbnail mode reads no full-size picture ahead.
QString SlideView::aheadPath() const
{
    const int count = File1.ListCount();
    if (Thumbs || count == 0)
        return {};
    const int shown = File1.ListIndex();
    int entry = nextEntry(shown, count);
    if (Timer1.Enabled() && Timer1.Interval() > 0 && tickEntry(Num, count) != shown)
        entry = tickEntry(Num, count);
    const std::optional<QString> name = File1.List(entry);
    if (entry == shown || !name)
        return {};
    return Dir1.Path() + QLatin1Char('/') + withoutOuterSpaces(*name);
}

} // namespace viewer
