#include "toolkit/pictures/fit_scale.h"
#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture_format.h"
#include "toolkit/pictures/quarter_turn.h"
#include "viewer/slide_view.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace viewer {

namespace {
constexpr std::array<double, 13> zoomSteps { 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3,
    1, 1.5, 2, 3, 4, 6, 8 };
constexpr double nearlyEqual = 1e-6;
constexpr long long scaleShownFor = 1000; // milliseconds
// The largest overhang a scroll bar's 16-bit maximum holds.
constexpr int largestOverhang = 32767;

enum class ZoomCommand { None, Fit, ActualSize, In, Out };

// F, 1, + and - as typed; with Ctrl, 0 for the actual size and + and - by their keys.
ZoomCommand zoomCommandOf(const tk::KeyDown& key)
{
    if (key.ctrl) {
        switch (key.code) {
        case Qt::Key_0:
            return ZoomCommand::ActualSize;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return ZoomCommand::In;
        case Qt::Key_Minus:
            return ZoomCommand::Out;
        default:
            return ZoomCommand::None;
        }
    }
    if (key.code == Qt::Key_F && !key.shift)
        return ZoomCommand::Fit;
    if (key.text == QLatin1String("1"))
        return ZoomCommand::ActualSize;
    if (key.text == QLatin1String("+") || key.text == QLatin1String("="))
        return ZoomCommand::In;
    if (key.text == QLatin1String("-"))
        return ZoomCommand::Out;
    return ZoomCommand::None;
}

// A metafile is drawn anew at each size; a photo's pixels are what they are.
bool playedAtEachSize(const QString& path)
{
    return tk::isMetafile(path, {});
}
} // namespace

std::optional<tk::PictureRead> SlideView::readShown(
    const QString& path, QSize fitInto, const tk::FirstRows& first)
{
    if (m_turns == 0)
        return ahead.pictures.load(path, fitInto, first);
    std::optional<tk::PictureRead> read = ahead.pictures.load(path, fitInto);
    if (read)
        read->picture = tk::quarterTurned(read->picture, m_turns);
    return read;
}

void SlideView::holdFor(const QString& path)
{
    if (path == m_heldPath)
        return;
    m_heldPath = path;
    m_zoom.reset();
    m_turns = 0;
}

bool SlideView::loadShown(const QString& path)
{
    holdFor(path);
    // Rows shown early stand where the whole picture will.
    const tk::PictureBox::Placement place = [this](QSize shown) { return restPlace(shown); };
    if (!m_zoom) {
        // At its own size or fitted, the picture may be one read ahead, or the one on screen.
        // A turned picture is fitted as turned, and shows no rows early: they lie the other way.
        const QSize fitInto = tk::quarterTurned(fitArea(), m_turns);
        double scale = 1;
        if (!Picture2.showRead(
                [&](const tk::FirstRows& first) -> std::optional<tk::Picture> {
                    std::optional<tk::PictureRead> read = readShown(path, fitInto, first);
                    if (!read)
                        return std::nullopt;
                    scale = read->scale;
                    return std::move(read->picture);
                },
                1, place))
            return false;
        m_shownScale = scale;
        return true;
    }
    const auto [scale, natural] = *m_zoom;
    // Above its own size a photo is held at its own size and scaled as it is drawn; a drawing
    // is played again at every size, so that it stays sharp.
    if (tk::isOwnScale(scale) || (scale > 1 && !playedAtEachSize(path))) {
        if (!Picture2.showRead(
                [&](const tk::FirstRows& first) -> std::optional<tk::Picture> {
                    std::optional<tk::PictureRead> read = readShown(path, {}, first);
                    return read ? std::optional(std::move(read->picture)) : std::nullopt;
                },
                std::max(scale, 1.0), place))
            return false;
    } else {
        std::optional<tk::Picture> picture = tk::LoadPicture(path, tk::scaledSize(natural, scale));
        if (!picture)
            return false;
        ahead.drop(tk::Drop::ShownPicture);
        Picture2.setPicture(tk::quarterTurned(*picture, m_turns));
    }
    m_shownScale = scale;
    return true;
}

void SlideView::FitPicture()
{
    m_fitting = true;
    m_zoom.reset();
    ShowPicture();
}

void SlideView::ActualSize()
{
    m_fitting = false;
    m_zoom.reset();
    ShowPicture();
}

// Zooms in (steps > 0) or out by whole steps, keeping the point of the picture at the
// centre of the viewing area where it is, as far as the scroll bars reach.
void SlideView::ZoomPicture(int steps)
{
    if (Thumbs || Hid || File1.ListIndex() < 0 || steps == 0)
        return;
    holdFor(picturePath());
    const std::optional<QSize> natural = tk::naturalSize(picturePath());
    if (!natural || natural->isEmpty())
        return;
    const bool drawing = playedAtEachSize(picturePath());
    double scale = m_shownScale;
    for (int i = 0; i < std::abs(steps); ++i) {
        const auto next = steps > 0
            ? std::find_if(zoomSteps.begin(), zoomSteps.end(),
                [&](double s) { return s > scale + nearlyEqual; })
            : std::find_if(zoomSteps.rbegin(), zoomSteps.rend(), [&](double s) {
                  return s < scale - nearlyEqual;
              }).base();
        if (steps > 0 && next == zoomSteps.end())
            break;
        if (steps < 0 && next == zoomSteps.begin())
            break;
        const double candidate = steps > 0 ? *next : *(next - 1);
        const QSize pixels = tk::quarterTurned(tk::scaledSize(*natural, candidate), m_turns);
        const QSize size(int(std::ceil(pixels.width() / pixelRatio())),
            int(std::ceil(pixels.height() / pixelRatio())));
        // A photo's step up is drawn from the picture at its own size; only a step down is
        // decoded, while a drawing is played at each step.
        if (size.width() - Picture1.Width() > largestOverhang
            || size.height() - Picture1.Height() > largestOverhang
            || ((candidate < 1 || drawing) && !tk::withinDecodedLimit(pixels)))
            break;
        scale = candidate;
    }
    if (std::abs(scale - m_shownScale) < nearlyEqual)
        return;
    const double centreX = Picture1.Left() + Picture1.Width() / 2.0;
    const double centreY = Picture1.Top() + Picture1.Height() / 2.0;
    // In the picture's own pixels whatever the device pixel ratio, which cancels out below.
    const double pointX = (centreX - Picture2.Left()) / m_shownScale;
    const double pointY = (centreY - Picture2.Top()) / m_shownScale;
    m_zoom = Zoom { scale, *natural };
    ShowPicture();
    HScroll1.setValue(int(std::lround(pointX * m_shownScale - centreX)));
    VScroll1.setValue(int(std::lround(pointY * m_shownScale - centreY)));
}

bool SlideView::zoomKey(const tk::KeyDown& key)
{
    if (Thumbs || Hid)
        return false;
    switch (zoomCommandOf(key)) {
    case ZoomCommand::Fit:
        FitPicture();
        break;
    case ZoomCommand::ActualSize:
        ActualSize();
        break;
    case ZoomCommand::In:
        ZoomPicture(1);
        break;
    case ZoomCommand::Out:
        ZoomPicture(-1);
        break;
    case ZoomCommand::None:
        return false;
    }
    showScale();
    return true;
}

void SlideView::showScale()
{
    if (Thumbs || Hid || File1.ListIndex() < 0)
        return;
    const double percent = m_shownScale * 100;
    scaleNotice.showFor(
        QString::number(percent < 10 ? std::round(percent * 10) / 10 : std::round(percent))
            + QStringLiteral(" %"),
        scaleShownFor);
}

} // namespace viewer
