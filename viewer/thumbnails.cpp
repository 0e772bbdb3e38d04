#include "viewer/slide_view.h"

namespace viewer {

void SlideView::cmdThumbs_Click()
{
}
void SlideView::FillImages()
{
}
void SlideView::ThumbsGoBack()
{
}
void SlideView::CheckNumber()
{
}
void SlideView::AdvanceNo()
{
}
void SlideView::BeginThumbSet()
{
}
void SlideView::ThumbMode()
{
}
void SlideView::SlideMode()
{
}
void SlideView::Image1_Click()
{
}
void SlideView::Image2_Click()
{
}
void SlideView::Image3_Click()
{
}
void SlideView::Image4_Click()
{
}
void SlideView::Image5_Click()
{
}
void SlideView::Image6_Click()
{
}
void SlideView::Image7_Click()
{
}
void SlideView::Image8_Click()
{
}
void SlideView::Image9_Click()
{
}
void SlideView::Image10_Click()
{
}
void SlideView::Image11_Click()
{
}
void SlideView::Image12_Click()
{
}
void SlideView::openSlot(int)
{
}

} // namespace viewer
