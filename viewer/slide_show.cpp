#include "viewer/slide_view.h"

namespace viewer {

void SlideView::cmdShow_Click()
{
}
void SlideView::cmdPause_Click()
{
}
void SlideView::cmdStop_Click()
{
}
void SlideView::Timer1_Timer()
{
}

} // namespace viewer
