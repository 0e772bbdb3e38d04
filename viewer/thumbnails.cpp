#include "toolkit/dialogs.h"
#include "toolkit/platform/file_name.h"
#include "viewer/slide_view.h"
#include "viewer/step_rules.h"

#include <tuple>
#include <vector>

namespace viewer {

namespace {
// One slot for each thumbnail the window holds, each with its caption.
constexpr int slotCount = int(std::tuple_size_v<decltype(SlideView::images)>);
static_assert(std::tuple_size_v<decltype(SlideView::captions)> == slotCount);

const QString noPicturesPrompt = QStringLiteral("Please Select a Directory with Graphics Files.");

// Slot k of a page that starts at entry first shows entry (first + k - 1) mod n.
std::vector<QString> pagePaths(const SlideView& v, int first)
{
    const int count = v.File1.ListCount();
    std::vector<QString> paths;
    paths.reserve(slotCount);
    for (int k = 0; k < slotCount; ++k) {
        const QString name = v.File1.List((first + k) % count).value_or(QString());
        paths.push_back(v.Dir1.Path() + QLatin1Char('/') + withoutOuterSpaces(name));
    }
    return paths;
}

// Where Prev's page starts: two pages back from the entry after the page on screen.
int pageBackStart(int num, int count)
{
    return wrappedBack(num, count, 2 * pageStep(slotCount));
}

// Next and a tick fill the page that starts at the selected entry, Prev the one ThumbsGoBack
// steps back to; nothing outside thumbnail mode.
std::vector<tk::PageAhead::Page> pagesAround(const SlideView& v)
{
    const int count = v.File1.ListCount();
    if (!v.Thumbs || count == 0 || v.File1.ListIndex() < 0)
        return {};
    std::vector<tk::PageAhead::Page> pages { pagePaths(v, v.File1.ListIndex()) };
    if (v.Num >= 0 && v.Num < count)
        pages.push_back(pagePaths(v, pageBackStart(v.Num, count)));
    return pages;
}
} // namespace

// Thumbs is set before the fill so that the fill's selections take the list's thumbnail path.
void SlideView::cmdThumbs_Click()
{
    if (HidControls)
        ViewControls_Click(ViewControls.Index());
    if (File1.ListCount() < 1) {
        tk::MsgBox(noPicturesPrompt, tk::Buttons::OkOnly, QStringLiteral("Lumivue Slide Viewer"));
        return;
    }
    if (!Thumbs) {
        ViewThums.setCaption(QStringLiteral("View &Full Size"));
        Thumbs = true;
        FillImages();
        ThumbMode();
        cmdThumbs.setBackColor(tk::colors::green);
        cmdThumbs.setCaption(QStringLiteral("Slides"));
    } else {
        ViewThums.setCaption(QStringLiteral("View T&humbnails"));
        Thumbs = false;
        SlideMode();
        cmdThumbs.setBackColor(tk::colors::grey);
        cmdThumbs.setCaption(QStringLiteral("Thumbs"));
        ShowPicture();
        Label1.setCaption(QStringLiteral("Showing: ") + File1.FileName());
    }
}

// The list cannot change during a fill, so the twelve files are known before it starts and
// are read together; pictures, captions and selections then follow slot by slot. A file that
// cannot be read leaves its slot's picture as it was.
void SlideView::FillImages()
{
    if (File1.ListCount() == 0) {
        tk::MsgBox(noPicturesPrompt, tk::Buttons::OkOnly, QStringLiteral("Lumivue"));
        return;
    }
    if (File1.ListIndex() < 0)
        File1.setSelected(0);
    Num = File1.ListIndex();
    const std::vector<QString> paths = pagePaths(*this, Num);
    auto pictures = ahead.pages.load(paths, Image1.innerPixels());
    for (int k = 0; k < slotCount; ++k) {
        if (pictures[k])
            images[k]->setPicture(std::move(*pictures[k]));
        else if (ahead.pages.comingLater(paths[k]))
            images[k]->setPicture(tk::LoadPicture()); // not the last page's picture meanwhile
        captions[k]->setCaption(File1.FileName());
        nameTip(*images[k], File1.FileName(),
            pictures[k].has_value() || ahead.pages.comingLater(paths[k]));
        images[k]->setAccessibleName(tk::shownFileName(File1.FileName()));
        if (k < slotCount - 1)
            CheckNumber();
    }
    readPagesAhead();
}

// A picture that takes long to read fills its slots when it comes, so that the page never holds
// the window; a file that could not be read leaves them empty.
void SlideView::fillLater(
    const std::vector<size_t>& slots, const std::optional<tk::Picture>& picture)
{
    for (const size_t k : slots) {
        if (picture)
            images[k]->setPicture(*picture);
        nameTip(*images[k], captions[k]->Caption(), picture.has_value());
    }
}

void SlideView::readPagesAhead()
{
    // At the size FillImages loads them, or each load would drop what was read ahead.
    ahead.pages.prepareWhenIdle([this] { return pagesAround(*this); }, Image1.innerPixels());
}

void SlideView::ThumbsGoBack()
{
    Num = pageBackStart(Num, File1.ListCount());
    File1.setSelected(Num);
}

void SlideView::CheckNumber()
{
    AdvanceNo();
    File1.setSelected(Num);
}

void SlideView::AdvanceNo()
{
    Num = wrappedNext(Num, File1.ListCount());
}

void SlideView::BeginThumbSet()
{
    Num = wrappedBack(Num, File1.ListCount(), pageStep(slotCount));
}

void SlideView::ThumbMode()
{
    pictureAnimation.stop();
    ahead.drop(tk::Drop::FullSize);
    Picture2.setPicture(tk::LoadPicture());
    Label1.setVisible(false);
    Picture2.setVisible(false);
    VScroll1.setVisible(false);
    HScroll1.setVisible(false);
    for (tk::Image* image : images)
        image->setVisible(true);
    for (tk::Label* caption : captions)
        caption->setVisible(true);
}

void SlideView::SlideMode()
{
    ahead.drop(tk::Drop::Pages);
    for (tk::Image* image : images)
        image->setPicture(tk::LoadPicture());
    for (tk::Image* image : images)
        image->setVisible(false);
    for (tk::Label* caption : captions)
        caption->setVisible(false);
    Label1.setVisible(true);
    Picture2.setVisible(true);
    applyOverhangRule();
}

void SlideView::Image1_Click()
{
    openSlot(1);
}
void SlideView::Image2_Click()
{
    openSlot(2);
}
void SlideView::Image3_Click()
{
    openSlot(3);
}
void SlideView::Image4_Click()
{
    openSlot(4);
}
void SlideView::Image5_Click()
{
    openSlot(5);
}
void SlideView::Image6_Click()
{
    openSlot(6);
}
void SlideView::Image7_Click()
{
    openSlot(7);
}
void SlideView::Image8_Click()
{
    openSlot(8);
}
void SlideView::Image9_Click()
{
    openSlot(9);
}
void SlideView::Image10_Click()
{
    openSlot(10);
}
void SlideView::Image11_Click()
{
    openSlot(11);
}

// After a fill the selected entry is the slot-12 entry already.
void SlideView::Image12_Click()
{
    cmdThumbs.press();
}

// Slot k counts from the cursor, which names the slot-12 entry. A list refilled since the page
// was made has no selection and may no longer hold the cursor: the slots then name no entry,
// so the click selects nothing and only leaves thumbnail mode, as Image12 does.
void SlideView::openSlot(int k)
{
    if (File1.ListIndex() >= 0 && Num >= 0 && Num < File1.ListCount()) {
        BeginThumbSet();
        for (int i = 1; i < k; ++i)
            AdvanceNo();
        File1.setSelected(Num);
    }
    cmdThumbs.press();
}

} // namespace viewer
