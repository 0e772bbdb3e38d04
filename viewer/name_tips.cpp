#include "viewer/slide_view.h"

namespace viewer {

// The status line and the captions may be too short for a name; the tip always holds it whole.
void SlideView::nameTip(tk::Control& control, const QString& name, bool read)
{
    control.setToolTipText(read ? name : name + QStringLiteral("\nThis file could not be read."));
}

} // namespace viewer
