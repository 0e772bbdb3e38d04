/*
 * Derives the type panel's controls and the file list's patterns from the one typeBoxes table, so
 * their orders agree.
 */
#include "viewer/type_boxes.h"

namespace viewer {

std::array<tk::Control*, 2 + typeBoxes.size()> typePanel(SlideView& v)
{
    std::array<tk::Control*, 2 + typeBoxes.size()> panel { &v.Frame1, &v.chkAll };
    // Frame1 and chkAll hold slots 0 and 1, so chkJPEG lands at 2 and chkOther at 8.
    for (std::size_t i = 0; i != typeBoxes.size(); ++i)
        panel[i + 2] = &(v.*typeBoxes[i].box);
    return panel;
}

QString allTypesPattern()
{
    QString pattern;
    for (const TypeBox& t : typeBoxes)
        pattern += QLatin1String(t.items);
    return pattern;
}

QString startPattern()
{
    return allTypesPattern().mid(1);
}

} // namespace viewer
