#pragma once

#include <QHash>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace tk {

/// What a command line asks for, by the conventions every program of the package follows:
/// `-h` or `--help` prints the usage to standard output, `--version` the name and version,
/// `--` ends the options, an option the program takes with a value has it in the next word,
/// and any other word that begins with `-` (but `-` alone) is an unknown option. Everything else is
/// an operand, kept in order. Words are read as file name text (toolkit/platform/file_name.h), so
/// that a path that is not UTF-8 keeps its bytes.
struct CommandLine
{
    enum class Action { Run, Help, Version, UnknownOption, MissingValue };
    Action action = Action::Run;
    QStringList operands;
    /// The option that is unknown or lacks its value.
    QString unknownOption;
    /// The options given with a value, by name (`--size`), each with its last value.
    QHash<QString, QString> values;
};

/// Reads the arguments after the program's name; `valued` names the options that take a
/// value. Needs no application object, so that `--help` and `--version` work without a
/// display.
CommandLine parseCommandLine(
    int argc, const char* const* argv, std::initializer_list<const char*> valued = {});

/// Answers help, version and an unknown option or one without its value: prints the usage
/// (to standard error, after a line naming the option, for a bad one) or `program` and the
/// version, and gives the exit status: 0, or 2 for a bad option. Gives nothing when the
/// program is to run.
std::optional<int> answerCommandLine(
    const CommandLine& line, const char* program, const char* usage);

} // namespace tk
