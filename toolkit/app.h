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
};

} // namespace tk
