#pragma once

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/common_dialog.h"
#include "toolkit/dir_list.h"
#include "toolkit/drive_list.h"
#include "toolkit/file_list.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/label.h"
#include "toolkit/menu.h"
#include "toolkit/notice.h"
#include "toolkit/picture_animation.h"
#include "toolkit/picture_box.h"
#include "toolkit/pictures/ahead/held_ahead.h"
#include "toolkit/platform/admitted_folder.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/timer.h"

#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace viewer {

/// A listed name as the picture path takes it: leading and trailing spaces removed, and no
/// other blank (a tab or a no-break space is part of the name).
QString withoutOuterSpaces(const QString& name);

/// Asks for the access code in its masked box and says whether the entry is the code.
bool accessCodeEntered();
/// Whether the viewer may start in the current folder.
enum class StartAdmission {
    Admitted,
    /// The current folder is the protected one and the code given was wrong: the program ends
    /// as a wrong code always ends it.
    WrongCode,
    /// A settings file cannot be read (a message has said so): the program fails to start.
    SettingsUnreadable,
};
/// Decides whether the viewer may start in the current folder: not while a settings file
/// cannot be read, and in the protected folder only once the code is in, asked before anything
/// of the folder is listed.
StartAdmission startFolderAdmission();

/// The main viewer window: its controls, its state record and every handler of the viewer.
/// The handlers are defined one behaviour to a file.
class SlideView : public tk::Form
{
public:
    SlideView();
    ~SlideView() override;

    // Controls, back to front: each one lies in front of those declared before it.
    tk::Image Image1, Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image10,
        Image11, Image12;
    tk::Label TL1, TL2, TL3, TL4, TL5, TL6, TL7, TL8, TL9, TL10, TL11, TL12;
    tk::Label Label1;
    tk::PictureBox Picture1;
    tk::PictureBox Picture2;
    tk::Frame Frame2;
    tk::FileList File1;
    tk::DriveList Drive1;
    tk::DirList Dir1;
    tk::Timer Timer1;
    tk::CommonDialog CommonDialog1;
    tk::Frame Frame1;
    tk::CheckBox chkAll, chkJPEG, chkGIF, chkBMP, chkIco, chkMeta, chkEMF, chkOther;
    tk::Button cmdThumbs, cmdType, cmdChDir, cmdHide, cmdExit;
    tk::Button cmdPrevious, cmdStop, cmdShow, cmdPause, cmdNext;
    tk::ScrollBar HScroll1, VScroll1;
    /// The picture's scale, shown for a moment after a fit or zoom key, in front of everything.
    tk::Notice scaleNotice;

    // Menus, left to right.
    tk::Menu FileControl;
    tk::MenuItem ChType, NewDir, Sep3, ExitOut;
    tk::Menu View;
    tk::MenuItem ViewPrevious, ViewNext, Sep1, HidePicture, Sep2, ViewThums;
    tk::Menu SlideShow;
    tk::MenuItem StartShow, PauseShow, StopShow;
    tk::MenuItem ViewControls;
    tk::Menu Help;
    tk::MenuItem LumivueHelp, AboutLumivue;

    const std::array<tk::Image*, 12> images;
    const std::array<tk::Label*, 12> captions;
    /// The full-size pictures Picture2 shows and the thumbnail pages, held and read ahead.
    tk::HeldAhead ahead;
    /// Plays an animated picture shown at its own size in full-size mode.
    tk::PictureAnimation pictureAnimation;

    // The state record.
    int Num = 0;
    std::optional<double> Secs;
    bool HidControls = false;
    bool Thumbs = false;
    bool ChangeType = false;
    bool Hid = false;
    bool Paused = false;
    bool ShowRun = false;
    bool ManAdvance = false;

    /// Starts reading the named file of the start folder ahead, for the selection that shows
    /// it once the viewer is shown; the empty name reads nothing.
    void readAheadForStart(const QString& name);
    /// Whether the picture read ahead for the start is done (read, or found unreadable).
    bool startPictureReady() const;

    /// Shows the about box; set by the program's start-up.
    std::function<void()> aboutCommand;

    // Window and menus.
    void Form_Load() override;
    void Form_Unload(std::int16_t& cancel) override;
    void cmdExit_Click();
    void ExitOut_Click(std::int16_t index);
    void ChType_Click(std::int16_t index);
    void NewDir_Click(std::int16_t index);
    void ViewPrevious_Click(std::int16_t index);
    void ViewNext_Click(std::int16_t index);
    void HidePicture_Click(std::int16_t index);
    void ViewThums_Click(std::int16_t index);
    void StartShow_Click(std::int16_t index);
    void PauseShow_Click(std::int16_t index);
    void StopShow_Click(std::int16_t index);
    void LumivueHelp_Click(std::int16_t index);
    void AboutLumivue_Click(std::int16_t index);

    // Picture display.
    void File1_Click();
    void ShowPicture();
    void HScroll1_Change();
    void VScroll1_Change();
    void cmdHide_Click();

    // Folder and file-type selection.
    void cmdChDir_Click();
    void cmdType_Click();
    void Drive1_Change();
    void Dir1_Change();
    void chkAll_Click();
    void ApplyFileTypes();

