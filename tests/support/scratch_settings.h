/*
 * Swaps two environment variables of the whole process on construction and puts the earlier values
 * back on destruction. The constructor's initialisers read the old values before its body
 * overwrites them, so instances that overlap must end in reverse order of creation. Only paths are
 * worked out here: the user and system folders below the temporary one do not exist until
 * something creates them.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

namespace testing_support {

/// Points the XDG configuration folders at a fresh temporary folder for as long as it lives,
/// so that the settings read and written are the test's own.
class ScratchSettings
{
public:
    ScratchSettings()
        : m_oldHome(saved("XDG_CONFIG_HOME"))
        , m_oldDirs(saved("XDG_CONFIG_DIRS"))
    {
        qputenv("XDG_CONFIG_HOME", userFolder().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", systemFolder().toLocal8Bit());
    }
    ~ScratchSettings()
    {
        restore("XDG_CONFIG_HOME", m_oldHome);
        restore("XDG_CONFIG_DIRS", m_oldDirs);
    }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    QString userFolder() const { return m_dir.filePath(QStringLiteral("user")); }
    QString systemFolder() const { return m_dir.filePath(QStringLiteral("system")); }
    QString userFile() const { return userFolder() + QStringLiteral("/lumivue/lumivue.conf"); }
    QString systemFile() const { return systemFolder() + QStringLiteral("/lumivue/lumivue.conf"); }

private:
    static std::optional<QByteArray> saved(const char* name)
    {
        // An unset variable gives nullopt and one set to nothing gives an empty array, so
        // restore() can tell the two apart.
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    QTemporaryDir m_dir;
    std::optional<QByteArray> m_oldHome;
    std::optional<QByteArray> m_oldDirs;
};

} // namespace testing_support
