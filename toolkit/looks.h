#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace tk {

/// Sets the program's font (a small sans serif with Arial's metrics, so that captions fit the
/// designed sizes) and keeps the desktop's colours readable, now and when the desktop changes
/// them. Call once, before any window is made.
void applyProgramLooks();

/// The contrast ratio of two colours, 1 (none) to 21 (black on white), by their relative
/// luminance.
double contrastRatio(const QColor& a, const QColor& b);

/// The palette with each text colour that has less than 4.5:1 contrast against its background
/// replaced by black or white, whichever stands out more; an alternate row colour the list
/// text cannot be read on takes the base colour.
QPalette readablePalette(QPalette palette);

/// The font in which a text fits `room` pixels: the font itself where it fits, else its narrow
/// face where the machine has one, made smaller in half points down to 6 points as need be.
QFont fittingFont(const QFont& font, const QString& text, int room);

} // namespace tk
