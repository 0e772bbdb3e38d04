#pragma once

#include <QString>

#include <functional>

namespace tk {

/// Starts the program at `path` as a process of its own and returns at once, without waiting
/// for it. The path names the program alone: no shell reads it, nothing splits it into
/// arguments, and a bare name is a file of the current folder (no $PATH lookup). Returns
/// false when the program cannot be started.
[[nodiscard]] bool Shell(const QString& path);

/// Watches every Shell: called with the program and whether it started. Tests use it.
void setShellObserver(std::function<void(const QString& path, bool started)> observer);

/// The file test: the name of the file at `path` when a regular file exists there (links
/// followed), else the empty text. The path is taken as it is, with no wildcards.
QString Dir(const QString& path);

} // namespace tk
