/*
 * Shows the splash panel while the viewer form stays hidden, then swaps the two. Form_Load hides
 * the viewer and starts the timer; a tick that ends the wait, a key press or a click on the panel
 * leads to dismiss, which shows the viewer, closes the splash and runs handedOver. Whether
 * viewerReady is set decides the timing, and Form_Load already reads it, so it must be assigned
 * before the form is shown.
 */
#include "startup/splash.h"

#include "toolkit/app.h"

#include <algorithm>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function of the global
// namespace and fails to link when used inside another one.
static void initStartupPictures()
{
    Q_INIT_RESOURCE(startup_pictures);
}

namespace startup {

namespace {
using tk::twipsRect;
const QString arial = QStringLiteral("Arial");
// The splash stands for three seconds unless a key or a click dismisses it first.
constexpr int showMilliseconds = 3000;
// With a picture handed over it stands at least this long, then looks this often whether the
// viewer can show the picture.
constexpr int shortestMilliseconds = 500;
constexpr int readyCheckMilliseconds = 50;
} // namespace

LantraSplash::LantraSplash(tk::Form& viewer)
    : tk::Form(tk::FormStyle::Splash)
    , Frame1(*this, twipsRect(120, 120, 7440, 4050), {}, false)
    , lblCompanyProduct(Frame1, twipsRect(3840, 840, 3315, 330), QStringLiteral("Brannock LTD"),
          tk::Align::Center)
    , lblLicenseTo(Frame1, twipsRect(120, 240, 6855, 255),
          QStringLiteral("Free for everyone to use and share"), tk::Align::Right)
    , lblProductName(Frame1, twipsRect(3840, 1200, 3360, 510), QStringLiteral("Lumivue Viewer"))
    , lblPlatform(Frame1, twipsRect(4080, 2340, 2775, 360), QStringLiteral("Windows 95/98/NT"),
          tk::Align::Right)
    , lblVersion(Frame1, twipsRect(5445, 2700, 1410, 285), QStringLiteral("Version 2.01"),
          tk::Align::Right)
    , lblCompany(Frame1, twipsRect(4560, 3720, 2415, 255), QStringLiteral("Brannock LTD"),
          tk::Align::Right)
    , lblCopyright(Frame1, twipsRect(4560, 3480, 2415, 195),
          QStringLiteral("Copyright Brannock LTD"), tk::Align::Right)
    , imgLogo(Frame1, twipsRect(0, 0, 3375, 4065), false)
    , m_viewer(viewer)
{
    // Comes before the logo is loaded below: without the registered resource the path
    // ":/startup/logo.png" may find nothing, and value_or would leave an empty picture.
    initStartupPictures();
    setCaption({});
    setBackground(tk::colors::black);
    setClientGeometry(twipsRect(315, 900, 7755, 4245));
    setKeyPreview(true);
    Frame1.setBackColor(tk::colors::green);
    for (tk::Label* label :
        { &lblLicenseTo, &lblProductName, &lblPlatform, &lblVersion, &lblCompany, &lblCopyright })
        label->setBackColor(tk::colors::green);
    lblCompanyProduct.setBackColor(tk::colors::yellow);
    lblCompanyProduct.setForeColor(tk::colors::blue);
    lblCopyright.setFont(arial, 8.25);
    lblCompany.setFont(arial, 8.25);
    lblLicenseTo.setFont(arial, 8.25);
    lblVersion.setFont(arial, 12, true);
    lblVersion.setAutoSize(true);
    lblPlatform.setFont(arial, 15.75, true);
    lblPlatform.setAutoSize(true);
    lblProductName.setFont(arial, 21.75, true);
    lblCompanyProduct.setFont(arial, 14.25, true);
    imgLogo.setPicture(
        tk::LoadPicture(QStringLiteral(":/startup/logo.png")).value_or(tk::Picture()));

    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Frame1.Click = [this] { Frame1_Click(); };
}

void LantraSplash::Form_Load()
{
    // Replaces the caption given in the constructor with the program's own numbers.
    lblVersion.setCaption(QString::number(tk::App::Major()) + QLatin1Char('.')
        + QString::number(tk::App::Minor()) + QLatin1Char('.')
        + QString::number(tk::App::Revision()));
    m_viewer.Hide();
    Timer1.setInterval(viewerReady ? shortestMilliseconds : showMilliseconds);
    Timer1.setEnabled(true);
}

void LantraSplash::Form_KeyPress(std::int16_t&)
{
    dismiss();
}
void LantraSplash::Timer1_Timer()
{
    if (viewerReady) {
        m_shownFor += Timer1.Interval();
        // Adds up timer intervals, not clock time, so late ticks stretch the wait. An unready
        // viewer gives 500, 550, 600 and so on; at 3000 the splash goes without asking viewerReady
        // again.
        if (m_shownFor < showMilliseconds && !viewerReady()) {
            Timer1.setInterval(
                std::min<long long>(readyCheckMilliseconds, showMilliseconds - m_shownFor));
            return;
        }
    }
    dismiss();
}
void LantraSplash::Frame1_Click()
{
    dismiss();
}

// The viewer appears before the splash unloads, so one of the two windows is up throughout.
// handedOver comes last because it may select a picture or open a message, which needs the viewer
// shown.
void LantraSplash::dismiss()
{
    m_viewer.Show();
    Timer1.setEnabled(false);
    Unload();
    if (handedOver)
        handedOver();
}

} // namespace startup
