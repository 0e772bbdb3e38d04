#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;

namespace tk {

class Form;

/// A menu in a window's menu bar, holding entries. Captions carry access keys ("&File").
class Menu
{
public:
    Menu(Form& form, const QString& caption, std::int16_t index);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    QString Caption() const;
    std::int16_t Index() const { return m_index; }
    QMenu* qmenu() const { return m_menu; }

private:
    QMenu* m_menu;
    std::int16_t m_index;
};

/// A menu entry, or a command that sits in the menu bar itself. The caption "-" makes a
/// separator. Click receives the entry's index.
class MenuItem
{
public:
    MenuItem(Menu& menu, const QString& caption, std::int16_t index = -1);
    MenuItem(Form& form, const QString& caption, std::int16_t index);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    QString Caption() const;
    void setCaption(const QString& caption);
    std::int16_t Index() const { return m_index; }
    /// Chooses the entry as the user does.
    void trigger();

    std::function<void(std::int16_t)> Click;

private:
    void connect();

    QAction* m_action;
    std::int16_t m_index;
};

} // namespace tk
