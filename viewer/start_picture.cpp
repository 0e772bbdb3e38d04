#include "viewer/slide_view.h"

namespace viewer {

// The picture is read at its own size, as the selection that shows it first reads it.
void SlideView::readAheadForStart(const QString& name)
{
    if (!name.isEmpty())
        ahead.pictures.prepare(
            Dir1.Path() + QLatin1Char('/') + withoutOuterSpaces(name), fitArea());
}

bool SlideView::startPictureReady() const
{
    return !ahead.pictures.busy();
}

} // namespace viewer
