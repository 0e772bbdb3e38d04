#include "viewer/slide_view.h"

namespace viewer {

// Screen readers name the lists by what they hold and the picture by the file it shows.
void SlideView::nameForScreenReaders()
{
    File1.setAccessibleName(QStringLiteral("Pictures"));
    Dir1.setAccessibleName(QStringLiteral("Folders"));
    Drive1.setAccessibleName(QStringLiteral("Drive"));
    Picture2.setAccessibleName(QStringLiteral("No picture"));
}

} // namespace viewer
