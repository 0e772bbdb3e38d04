#include "toolkit/platform/ini_text.h"

#include "toolkit/platform/file_name.h"

#include <QStringList>

#include <algorithm>

namespace tk {

namespace {
const QString generalSection = QStringLiteral("General");
constexpr char byteOrderMark[] = "\xef\xbb\xbf";

bool isHex(QChar c)
{
    return QStringLiteral("0123456789abcdefABCDEF").contains(c);
}

bool isOctal(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

// A value as Qt's settings files write text: quotes keep blanks and separators, backslash
// escapes as in C, "@@" for a leading "@", "@String(...)" for a marked text. Other marked
// values (numbers, lists of bytes) are no text and read as empty.
QString unescaped(const QString& raw)
{
    QString out;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('"'))
            continue;
        if (c != QLatin1Char('\\') || i + 1 == n) {
            out += c;
            continue;
        }
        const QChar d = raw.at(++i);
        const char16_t simple = [&]() -> char16_t {
            switch (d.unicode()) {
            case 'a':
                return u'\a';
            case 'b':
                return u'\b';
            case 'f':
                return u'\f';
            case 'n':
                return u'\n';
            case 'r':
                return u'\r';
            case 't':
                return u'\t';
            case 'v':
                return u'\v';
            default:
                return 0;
            }
        }();
        if (simple != 0) {
            out += QChar(simple);
        } else if (d == QLatin1Char('x')) {
            qsizetype end = i + 1;
            while (end < n && end - i <= 4 && isHex(raw.at(end)))
                ++end;
            out += QChar(static_cast<char16_t>(raw.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
            i = end - 1;
        } else if (isOctal(d)) {
            qsizetype end = i;
            while (end < n && end - i < 3 && isOctal(raw.at(end)))
                ++end;
            out += QChar(static_cast<char16_t>(raw.mid(i, end - i).toUInt(nullptr, 8)));
            i = end - 1;
        } else {
            out += d;
        }
    }
    if (out.startsWith(QLatin1String("@@")))
        return out.mid(1);
    if (out.startsWith(QLatin1String("@String(")) && out.endsWith(QLatin1Char(')')))
        return out.mid(8, out.size() - 9);
    if (out.startsWith(QLatin1Char('@')))
        return QString();
    return out;
}

QString hexEscape(QChar c)
{
    return QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
}

// The characters of a value as they stand in the file. A lone surrogate (a byte of a file name
// that is not UTF-8, toolkit/platform/file_name.h) has no UTF-8 form and is written as "\x" and
// four hex digits; a hex digit right after one is written so too, since Qt's reader takes
// every hex digit that follows "\x".
QString escapedCharacters(const QString& body)
{
    QString out;
    bool afterHex = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c.isHighSurrogate() && i + 1 < body.size() && body.at(i + 1).isLowSurrogate()) {
            out += c;
            out += body.at(++i);
            afterHex = false;
        } else if (c.isSurrogate() || (afterHex && isHex(c))) {
            out += hexEscape(c);
            afterHex = true;
        } else {
            out += c == QLatin1Char('\\') ? QStringLiteral("\\\\")
                : c == QLatin1Char('"')   ? QStringLiteral("\\\"")
                : c == QLatin1Char('\t')  ? QStringLiteral("\\t")
                                          : QString(c);
            afterHex = false;
        }
    }
    return out;
}

QString escaped(const QString& value)
{
    const QString body = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    const QString separators = QStringLiteral(",;=\"#");
    const bool quote = body.startsWith(QLatin1Char(' ')) || body.endsWith(QLatin1Char(' '))
        || std::any_of(body.cbegin(), body.cend(), [&](QChar c) { return separators.contains(c); });
    const QString written = escapedCharacters(body);
    return quote ? QLatin1Char('"') + written + QLatin1Char('"') : written;
}

QString decodedKey(const QString& raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.trimmed().toUtf8()));
}
} // namespace

std::optional<IniText> IniText::read(const QByteArray& bytes, bool strict)
{
    // The bytes that are not UTF-8 are kept as a file name keeps them, so that a folder named
    // in another encoding names that folder and no other, and a comment written in another
    // encoding is written back byte for byte. A strict reading takes them in comments only.
    if (strict && bytes.contains('\0'))
        return std::nullopt;
    IniText ini;
    ini.m_byteOrderMark = bytes.startsWith(byteOrderMark);
    const QString text = fileNameText(bytes.sliced(ini.m_byteOrderMark ? 3 : 0));
    QStringList raws = text.split(QLatin1Char('\n'));
    if (!raws.isEmpty() && raws.constLast().isEmpty())
        raws.removeLast();
    bool general = true; // the lines before any section belong to the general one
    for (const QString& raw : std::as_const(raws)) {
        const QString line = raw.trimmed();
        Line kept { raw, general, std::nullopt, {} };
        const bool comment = line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
        if (strict && !comment && holdsForeignBytes(raw))
            return std::nullopt;
        if (line.startsWith(QLatin1Char('['))) {
            if (strict && !line.endsWith(QLatin1Char(']')))
                return std::nullopt;
            general = decodedKey(line.mid(1, line.size() - 2))
                          .compare(generalSection, Qt::CaseInsensitive)
                == 0;
            kept.general = general;
        } else if (!line.isEmpty() && !comment) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString key = equals > 0 ? decodedKey(line.left(equals)) : QString();
            if (key.isEmpty()) {
                if (strict)
                    return std::nullopt;
            } else {
                kept.key = key;
                kept.value = unescaped(line.mid(equals + 1).trimmed());
            }
        }
        ini.m_lines.push_back(std::move(kept));
    }
    return ini;
}

IniText IniText::lenient(const QByteArray& bytes)
{
    return *read(bytes, false);
}

std::optional<IniText> IniText::strict(const QByteArray& bytes)
{
    return read(bytes, true);
}

std::optional<QString> IniText::value(const QString& key) const
{
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->general && line->key == key)
            return line->value;
    }
    return std::nullopt;
}

bool IniText::setValue(const QString& key, const QString& value)
{
    for (QChar c : value) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            return false;
    }
    const Line entry { key + QLatin1Char('=') + escaped(value), true, key, value };
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->general && line->key == key) {
            *line = entry;
            return true;
        }
    }
    // After the last key or header of the general section.
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->general && (line->key || line->text.trimmed().startsWith(QLatin1Char('[')))) {
            m_lines.insert(line.base(), entry);
            return true;
        }
    }
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
        m_lines.push_back(Line { QString(), false, std::nullopt, {} });
    m_lines.push_back(Line { QLatin1Char('[') + generalSection + QLatin1Char(']'), true, {}, {} });
    m_lines.push_back(entry);
    return true;
}

QByteArray IniText::bytes() const
{
    QByteArray out = m_byteOrderMark ? QByteArray(byteOrderMark) : QByteArray();
    for (const Line& line : m_lines)
        out += fileNameBytes(line.text) + '\n';
    return out;
}

} // namespace tk
