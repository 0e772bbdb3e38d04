#include "toolkit/drive_list.h"

#include "toolkit/dispatch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

namespace tk {

DriveList::DriveList(Container& parent, Rect place, const QString& folder)
    : Control(new QComboBox(parent.containerWidget()), place)
    , m_box(static_cast<QComboBox*>(widget()))
    , m_drives(mountedDrives())
    , m_drive(driveOf(folder))
{
    const QSignalBlocker blocker(m_box);
    for (const tk::Drive& d : m_drives)
        m_box->addItem(d.label());
    // The box is narrow; its drop-down shows each drive's name and mount point in full.
    m_box->view()->setTextElideMode(Qt::ElideNone);
    m_box->view()->setMinimumWidth(m_box->view()->sizeHintForColumn(0) + 8);
    for (size_t i = 0; i < m_drives.size(); ++i) {
        if (m_drives[i] == m_drive)
            m_box->setCurrentIndex(static_cast<int>(i));
    }
    QObject::connect(m_box, &QComboBox::activated, context(), [this](int index) { pick(index); });
}

void DriveList::pick(int index)
{
    if (index < 0 || index >= static_cast<int>(m_drives.size()))
        return;
    {
        const QSignalBlocker blocker(m_box);
        m_box->setCurrentIndex(index);
    }
    const tk::Drive picked = m_drives[static_cast<size_t>(index)];
    if (picked == m_drive)
        return;
    m_drive = picked;
    dispatch(Change);
}

} // namespace tk
