#pragma once

#include "toolkit/control.h"

class QLabel;

namespace tk {

enum class Align { Left, Right, Center };

/// A text label. Clicks on it go nowhere.
class Label : public Control
{
public:
    Label(Container& parent, Rect place, const QString& caption = {}, Align align = Align::Left);

    QString Caption() const;
    void setCaption(const QString& caption);
    /// Sets the font by family and size in points.
    void setFont(const QString& family, double points, bool bold = false);
    /// A label with AutoSize takes the size of its text, keeping its alignment edge.
    void setAutoSize(bool autoSize);
    /// An elided label shows its text on one line, cut in the middle when it is too wide, so
    /// that both ends show (a name's start and its number and type). Caption() and what
    /// screen readers say stay the whole text.
    void setElided(bool elided);

private:
    void showText();
    void fitText();

    QLabel* m_label;
    QString m_caption;
    Align m_align;
    bool m_autoSize = false;
    bool m_elided = false;
};

} // namespace tk
