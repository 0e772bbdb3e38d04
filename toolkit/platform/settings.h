#pragma once

#include <QString>

namespace tk {

/// The program's three settings. They live in the file lumivue/lumivue.conf (INI format) of
/// the XDG configuration folders: the user's ($XDG_CONFIG_HOME, else ~/.config) first, then
/// each of $XDG_CONFIG_DIRS (else /etc/xdg), which give defaults. The files are read again
/// only when one of them changed; one over a megabyte counts as unreadable. The viewer only
/// reads; the settings tool writes the user's file.
struct Settings
{
    /// The folder that opens only with the access code; "d:\Powerpnt\View" when unset.
    static QString protectedFolder();
    /// Whether a folder is the protected folder: its path is the setting's text exactly, or it
    /// is the same folder on disk (device and inode) under another name (a link, a bind
    /// mount, a path with "..", a trailing "/"). Every folder is while a settings file that
    /// exists cannot be read.
    static bool isProtectedFolder(const QString& folder);
    /// Whether a folder is the protected folder or lies inside it, by its path or by where it
    /// really is (every link resolved): any folder that holds it is the protected folder as
    /// isProtectedFolder tells. Every folder is while a settings file cannot be read.
    static bool isInProtectedFolder(const QString& folder);
    /// Whether a number is the access code's value (code 0042 is the number 42). With no code
    /// set, or an unreadable settings file, no number is.
    static bool accessCodeMatches(double value);
    /// The support e-mail address the about box shows; the address the program was built with
    /// when unset or empty.
    static QString supportEmail();
    /// Whether an access code is set.
    static bool hasAccessCode();
    /// The first settings file that exists but cannot be read (not a regular file, no
    /// permission, over the size limit), or the empty text when there is none.
    static QString unreadableFile();

    /// The user's settings file, the one the writers below change.
    static QString fileName();
    /// True for exactly four decimal digits, the form an access code is set in.
    static bool isAccessCode(const QString& text);

    /// What a writer did. Only Done changed the file.
    enum class Written {
        Done,
        /// The value is refused.
        BadValue,
        /// The settings file (or what its link names) is not a regular file.
        NotAFile,
        /// It cannot be read.
        Unreadable,
        /// It is over the size limit.
        TooLarge,
        /// The change would take it over the size limit.
        WouldBeTooLarge,
        /// It (or what its link names) belongs to another user than the one writing.
        NotOwned,
        /// It holds something other than settings lines.
        Unparsable,
        /// It could not be written.
        Failed,
    };
    /// Each writer changes one line of the user's file and keeps the others, comments among
    /// them; the file is replaced whole (through a link, the file it names), keeps its
    /// owner's permissions and is readable by its owner only. Only a file of the user writing
    /// is written, one change at a time: the folder holding the file is locked from the
    /// reading to the writing.
    static Written setProtectedFolder(const QString& folder);
    /// Stores only an Argon2id digest of the code.
    static Written setAccessCode(const QString& code);
    static Written setSupportEmail(const QString& address);
};

} // namespace tk