    // Stepping.
    void cmdNext_Click();
    void cmdPrevious_Click();

    // Slide show.
    void cmdShow_Click();
    void cmdPause_Click();
    void cmdStop_Click();
    void Timer1_Timer();

    // Thumbnail pages.
    void cmdThumbs_Click();
    void FillImages();
    void ThumbsGoBack();
    void CheckNumber();
    void AdvanceNo();
    void BeginThumbSet();
    void ThumbMode();
    void SlideMode();
    void Image1_Click();
    void Image2_Click();
    void Image3_Click();
    void Image4_Click();
    void Image5_Click();
    void Image6_Click();
    void Image7_Click();
    void Image8_Click();
    void Image9_Click();
    void Image10_Click();
    void Image11_Click();
    void Image12_Click();

    // Hiding the view controls.
    void ViewControls_Click(std::int16_t index);

    // Window-wide keys and the mouse wheel.
    bool Form_KeyDown(const tk::KeyDown& key) override;
    bool Form_MouseWheel(const tk::WheelTurn& turn) override;

    // Fit and zoom, on top of the picture display: fitting stays on for the following
    // pictures until the actual size is chosen again; a zoom step holds for its picture.
    // While fitting, the viewing area is the whole client area and follows the window.
    void Form_Resize() override;
    void Form_Resizing() override;
    void FitPicture();
    void ActualSize();
    void ZoomPicture(int steps);
    bool fitting() const { return m_fitting; }
    /// Turns the picture shown by quarter turns clockwise (negative: back), in memory only;
    /// the next picture shows as its file says.
    void TurnPicture(int quarters);
    /// The scale at which Picture2 shows its picture: 1 at the picture's own size, a picture
    /// pixel to a device pixel.
    double shownScale() const { return m_shownScale; }

    // Full screen, on top of hiding the view controls.
    void toggleFullScreen();

private:
    /// Where Picture2 stands, in pixels, whenever a picture is shown: its place at rest.
    static constexpr int restLeft = 20;
    static constexpr int restTop = 20;

    void wireEvents();
    void nameForScreenReaders();
    /// The program asked for the code before it made the window, when it starts inside the
    /// protected folder: the start folder counts as entered with the code.
    void admitStartFolder();
    /// The Dir1 folder, a separator and the selected name without its outer spaces.
    QString picturePath() const;
    /// The file that the next step or tick in full-size mode would show, read ahead while the
    /// program is idle; the empty text for none.
    QString aheadPath() const;
    /// Shows each scroll bar exactly when the picture overhangs the viewing area on its axis.
    void applyOverhangRule();
    /// Sets each scroll bar's maximum to the picture's overhang, then applies the overhang rule.
    void sizeScrollBars();
    /// Reads ahead, while the program is idle, the thumbnail pages the next step would fill.
    void readPagesAhead();
    /// Fills the thumbnail slots of the page on screen whose picture came after the fill.
    void fillLater(const std::vector<size_t>& slots, const std::optional<tk::Picture>& picture);
    /// Opens the picture of thumbnail slot k (1 to 11).
    void openSlot(int k);
    /// Puts the picture ShowPicture shows in Picture2: at its own size, or fitted or zoomed;
    /// a file that cannot be read leaves the picture there and gives false.
    bool loadShown(const QString& path);
    /// The picture at `path` as it is shown: read through ahead.pictures, turned by the turn.
    std::optional<tk::PictureRead> readShown(
        const QString& path, QSize fitInto, const tk::FirstRows& first);
    /// Forgets the zoom and the turn once `path` is not the picture they hold for.
    void holdFor(const QString& path);
    /// The viewing area's size in device pixels while fitting is on, which the picture shown and
    /// the one read ahead are fitted into; no size otherwise.
    QSize fitArea() const;
    /// The viewing area's place: its own while the picture shows at its own size or a zoom of
    /// it, the client area while fitting.
    static tk::Rect ownViewingArea();
    void applyViewingArea();
    /// Where Picture2 rests showing a picture of `shown` size: at 20, 20, or while fitting
    /// centred in the viewing area on each axis on which it is smaller.
    QPoint restPlace(QSize shown) const;
    bool zoomKey(const tk::KeyDown& key);
    bool turnKey(const tk::KeyDown& key);
    /// Shows the scale of the picture shown in scaleNotice.
    void showScale();
    /// Gives the control the file's whole name as its tip, saying so when it could not be read.
    static void nameTip(tk::Control& control, const QString& name, bool read);
    /// Whether the wheel turns over the picture, its scroll bars, the thumbnails or the bare
    /// window.
    bool overPictures(const tk::WheelTurn& turn) const;

    /// Where the access code was last given; walking down the folder list from there asks no
    /// more.
    tk::AdmittedFolder m_admitted;
    bool m_fitting = false;
    /// A zoom step's scale, and the natural size it was taken for.
    struct Zoom
    {
        double scale = 1;
        QSize natural;
    };
    /// The picture the zoom and the turn hold for; another picture shows unzoomed and unturned.
    QString m_heldPath;
    std::optional<Zoom> m_zoom;
    int m_turns = 0; // quarter turns clockwise
    double m_shownScale = 1;
};

} // namespace viewer
