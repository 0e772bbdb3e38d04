#include "toolkit/common_dialog.h"

namespace tk {

bool CommonDialog::ShowHelp()
{
    return false;
}

} // namespace tk
