#pragma once

#include <QString>

namespace tk {

/// The common dialog, used for its help command: ShowHelp with HelpCommand HelpForceFile shows
/// HelpFile in the program's help viewer, at its default topic unless that file is already shown.
class CommonDialog
{
public:
    /// The help command that shows one help file: the platform's force-file command.
    static constexpr int HelpForceFile = 9;

    int HelpCommand() const { return m_helpCommand; }
    void setHelpCommand(int command) { m_helpCommand = command; }
    QString HelpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    /// Carries out the help command through the toolkit's help viewer; false when it could
    /// not (an unknown command, a missing or unreadable file). It never shows a message.
    bool ShowHelp();

private:
    int m_helpCommand = 0;
    QString m_helpFile;
};

} // namespace tk
