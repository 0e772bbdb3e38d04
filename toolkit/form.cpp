/*
 * Takes a window through load, show, unload and reload, and passes its events to the virtual Form_
 * handlers by way of dispatch. Form_Load runs ahead of the first show or hide, and both the user's
 * close and Unload go through unloadRequested, where the handler may refuse. m_loaded holds that
 * state, and the resize handlers stay quiet while it is false. A new client area size goes from
 * ClientArea to resizeSettling, which restarts a timer whose tick calls resizeSettled.
 */
#include "toolkit/form.h"

#include "toolkit/button.h"
#include "toolkit/dispatch.h"
#include "toolkit/focus_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

#include <functional>
#include <utility>

namespace tk {

namespace {
// Milliseconds with no further change of the client area's size after which it has settled:
// longer than a window manager takes between the steps of a maximise or a full screen, and
// than a drag's steps.
constexpr long long resizeSettleTime = 100;

class FormWindow final : public QMainWindow
{
public:
    using QMainWindow::QMainWindow;
    std::function<bool()> closing; // returns whether the close goes ahead

    // Once the events under way are done, an unloaded window gives back its native window,
    // so that nothing of it stays among the program's windows (screen readers see them all).
    void releaseWhenIdle()
    {
        // The queued call has the window as its context, so Qt drops it if the window is deleted
        // first. The window may have been shown again by then, hence the isHidden test at that
        // later moment.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isHidden())
                    destroy();
            },
            Qt::QueuedConnection);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (closing && !closing())
            event->ignore();
        else
            event->accept();
    }
};

class ClientArea final : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

// Offers typed characters to the form before the focused control gets them. Installed on the
// application, it sees other windows' events too and has to pick out its own.
class KeyFilter final : public QObject
{
public:
    KeyFilter(QWidget* window, std::function<void(std::int16_t&)> handler)
        : QObject(window)
        , m_window(window)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Qt delivers a key to the native window object before the widget; the cast skips that
        // first delivery, so one key press is not handled twice.
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || target->window() != m_window)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrows and function keys carry no text and go on to the control. A code above 0x7fff
        // would turn negative in the 16-bit key; the letter A gives 65 and Return 13.
        if (text.isEmpty() || text.at(0).unicode() > 0x7fff)
            return false;
        auto key = static_cast<std::int16_t>(text.at(0).unicode());
        dispatch([&] { m_handler(key); });
        return true;
    }

private:
    QWidget* m_window;
    std::function<void(std::int16_t&)> m_handler;
};

Qt::WindowFlags flagsFor(FormStyle style)
{
    switch (style) {
    case FormStyle::Splash:
        return Qt::SplashScreen | Qt::FramelessWindowHint;
    case FormStyle::FixedDialog:
        return Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    case FormStyle::Main:
        break;
    }
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
}
} // namespace

Form::Form(FormStyle style)
    : m_style(style)
    , m_window(new FormWindow(nullptr, flagsFor(style)))
    , m_client(new ClientArea(m_window))
{
    static_cast<ClientArea*>(m_client)->resized = [this] { resizeSettling(); };
    resizeSettle.setInterval(resizeSettleTime);
    resizeSettle.OnTimer = [this] { resizeSettled(); };
    m_window->setCentralWidget(m_client);
    new FocusFrame(m_client);
    if (style == FormStyle::Main)
        m_window->setMenuBar(new QMenuBar(m_window));
    static_cast<FormWindow*>(m_window)->closing = [this] { return unloadRequested(); };
    onProgramEnd(this, [this] { m_window->hide(); });
}

Form::~Form()
{
    // The program-end callback uses m_window, so it is withdrawn before the window goes. The
    // client area, menu bar, shortcuts and key filter are the window's children and go with it.
    forgetProgramEnd(this);
    delete m_window;
}

void Form::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the handler runs, so that a Form_Load which itself calls Show or Hide does not
    // load again.
    m_loaded = true;
    dispatch([this] { Form_Load(); });
}

void Form::Show()
{
    ensureLoaded();
    // Form_Load may have ended the program, and then the window must stay hidden.
    if (programEnded())
        return;
    if (m_maximised)
        m_window->showMaximized();
    else
        m_window->show();
    bringToFront();
}

void Form::Hide()
{
    ensureLoaded();
    m_window->hide();
}

bool Form::unloadRequested()
{
    std::int16_t cancel = 0;
    // The answer is read straight after, so dispatch must have run the handler by the time it
    // returns. Any value but 0 cancels.
    dispatch([&] { Form_Unload(cancel); });
    if (cancel != 0)
        return false;
    m_loaded = false;
    return true;
}

