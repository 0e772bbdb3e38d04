/*
 * Stands in for the user at message and input boxes: a call records the box, runs the callback if
 * one is set, then takes the oldest answer from the queue for its kind. The callback comes before
 * the queue is checked, so it can still supply the answer.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace testing_support {

tk::Answer ScriptedDialogs::messageBox(
    const QString& prompt, tk::Buttons buttons, const QString& title)
{
    m_shown.push_back({ ShownBox::Message, prompt, title, buttons, {} });
    if (m_during)
        m_during(m_shown.back());
    if (m_messageAnswers.empty()) {
        // ADD_FAILURE marks the test failed but does not leave the function, so the caller still
        // needs an answer.
        ADD_FAILURE() << "unexpected message box: " << prompt.toStdString();
        return tk::Answer::Ok;
    }
    const tk::Answer answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::inputBox(
    const QString& prompt, const QString& title, const QString& defaultText, bool masked)
{
    m_shown.push_back({ masked ? ShownBox::MaskedInput : ShownBox::Input, prompt, title,
        tk::Buttons::OkCancel, defaultText });
    if (m_during)
        m_during(m_shown.back());
    if (m_inputAnswers.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return {};
    }
    QString answer = m_inputAnswers.front();
    m_inputAnswers.pop_front();
    return answer;
}

void ScriptedDialogs::reset()
{
    m_shown.clear();
    m_messageAnswers.clear();
    m_inputAnswers.clear();
    m_during = nullptr;
}

} // namespace testing_support
