#pragma once

#include "toolkit/control.h"

#include <functional>

class QCheckBox;

namespace tk {

/// A check box whose value is 0 (unchecked) or 1 (checked).
class CheckBox : public Control
{
public:
    static constexpr int Unchecked = 0;
    static constexpr int Checked = 1;

    CheckBox(Container& parent, Rect place, const QString& caption, int value = Checked);

    QString Caption() const;
    int Value() const { return m_value; }
    /// Setting a new value runs Click at once.
    void setValue(int value);

    std::function<void()> Click;

private:
    QCheckBox* m_box;
    int m_value;
};

} // namespace tk
