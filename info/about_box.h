#pragma once

#include "toolkit/form.h"

namespace info {

/// The about box: the program's name, version, support address and a warning notice.
class frmAbout : public tk::Form
{
public:
    frmAbout();
};

} // namespace info
