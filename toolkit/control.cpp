/*
 * Passes place, visibility, names and colours on to a QWidget, which itself keeps all but the
 * colours. Pixels go in and out here; twipsRect() converts the twips of a window description
 * beforehand. The colours are members, and either colour setter applies both through the virtual
 * applyColors(), so a derived control can paint them its own way.
 */
#include "toolkit/control.h"

#include "toolkit/units.h"

#include <QPalette>
#include <QWidget>

namespace tk {

Rect twipsRect(int left, int top, int width, int height)
{
    return { twips(left), twips(top), twips(width), twips(height) };
}

Control::Control(QWidget* widget, Rect place)
    : m_widget(widget)
    , m_context(new QObject(widget))
{
    m_widget->setGeometry(place.left, place.top, place.width, place.height);
}

Control::~Control()
{
    // The widget is not deleted here. Deleting the context cuts the connections made on it, so
    // none calls into a destroyed control; if the widget went first, it took the context along and
    // the QPointer is null.
    delete m_context.data();
}

bool Control::Visible() const
{
    return !m_widget->isHidden();
}
void Control::setVisible(bool visible)
{
    m_widget->setVisible(visible);
}
void Control::setAccessibleName(const QString& name)
{
    m_widget->setAccessibleName(name);
}

void Control::setTabAfter(const Control& previous)
{
    QWidget::setTabOrder(previous.m_widget, m_widget);
}

QString Control::ToolTipText() const
{
    return m_widget->toolTip();
}
void Control::setToolTipText(const QString& text)
{
    m_widget->setToolTip(text);
}
int Control::Left() const
{
    return m_widget->x();
}
int Control::Top() const
{
    return m_widget->y();
}
int Control::Width() const
{
    return m_widget->width();
}
int Control::Height() const
{
    return m_widget->height();
}
void Control::setLeft(int left)
{
    m_widget->move(left, m_widget->y());
}
void Control::setTop(int top)
{
    m_widget->move(m_widget->x(), top);
}
void Control::move(int left, int top)
{
    m_widget->move(left, top);
}
void Control::resize(int width, int height)
{
    m_widget->resize(width, height);
}

void Control::setBackColor(Color color)
{
    m_back = color;
    // Applies the text colour as well: a first call also sets black text, the default of m_fore.
    applyColors();
}

void Control::setForeColor(Color color)
{
    m_fore = color;
    applyColors();
}

void Control::applyColors()
{
    // Starts from the widget's own palette so that roles not set below keep their colours.
    QPalette palette = m_widget->palette();
    const QColor back(m_back.r, m_back.g, m_back.b);
    const QColor fore(m_fore.r, m_fore.g, m_fore.b);
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Button, back);
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Text, fore);
    palette.setColor(QPalette::ButtonText, fore);
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(true);
}

} // namespace tk
