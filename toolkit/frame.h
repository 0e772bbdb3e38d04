#pragma once

#include "toolkit/control.h"

#include <functional>

namespace tk {

/// A frame: a border with a title. Controls may lie over it, or inside it as their container.
class Frame : public Control, public Container
{
public:
    Frame(Container& parent, Rect place, const QString& caption, bool border = true);

    QString Caption() const { return m_caption; }
    QWidget* containerWidget() const override { return widget(); }

    /// Runs on a click on the frame itself, not on a control inside it.
    std::function<void()> Click;

protected:
    void applyColors() override;

private:
    QString m_caption;
    bool m_border;
};

} // namespace tk
