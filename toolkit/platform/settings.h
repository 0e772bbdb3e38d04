#pragma once

#include <QString>

namespace tk {

/// The program's three settings. They live in the file lumivue/lumivue.conf (INI format) of
/// the XDG configuration folders: the user's ($XDG_CONFIG_HOME, else ~/.config) first, then
/// each of $XDG_CONFIG_DIRS (else /etc/xdg), which give defaults. Every read looks at the
/// files again. The viewer only reads; the settings tool writes the user's file.
struct Settings
{
    /// The folder that opens only with the access code; "d:\Powerpnt\View" when unset.
    static QString protectedFolder();
    /// Whether a number is the access code's value (code 0042 is the number 42). With no code
    /// set, no number is.
    static bool accessCodeMatches(double value);
    /// The support e-mail address the about box shows; empty when unset.
    static QString supportEmail();
    /// Whether an access code is set.
    static bool hasAccessCode();

    /// The user's settings file, the one the writers below change.
    static QString fileName();
    /// True for exactly four decimal digits, the form an access code is set in.
    static bool isAccessCode(const QString& text);
    /// Each writer returns false when the value is refused or the file cannot be written.
    static bool setProtectedFolder(const QString& folder);
    /// Stores only an Argon2id digest of the code.
    static bool setAccessCode(const QString& code);
    static bool setSupportEmail(const QString& address);
};

} // namespace tk
