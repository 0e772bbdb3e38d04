#pragma once

#include <QStringList>

namespace startup {

/// Starts the program in its splash window and runs it until it ends. `paths` are the paths
/// on the command line: the first names the folder to start in, or a file to show.
int run(const QStringList& paths);

} // namespace startup
