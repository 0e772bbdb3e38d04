/*
 * Passes the stored help file to the help viewer, or returns false for another command.
 */
#include "toolkit/common_dialog.h"

#include "toolkit/help_viewer.h"

namespace tk {

bool CommonDialog::ShowHelp()
{
    if (m_helpCommand != HelpForceFile)
        return false;
    return HelpViewer::forceFile(m_helpFile);
}

} // namespace tk
