#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tk {

// File names on Linux are bytes, mostly UTF-8 but not always. A name is held as text in which
// each byte that is not part of valid UTF-8 stands as a character of its own, U+DC80 to U+DCFF
// (a lone low surrogate, which valid UTF-8 never gives), so that the text turns back into exactly
// the bytes it came from and two names never read the same.

/// The text of a file name or path read from the system.
QString fileNameText(QByteArrayView bytes);

/// Whether the text holds a character that stands for a byte that is not UTF-8.
bool holdsForeignBytes(QStringView text);

/// The bytes of the file a name's text stands for, to hand to the system.
QByteArray fileNameBytes(QStringView text);

/// The text to show for a name: each byte that is not UTF-8 is shown as the Latin-1 character
/// of the same value, as older systems wrote "café" in one byte a letter.
QString shownFileName(QStringView text);

/// The process's current folder, as the text of its path.
QString currentFolder();

// Paths held as such text are joined and split as text, never through QFileInfo or QDir's
// file system calls, which would read them lossily.

/// A path made absolute (a relative one is taken from the current folder) and clean: no ".",
/// no doubled or trailing "/", each ".." taking away the name before it.
QString absoluteFileName(const QString& path);

/// The folder that holds what an absolute, clean path names; the root holds itself.
QString folderOf(const QString& path);

/// The last name of an absolute, clean path; empty for the root.
QString nameIn(const QString& path);

/// The path with every link resolved, or the empty text when it names nothing.
QString canonicalFileName(const QString& path);

} // namespace tk
