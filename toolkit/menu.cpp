/*
 * Wraps Qt menus and actions so that a user's choice and a call to trigger() take the same way to
 * Click, inside dispatch.
 */
#include "toolkit/menu.h"

#include "toolkit/dispatch.h"
#include "toolkit/form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tk {

// The menu bar owns the QMenu; only a pointer is kept here.
Menu::Menu(Form& form, const QString& caption, std::int16_t index)
    : m_menu(form.menuBar()->addMenu(caption))
    , m_index(index)
{
}

QString Menu::Caption() const
{
    return m_menu->title();
}

MenuItem::MenuItem(Menu& menu, const QString& caption, std::int16_t index)
    : m_action(caption == QLatin1String("-") ? menu.qmenu()->addSeparator()
                                             : menu.qmenu()->addAction(caption))
    , m_index(index)
{
    connect();
}

MenuItem::MenuItem(Form& form, const QString& caption, std::int16_t index)
    : m_action(form.menuBar()->addAction(caption))
    , m_index(index)
{
    connect();
}

void MenuItem::connect()
{
    // The action is the connection's context, so the connection lasts as long as the action, and
    // this object must live as long too.
    QObject::connect(m_action, &QAction::triggered, m_action, [this] { trigger(); });
}

QString MenuItem::Caption() const
{
    return m_action->text();
}
void MenuItem::setCaption(const QString& caption)
{
    m_action->setText(caption);
}

void MenuItem::trigger()
{
    if (Click)
        dispatch([this] { Click(m_index); });
}

} // namespace tk
