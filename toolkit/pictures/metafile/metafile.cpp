/*
 * Finds out what kind of metafile some bytes hold, how large its picture naturally is, and draws
 * it into an image. withPicture sorts the bytes into EMF, EMF carried in a WMF, or plain WMF, for
 * sizing and drawing alike. Drawing makes a white image, gives a Player a budget and a mapping
 * onto it, and plays the records. A Work carries the budget in and the work spent out, so that a
 * nested picture can be charged to the one that contains it.
 */
#include "toolkit/pictures/metafile/metafile.h"

#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/metafile/emf_reader.h"
#include "toolkit/pictures/metafile/metafile_internal.h"
#include "toolkit/pictures/metafile/record_types.h"
#include "toolkit/pictures/metafile/wmf_reader.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>

namespace tk::metafile {

namespace {

/// LibreOffice keeps a picture's natural size within half a megapixel.
constexpr double maxNaturalPixels = 500000;
/// LibreOffice widens WMF pictures narrower than an inch to one inch.
constexpr double minWmfWidth = 96;
/// and WMF pictures without a placeable header within 1024 pixels.
constexpr double maxStandardWmfSide = 1024;
// The outermost picture is at depth 0, so depths 1 and 2 are drawn and 3 is refused.
constexpr int maxNestingDepth = 2;
/// Pictures of this many pixels or more get the whole work budget, smaller ones less, down to a
/// sixth or so for thumbnails: most of the work of drawing grows with the picture's size.
constexpr double fullBudgetPixels = 250000;

// Signs are dropped, since mirrored pictures have negative extents; a side of zero, NaN or
// infinity gives an empty size. Widening turns a 48 by 100 WMF into 96 by 200 and so raises the
// area, which is why the cap on pixels comes after it: 1000 by 2000 is halved to 500 by 1000.
QSize capped(QSizeF size, bool wmf, bool placeable = true)
{
    double w = std::abs(size.width()), h = std::abs(size.height());
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return {};
    if (wmf && w < minWmfWidth) {
        h *= minWmfWidth / w;
        w = minWmfWidth;
    }
    if (w * h > maxNaturalPixels) {
        const double f = std::sqrt(maxNaturalPixels / (w * h));
        w *= f;
        h *= f;
    }
    if (wmf && !placeable && std::max(w, h) > maxStandardWmfSide) {
        const double f = maxStandardWmfSide / std::max(w, h);
        w *= f;
        h *= f;
    }
    return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

// Plays the file without a painter, only to learn what it covers; the 1 by 1 frame on a 1 by 1
// output keeps the result in logical units.
QRectF measuredWmfBounds(const QByteArray& bytes, const WmfInfo& info)
{
    Player measure(nullptr, Dialect::Wmf, QTransform());
    measure.setWmfFrame(QRectF(0, 0, 1, 1), QSizeF(1, 1));
    playWmf(bytes, info, measure);
    return measure.drawnBounds();
}

/// The logical rectangle that fills the picture, and the units per inch it is measured in.
std::optional<std::pair<QRectF, double>> wmfFrame(const QByteArray& bytes, const WmfInfo& info)
{
    const auto usable
        = [](const QRectF& r) { return std::abs(r.width()) > 1 && std::abs(r.height()) > 1; };
    if (info.placeable) {
        // A window that follows a mapping mode is passed over here in favour of the placeable
        // bounds.
        if (info.firstWindow && usable(*info.firstWindow) && !info.mapModeBeforeWindow)
            return std::pair { *info.firstWindow, info.unitsPerInch };
        if (usable(info.placeableBounds))
            return std::pair { info.placeableBounds, info.unitsPerInch };
    }
    if (info.firstWindow && usable(*info.firstWindow))
        return std::pair { *info.firstWindow, 96.0 };
    // Comes last because it plays the whole file an extra time. One unit is added to each side, so
    // bounds from 0 to 99 count as 100 wide, and bounds without extent come to 1 and are refused.
    const QRectF drawn = measuredWmfBounds(bytes, info).adjusted(0, 0, 1, 1);
    if (drawn.width() > 1 && drawn.height() > 1)
        return std::pair { drawn, 96.0 };
    return std::nullopt;
}

QSize wmfSize(const std::pair<QRectF, double>& frame, const WmfInfo& info)
{
    // At 1440 units an inch, a frame 2880 wide gives 192 pixels.
    const double scale = 96 / frame.second;
    return capped(
        QSizeF(frame.first.width() * scale, frame.first.height() * scale), true, info.placeable);
}

std::optional<QSize> emfSize(const EmfInfo& info)
{
    // The frame is in hundredths of a millimetre, 2540 to the inch: 5080 gives 192 pixels. Without
    // a usable frame, the size of the bounds is taken as it is.
    QSizeF size(info.frame.width() / 2540.0 * 96, info.frame.height() / 2540.0 * 96);
    if (!(size.width() > 0 && size.height() > 0))
        size = info.bounds.size();
    const QSize s = capped(size, false);
    return s.isEmpty() ? std::nullopt : std::optional(s);
}

/// A white picture of `size` that `draw(painter)` draws on with an antialiasing painter.
template <typename Draw> std::optional<QImage> drawPicture(QSize size, Draw draw)
{
    if (size.isEmpty() || !withinDecodedLimit(size))
        return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter);
    // The return value is made before the painter is destroyed, so painting has to end first.
    painter.end();
    return image;
}

/// The work budget of one drawing and what it spent.
struct Work
{
    qint64 budget = defaultWorkBudget;
    qint64 spent = 0;
};

std::optional<QImage> renderWmf(
    const QByteArray& bytes, const WmfInfo& info, QSize target, Work& work)
{
    const auto frame = wmfFrame(bytes, info);
    if (!frame)
        return std::nullopt;
    const QSize size = target.isEmpty() ? wmfSize(*frame, info) : target;
    return drawPicture(size, [&](QPainter& painter) {
        Player player(&painter, Dialect::Wmf, QTransform());
        // The smaller budget wins, so a nested picture is not given more than its container has
        // left.
        player.setBudget(std::min(work.budget, workBudget(size)));
        player.setWmfFrame(frame->first, QSizeF(size));
        playWmf(bytes, info, player);
        work.spent = player.workSpent();
    });
}

std::optional<QImage> renderEmf(
    const QByteArray& bytes, const EmfInfo& info, QSize target, int depth, bool fromWmf, Work& work)
{
    // Needed even when `target` is given: an EMF without a natural size isn't drawn.
    const auto natural = emfSize(info);
    if (!natural)
        return std::nullopt;
    const QSize size = target.isEmpty() ? *natural : target;
    return drawPicture(size, [&](QPainter& painter) {
        Player player(&painter, Dialect::Emf, emfDeviceToOutput(info, QSizeF(size)));
        player.setBudget(std::min(work.budget, workBudget(size)));
        player.setPenColoredBlits(fromWmf);
        playEmf(bytes, info, player, depth);
        work.spent = player.workSpent();
    });
}

/// Sends an EMF to `onEmf(bytes, info, fromWmf)`, also one that a WMF carries, and any other
/// WMF to `onWmf(info)`; nothing for a file that is neither.
template <typename OnEmf, typename OnWmf>
auto withPicture(const QByteArray& bytes, OnEmf onEmf, OnWmf onWmf) -> decltype(onWmf(WmfInfo()))
{
    if (const auto emf = readEmfInfo(bytes))
        return onEmf(bytes, *emf, false);
    const auto wmf = readWmfInfo(bytes);
    if (!wmf)
        return std::nullopt;
    // The embedded bytes belong to the local `wmf`, so onEmf must not keep a reference to them.
    if (const auto emf = readEmfInfo(wmf->embeddedEmf))
        return onEmf(wmf->embeddedEmf, *emf, true);
    return onWmf(*wmf);
}

std::optional<QImage> renderAny(const QByteArray& bytes, QSize target, int depth, Work& work)
{
    if (depth > maxNestingDepth)
        return std::nullopt;
    return withPicture(
        bytes,
        [&](const QByteArray& emfBytes, const EmfInfo& emf, bool fromWmf) {
            return renderEmf(emfBytes, emf, target, depth, fromWmf, work);
        },
        [&](const WmfInfo& wmf) { return renderWmf(bytes, wmf, target, work); });
}

} // namespace

std::optional<QSize> naturalSize(const QByteArray& bytes)
{
    try {
        return withPicture(
            bytes, [](const QByteArray&, const EmfInfo& emf, bool) { return emfSize(emf); },
            [&](const WmfInfo& wmf) -> std::optional<QSize> {
                const auto frame = wmfFrame(bytes, wmf);
                if (!frame)
                    return std::nullopt;
                const QSize s = wmfSize(*frame, wmf);
                return s.isEmpty() ? std::nullopt : std::optional(s);
            });
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// An empty `target` asks for the natural size. Running out of memory counts as a failure to draw.
std::optional<CountedRender> renderCounted(const QByteArray& bytes, QSize target)
{
    try {
        Work work;
        auto image = renderAny(bytes, target, 0, work);
        if (!image)
            return std::nullopt;
        return CountedRender { std::move(*image), work.spent };
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<QImage> render(const QByteArray& bytes, QSize target)
{
    auto counted = renderCounted(bytes, target);
    return counted ? std::optional(std::move(counted->image)) : std::nullopt;
}

// `spent` must point to a number, which is set even when no picture comes back. Unlike
// renderCounted, this lets std::bad_alloc go up to the caller.
std::optional<QImage> renderNested(
    const QByteArray& bytes, QSize size, int depth, qint64 budget, qint64* spent)
{
    Work work { budget };
    auto image = renderAny(bytes, size, depth, work);
    *spent = work.spent;
    return image;
}

qint64 workBudget(QSize size)
{
    // Multiplied as double, so large sides can't overflow int. 400 by 300 is 120000 pixels and
    // gets 0.48 of the budget; 100 by 100 would get 0.04 and is raised to 0.15.
    const double pixels = double(std::max(size.width(), 0)) * std::max(size.height(), 0);
    return qint64(double(defaultWorkBudget) * std::clamp(pixels / fullBudgetPixels, 0.15, 1.0));
}

bool looksLikeMetafile(const QByteArray& bytes)
{
    ByteReader r(bytes);
    const quint32 first = r.u32();
    if (!r.ok())
        return false;
    if (first == placeableKey)
        return true;
    // The signature sits at byte 40, so 44 bytes are needed to read it; a shorter file goes on to
    // the WMF test.
    if (EmfRecord(first) == EmfRecord::EMR_HEADER && bytes.size() >= 44) {
        r.seek(40);
        return r.u32() == emfSignature;
    }
    r.seek(0);
    const quint16 type = r.u16(), header = r.u16(), version = r.u16();
    return r.ok() && isWmfHeader(type, header, version);
}

} // namespace tk::metafile
