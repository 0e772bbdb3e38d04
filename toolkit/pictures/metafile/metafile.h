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

/// A drawn picture and the work its drawing took, in the units of the budget that bounds it.
struct CountedRender
{
    QImage image;
    qint64 work = 0;
};

/// As `render`, telling the work as well. Every record's cost is counted before it is drawn,
/// and one that would take more than is left is drawn in a cheaper form or left out, so the work
/// never exceeds the budget of the picture's size.
std::optional<CountedRender> renderCounted(const QByteArray& bytes, QSize target = {});

/// The work a picture drawn at `size` may take, in the units `renderCounted` tells.
qint64 workBudget(QSize size);

/// Whether the bytes begin like a WMF (placeable or standard) or an EMF.
bool looksLikeMetafile(const QByteArray& bytes);

} // namespace tk::metafile
