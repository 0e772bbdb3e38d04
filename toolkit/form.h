#pragma once

#include "toolkit/control.h"
#include "toolkit/window_input.h"

#include <QImage>

#include <cstdint>
#include <functional>

class QMainWindow;
class QMenuBar;
class QObject;

namespace tk {

class Button;

enum class FormStyle {
    /// A main window with a title bar, a menu bar and no maximise button.
    Main,
    /// No title bar, not in the task bar.
    Splash,
    /// A fixed dialog frame, no minimise or maximise button, not in the task bar.
    FixedDialog,
};

/// A window. Its controls are made with it; it is loaded (its load handler runs, once) the
/// first time it is shown or hidden, and again after an unload.
class Form : public Container
{
public:
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void Show();
    void Hide();
    /// Runs the unload handler; unless it cancels, hides the window and marks it unloaded, so
    /// the next Show or Hide loads it afresh. A window that is not loaded is left alone.
    void Unload();
    bool isLoaded() const { return m_loaded; }
    /// Whether the window is on the screen.
    bool isShown() const;

    QString Caption() const;
    void setCaption(const QString& caption);

    QWidget* containerWidget() const override { return m_client; }
    QWidget* window() const;
    QMenuBar* menuBar() const;

    /// Closes the window as the user does (close box, Alt+F4): runs Form_Unload.
    void closeByUser();

protected:
    explicit Form(FormStyle style);

    /// Sets the client area's size in pixels and its top-left corner on the screen.
    void setClientGeometry(Rect place);
    /// Centres the window on the screen.
    void centreOnScreen();
    void setStartMaximised(bool maximised) { m_maximised = maximised; }
    /// The button the Esc key presses.
    void setCancelButton(Button& button);
    /// The button the Enter key presses.
    void setDefaultButton(Button& button);
    /// The window sees every key press first.
    void setKeyPreview(bool preview);
    /// The window sees key presses and wheel turns over it before its controls
    /// (Form_KeyDown, Form_MouseWheel), except the keys and turns that a focused list, folder
    /// list or drive box needs, and none while a message or input box or a menu is open.
    void setWindowInput();
    void setWindowIcon(const QImage& icon);
    /// The client area's background colour.
    void setBackground(Color color);
    /// The font of the window and of every control that sets none of its own.
    void setFont(const QString& family, double points);
    void bringToFront();

    virtual void Form_Load() { }
    virtual void Form_Unload(std::int16_t& cancel) { (void)cancel; }
    virtual void Form_KeyPress(std::int16_t& keyAscii) { (void)keyAscii; }
    /// Returns whether the window used the key; an unused key goes on to the control.
    virtual bool Form_KeyDown(const KeyDown& key)
    {
        (void)key;
        return false;
    }
    /// Returns whether the window used the turn.
    virtual bool Form_MouseWheel(const WheelTurn& turn)
    {
        (void)turn;
        return false;
    }

private:
    friend class WindowInputFilter;
    void ensureLoaded();
    /// Runs Form_Unload; unless it cancels, marks the window unloaded. Says whether it did.
    bool unloadRequested();
    void keyShortcut(int key, Button& button);

    FormStyle m_style;
    QMainWindow* m_window;
    QWidget* m_client;
    QObject* m_keyFilter = nullptr;
    QObject* m_inputFilter = nullptr;
    bool m_loaded = false;
    bool m_maximised = false;
};

} // namespace tk
