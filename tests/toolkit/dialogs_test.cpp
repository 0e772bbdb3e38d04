#include "toolkit/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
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

    // Runs show; while its box is up, notes the box's width and the text of its prompt, and
    // closes it.
    int shownWidth(const std::function<void()>& show, QString* prompt = nullptr)
    {
        int width = -1;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                width = box->width();
                for (const QLabel* label : box->findChildren<QLabel*>()) {
                    if (prompt && label->text().size() > prompt->size())
                        *prompt = label->text();
                }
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

// A path of many kilobytes in a message (a start path given on the command line) is shortened
// in its middle to the screen's width, so the box fits on the screen and shows both ends.
TEST_F(QtBoxes, AWordWiderThanTheScreenIsShortenedInItsMiddle)
{
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const QString path
        = QStringLiteral("/start") + QString(6000, u'x') + QStringLiteral("/end.jpg");
    const QString prompt = QStringLiteral("Cannot open \"") + path
        + QStringLiteral("\": there is no such file or folder.\rThe viewer opens on the folder it "
                         "was started in.");
    const std::function<void()> shows[] = {
        [&] { tk::MsgBox(prompt); },
        [&] { tk::InputBox(prompt, QStringLiteral("Lumivue")); },
    };
    for (const auto& show : shows) {
        QString shownText;
        const int width = shownWidth(show, &shownText);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, screenWidth);
        EXPECT_TRUE(shownText.startsWith(QStringLiteral("Cannot open \"/startxxx")))
            << shownText.left(80).toStdString();
        EXPECT_TRUE(shownText.contains(QStringLiteral("xxx/end.jpg\": there is no such file")));
        EXPECT_TRUE(shownText.endsWith(QStringLiteral("\nThe viewer opens on the folder it was "
                                                      "started in.")));
        EXPECT_LT(shownText.size(), prompt.size());
    }
    // A prompt of words that fit is left whole, to be broken into lines.
    const QString words = QStringLiteral("word ").repeated(2000);
    QString shownText;
    shownWidth([&] { tk::MsgBox(words); }, &shownText);
    EXPECT_EQ(shownText, words);
}

} // namespace
