#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QImage>

namespace tk {

/// Reads a BMP through Qt's reader with every pixel the file does not give black: the rows
/// past the end of a file cut short, and the pixels a run-length file skips or never reaches.
/// Qt's reader leaves those as the memory it took held. A null image when Qt cannot read it.
QImage readBmp(const QByteArray& bytes);

/// Whether one reading of the BMP gives every pixel: Qt's reader reads rows for its kind, and
/// the file holds all of them. Otherwise readBmp reads a padded copy twice.
bool bmpReadOnce(const HeaderReader& read);

} // namespace tk
