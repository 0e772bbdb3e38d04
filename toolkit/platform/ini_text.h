#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tk {

/// The text of a settings file in the INI form Qt's settings files use, kept line by line so
/// that a change of one value leaves every other line (comments among them) as it was. Only
/// the keys of the general section, "[General]" or the lines before any section, are read.
class IniText
{
public:
    /// Reads what can be read: lines that are neither blank, a comment, a section nor
    /// key=value are passed over, as invalid UTF-8 is read as best it can be.
    static IniText lenient(const QByteArray& bytes);
    /// Nothing unless every line reads: no NUL, each line blank, a comment (";" or "#", in
    /// any encoding), or in UTF-8 a "[section]" or a "key=value" with a key.
    static std::optional<IniText> strict(const QByteArray& bytes);

    /// The text value of a key of the general section (the last one when it repeats).
    std::optional<QString> value(const QString& key) const;
    /// Sets a key of the general section: its last line when there is one, else a new line at
    /// the end of the section (a new section when there is none). Values holding a control
    /// character other than a tab are refused (false, nothing changed).
    bool setValue(const QString& key, const QString& value);

    /// The text as it was read, the changed lines aside (a byte order mark and comments in
    /// other encodings among what is kept).
    QByteArray bytes() const;

private:
    struct Line
    {
        QString text;
        bool general = false; // in the general section
        std::optional<QString> key;
        QString value;
    };
    static std::optional<IniText> read(const QByteArray& bytes, bool strict);

    std::vector<Line> m_lines;
    bool m_byteOrderMark = false;
};

} // namespace tk
