#pragma once

#include "toolkit/color.h"

#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace tk {

/// A place and size in pixels.
struct Rect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// A place and size given in twips, as the window descriptions give them.
Rect twipsRect(int left, int top, int width, int height);

/// Something that holds controls: a window's client area or a frame.
class Container
{
public:
    virtual ~Container() = default;
    virtual QWidget* containerWidget() const = 0;
};

/// The base of every visible control: place, size, visibility and colours.
class Control
{
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    /// The control's own visibility flag, true even while its window is hidden.
    bool Visible() const;
    void setVisible(bool visible);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void move(int left, int top);
    void resize(int width, int height);

    Color BackColor() const { return m_back; }
    void setBackColor(Color color);
    Color ForeColor() const { return m_fore; }
    void setForeColor(Color color);

    /// The text shown while the mouse rests over the control; empty for none.
    QString ToolTipText() const;
    void setToolTipText(const QString& text);

    /// The name screen readers give the control; empty for the toolkit's own.
    void setAccessibleName(const QString& name);

    /// Moves the control in the window's tab order to come right after `previous`.
    void setTabAfter(const Control& previous);

    QWidget* widget() const { return m_widget; }

protected:
    Control(QWidget* widget, Rect place);
    /// The object every signal connection of the control lives on, so that none outlives it.
    QObject* context() const { return m_context.data(); }
    virtual void applyColors();

private:
    QWidget* m_widget;
    QPointer<QObject> m_context;
    Color m_back = colors::white;
    Color m_fore = colors::black;
};

} // namespace tk
