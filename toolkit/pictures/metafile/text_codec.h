#pragma once

#include <QList>
#include <QString>

namespace tk::metafile {

/// Decodes 8-bit (or double-byte) text in the code page of a font's character set. `byteAdvances`
/// holds one advance per byte (or is empty); `charAdvances` receives one per UTF-16 unit.
QString decodeText(const char* data, qsizetype size, quint8 charset,
    const QList<double>& byteAdvances, QList<double>* charAdvances);

/// Maps text drawn in the Symbol, Wingdings or Webdings font to the Unicode characters its glyphs
/// show, where an installed font has them; text in other faces as it is.
QString mapFontText(const QString& face, const QString& text);

/// The installed family that stands in for a face name of the original platform.
QString fontFamily(const QString& face, quint8 charset);

} // namespace tk::metafile
