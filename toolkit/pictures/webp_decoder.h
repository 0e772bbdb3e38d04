#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tk::webp {

/// The chunk of a WebP file named `fourcc` ("ICCP", "VP8 ", "VP8L"): its bytes, empty when the
/// file has none.
QByteArray chunk(const QByteArray& bytes, const char* fourcc);

/// Decodes a still WebP straight to `target` with libwebp's own scaling, into the program's
/// picture and nothing larger: a lossy picture is never held at its full size. In sRGB as its
/// colour profile says; the null image when it cannot.
QImage decodeScaled(const QByteArray& bytes, QSize target);

} // namespace tk::webp
