#include "info/about_box.h"

namespace info {

frmAbout::frmAbout()
    : tk::Form(tk::FormStyle::FixedDialog)
{
}

} // namespace info
