#pragma once

#include "toolkit/control.h"
#include "toolkit/platform/drives.h"

#include <functional>
#include <vector>

class QComboBox;

namespace tk {

/// The drive list. Picking a drive runs Change.
class DriveList : public Control
{
public:
    DriveList(Container& parent, Rect place, const QString& folder);

    tk::Drive Drive() const { return m_drive; }
    /// Picks a drive as the user does: a new drive runs Change.
    void pick(int index);

    std::function<void()> Change;

private:
    QComboBox* m_box;
    std::vector<tk::Drive> m_drives;
    tk::Drive m_drive;
};

} // namespace tk
