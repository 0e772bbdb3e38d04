#include "viewer/slide_view.h"

namespace viewer {

void SlideView::cmdNext_Click()
{
}
void SlideView::cmdPrevious_Click()
{
}

} // namespace viewer
