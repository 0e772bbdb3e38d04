#pragma once

#include "toolkit/button.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/picture_box.h"
#include "toolkit/platform/registry.h"

#include <array>

namespace info {

/// An error met while looking up or starting the system-information tool; it ends in the
/// one message that the tool is unavailable.
struct SysInfoError
{
};

/// The about box: the program's name, version, support address and a warning notice, and a
/// button that starts the system's information tool. One box serves the whole run: showing
/// it while it is loaded brings it forward as it is.
class frmAbout : public tk::Form
{
public:
    frmAbout();

    tk::PictureBox picIcon;
    tk::Label lblTitle;
    tk::Label lblVersion;
    tk::Label lblDescription;
    /// The etched rule: a white line under a grey one.
    std::array<tk::Line, 2> Line1;
    tk::Label lblDisclaimer;
    tk::Button cmdOK;
    tk::Button cmdSysInfo;

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();
    /// Reads the text of value SubKeyRef of key KeyName below KeyRoot into KeyVal. False, with
    /// KeyVal empty, when the key or the value cannot be read; throws SysInfoError for a value
    /// of size 0. A value of a type other than text or 32-bit number leaves KeyVal as it was.
    static bool GetKeyValue(
        tk::RegKey KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

protected:
    void Form_Load() override;
};

} // namespace info
