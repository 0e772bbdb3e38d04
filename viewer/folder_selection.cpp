#include "viewer/slide_view.h"

namespace viewer {

void SlideView::cmdChDir_Click()
{
}
void SlideView::cmdType_Click()
{
}
void SlideView::Drive1_Change()
{
}
void SlideView::Dir1_Change()
{
}
void SlideView::chkAll_Click()
{
}
void SlideView::ApplyFileTypes()
{
}

} // namespace viewer
