#pragma once

#include "toolkit/control.h"

namespace tk {

/// A straight horizontal line drawn over its window: from x1 to x2 at height y (pixels), in
/// a colour and a width in pixels that grows downwards from y. Clicks pass through it.
class Line : public Control
{
public:
    Line(Container& parent, int x1, int x2, int y, Color color, int width = 1);
};

} // namespace tk
