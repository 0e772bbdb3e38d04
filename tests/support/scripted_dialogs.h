#pragma once

#include "toolkit/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

/// One box the program showed.
struct ShownBox
{
    enum Kind { Message, Input, MaskedInput } kind;
    QString prompt;
    QString title;
    tk::Buttons buttons = tk::Buttons::OkOnly;
    QString defaultText;
};

/// Records every box and answers from a queue. A box with no answer queued fails the test;
/// so does an answer left unused when the test ends.
class ScriptedDialogs final : public tk::Dialogs
{
public:
    tk::Answer messageBox(
        const QString& prompt, tk::Buttons buttons, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
        bool masked) override;

    void answerMessage(tk::Answer answer) { m_messageAnswers.push_back(answer); }
    void answerInput(const QString& text) { m_inputAnswers.push_back(text); }
    /// Runs while each box is up, before it is answered, as the user's time with the box.
    void whileShown(std::function<void(const ShownBox&)> during) { m_during = std::move(during); }

    const std::vector<ShownBox>& shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }
    bool hasUnusedAnswers() const { return !m_messageAnswers.empty() || !m_inputAnswers.empty(); }
    void reset();

private:
    std::vector<ShownBox> m_shown;
    std::deque<tk::Answer> m_messageAnswers;
    std::deque<QString> m_inputAnswers;
    std::function<void(const ShownBox&)> m_during;
};

/// The provider installed for the running test.
ScriptedDialogs& dialogs();

} // namespace testing_support
