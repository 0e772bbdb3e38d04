/*
 * Floats a short text over its container and hides it when a timer fires. Each showing sizes the
 * label, places it and then raises it, while an event filter on the parent places it again when
 * the parent is resized. The label owns that filter object, so the filter goes when the label
 * does.
 */
#include "toolkit/notice.h"

#include <QEvent>
#include <QLabel>

namespace tk {

namespace {
constexpr int margin = 12;

// Keeps the label at the bottom-left corner of its parent as the parent changes size.
class CornerKeeper final : public QObject
{
public:
    explicit CornerKeeper(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
        label->parentWidget()->installEventFilter(this);
    }

    void place()
    {
        // In a parent 300 high, a label 24 high gets y = 300 - 24 - 12 = 264.
        m_label->move(margin, m_label->parentWidget()->height() - m_label->height() - margin);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label->parentWidget() && event->type() == QEvent::Resize)
            place();
        // Returning false lets the parent still handle its own resize.
        return false;
    }

private:
    QLabel* m_label;
};
} // namespace

Notice::Notice(Container& parent)
    : Control(new QLabel(parent.containerWidget()), {})
    , m_label(static_cast<QLabel*>(widget()))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(32, 32, 32, 200); color: white; padding: 4px 10px;"
        " border-radius: 4px; }"));
    m_label->hide();
    m_corner = new CornerKeeper(m_label);
    timer.OnTimer = [this] {
        timer.setEnabled(false);
        m_label->hide();
    };
}

void Notice::showFor(const QString& text, long long milliseconds)
{
    m_label->setText(text);
    // Must come before place(), which uses the label's height.
    m_label->adjustSize();
    static_cast<CornerKeeper*>(m_corner)->place();
    m_label->raise();
    m_label->show();
    timer.setEnabled(false);
    timer.setInterval(milliseconds);
    timer.setEnabled(true);
}

QString Notice::Caption() const
{
    return m_label->text();
}

} // namespace tk
