#pragma once

// Runs the programs built beside the tests with arguments given as bytes, as a shell hands
// over names that are not UTF-8 (QProcess passes its arguments as text, which cannot hold
// them).

#include <QByteArray>

#include <array>
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

/// How a program ended and what it wrote.
struct ByteRun
{
    int exitCode = -1; // -1 when it did not end by itself
    QByteArray out;
    QByteArray err;
};

/// Runs `program` of the build folder from `workingFolder` with `arguments`, standard input
/// closed, until it ends.
inline ByteRun runWithBytes(
    const char* program, const QByteArray& workingFolder, const std::vector<QByteArray>& arguments)
{
    // Everything the child needs is made before it is forked: after the fork it only switches
    // folders and starts the program.
    const std::string path = std::string(LUMIVUE_BINARY_DIR "/") + program;
    std::vector<std::string> words { program };
    for (const QByteArray& argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::array<int, 2> out {}, err {};
    if (pipe(out.data()) != 0 || pipe(err.data()) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (chdir(workingFolder.constData()) == 0)
            execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ByteRun run;
    // Both streams are read as they come, so that neither fills while the other is awaited.
    std::array<pollfd, 2> streams { pollfd { out[0], POLLIN, 0 }, pollfd { err[0], POLLIN, 0 } };
    std::array<QByteArray*, 2> into { &run.out, &run.err };
    for (int open = 2; open > 0;) {
        const int ready = poll(streams.data(), streams.size(), -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        for (size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[512];
            const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, n);
                continue;
            }
            close(streams[i].fd);
            streams[i].fd = -1;
            --open;
        }
    }
    int status = 0;
    pid_t ended = -1;
    while (child > 0 && (ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) { }
    if (ended == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

} // namespace testing_support
