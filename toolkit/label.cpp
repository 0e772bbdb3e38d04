/*
 * Shows a caption in a QLabel and, with AutoSize on, resizes it to the text. Changes of caption,
 * font or AutoSize end in fitText, which keeps the size in step.
 */
#include "toolkit/label.h"

#include "toolkit/platform/file_name.h"

#include <QFont>
#include <QLabel>

namespace tk {

namespace {
Qt::Alignment qtAlign(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left:
        break;
    }
    // Left alignment lands here.
    return Qt::AlignLeft | Qt::AlignTop;
}
} // namespace

Label::Label(Container& parent, Rect place, const QString& caption, Align align)
    : Control(new QLabel(parent.containerWidget()), place)
    , m_label(static_cast<QLabel*>(widget()))
    , m_align(align)
{
    // Plain text keeps Qt from reading a caption such as "<b>" as markup.
    m_label->setTextFormat(Qt::PlainText);
    setCaption(caption);
    m_label->setAlignment(qtAlign(align));
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_NoMousePropagation);
}

QString Label::Caption() const
{
    return m_caption;
}

// A carriage return in a caption is a line break; a file name in it is shown as best it can be.
void Label::setCaption(const QString& caption)
{
    // The caption is kept as given, since the text shown may differ from it.
    m_caption = caption;
    m_label->setText(shownFileName(caption).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    fitText();
}

void Label::setFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    m_label->setFont(font);
    fitText();
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    // Without wrapping, the size hint follows the full length of each line.
    m_label->setWordWrap(!autoSize);
    fitText();
}

void Label::fitText()
{
    if (!m_autoSize)
        return;
    const QRect old = m_label->geometry();
    const QSize size = m_label->sizeHint();
    // QRect::right() is the last pixel inside, hence the + 1: left 100 and width 50 give right
    // 149, and a new width of 30 gives left 120, so the right edge stays at 149.
    const int left = m_align == Align::Right ? old.right() + 1 - size.width() : old.left();
    m_label->setGeometry(left, old.top(), size.width(), size.height());
}

} // namespace tk
