#include "toolkit/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The real boxes, looked at once they are shown and then closed.
class QtBoxes : public testing::Test
{
protected:
    QtBoxes()
        : m_scripted(tk::setDialogs(tk::makeQtDialogs()))
    {
    }
    ~QtBoxes() override { tk::setDialogs(std::move(m_scripted)); }

    // Runs show; while its box is up, notes the box's width and closes it.
    int shownWidth(const std::function<void()>& show)
    {
        int width = -1;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                width = box->width();
                box->reject();
            }
        });
        show();
        return width;
    }

private:
    std::unique_ptr<tk::Dialogs> m_scripted;
};

// A box with a short prompt and a long title is wide enough for its title bar to show the
// title whole beside the window icon and the frame buttons.
TEST_F(QtBoxes, AShortPromptUnderALongTitleLeavesTheTitleWhole)
{
    const QString title = QStringLiteral("Lumivue Viewer by Brannock LTD");
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int titleBar = QFontMetrics(titleFont).horizontalAdvance(title) + 100;
    const std::function<void()> shows[] = {
        [&] { tk::MsgBox(QStringLiteral("No files"), tk::Buttons::OkOnly, title); },
        [&] { tk::MsgBox(QStringLiteral("No files"), tk::Buttons::OkCancel, title); },
        [&] { tk::InputBox(QStringLiteral("Delay"), title); },
        [&] { tk::MaskedInputBox(QStringLiteral("Code"), title); },
    };
    for (const auto& show : shows)
        EXPECT_GE(shownWidth(show), titleBar);
}

} // namespace
