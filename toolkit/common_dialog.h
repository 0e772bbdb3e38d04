#pragma once

#include <QString>

namespace tk {

/// The common dialog, used for its help command: ShowHelp with HelpCommand 9 shows HelpFile in
/// the program's help viewer, at its default topic unless that file is already shown.
class CommonDialog
{
public:
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool cancelError) { m_cancelError = cancelError; }
    int HelpCommand() const { return m_helpCommand; }
    void setHelpCommand(int command) { m_helpCommand = command; }
    QString HelpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    /// Carries out the help command; false when it could not (no such file).
    bool ShowHelp();

private:
    bool m_cancelError = false;
    int m_helpCommand = 0;
    QString m_helpFile;
};

} // namespace tk
