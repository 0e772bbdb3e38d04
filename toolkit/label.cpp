/*
 * Shows plain text in a QLabel, with optional elision and automatic sizing. The caption is stored
 * as given, and the visible text is derived from it anew whenever the caption, font or elision
 * changes. The widget is fitted last, because its size comes from the text just set.
 */
#include "toolkit/label.h"

#include "toolkit/platform/file_name.h"

#include <QFont>
#include <QFontMetrics>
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
    return Qt::AlignLeft | Qt::AlignTop;
}
} // namespace

Label::Label(Container& parent, Rect place, const QString& caption, Align align)
    : Control(new QLabel(parent.containerWidget()), place)
    , m_label(static_cast<QLabel*>(widget()))
    , m_align(align)
{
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
    m_caption = caption;
    showText();
}

void Label::showText()
{
    QString text = shownFileName(m_caption).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (m_elided) {
        m_label->setAccessibleName(text);
        const int room = m_label->contentsRect().width();
        const QFontMetrics metrics(m_label->font());
        if (metrics.horizontalAdvance(text) > room)
            text = metrics.elidedText(text, Qt::ElideMiddle, room);
    }
    m_label->setText(text);
    fitText();
}

void Label::setFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    m_label->setFont(font);
    // Cuts an elided caption anew, since its width depends on the font.
    showText();
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    m_label->setWordWrap(!autoSize);
    fitText();
}

void Label::setElided(bool elided)
{
    m_elided = elided;
    m_label->setWordWrap(!elided && !m_autoSize);
    // Drops the whole text kept for screen readers; showText() sets it again only while the label
    // is elided.
    m_label->setAccessibleName({});
    showText();
}

void Label::fitText()
{
    if (!m_autoSize)
        return;
    const QRect old = m_label->geometry();
    const QSize size = m_label->sizeHint();
    // QRect::right() is left + width - 1, hence the + 1: a right-aligned label at 10, 50 wide,
    // shrinking to 30 moves to 59 + 1 - 30 = 30. Centred labels keep their left edge.
    const int left = m_align == Align::Right ? old.right() + 1 - size.width() : old.left();
    m_label->setGeometry(left, old.top(), size.width(), size.height());
}

} // namespace tk
