#include "viewer/slide_view.h"
#include "viewer/step_rules.h"

namespace viewer {

namespace {
// The old entry is still selected when the picture reloads, so it returns to its rest place
// before the step selects the new one. An index outside the list names nothing and selects
// nothing: the label keeps its text and ManAdvance stays set until the next list click.
void stepTo(SlideView& v, int index)
{
    v.ShowPicture();
    if (const auto name = v.File1.List(index))
        v.Label1.setCaption(QStringLiteral("Showing: ") + *name);
    v.ManAdvance = true;
    v.File1.setSelected(index);
}
} // namespace

void SlideView::cmdNext_Click()
{
    if (ChangeType || Hid)
        return;
    if (Thumbs) {
        if (!Paused)
            cmdPause.press();
        FillImages();
        return;
    }
    Num = nextEntry(File1.ListIndex(), File1.ListCount());
    stepTo(*this, Num);
}

void SlideView::cmdPrevious_Click()
{
    if (ChangeType || Hid)
        return;
    if (Thumbs) {
        if (!Paused)
            cmdPause.press();
        ThumbsGoBack();
        FillImages();
        return;
    }
    Num = previousEntry(File1.ListIndex());
    stepTo(*this, Num);
}

} // namespace viewer
