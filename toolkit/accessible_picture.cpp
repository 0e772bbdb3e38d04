/*
 * Offers a widget to assistive tools as a graphic, with a press action that comes and goes with
 * the click handler, which is looked up through a pointer at each query.
 */
#include "toolkit/accessible_picture.h"

#include "toolkit/dispatch.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tk {

namespace {
class PictureAccessible final : public QAccessibleWidget
{
public:
    PictureAccessible(QWidget* widget, const std::function<void()>* click)
        : QAccessibleWidget(widget, QAccessible::Graphic)
        , m_click(click)
    {
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && pressable())
            dispatch(*m_click);
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    bool pressable() const { return m_click && *m_click && widget()->isVisible(); }

    // Not owned, so the function must outlive this object. A null pointer or an empty function
    // means no press action.
    const std::function<void()>* m_click;
};
} // namespace

void announcePicture(QWidget* widget, const std::function<void()>* click)
{
    // Qt's accessibility cache takes ownership of the interface.
    QAccessible::registerAccessibleInterface(new PictureAccessible(widget, click));
}

} // namespace tk
