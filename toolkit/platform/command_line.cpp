/*
 * Sorts a program's arguments into operands, valued options and one action, then turns that action
 * into output and an exit status. Parsing stops at the first word that settles an action other
 * than Run, so the earliest one wins: an unknown option before `--help` is reported and the help
 * is not shown.
 */
#include "toolkit/platform/command_line.h"

#include "toolkit/platform/file_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tk {

namespace {

bool takesValue(const char* word, std::initializer_list<const char*> valued)
{
    return std::any_of(valued.begin(), valued.end(),
        [word](const char* name) { return std::strcmp(word, name) == 0; });
}

} // namespace

CommandLine parseCommandLine(
    int argc, const char* const* argv, std::initializer_list<const char*> valued)
{
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // Only the first `--` is dropped; a later one is an operand like any word after it.
        if (options && std::strcmp(word, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (options && std::strcmp(word, "--version") == 0) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (options && takesValue(word, valued)) {
            // The next word is taken whatever it looks like: with `--size` among `valued`, `--size
            // --help` stores "--help" as the value. Only the end of the arguments counts as a
            // missing value.
            if (i + 1 == argc) {
                line.action = CommandLine::Action::MissingValue;
                line.unknownOption = fileNameText(word);
                return line;
            }
            line.values.insert(fileNameText(word), fileNameText(argv[++i]));
        } else if (options && word[0] == '-' && word[1] != '\0') {
            // A lone `-` fails the test on its second character and an empty word the one on its
            // first, so both become operands.
            line.action = CommandLine::Action::UnknownOption;
            line.unknownOption = fileNameText(word);
            return line;
        } else {
            line.operands.append(fileNameText(word));
        }
    }
    return line;
}

std::optional<int> answerCommandLine(
    const CommandLine& line, const char* program, const char* usage)
{
    switch (line.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::Help:
        std::fputs(usage, stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s %d.%d.%d\n", program, LUMIVUE_VERSION_MAJOR, LUMIVUE_VERSION_MINOR,
            LUMIVUE_VERSION_PATCH);
        return 0;
    case CommandLine::Action::UnknownOption:
        // The option goes out as the bytes it was typed in, even where they are not UTF-8.
        std::fprintf(stderr, "%s: unknown option %s\n", program,
            fileNameBytes(line.unknownOption).constData());
        std::fputs(usage, stderr);
        return 2;
    case CommandLine::Action::MissingValue:
        std::fprintf(stderr, "%s: option %s needs a value\n", program,
            fileNameBytes(line.unknownOption).constData());
        std::fputs(usage, stderr);
        return 2;
    }
    return std::nullopt;
}

} // namespace tk
