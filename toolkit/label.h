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

private:
    void fitText();

    QLabel* m_label;
    QString m_caption;
    Align m_align;
    bool m_autoSize = false;
};

} // namespace tk
