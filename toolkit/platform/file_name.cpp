/*
 * Converts file names between the system's bytes and text without loss, and splits and joins paths
 * in that text form. Reading copies runs of valid UTF-8 and turns each other byte into a mark, a
 * lone low surrogate; writing reverses both steps. The path functions that ask the system pass its
 * answer through the same conversion.
 */
#include "toolkit/platform/file_name.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace tk {

namespace {
constexpr char16_t firstByteMark = 0xdc80;

bool isByteMark(char16_t c)
{
    return c >= firstByteMark && c <= 0xdcff;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 where none starts.
qsizetype validSequence(QByteArrayView bytes)
{
    // Reads the first byte unchecked, so `bytes` must not be empty.
    const auto lead = quint8(bytes[0]);
    if (lead < 0x80)
        return 1;
    const qsizetype length = lead >= 0xc2 && lead <= 0xdf ? 2
        : lead >= 0xe0 && lead <= 0xef                    ? 3
        : lead >= 0xf0 && lead <= 0xf4                    ? 4
                                                          : 0;
    if (length == 0 || bytes.size() < length)
        return 0;
    const auto second = quint8(bytes[1]);
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    const quint8 low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    // Refusing encoded surrogates keeps marks unambiguous: the bytes ed b3 a9, which would encode
    // U+DCE9, become three marks instead of passing for the single byte e9.
    const quint8 high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    if (second < low || second > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((quint8(bytes[i]) & 0xc0) != 0x80)
            return 0;
    }
    return length;
}
} // namespace

QString fileNameText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype start = at;
        for (qsizetype length; at < bytes.size() && (length = validSequence(bytes.sliced(at))) > 0;)
            at += length;
        text += QString::fromUtf8(bytes.sliced(start, at - start));
        // The byte here is at least 0x80, since lower ones are valid alone. Byte 0xe9 becomes
        // 0xdc80 + 0xe9 - 0x80 = 0xdce9.
        if (at < bytes.size())
            text += QChar(char16_t(firstByteMark + quint8(bytes[at++]) - 0x80));
    }
    return text;
}

bool holdsForeignBytes(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isByteMark(c.unicode()); });
}

QByteArray fileNameBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype start = at;
        while (at < text.size() && !isByteMark(text[at].unicode()))
            ++at;
        // Marks are kept out of this run because toUtf8() would replace a lone surrogate and lose
        // the byte.
        bytes += text.sliced(start, at - start).toUtf8();
        if (at < text.size())
            bytes += char(text[at++].unicode() - firstByteMark + 0x80);
    }
    return bytes;
}

QString shownFileName(QStringView text)
{
    QString shown = text.toString();
    for (QChar& c : shown) {
        // Once shown so, a mark can't be told from a real Latin-1 letter, so this text must not be
        // turned back into a file name.
        if (isByteMark(c.unicode()))
            c = QChar(char16_t(c.unicode() - firstByteMark + 0x80));
    }
    return shown;
}

QString currentFolder()
{
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? fileNameText(path) : QString();
}

QString absoluteFileName(const QString& path)
{
    return QDir::cleanPath(
        path.startsWith(QLatin1Char('/')) ? path : currentFolder() + QLatin1Char('/') + path);
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Covers both a slash at 0, as in "/a", and no slash at all.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameIn(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString canonicalFileName(const QString& path)
{
    char resolved[PATH_MAX];
    return realpath(fileNameBytes(path).constData(), resolved) ? fileNameText(resolved) : QString();
}

} // namespace tk
