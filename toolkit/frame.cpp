/*
 * Builds a frame on a group box whose left clicks reach the Click handler through dispatch.
 */
#include "toolkit/frame.h"

#include "toolkit/dispatch.h"

#include <QGroupBox>
#include <QMouseEvent>

namespace tk {

namespace {
class FrameWidget final : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QGroupBox::mouseReleaseEvent(event);
        // A press that is dragged off the frame before release is no click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && clicked)
            clicked();
    }
};
} // namespace

Frame::Frame(Container& parent, Rect place, const QString& caption, bool border)
    : Control(new FrameWidget(caption, parent.containerWidget()), place)
    , m_caption(caption)
    , m_border(border)
{
    auto* frame = static_cast<FrameWidget*>(widget());
    frame->setFlat(!border);
    // While Control's constructor runs, a virtual call cannot reach this override, so it is called
    // here, once m_border is set.
    Frame::applyColors();
    frame->clicked = [this] { dispatch(Click); };
}

// A frame without a border is a plain coloured panel.
void Frame::applyColors()
{
    Control::applyColors();
    if (m_border)
        return;
    // setStyleSheet replaces the widget's whole style sheet, so this comes after the base class
    // has done its part.
    const Color b = BackColor();
    widget()->setStyleSheet(
        QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; background-color: "
                       "rgb(%1,%2,%3); }")
            .arg(b.r)
            .arg(b.g)
            .arg(b.b));
}

} // namespace tk
