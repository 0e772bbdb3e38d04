#pragma once

#include <QPointer>
#include <QWidget>

namespace tk {

/// A frame around the control that holds the keyboard focus in a window: white outside the
/// control's edge and black inside it, so that it shows on every colour a control or the window
/// takes. It lies in front of every control and takes no mouse clicks.
class FocusFrame final : public QWidget
{
public:
    explicit FocusFrame(QWidget* client);

    /// The frame's width on each side of the control's edge, in pixels.
    static constexpr int band = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focus);
    void place();

    QPointer<QWidget> m_target;
};

} // namespace tk
