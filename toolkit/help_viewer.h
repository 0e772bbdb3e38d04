#pragma once

#include <QString>

namespace tk {

/// The help viewer: one window of its own that shows one help file (HTML) at a time. It
/// stands in for the platform's help viewer and is shared by the whole program.
struct HelpViewer
{
    /// The force-file command: shows the help file at its default topic (its top), or, when
    /// the window already shows that file, brings the window forward as it is. A missing or
    /// unreadable file shows nothing and changes nothing. Returns whether the file is shown.
    static bool forceFile(const QString& path);

    /// The absolute path of the file the window holds; empty before the first file.
    static QString shownFile();
    /// Whether the help window is on the screen.
    static bool isShown();
    /// The window's title: the help file's own title, else the file's name.
    static QString title();
    /// The vertical scroll position in pixels, 0 at the top.
    static int scrollPosition();
    static void setScrollPosition(int position);
    /// Closes the window as the user does; the next command opens the file afresh.
    static void close();
};

} // namespace tk
