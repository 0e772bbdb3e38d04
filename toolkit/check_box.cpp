#include "toolkit/check_box.h"

#include "toolkit/dispatch.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace tk {

CheckBox::CheckBox(Container& parent, Rect place, const QString& caption, int value)
    : Control(new QCheckBox(caption, parent.containerWidget()), place)
    , m_box(static_cast<QCheckBox*>(widget()))
    , m_value(value)
{
    m_box->setChecked(value == 1);
    QObject::connect(m_box, &QCheckBox::clicked, context(), [this](bool checked) {
        m_value = checked ? 1 : 0;
        dispatch(Click);
    });
}

QString CheckBox::Caption() const
{
    return m_box->text();
}

void CheckBox::setValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    {
        const QSignalBlocker blocker(m_box);
        m_box->setChecked(value == 1);
    }
    dispatch(Click);
}

} // namespace tk
