#include "toolkit/window_input.h"

#include "toolkit/control.h"
#include "toolkit/dialogs.h"
#include "toolkit/dispatch.h"
#include "toolkit/form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace tk {

bool WheelTurn::over(const Control& control) const
{
    return target && (control.widget() == target || control.widget()->isAncestorOf(target));
}

namespace {
// The list, folder list or drive box the widget belongs to, if any.
QWidget* listOf(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w))
            return w;
    }
    return nullptr;
}

// A list moves its selection with these keys.
bool listMoves(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool arrowKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Left || key.key() == Qt::Key_Right || key.key() == Qt::Key_Up
        || key.key() == Qt::Key_Down;
}

// A menu bar being walked with the keyboard keeps every key: its arrows and Enter, and Esc,
// which leaves it as the platform's menus are left.
bool menuBarNeeds(QWidget* widget)
{
    return qobject_cast<QMenuBar*>(widget) != nullptr;
}

KeyDown keyDown(const QKeyEvent& key)
{
    return { key.key(), key.text(), (key.modifiers() & Qt::ShiftModifier) != 0,
        (key.modifiers() & Qt::ControlModifier) != 0, (key.modifiers() & Qt::AltModifier) != 0 };
}
} // namespace

class WindowInputFilter final : public QObject
{
public:
    WindowInputFilter(QWidget* window, Form& form)
        : QObject(window)
        , m_window(window)
        , m_form(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || target->window() != m_window || passedOn(target, *event))
            return false;
        return event->type() == QEvent::KeyPress ? key(target, *static_cast<QKeyEvent*>(event))
                                                 : wheel(target, *static_cast<QWheelEvent*>(event));
    }

private:
    static bool blocked()
    {
        return boxOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
    }

    bool key(QWidget* target, const QKeyEvent& event)
    {
        if (blocked())
            return false;
        // A character the window does not use goes on to the list's search by name.
        if ((listOf(target) && listMoves(event)) || menuBarNeeds(target)
            || (target->property(arrowFocusProperty).toBool() && arrowKey(event)))
            return false;
        bool used = false;
        const KeyDown down = keyDown(event);
        dispatch([&] { used = m_form.Form_KeyDown(down); });
        return used;
    }

    bool wheel(QWidget* target, const QWheelEvent& event)
    {
        if (blocked() || listOf(target))
            return false;
        const QPoint delta = event.angleDelta();
        const bool across = delta.x() != 0 || (event.modifiers() & Qt::ShiftModifier);
        // Shift turns some wheels sideways on their own; either way one axis counts.
        m_turned += delta.y() != 0 ? delta.y() : delta.x();
        const int notches = m_turned / QWheelEvent::DefaultDeltasPerStep;
        m_turned -= notches * QWheelEvent::DefaultDeltasPerStep;
        if (notches == 0)
            return true;
        const WheelTurn turn { notches, across, (event.modifiers() & Qt::ControlModifier) != 0,
            target, target == m_form.m_client };
        bool used = false;
        dispatch([&] { used = m_form.Form_MouseWheel(turn); });
        return used;
    }

    // A key or turn that the widget it was meant for left alone travels on to the widgets
    // around it: it stays that widget's. (Events sent by the program travel nowhere.)
    bool passedOn(QWidget* target, const QEvent& event) const
    {
        if (!event.spontaneous())
            return false;
        const QWidget* first
            = event.type() == QEvent::KeyPress ? QApplication::focusWidget() : underMouse(event);
        return first && first != target && target->isAncestorOf(first);
    }

    QWidget* underMouse(const QEvent& event) const
    {
        const QPointF global = static_cast<const QWheelEvent&>(event).globalPosition();
        return m_window->childAt(m_window->mapFromGlobal(global.toPoint()));
    }

    QWidget* m_window;
    Form& m_form;
    int m_turned = 0;
};

void Form::setWindowInput()
{
    if (!m_inputFilter) {
        m_inputFilter = new WindowInputFilter(m_window, *this);
        qApp->installEventFilter(m_inputFilter);
    }
}

} // namespace tk
