/*
 * Hides or shows the twelve view controls as one group, with HidControls recording the state. The
 * one handler toggles both ways, so other handlers call it while HidControls is set to bring the
 * controls back. Hiding is refused in thumbnail mode and while a selection box is open.
 */
#include "toolkit/dialogs.h"
#include "viewer/slide_view.h"

#include <array>

namespace viewer {

namespace {
// In the order in which they are hidden and shown.
std::array<tk::Control*, 12> viewControls(SlideView& v)
{
    return { &v.Label1, &v.File1, &v.cmdThumbs, &v.cmdType, &v.cmdChDir, &v.cmdHide, &v.cmdExit,
        &v.cmdPrevious, &v.cmdStop, &v.cmdShow, &v.cmdPause, &v.cmdNext };
}

void refuse(const QString& prompt)
{
    tk::MsgBox(prompt, tk::Buttons::OkOnly, QStringLiteral("Lumivue"));
}
} // namespace

void SlideView::ViewControls_Click(std::int16_t)
{
    // Blanking locks the toggle in both directions, so cmdHide_Click restores the controls before
    // it sets Hid.
    if (Hid)
        return;
    // Showing comes before the refusals, so they can only block hiding.
    if (HidControls) {
        HidControls = false;
        ViewControls.setCaption(QStringLiteral("Hide View &Controls"));
        for (tk::Control* c : viewControls(*this))
            c->setVisible(true);
    } else if (Thumbs) {
        refuse(QStringLiteral("VIEW CONTROLS can only be hidden\r"
                              "when a picture is displayed in full size."));
    } else if (Frame1.Visible() || Frame2.Visible()) {
        refuse(QStringLiteral("VIEW CONTROLS cannot be hidden if the\r"
                              "selection boxes at the right are displayed.\r\r"
                              "Please complete your selection first."));
    } else {
        HidControls = true;
        ViewControls.setCaption(QStringLiteral("Show View &Controls"));
        for (tk::Control* c : viewControls(*this))
            c->setVisible(false);
    }
}

} // namespace viewer
