#pragma once

#include "toolkit/platform/small_file.h"

#include <QString>

#include <optional>

namespace tk {

/// The folder the access code was last given for, with the folders below it by name: the
/// places reached from it by walking down the folder list, which ask for the code no more.
/// The folder counts only while its name still leads to the folder the code was given in.
class AdmittedFolder
{
public:
    /// Takes the folder as the one the right code was just given for.
    void admit(const QString& folder);
    void forget();
    /// Whether the folder is the admitted one or lies below it by name, while the admitted
    /// one is still the same folder on disk.
    bool holds(const QString& folder) const;

private:
    QString m_path;
    std::optional<FileStamp> m_identity;
};

} // namespace tk
