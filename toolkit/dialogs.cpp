#include "toolkit/dialogs.h"

#include "toolkit/app.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>

#include <algorithm>

namespace tk {

namespace {
// Room in a title bar beside its text: the window icon and the three frame buttons.
constexpr int titleBarControls = 120;

// A window manager cuts a title wider than its window, so a box with a short prompt and a
// long title is made as wide as its title needs. A message box sizes itself from its layout
// when it is shown, so a spacer across the layout holds the width there; an input box lays
// itself out only when shown, around its prompt, which is made that wide.
void makeRoomForTitle(QDialog& box)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + titleBarControls;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    else if (auto* prompt = box.findChild<QLabel*>())
        prompt->setMinimumWidth(width);
}

// Room a box takes beside its text: its frame and margins, and a message box's icon.
constexpr int boxMargins = 120;

// A word wider than the screen (a long path, which has no blank to break the line at) would
// make the box wider than the screen: it is shortened in its middle to the room there is.
QString fittedToScreen(const QString& prompt, const QWidget& box)
{
    const QScreen* screen = box.screen();
    if (!screen)
        return prompt;
    const int room = std::max(screen->availableGeometry().width() - boxMargins, boxMargins);
    const QFontMetrics metrics(box.font());
    QStringList lines
        = QString(prompt).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words) {
            if (metrics.horizontalAdvance(word) > room)
                word = metrics.elidedText(word, Qt::ElideMiddle, room);
        }
        line = words.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

class QtDialogs final : public Dialogs
{
public:
    Answer messageBox(const QString& prompt, Buttons buttons, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(fittedToScreen(prompt, box));
        if (buttons == Buttons::OkCancel) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
        }
        box.setDefaultButton(QMessageBox::Ok);
        makeRoomForTitle(box);
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }

    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
        bool masked) override
    {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setLabelText(fittedToScreen(prompt, box));
        box.setTextValue(defaultText);
        box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
        makeRoomForTitle(box);
        return box.exec() == QDialog::Accepted ? box.textValue() : QString();
    }
};

std::unique_ptr<Dialogs>& current()
{
    static std::unique_ptr<Dialogs> dialogs = makeQtDialogs();
    return dialogs;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? App::Title() : title;
}

int g_openBoxes = 0;

// Counts a box as open for as long as it is shown.
template <typename Show> auto whileOpen(Show show)
{
    struct Open
    {
        Open() { ++g_openBoxes; }
        ~Open() { --g_openBoxes; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open;
    return show();
}
} // namespace

bool boxOpen()
{
    return g_openBoxes > 0;
}

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    current().swap(dialogs);
    return dialogs;
}

Answer MsgBox(const QString& prompt, Buttons buttons, const QString& title)
{
    return whileOpen([&] { return current()->messageBox(prompt, buttons, titleOr(title)); });
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return whileOpen(
        [&] { return current()->inputBox(prompt, titleOr(title), defaultText, false); });
}

QString MaskedInputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return whileOpen(
        [&] { return current()->inputBox(prompt, titleOr(title), defaultText, true); });
}

std::unique_ptr<Dialogs> makeQtDialogs()
{
    return std::make_unique<QtDialogs>();
}

} // namespace tk
