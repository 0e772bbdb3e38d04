/*
 * Builds the viewer's window and connects it to its handlers. The constructor creates the controls
 * and menus, sets their colours, tab order and first visibility, admits the start folder and wires
 * the events last; Form_Load then sets the timer and picture boxes to their starting state. From
 * there on, control enters through the callbacks set in wireEvents. Most menu commands only press
 * the matching button, so button and menu share one handler and one set of conditions. Leaving
 * through the Exit button empties the picture controls before the program ends.
 */
#include "viewer/slide_view.h"

#include "toolkit/app.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/units.h"
#include "viewer/type_boxes.h"

#include <vector>

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's initialising
// function where it is used. Inside namespace viewer that declaration would name a function that
// does not exist, and linking would fail.
static void initViewerPictures()
{
    Q_INIT_RESOURCE(viewer_pictures);
}

namespace viewer {

namespace {
using tk::twipsRect;
using tk::colors::grey;
using tk::colors::highlightText;
using tk::colors::menuText;

// The resource is initialised here, before the load, because the buttons in the constructor's
// initialiser list ask for their pictures before its body runs. A picture that cannot be loaded
// becomes an empty one, so the window is still built.
tk::Picture picture(const char* name)
{
    initViewerPictures();
    return tk::LoadPicture(QStringLiteral(":/viewer/") + QLatin1String(name))
        .value_or(tk::Picture());
}

// Three columns 2160 twips apart and four rows 1920 twips apart. Each caption starts 1560 twips
// below the top of its image, so it covers the last 15 twips of the image's 1575 height. Moving a
// row means changing both tables of tops.
constexpr int slotLefts[3] = { 120, 2280, 4440 };
constexpr int imageTops[4] = { 480, 2400, 4320, 6240 };
constexpr int captionTops[4] = { 2040, 3960, 5880, 7800 };

// Slots count from 1, down each column before going to the next. Slot 6 gives column 5 / 4 = 1 and
// row 5 % 4 = 1, so left 2280 and top 2400. k must lie between 1 and 12, or the tables are read
// out of range.
tk::Rect imageSlot(int k)
{
    return twipsRect(slotLefts[(k - 1) / 4], imageTops[(k - 1) % 4], 1815, 1575);
}

// Uses the same column and row as imageSlot, so a caption stays with its image: slot 12 is column
// 2, row 3, at left 4440 and top 7800. The first caption is lower in height than the others.
tk::Rect captionSlot(int k)
{
    return twipsRect(slotLefts[(k - 1) / 4], captionTops[(k - 1) % 4], 1815, k == 1 ? 255 : 375);
}
} // namespace

// Members are initialised in the order the class declares them, whatever the order of this list. A
// menu must therefore be declared before its items. Declaration order also decides which control
// lies in front, so a new control needs the right place in the class, not just here. images and
// captions hold pointers to this object's own members, with index 0 standing for slot 1.
SlideView::SlideView()
    : tk::Form(tk::FormStyle::Main)
    , Image1(*this, imageSlot(1))
    , Image2(*this, imageSlot(2))
    , Image3(*this, imageSlot(3))
    , Image4(*this, imageSlot(4))
    , Image5(*this, imageSlot(5))
    , Image6(*this, imageSlot(6))
    , Image7(*this, imageSlot(7))
    , Image8(*this, imageSlot(8))
    , Image9(*this, imageSlot(9))
    , Image10(*this, imageSlot(10))
    , Image11(*this, imageSlot(11))
    , Image12(*this, imageSlot(12))
    , TL1(*this, captionSlot(1), {}, tk::Align::Center)
    , TL2(*this, captionSlot(2), {}, tk::Align::Center)
    , TL3(*this, captionSlot(3), {}, tk::Align::Center)
    , TL4(*this, captionSlot(4), {}, tk::Align::Center)
    , TL5(*this, captionSlot(5), {}, tk::Align::Center)
    , TL6(*this, captionSlot(6), {}, tk::Align::Center)
    , TL7(*this, captionSlot(7), {}, tk::Align::Center)
    , TL8(*this, captionSlot(8), {}, tk::Align::Center)
    , TL9(*this, captionSlot(9), {}, tk::Align::Center)
    , TL10(*this, captionSlot(10), {}, tk::Align::Center)
    , TL11(*this, captionSlot(11), {}, tk::Align::Center)
    , TL12(*this, captionSlot(12), {}, tk::Align::Center)
    , Label1(*this, twipsRect(3480, 7920, 3015, 375), QStringLiteral("Label1"), tk::Align::Right)
    , Picture1(*this, ownViewingArea())
    , Picture2(*this, twipsRect(240, 240, 11175, 7575))
    , Frame2(
          *this, twipsRect(7320, 3000, 4215, 3255), QStringLiteral(" Select Drive and Directory  "))
    , File1(*this, twipsRect(10200, 6360, 1335, 2040), tk::currentFolder(), startPattern())
    , Drive1(*this, twipsRect(7440, 3240, 975, 315), tk::currentFolder())
    , Dir1(*this, twipsRect(8520, 3240, 2895, 2790), tk::currentFolder())
    , Frame1(*this, twipsRect(7320, 600, 4215, 2295),
          QStringLiteral(" Select Graphic File Types (All, One or More)  "))
    , chkAll(*this, twipsRect(7560, 840, 3855, 255),
          QStringLiteral("All File Types: JPEG, GIF, BMP, ICO, WMF, EMF"))
    , chkJPEG(*this, twipsRect(8160, 1200, 1335, 255), QStringLiteral("JPEG (*.jpg)"))
    , chkGIF(*this, twipsRect(8160, 1440, 1455, 255), QStringLiteral("GIF (*.gif)"))
    , chkBMP(*this, twipsRect(8160, 1680, 1695, 255), QStringLiteral("BITMAP (*.bmp)"))
    , chkIco(*this, twipsRect(8160, 1920, 1215, 255), QStringLiteral("ICON (*.ico)"))
    , chkMeta(*this, twipsRect(8160, 2160, 2175, 255), QStringLiteral("METAFILE (*.wmf)"))
    , chkEMF(*this, twipsRect(8160, 2400, 2535, 255), QStringLiteral("ENHANCED METAFILE (*.emf)"))
    , chkOther(*this, twipsRect(8160, 2640, 2535, 255),
          QStringLiteral("OTHER (*.png *.webp *.tif *.heic *.avif)"))
    , cmdThumbs(*this, twipsRect(6600, 7080, 735, 615), QStringLiteral("Thumbs"), grey,
          picture("thumbs.png"))
    , cmdType(*this, twipsRect(7320, 7080, 735, 615), QStringLiteral("FileType"), grey,
          picture("filetype.png"))
    , cmdChDir(
          *this, twipsRect(8040, 7080, 735, 615), QStringLiteral("Dir"), grey, picture("dir.png"))
    , cmdHide(*this, twipsRect(8760, 7080, 735, 615), QStringLiteral("Blank"), grey,
          picture("blank.png"))
    , cmdExit(
          *this, twipsRect(9480, 7080, 735, 615), QStringLiteral("Exit"), grey, picture("exit.png"))
    , cmdPrevious(*this, twipsRect(6600, 7680, 735, 615), QStringLiteral("Prev"), grey,
          picture("previous.png"))
    , cmdStop(
          *this, twipsRect(7320, 7680, 735, 615), QStringLiteral("Stop"), grey, picture("stop.png"))
    , cmdShow(
          *this, twipsRect(8040, 7680, 735, 615), QStringLiteral("Show"), grey, picture("show.png"))
    , cmdPause(*this, twipsRect(8760, 7680, 735, 615), QStringLiteral("Pause"), grey,
          picture("pause.png"))
    , cmdNext(
          *this, twipsRect(9480, 7680, 735, 615), QStringLiteral("Next"), grey, picture("next.png"))
    , HScroll1(*this, twipsRect(240, 0, 3495, 255), tk::Orientation::Horizontal)
    , VScroll1(*this, twipsRect(0, 240, 255, 3255), tk::Orientation::Vertical)
    , scaleNotice(*this)
    , FileControl(*this, QStringLiteral("&File"), 0)
    , ChType(FileControl, QStringLiteral("Change File &Type"), 1)
    , NewDir(FileControl, QStringLiteral("Change &Directory"), 2)
    , Sep3(FileControl, QStringLiteral("-"))
    , ExitOut(FileControl, QStringLiteral("E&xit Program"), 3)
    , View(*this, QStringLiteral("&View"), 4)
    , ViewPrevious(View, QStringLiteral("View &Previous"), 5)
    , ViewNext(View, QStringLiteral("View &Next"), 6)
    , Sep1(View, QStringLiteral("-"))
    , HidePicture(View, QStringLiteral("Hide &Current Picture"), 7)
    , Sep2(View, QStringLiteral("-"))
    , ViewThums(View, QStringLiteral("View T&humbnails"), 14)
    , SlideShow(*this, QStringLiteral("&Slide Show"), 9)
    , StartShow(SlideShow, QStringLiteral("Start"), 10)
    , PauseShow(SlideShow, QStringLiteral("Pause"), 11)
    , StopShow(SlideShow, QStringLiteral("Stop"), 12)
    , ViewControls(*this, QStringLiteral("Hide View C&ontrols"), 8)
    , Help(*this, QStringLiteral("&Help"), 13)
    , LumivueHelp(Help, QStringLiteral("Lumivue Help"), 15)
    , AboutLumivue(Help, QStringLiteral("About Lumivue"), 16)
    , images { &Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9,
        &Image10, &Image11, &Image12 }
    , captions { &TL1, &TL2, &TL3, &TL4, &TL5, &TL6, &TL7, &TL8, &TL9, &TL10, &TL11, &TL12 }
{
    setCaption(QStringLiteral("Lumivue Slide Viewer by Brannock LTD"));
    setWindowIcon(picture("window_icon.png").image());
    // The size is set before centring, which depends on it. At 15 twips to a pixel, 11550 by 8310
    // twips is 770 by 554 pixels.
    setClientGeometry(twipsRect(0, 0, 11550, 8310));
    centreOnScreen();
    setStartMaximised(true);
    setCancelButton(cmdExit);
    setWindowInput();
    setBackground(menuText);

    // The file-type controls come from typePanel, the list File1_Click also uses to hide them, so
    // a control added to that list is coloured here too.
    std::vector<tk::Control*> labelled { &Frame2, &Label1 };
    for (tk::Control* c : typePanel(*this))
        labelled.push_back(c);
    for (tk::Control* c : labelled) {
        c->setBackColor(menuText);
        c->setForeColor(highlightText);
    }
    File1.setBackColor(menuText);
    File1.setForeColor(tk::colors::windowBackground);
    Picture2.setBackColor(menuText);
    Picture1.setBackColor(tk::colors::black);
    // Hidden at the start, yet its width and height still serve as the viewing area that the
    // scroll bars and the overhang rule measure against.
    Picture1.setVisible(false);
    HScroll1.setVisible(false);
    VScroll1.setVisible(false);
    // The thumbnails take the focus after the buttons, down each column.
    const tk::Control* previous = &cmdNext;
    // Each image is chained behind the one before it, Image1 after cmdNext, Image2 after Image1
    // and so on. The one index serves both arrays, so they must stay equally long and in the same
    // slot order.
    for (std::size_t k = 0; k != images.size(); ++k) {
        images[k]->setTabStop(true);
        images[k]->setTabAfter(*previous);
        previous = images[k];
        images[k]->setVisible(false);
        captions[k]->setBackColor(menuText);
        captions[k]->setForeColor(highlightText);
        captions[k]->setElided(true);
        captions[k]->setVisible(false);
    }
    nameForScreenReaders();
    admitStartFolder();
    // Wired last, so no change made to a control above can run one of these handlers while the
    // window is half set up.
    wireEvents();
}

SlideView::~SlideView() = default;

// Each callback captures this and belongs to a control or helper that is itself a member of the
// window. A control without a line here does nothing of its own when used: of the file-type boxes,
// only chkAll has a handler.
void SlideView::wireEvents()
{
    cmdExit.Click = [this] { cmdExit_Click(); };
    cmdHide.Click = [this] { cmdHide_Click(); };
    cmdChDir.Click = [this] { cmdChDir_Click(); };
    cmdType.Click = [this] { cmdType_Click(); };
    cmdThumbs.Click = [this] { cmdThumbs_Click(); };
    cmdNext.Click = [this] { cmdNext_Click(); };
    cmdPrevious.Click = [this] { cmdPrevious_Click(); };
    cmdShow.Click = [this] { cmdShow_Click(); };
    cmdPause.Click = [this] { cmdPause_Click(); };
    cmdStop.Click = [this] { cmdStop_Click(); };
    chkAll.Click = [this] { chkAll_Click(); };
    File1.Click = [this] { File1_Click(); };
    Dir1.Change = [this] { Dir1_Change(); };
    Drive1.Change = [this] { Drive1_Change(); };
    HScroll1.Change = [this] { HScroll1_Change(); };
    VScroll1.Change = [this] { VScroll1_Change(); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Image1.Click = [this] { Image1_Click(); };
    Image2.Click = [this] { Image2_Click(); };
    Image3.Click = [this] { Image3_Click(); };
    Image4.Click = [this] { Image4_Click(); };
    Image5.Click = [this] { Image5_Click(); };
    Image6.Click = [this] { Image6_Click(); };
    Image7.Click = [this] { Image7_Click(); };
    Image8.Click = [this] { Image8_Click(); };
    Image9.Click = [this] { Image9_Click(); };
    Image10.Click = [this] { Image10_Click(); };
    Image11.Click = [this] { Image11_Click(); };
    Image12.Click = [this] { Image12_Click(); };
    ahead.pages.arrivedLater
        = [this](const auto& slots, const auto& picture) { fillLater(slots, picture); };
    // Menu handlers receive the item's index. Code that calls ViewControls_Click directly, such as
    // cmdHide_Click, passes ViewControls.Index() to match.
    ChType.Click = [this](std::int16_t i) { ChType_Click(i); };
    NewDir.Click = [this](std::int16_t i) { NewDir_Click(i); };
    ExitOut.Click = [this](std::int16_t i) { ExitOut_Click(i); };
    ViewPrevious.Click = [this](std::int16_t i) { ViewPrevious_Click(i); };
    ViewNext.Click = [this](std::int16_t i) { ViewNext_Click(i); };
    HidePicture.Click = [this](std::int16_t i) { HidePicture_Click(i); };
    ViewThums.Click = [this](std::int16_t i) { ViewThums_Click(i); };
    StartShow.Click = [this](std::int16_t i) { StartShow_Click(i); };
    PauseShow.Click = [this](std::int16_t i) { PauseShow_Click(i); };
    StopShow.Click = [this](std::int16_t i) { StopShow_Click(i); };
    ViewControls.Click = [this](std::int16_t i) { ViewControls_Click(i); };
    LumivueHelp.Click = [this](std::int16_t i) { LumivueHelp_Click(i); };
    AboutLumivue.Click = [this](std::int16_t i) { AboutLumivue_Click(i); };
}

// Turning on AutoSize makes Picture2 take the size of its picture. sizeScrollBars relies on that
// when it subtracts the viewing area's size from Picture2's.
void SlideView::Form_Load()
{
    Label1.setCaption(QStringLiteral("Showing: None"));
    // No tick should come before cmdShow_Click has set an interval.
    Timer1.setEnabled(false);
    // The window and Picture1 measure in pixels throughout.
    Picture2.setAutoSize(true);
    Picture1.setBorder(false);
    Picture2.setBorder(false);
    Picture2.move(restLeft, restTop);
}

// Closing the window ends the program directly, without the steps of cmdExit_Click. The cancel
// argument is left untouched, so the close is not refused here.
void SlideView::Form_Unload(std::int16_t&)
{
    tk::End();
}

void SlideView::cmdExit_Click()
{
    // Stopped first because the animation plays in Picture2, whose picture is replaced below.
    pictureAnimation.stop();
    Picture1.setPicture(tk::LoadPicture());
    ahead.drop(tk::Drop::FullSize);
    Picture2.setPicture(tk::LoadPicture());
    for (tk::Image* image : images)
        image->setPicture(tk::LoadPicture());
    tk::End();
}

// Presses the button instead of calling its handler, so the menu follows the same path as a click.
// The commands below do likewise, except for help and the about box.
void SlideView::ExitOut_Click(std::int16_t)
{
    cmdExit.press();
}
void SlideView::ChType_Click(std::int16_t)
{
    cmdType.press();
}
void SlideView::NewDir_Click(std::int16_t)
{
    cmdChDir.press();
}
void SlideView::ViewPrevious_Click(std::int16_t)
{
    cmdPrevious.press();
}
void SlideView::ViewNext_Click(std::int16_t)
{
    cmdNext.press();
}
// One command serves both directions: cmdHide_Click looks at Hid to choose and changes this item's
// caption to match. In thumbnail mode, or while ChangeType is set, it returns without doing
// either.
void SlideView::HidePicture_Click(std::int16_t)
{
    cmdHide.press();
}
void SlideView::ViewThums_Click(std::int16_t)
{
    cmdThumbs.press();
}
// Can also be chosen while a show runs; cmdShow_Click then asks for a new delay and sets the timer
// again.
void SlideView::StartShow_Click(std::int16_t)
{
    cmdShow.press();
}
// Pauses or resumes, depending on Paused and ShowRun. With no show running, cmdPause_Click takes
// its resume branch, but leaves the timer off.
void SlideView::PauseShow_Click(std::int16_t)
{
    cmdPause.press();
}
// For a paused show, cmdStop_Click clears ShowRun before it presses cmdPause, so the Pause button
// is restored without starting the timer again.
void SlideView::StopShow_Click(std::int16_t)
{
    cmdStop.press();
}

// The help viewer reports its own failures to nobody: a missing file shows nothing.
void SlideView::LumivueHelp_Click(std::int16_t)
{
    // ShowHelp takes no arguments, so the command and the file must both be set before it is
    // called.
    CommonDialog1.setHelpCommand(tk::CommonDialog::HelpForceFile);
    CommonDialog1.setHelpFile(tk::App::Path() + QStringLiteral("/Lantra.hlp"));
    CommonDialog1.ShowHelp();
}

void SlideView::AboutLumivue_Click(std::int16_t)
{
    // aboutCommand is empty until start-up sets it, and calling an empty std::function throws.
    // Without this test, choosing the item too early would raise an exception instead of doing
    // nothing.
    if (aboutCommand)
        aboutCommand();
}

} // namespace viewer