void Form::Unload()
{
    // Hiding sends no close event, so Form_Unload runs once; calling close here would run it again
    // through closeEvent.
    if (m_loaded && unloadRequested()) {
        m_window->hide();
        static_cast<FormWindow*>(m_window)->releaseWhenIdle();
    }
}

bool Form::isShown() const
{
    return m_window->isVisible();
}
QString Form::Caption() const
{
    return m_window->windowTitle();
}
void Form::setCaption(const QString& caption)
{
    m_window->setWindowTitle(caption);
}
QWidget* Form::window() const
{
    return m_window;
}
QMenuBar* Form::menuBar() const
{
    return m_window->menuBar();
}
void Form::closeByUser()
{
    m_window->close();
}

QSize Form::clientSize() const
{
    // A window not yet shown lays out its client area only when asked.
    if (!m_window->isVisible() && m_window->layout())
        m_window->layout()->setGeometry(m_window->rect());
    return m_client->size();
}
int Form::ScaleWidth() const
{
    return clientSize().width();
}
int Form::ScaleHeight() const
{
    return clientSize().height();
}

double Form::pixelRatio() const
{
    return m_window->devicePixelRatioF();
}

bool Form::FullScreen() const
{
    return m_window->windowState().testFlag(Qt::WindowFullScreen);
}

void Form::setFullScreen(bool fullScreen)
{
    if (fullScreen == FullScreen())
        return;
    // QMainWindow makes an empty menu bar when asked for one it lacks, so menuWidget() is tested
    // first.
    if (m_window->menuWidget())
        m_window->menuBar()->setVisible(!fullScreen);
    if (m_cancelKey)
        m_cancelKey->setEnabled(!fullScreen);
    // The maximised flag stays, so leaving full screen gives the window back as it was.
    m_window->setWindowState(m_window->windowState() ^ Qt::WindowFullScreen);
}

// Sizes at 0, 40 and 80 ms give a loaded form three Form_Resizing calls and one Form_Resize at
// about 180 ms. The wait starts even for a form not yet loaded, as resizeSettled checks that again
// when it ends.
void Form::resizeSettling()
{
    if (m_loaded && !programEnded())
        dispatch([this] { Form_Resizing(); });
    // Each size passed through starts the wait afresh.
    resizeSettle.setEnabled(false);
    resizeSettle.setEnabled(true);
}

void Form::resizeSettled()
{
    resizeSettle.setEnabled(false);
    // A window that passed through other sizes and came back to the last settled one has nothing
    // new to report. m_settledSize starts out invalid, so the first size differs from it.
    if (m_client->size() == m_settledSize || !m_loaded || programEnded())
        return;
    m_settledSize = m_client->size();
    dispatch([this] { Form_Resize(); });
}

void Form::setClientGeometry(Rect place)
{
    const QMenuBar* bar = m_window->menuWidget() ? m_window->menuBar() : nullptr;
    // The size hint serves even before the bar is laid out. A client height of 400 with a bar of
    // 22 makes the window 422 high.
    const int barHeight = bar ? bar->sizeHint().height() : 0;
    if (m_style == FormStyle::Main)
        m_window->resize(place.width, place.height + barHeight);
    else
        m_window->setFixedSize(place.width, place.height + barHeight);
    m_window->move(place.left, place.top);
}

void Form::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

QShortcut* Form::keyShortcut(int key, Button& button)
{
    // The lambda keeps a reference to the button, which therefore has to live as long as the
    // shortcut can fire.
    auto* shortcut = new QShortcut(QKeySequence(key), m_window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [&button] { button.press(); });
    return shortcut;
}

void Form::setCancelButton(Button& button)
{
    m_cancelKey = keyShortcut(Qt::Key_Escape, button);
}

void Form::setDefaultButton(Button& button)
{
    keyShortcut(Qt::Key_Return, button);
    keyShortcut(Qt::Key_Enter, button);
}

void Form::setKeyPreview(bool preview)
{
    // Deleting the filter also takes it off the application, so a repeated call never leaves two
    // installed.
    delete m_keyFilter;
    m_keyFilter = nullptr;
    if (!preview)
        return;
    m_keyFilter = new KeyFilter(m_window, [this](std::int16_t& key) { Form_KeyPress(key); });
    qApp->installEventFilter(m_keyFilter);
}

void Form::setWindowIcon(const QImage& icon)
{
    m_window->setWindowIcon(QPixmap::fromImage(icon));
}

void Form::setBackground(Color color)
{
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, QColor(color.r, color.g, color.b));
    m_client->setPalette(palette);
    m_client->setAutoFillBackground(true);
}

void Form::setFont(const QString& family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    m_window->setFont(font);
}

void Form::bringToFront()
{
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tk
