/*
 * Shows the file selected in File1 and keeps Picture2, the scroll bars and the blanking button in
 * step. A selection arrives at File1_Click, which in full-size mode calls ShowPicture to load the
 * picture, place it and size the bars; the bars' change handlers then move Picture2. In thumbnail
 * mode a selection loads no full-size picture here. Hid marks a blanked picture, which is hidden
 * but stays loaded.
 */
#include "toolkit/platform/file_name.h"
#include "viewer/slide_view.h"
#include "viewer/step_rules.h"
#include "viewer/type_boxes.h"

namespace viewer {

QString withoutOuterSpaces(const QString& name)
{
    // The name kept is [first, end): "  a b " has six characters, first stops at 2 and end at 5,
    // which gives "a b". In a name of spaces only, first meets end and the result is empty.
    qsizetype first = 0;
    qsizetype end = name.size();
    while (first < end && name.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.mid(first, end - first);
}

QString SlideView::picturePath() const
{
    return Dir1.Path() + QLatin1Char('/') + withoutOuterSpaces(File1.FileName());
}

void SlideView::sizeScrollBars()
{
    // A picture 1000 wide over an area 800 wide gives a maximum of 200. A smaller picture gives a
    // negative one, and the overhang rule then hides the bar.
    HScroll1.setMax(Picture2.Width() - Picture1.Width());
    VScroll1.setMax(Picture2.Height() - Picture1.Height());
    applyOverhangRule();
}

void SlideView::applyOverhangRule()
{
    VScroll1.setVisible(Picture2.Height() > Picture1.Height());
    HScroll1.setVisible(Picture2.Width() > Picture1.Width());
}

// An animated picture plays only at its own size; a fitted or zoomed one stands still.
void SlideView::ShowPicture()
{
    pictureAnimation.stop();
    // Zeroed before the move below, so a change handler run by this cannot undo the rest place.
    HScroll1.setValue(0);
    VScroll1.setValue(0);
    applyViewingArea();
    if (File1.ListCount() > 0) {
        const bool shown = loadShown(picturePath());
        nameTip(Picture2, File1.FileName(), shown);
        Picture2.setAccessibleName(
            QStringLiteral("Picture: ") + tk::shownFileName(File1.FileName()));
        if (shown && m_shownScale == 1)
            pictureAnimation.play(Picture2, picturePath());
    }
    // Placed only after loading, because the rest place depends on the new picture's size.
    const QPoint rest = restPlace(QSize(Picture2.Width(), Picture2.Height()));
    Picture2.move(rest.x(), rest.y());
    sizeScrollBars();
    ahead.pictures.prepareWhenIdle([this] { return aheadPath(); }, fitArea());
}

void SlideView::HScroll1_Change()
{
    // The picture moves against the bar: a value of 150 puts its left edge at -150.
    Picture2.setLeft(-HScroll1.Value());
}
void SlideView::VScroll1_Change()
{
    Picture2.setTop(-VScroll1.Value());
}

void SlideView::File1_Click()
{
    // While the timer runs, Num is left alone, since Timer1_Timer moves it on itself after its
    // selection.
    if (!ManAdvance && !Thumbs && !Timer1.Enabled())
        Num = wrappedNext(File1.ListIndex(), File1.ListCount());
    for (tk::Control* c : typePanel(*this))
        c->setVisible(false);
    for (tk::Control* c : std::initializer_list<tk::Control*> { &Frame2, &Drive1, &Dir1 })
        c->setVisible(false);
    if (!Thumbs) {
        ShowPicture();
        Label1.setCaption(QStringLiteral("Showing: ") + File1.FileName());
    } else {
        readPagesAhead(); // the next page starts at the entry chosen
    }
    ManAdvance = false;
}

void SlideView::cmdHide_Click()
{
    if (Thumbs || ChangeType)
        return;
    if (HidControls)
        ViewControls_Click(ViewControls.Index());
    if (!Hid) {
        pictureAnimation.stop();
        HidePicture.setCaption(QStringLiteral("View &Current Picture"));
        Picture2.setVisible(false);
        VScroll1.setVisible(false);
        HScroll1.setVisible(false);
        cmdHide.setCaption(QStringLiteral("View"));
        cmdHide.setBackColor(tk::colors::red);
        Hid = true;
        // Pressing the button keeps Paused and its caption in step with the timer. Resuming the
        // show later finds Hid set and presses cmdHide to bring the picture back.
        if (Timer1.Enabled())
            cmdPause.press();
    } else {
        HidePicture.setCaption(QStringLiteral("Hide &Current Picture"));
        cmdHide.setCaption(QStringLiteral("Blank"));
        cmdHide.setBackColor(tk::colors::grey);
        Picture2.setVisible(true);
        applyOverhangRule();
        Hid = false;
    }
}

} // namespace viewer
