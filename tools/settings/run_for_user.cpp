/*
 * Chooses the account a root process should give way to, then takes on its groups and ids.
 * settingsUser looks at the folder's owner first and at sudo's variables second;
 * becomeSettingsUser applies the choice. No choice means the process keeps its ids, which counts
 * as success.
 */
#include "tools/settings/run_for_user.h"

#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"

#include <QString>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Account
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// The owner of the folder, or of the nearest folder above it that exists.
std::optional<Account> ownerOfNearest(const QString& folder)
{
    // A stat that fails for whatever reason moves the search one folder up; starting from an
    // absolute name lets it end at /.
    for (QString dir = tk::absoluteFileName(folder);; dir = tk::folderOf(dir)) {
        struct stat info
        {
        };
        if (stat(tk::fileNameBytes(dir).constData(), &info) == 0)
            return Account { info.st_uid, info.st_gid };
        if (dir == QLatin1String("/"))
            return std::nullopt;
    }
}

std::optional<unsigned> numberIn(const char* variable)
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable(variable).toUInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<Account> sudoUser()
{
    const std::optional<unsigned> uid = numberIn("SUDO_UID");
    if (!uid || *uid == 0)
        return std::nullopt;
    const passwd* entry = getpwuid(*uid);
    const std::optional<unsigned> gid = numberIn("SUDO_GID");
    return Account { *uid, gid ? *gid : entry ? entry->pw_gid : *uid };
}

bool insideRootsHome(const QString& folder)
{
    const passwd* root = getpwuid(0);
    if (!root || !root->pw_dir)
        return false;
    const QString home = tk::absoluteFileName(tk::fileNameText(root->pw_dir));
    // The added slash keeps /rootless from counting as inside /root.
    return home != QLatin1String("/")
        && (folder == home || folder.startsWith(home + QLatin1Char('/')));
}

std::optional<Account> settingsUser()
{
    if (geteuid() != 0)
        return std::nullopt;
    const QString config
        = tk::folderOf(tk::folderOf(tk::absoluteFileName(tk::Settings::fileName())));
    if (const std::optional<Account> owner = ownerOfNearest(config); owner && owner->uid != 0) {
        // The account's own group is preferred, since a folder may carry another group.
        const passwd* entry = getpwuid(owner->uid);
        return Account { owner->uid, entry ? entry->pw_gid : owner->gid };
    }
    return insideRootsHome(config) ? std::nullopt : sudoUser();
}

} // namespace

bool becomeSettingsUser()
{
    const std::optional<Account> user = settingsUser();
    if (!user)
        return true;
    const passwd* entry = getpwuid(user->uid);
    const bool grouped
        = entry ? initgroups(entry->pw_name, user->gid) == 0 : setgroups(1, &user->gid) == 0;
    // The order matters: changing groups and gid needs root's rights, which setresuid gives up.
    // Setting the real, effective and saved ids together leaves no way back to root.
    return grouped && setresgid(user->gid, user->gid, user->gid) == 0
        && setresuid(user->uid, user->uid, user->uid) == 0 && geteuid() == user->uid
        && getegid() == user->gid;
}
