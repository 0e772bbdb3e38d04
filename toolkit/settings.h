#pragma once

#include <QString>

namespace tk {

/// The program's three settings, read from its settings file; the program never writes them.
struct Settings
{
    /// The folder that opens only with the access code.
    static QString protectedFolder();
    /// Whether an entry names the access code. With no code set, every entry is wrong.
    static bool accessCodeMatches(const QString& entry);
    /// The support e-mail address the about box shows.
    static QString supportEmail();
};

} // namespace tk
