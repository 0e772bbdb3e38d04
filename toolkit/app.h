#pragma once

#include <QString>

namespace tk {

/// The program's identity: the title, version and the folder of its executable.
struct App
{
    static QString Title();
    static QString Path();
    static int Major();
    static int Minor();
    static int Revision();

    /// Keeps Qt's own messages (warnings about the platform and the like) off the error
    /// stream in release builds: the program logs nothing. Debug builds still show them.
    static void quietQtMessages();
};

} // namespace tk
