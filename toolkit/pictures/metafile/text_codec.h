#pragma once

#include <QList>
#include <QString>

namespace tk::metafile {

/// Decodes 8-bit (or double-byte) text in the code page of a font's character set. `byteAdvances`
/// holds one advance per byte (or is empty); `charAdvances` receives one per UTF-16 unit.
QString decodeText(const char* data, qsizetype size, quint8 charset,
    const QList<double>& byteAdvances, QList<double>* charAdvances);

/// Maps text drawn in a Symbol font to the Unicode characters its glyphs show.
QString mapSymbolText(const QString& text);

bool isSymbolFace(const QString& face);

/// The installed family that stands in for a face name of the original platform.
QString fontFamily(const QString& face, quint8 charset);

} // namespace tk::metafile
