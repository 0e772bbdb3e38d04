#pragma once

#include <QString>

#include <memory>

namespace tk {

enum class Buttons { OkOnly, OkCancel };
enum class Answer { Ok, Cancel };

/// Modal message and input boxes. The program shows them through the free functions below;
/// tests install a scripted provider that records every box and answers from a queue.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual Answer messageBox(const QString& prompt, Buttons buttons, const QString& title) = 0;
    /// Returns the typed text, or the empty text on Cancel.
    virtual QString inputBox(
        const QString& prompt, const QString& title, const QString& defaultText, bool masked)
        = 0;
};

/// Installs the provider; returns the one it replaces.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> dialogs);

/// The message box; a carriage return in the prompt is a line break. An empty title means
/// the application's title.
Answer MsgBox(const QString& prompt, Buttons buttons = Buttons::OkOnly, const QString& title = {});

/// The input box; an empty title means the application's title.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

/// The input box that masks what is typed.
QString MaskedInputBox(
    const QString& prompt, const QString& title = {}, const QString& defaultText = {});

/// Whether a message or input box is open.
bool boxOpen();

/// The provider that shows real Qt boxes.
std::unique_ptr<Dialogs> makeQtDialogs();

} // namespace tk
