#include "toolkit/platform/shell.h"

#include <QFileInfo>
#include <QProcess>

namespace tk {

namespace {
std::function<void(const QString&, bool)>& observer()
{
    static std::function<void(const QString&, bool)> watch;
    return watch;
}
} // namespace

// The path is used as it is: a bare name is a file of the current folder, never looked for
// through $PATH.
bool Shell(const QString& path)
{
    const bool started
        = !path.isEmpty() && QProcess::startDetached(QFileInfo(path).absoluteFilePath(), {});
    if (observer())
        observer()(path, started);
    return started;
}

void setShellObserver(std::function<void(const QString& path, bool started)> watch)
{
    observer() = std::move(watch);
}

QString Dir(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() ? file.fileName() : QString();
}

} // namespace tk
