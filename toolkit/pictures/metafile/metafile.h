#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tk::metafile {

/// The picture's size in pixels at 96 dots per inch, as LibreOffice measures it; nothing for a
/// file that is no readable WMF or EMF.
std::optional<QSize> naturalSize(const QByteArray& bytes);

/// Draws a WMF or EMF picture. An empty `target` draws at the natural size; any other size draws
/// the picture straight at that size, stretched. Gives an ARGB32 (premultiplied) picture on
/// white; nothing for an unreadable file. Never throws.
std::optional<QImage> render(const QByteArray& bytes, QSize target = {});

/// Whether the bytes begin like a WMF (placeable or standard) or an EMF.
bool looksLikeMetafile(const QByteArray& bytes);

} // namespace tk::metafile
