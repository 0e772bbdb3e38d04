#include "toolkit/dialogs.h"

#include "toolkit/app.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tk {

namespace {
class QtDialogs final : public Dialogs
{
public:
    Answer messageBox(const QString& prompt, Buttons buttons, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(QString(prompt).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        if (buttons == Buttons::OkCancel) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
        }
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }

    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
        bool masked) override
    {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setLabelText(QString(prompt).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        box.setTextValue(defaultText);
        box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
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
