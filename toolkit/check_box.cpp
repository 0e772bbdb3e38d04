/*
 * Keeps a number beside a QCheckBox and runs Click when the user clicks or code sets a different
 * number. The widget is a subclass that refits its caption's font when its size or font changes
 * and before it is shown.
 */
#include "toolkit/check_box.h"

#include "toolkit/dispatch.h"
#include "toolkit/looks.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

namespace tk {

namespace {
// A caption wider than its box at the window's font is drawn in a font it fits.
class FittingCheckBox final : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void changeEvent(QEvent* event) override
    {
        QCheckBox::changeEvent(event);
        // setFont inside fit raises another FontChange, which would call fit again without the
        // flag.
        if (event->type() == QEvent::FontChange && !m_fitting)
            fit();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QCheckBox::resizeEvent(event);
        fit();
    }
    // The window's font may have changed since: a box with a font of its own hears nothing.
    void showEvent(QShowEvent* event) override
    {
        fit();
        QCheckBox::showEvent(event);
    }

private:
    void fit()
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        const int room
            = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).width();
        // Starts from the parent's font, not the box's own, so that a font chosen by an earlier
        // fit does not feed into the next.
        const QFont inherited = parentWidget() ? parentWidget()->font() : QApplication::font();
        const QFont font = fittingFont(inherited, text(), room);
        m_fitting = true;
        // A default QFont drops the box's own font, so it follows its parent's again.
        setFont(font == inherited ? QFont() : font);
        m_fitting = false;
    }

    bool m_fitting = false;
};
} // namespace

CheckBox::CheckBox(Container& parent, Rect place, const QString& caption, int value)
    : Control(new FittingCheckBox(caption, parent.containerWidget()), place)
    , m_box(static_cast<QCheckBox*>(widget()))
    , m_value(value)
{
    m_box->setChecked(value == 1);
    QObject::connect(m_box, &QCheckBox::clicked, context(), [this](bool checked) {
        m_value = checked ? 1 : 0;
        dispatch(Click);
    });
}

QString CheckBox::Caption() const
{
    return m_box->text();
}

void CheckBox::setValue(int value)
{
    // An unchanged value runs nothing, so a Click handler may set the current value again without
    // looping.
    if (value == m_value)
        return;
    m_value = value;
    {
        const QSignalBlocker blocker(m_box);
        m_box->setChecked(value == 1);
    }
    dispatch(Click);
}

} // namespace tk
