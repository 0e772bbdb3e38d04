/*
 * Wraps a QToolButton whose clicks reach the Click handler through dispatch, the same path press
 * takes from code. Caption, focus and icon go straight to the Qt widget, while colours pass
 * through the base class, which stores them and calls applyColors to rebuild the style sheet.
 */
#include "toolkit/button.h"

#include "toolkit/dispatch.h"

#include <QPixmap>
#include <QToolButton>

namespace tk {

Button::Button(
    Container& parent, Rect place, const QString& caption, Color back, const Picture& picture)
    : Control(new QToolButton(parent.containerWidget()), place)
    , m_button(static_cast<QToolButton*>(widget()))
{
    m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_button->setText(caption);
    setPicture(picture);
    // Stores the colour and runs applyColors, which needs m_button, so it has to wait until that
    // member is set.
    setBackColor(back);
    QObject::connect(m_button, &QToolButton::clicked, context(), [this] { dispatch(Click); });
}

QString Button::Caption() const
{
    return m_button->text();
}
void Button::setCaption(const QString& caption)
{
    m_button->setText(caption);
}

void Button::setPicture(const Picture& picture)
{
    // An empty picture leaves the present icon and its size in place; it does not clear them.
    if (picture.isEmpty())
        return;
    m_button->setIcon(QPixmap::fromImage(picture.image()));
    m_button->setIconSize(picture.image().size());
}

void Button::press()
{
    dispatch(Click);
}
void Button::SetFocus()
{
    m_button->setFocus(Qt::OtherFocusReason);
}
bool Button::hasFocus() const
{
    return m_button->hasFocus();
}

void Button::applyColors()
{
    const Color b = BackColor();
    const Color f = ForeColor();
    // The border is the background lightened by 60 a channel and capped at 255: 128 gives 188,
    // while 200 would give 260 and becomes 255.
    const QString sheet = QStringLiteral(
        "QToolButton { background-color: rgb(%1,%2,%3); color: rgb(%4,%5,%6);"
        " border: 1px outset rgb(%7,%8,%9); padding: 0px; font-family: 'Liberation Sans';"
        " font-size: 8pt; }"
        " QToolButton:pressed { border-style: inset; }"
        " QToolButton:focus { border-color: rgb(255,255,255); }")
                              .arg(b.r)
                              .arg(b.g)
                              .arg(b.b)
                              .arg(f.r)
                              .arg(f.g)
                              .arg(f.b)
                              .arg(std::min(255, b.r + 60))
                              .arg(std::min(255, b.g + 60))
                              .arg(std::min(255, b.b + 60));
    m_button->setStyleSheet(sheet);
}

} // namespace tk
