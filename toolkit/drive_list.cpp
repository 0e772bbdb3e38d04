/*
 * Lists the mounted drives in a combo box and keeps the picked one in m_drive. Rows and m_drives
 * share their indices, so a row number leads straight to its drive. A user's choice arrives
 * through the activated signal and a program's through a direct call; both end in pick(), which
 * stores the drive and runs Change only if it differs from the last one.
 */
#include "toolkit/drive_list.h"

#include "toolkit/dispatch.h"
#include "toolkit/looks.h"
#include "toolkit/platform/file_name.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tk {

namespace {
constexpr int shortNameRole = Qt::UserRole;

// The closed box is narrow: it shows the drive's short name, in a font it fits, and the
// drop-down the whole label in the window's font.
class DriveBox final : public QComboBox
{
public:
    explicit DriveBox(QWidget* parent)
        : QComboBox(parent)
    {
        QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] { fit(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        // This fills in the current row's whole label, which the short name then replaces for
        // painting only; the row itself keeps its label.
        initStyleOption(&option);
        // A name too long for the smallest font loses its middle.
        option.currentText = fontMetrics().elidedText(currentData(shortNameRole).toString(),
            Qt::ElideMiddle,
            style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                .width());
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QComboBox::resizeEvent(event);
        fit();
    }
    void showEvent(QShowEvent* event) override
    {
        fit();
        QComboBox::showEvent(event);
    }

private:
    void fit()
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const int room
            = style()
                  ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                  .width();
        // The font comes from the parent, since this box's own font is the one an earlier fit()
        // set. Starting from that, a name once shrunk could not grow back when the box gets wider.
        const QFont inherited = parentWidget() ? parentWidget()->font() : QApplication::font();
        setFont(fittingFont(inherited, currentData(shortNameRole).toString(), room));
        view()->setFont(inherited);
    }
};
} // namespace

DriveList::DriveList(Container& parent, Rect place, const QString& folder)
    : Control(new DriveBox(parent.containerWidget()), place)
    , m_box(static_cast<QComboBox*>(widget()))
    , m_drives(mountedDrives())
    , m_drive(driveOf(folder))
{
    // The first row added becomes current and would signal it; with signals blocked, fit() waits
    // until the box is shown.
    const QSignalBlocker blocker(m_box);
    for (const tk::Drive& d : m_drives) {
        m_box->addItem(shownFileName(d.label()));
        m_box->setItemData(m_box->count() - 1, shownFileName(d.shortName()), shortNameRole);
        m_box->setItemData(m_box->count() - 1, shownFileName(d.label()), Qt::ToolTipRole);
    }
    // The box is narrow; its drop-down shows each drive's name and mount point in full.
    m_box->view()->setTextElideMode(Qt::ElideNone);
    // Measured after the rows are in, since the width comes from the widest of them.
    m_box->view()->setMinimumWidth(m_box->view()->sizeHintForColumn(0) + 8);
    // If no drive equals m_drive, the box stays on its first row while m_drive keeps its own
    // value, so picking that row still runs Change.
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
        // Setting the row from code must not signal back; for a user's pick the box is on this row
        // already.
        const QSignalBlocker blocker(m_box);
        m_box->setCurrentIndex(index);
    }
    const tk::Drive picked = m_drives[static_cast<size_t>(index)];
    if (picked == m_drive)
        return;
    // Stored before Change runs, so that a handler calling Drive() gets the new drive.
    m_drive = picked;
    dispatch(Change);
}

} // namespace tk
