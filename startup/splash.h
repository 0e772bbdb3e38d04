#pragma once

#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/label.h"
#include "toolkit/picture_box.h"
#include "toolkit/timer.h"

#include <functional>

namespace startup {

/// The splash window: it loads the viewer hidden, shows itself, and hands over to the viewer
/// after three seconds, on a key press or on a click on its panel.
class LantraSplash : public tk::Form
{
public:
    explicit LantraSplash(tk::Form& viewer);

    tk::Timer Timer1;
    tk::Frame Frame1;
    // Controls inside Frame1, back to front.
    tk::Label lblCompanyProduct, lblLicenseTo, lblProductName, lblPlatform, lblVersion, lblCompany,
        lblCopyright;
    tk::Image imgLogo;

    void Form_Load() override;
    void Form_KeyPress(std::int16_t& keyAscii) override;
    void Timer1_Timer();
    void Frame1_Click();

    /// Runs once the viewer is shown and the splash has closed.
    std::function<void()> handedOver;
    /// Set when a picture was handed over on the command line: whether the viewer can show it
    /// now. The splash then stands only until it can, at least half a second and at most the
    /// three seconds it stands without one.
    std::function<bool()> viewerReady;

private:
    void dismiss();

    long long m_shownFor = 0; // milliseconds counted by the timer's ticks while waiting

    tk::Form& m_viewer;
};

} // namespace startup
