/*
 * Builds a fixed-size about dialog and fills in its texts when it loads. The constructor lays out
 * the controls with placeholder captions, loads the icon from the compiled-in resources and
 * connects the two buttons. Form_Load then replaces the placeholders with the application's title
 * and version, the support address from the settings and the notice. One button unloads the form,
 * the other calls StartSysInfo.
 */
#include "info/about_box.h"

#include "toolkit/app.h"
#include "toolkit/platform/settings.h"
#include "toolkit/units.h"

// Stands outside the namespaces because Q_INIT_RESOURCE does not work inside one.
static void initInfoPictures()
{
    Q_INIT_RESOURCE(info_pictures);
}

namespace info {

namespace {
using tk::twips;
using tk::twipsRect;

/// The system colour of dialog faces.
constexpr tk::Color buttonFace { 240, 240, 240 };

tk::Picture aboutIcon()
{
    // The resources must be registered before a ":/" path can be found. If loading still fails,
    // the form gets an empty picture.
    initInfoPictures();
    return tk::LoadPicture(QStringLiteral(":/info/about_icon.png")).value_or(tk::Picture());
}

// Ends in "at: " because Form_Load appends the address.
const QString description = QStringLiteral(
    "Lumivue is a great way to view your graphics files in Windows 95/98 or Windows NT! If you "
    "have problems or suggestions, please email Brannock LTD at: ");

const QString notice = QStringLiteral(
    "Warning: this program comes without any warranty. It only reads your pictures and never "
    "changes them. The access code keeps casual viewers out of the protected folder; it "
    "encrypts nothing.");
} // namespace

frmAbout::frmAbout()
    : tk::Form(tk::FormStyle::FixedDialog)
    , picIcon(*this, twipsRect(240, 240, 540, 540))
    , lblTitle(*this, twipsRect(1050, 240, 3885, 480), QStringLiteral("Application Title"))
    , lblVersion(*this, twipsRect(1050, 780, 3885, 225), QStringLiteral("Version"))
    , lblDescription(*this, twipsRect(1050, 1125, 3885, 1170), QStringLiteral("App Description"))
    , Line1 { { { *this, twips(105), twips(5654), twips(2460), tk::colors::white, 2 },
          { *this, twips(90), twips(5654), twips(2445), tk::colors::grey, 1 } } }
    , lblDisclaimer(*this, twipsRect(255, 2625, 3870, 825), QStringLiteral("Warning: ..."))
    , cmdOK(*this, twipsRect(4245, 2625, 1260, 345), QStringLiteral("OK"), buttonFace)
    , cmdSysInfo(
          *this, twipsRect(4260, 3075, 1245, 345), QStringLiteral("&System Info..."), buttonFace)
{
    // A twip is 1/1440 inch, so at 96 dots per inch 15 make a pixel and this area is 382 by 237
    // pixels.
    setClientGeometry(twipsRect(2340, 1935, 5730, 3555));
    setBackground(buttonFace);
    setFont(QStringLiteral("Arial"), 8.25);
    for (tk::Label* label : { &lblTitle, &lblVersion, &lblDescription, &lblDisclaimer }) {
        label->setBackColor(buttonFace);
        label->setForeColor(tk::colors::black);
    }
    picIcon.setBackColor(buttonFace);
    picIcon.setAutoSize(true);
    picIcon.setPicture(aboutIcon());
    // One button takes both roles, so accepting and cancelling the dialog both lead to
    // cmdOK_Click.
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);

    // The handlers capture the form's address, which holds as long as the form is not moved; the
    // buttons are its members and go with it.
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdSysInfo.Click = [this] { cmdSysInfo_Click(); };
}

void frmAbout::Form_Load()
{
    setCaption(QStringLiteral("About ") + tk::App::Title());
    lblVersion.setCaption(QStringLiteral("Version %1.%2.%3")
                              .arg(tk::App::Major())
                              .arg(tk::App::Minor())
                              .arg(tk::App::Revision()));
    lblTitle.setCaption(tk::App::Title());
    lblDescription.setCaption(
        description + QStringLiteral("\r\r     ") + tk::Settings::supportEmail());
    lblDisclaimer.setCaption(notice);
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

} // namespace info
