/*
 * Keeps one folder's path together with its file stamp, and matches other paths against it by name
 * before reading the stamp again.
 */
#include "toolkit/platform/admitted_folder.h"

namespace tk {

void AdmittedFolder::admit(const QString& folder)
{
    m_path = folder;
    m_identity = stampOf(folder);
}

void AdmittedFolder::forget()
{
    m_path.clear();
    m_identity.reset();
}

bool AdmittedFolder::holds(const QString& folder) const
{
    if (!m_identity)
        return false;
    // The closing slash keeps /a/bc from passing as below /a/b.
    const QString below = m_path.endsWith(QLatin1Char('/')) ? m_path : m_path + QLatin1Char('/');
    if (folder != m_path && !folder.startsWith(below))
        return false;
    const std::optional<FileStamp> now = stampOf(m_path);
    return now && now->sameFile(*m_identity);
}

} // namespace tk
