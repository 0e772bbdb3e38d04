#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QImage>

namespace tk {

/// Converts a decoded picture from the colours its ICC profile `icc` gives to sRGB, in place. A
/// picture without a profile, with one that is sRGB already, or with one that is broken, hostile
/// or not of the picture's colour model stays as it is.
void convertToSrgb(QImage& image, const QByteArray& icc);

/// Converts as convertToSrgb does, with Little CMS, in bands on the decoding threads; `icc` is a
/// whole profile.
void convertWithLittleCms(QImage& image, const QByteArray& icc);

/// The ICC profile a JPEG carries in its APP2 segments, joined in their sequence order; empty
/// when it carries none or its chunks do not make one whole profile.
QByteArray jpegIccProfile(const HeaderReader& read);

} // namespace tk
