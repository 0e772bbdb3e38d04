#pragma once

#include "toolkit/control.h"
#include "toolkit/timer.h"
#include "toolkit/window_input.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>

class QMainWindow;
class QMenuBar;
class QObject;
class QShortcut;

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

    /// The client area's width and height in pixels: the window's inside below its menu bar.
    int ScaleWidth() const;
    int ScaleHeight() const;

    /// The device pixels to a pixel of the window along each side: above 1 on a HiDPI screen.
    double pixelRatio() const;

    /// Whether the window takes the whole screen, with no frame and no menu bar.
    bool FullScreen() const;
    /// Puts the window in full screen, or back as it was before (maximised or not). While in
    /// full screen the Esc key is not the cancel button's: it reaches Form_KeyDown.
    void setFullScreen(bool fullScreen);

    QWidget* containerWidget() const override { return m_client; }
    /// Runs Form_Resize when it ends, enabled by each change of the client area's size; tests
    /// fire it with tick(), having no real timers.
    Timer resizeSettle;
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
    /// Runs once the client area's size has settled after a change (a resize, maximise,
    /// restore or full screen): a tenth of a second after the last change, at the size it has
    /// then, so that sizes passed through on the way are not seen.
    virtual void Form_Resize() { }
    /// Runs at each size the client area passes through on its way, before Form_Resize: for
    /// what is cheap to follow at once.
    virtual void Form_Resizing() { }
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
    QShortcut* keyShortcut(int key, Button& button);
    QSize clientSize() const;
    /// Follows a size passed through and waits afresh for the size to settle.
    void resizeSettling();
    void resizeSettled();

    FormStyle m_style;
    QMainWindow* m_window;
    QWidget* m_client;
    QObject* m_keyFilter = nullptr;
    QObject* m_inputFilter = nullptr;
    QShortcut* m_cancelKey = nullptr;
    QSize m_settledSize;
    bool m_loaded = false;
    bool m_maximised = false;
};

} // namespace tk
