/*
 * Shows one HTML help file in a single text browser that is made on first use and kept for later
 * files. The window and the path of its file are shared by all the functions. Closing only hides
 * the window, so the page and path stay behind it.
 */
#include "toolkit/help_viewer.h"

#include "toolkit/dispatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>

namespace tk {

namespace {
// Turns null by itself when the browser is deleted, so the functions below see no window after
// destroyWindow.
QPointer<QTextBrowser> g_window;
QString g_file;

void destroyWindow()
{
    delete g_window.data();
}

QTextBrowser* window()
{
    if (!g_window) {
        g_window = new QTextBrowser;
        g_window->setWindowFlag(Qt::Window);
        g_window->setOpenExternalLinks(false);
        g_window->resize(640, 600);
        // Post routines run while the application object is being destroyed; a widget must not
        // outlive it.
        qAddPostRoutine(destroyWindow);
        onProgramEnd(&g_window, [] { g_window->hide(); });
    }
    return g_window.data();
}

void bringForward(QTextBrowser* browser)
{
    // show() alone leaves a minimised window minimised.
    browser->setWindowState(browser->windowState() & ~Qt::WindowMinimized);
    browser->show();
    browser->raise();
    browser->activateWindow();
}
} // namespace

bool HelpViewer::forceFile(const QString& path)
{
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    // This path does not touch the disk, so the scroll position stays.
    if (isShown() && file == g_file) {
        bringForward(g_window);
        return true;
    }
    QFile source(file);
    if (!info.isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    // Everything is read before the window is touched, so a failed read leaves the old page in
    // place.
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    QTextBrowser* browser = window();
    // Relative names of pictures and links are looked up in the file's own folder.
    browser->setSearchPaths({ info.absolutePath() });
    browser->setHtml(QString::fromUtf8(bytes));
    browser->verticalScrollBar()->setValue(0);
    browser->horizontalScrollBar()->setValue(0);
    g_file = file;
    const QString heading = browser->documentTitle();
    browser->setWindowTitle(heading.isEmpty() ? info.fileName() : heading);
    bringForward(browser);
    return true;
}

QString HelpViewer::shownFile()
{
    return g_file;
}
bool HelpViewer::isShown()
{
    const QTextBrowser* window = g_window.data();
    return window != nullptr && window->isVisible();
}
QString HelpViewer::title()
{
    return g_window ? g_window->windowTitle() : QString();
}
int HelpViewer::scrollPosition()
{
    return g_window ? g_window->verticalScrollBar()->value() : 0;
}
void HelpViewer::setScrollPosition(int position)
{
    if (g_window)
        g_window->verticalScrollBar()->setValue(position);
}
void HelpViewer::close()
{
    if (g_window)
        g_window->close();
}

} // namespace tk
