#include "toolkit/notice.h"

#include <QLabel>

namespace tk {

namespace {
constexpr int margin = 12;
}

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
    timer.OnTimer = [this] {
        timer.setEnabled(false);
        m_label->hide();
    };
}

void Notice::showFor(const QString& text, long long milliseconds)
{
    m_label->setText(text);
    m_label->adjustSize();
    const QWidget* parent = m_label->parentWidget();
    m_label->move(margin, parent->height() - m_label->height() - margin);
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
