#pragma once

#include "viewer/slide_view.h"

#include <array>

namespace viewer {

/// A type box and the items it adds to the file list's pattern when it is checked.
struct TypeBox
{
    tk::CheckBox SlideView::*box;
    const char* items;
};

/// The type boxes in pattern order: the order chkAll sets them in, the panel shows them in and
/// the pattern lists their items in.
inline constexpr std::array<TypeBox, 7> typeBoxes { {
    { &SlideView::chkJPEG, ";*.jpg" },
    { &SlideView::chkGIF, ";*.gif" },
    { &SlideView::chkBMP, ";*.bmp" },
    { &SlideView::chkIco, ";*.ico" },
    { &SlideView::chkMeta, ";*.wmf" },
    { &SlideView::chkEMF, ";*.emf" },
    { &SlideView::chkOther, ";*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif" },
} };

/// The type panel in its show and hide order: Frame1, chkAll, then the type boxes.
std::array<tk::Control*, 2 + typeBoxes.size()> typePanel(SlideView& v);

/// The pattern built with every type box checked; it begins with ";".
QString allTypesPattern();

/// The pattern the file list starts with: every type, without the built pattern's leading ";".
QString startPattern();

} // namespace viewer
