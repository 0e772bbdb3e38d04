#include "viewer/slide_view.h"

namespace viewer {

void SlideView::ViewControls_Click(std::int16_t)
{
}

} // namespace viewer
