/*
 * Turns the first command line path into a start folder and a file to select, and carries that
 * choice through the start. startPlace only examines the path; enterStartFolder then settles
 * admission and changes the current folder; finishStart reports a problem or selects the file once
 * the viewer is up. The order matters: a relative path is looked up against the folder the program
 * was started in, so startPlace has to run before the change of folder.
 */
#include "startup/start_place.h"

#include "toolkit/dialogs.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"
#include "viewer/slide_view.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace startup {

// Paths are held as file name text (toolkit/platform/file_name.h) and handed to the system as
// their own bytes, so that a path that is not UTF-8 names exactly its file.
namespace {
// Follows symbolic links, so a link to a folder counts as a folder. Any failure of stat gives no
// kind, a forbidden parent folder as well as a missing name.
std::optional<mode_t> kindOf(const QString& path)
{
    struct stat info
    {
    };
    if (stat(tk::fileNameBytes(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode & S_IFMT;
}

bool mayUse(const QString& path, int how)
{
    return access(tk::fileNameBytes(path).constData(), how) == 0;
}

QString quoted(const QString& path)
{
    return QLatin1Char('"') + tk::shownFileName(path) + QLatin1Char('"');
}

// Leaves folder and file empty, so enterStartFolder treats the result like a start without a path,
// while finishStart still has the message to show.
StartPlace withProblem(const QString& given, const QString& why)
{
    StartPlace place;
    place.given = given;
    place.problem = QStringLiteral("Cannot open ") + quoted(given) + QStringLiteral(": ") + why
        + QStringLiteral("\rThe viewer opens on the folder it was started in.");
    return place;
}
} // namespace

StartPlace startPlace(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    const QString& given = paths.first();
    const QString path = tk::absoluteFileName(given);
    const std::optional<mode_t> kind = kindOf(given);
    if (!kind)
        return withProblem(given, QStringLiteral("there is no such file or folder."));
    const bool isFolder = *kind == S_IFDIR;
    if (!isFolder && *kind != S_IFREG)
        return withProblem(given, QStringLiteral("it is not a picture file."));
    const QString folder = isFolder ? path : tk::folderOf(path);
    // A folder needs read permission to be listed and execute permission to be entered; a file
    // must be readable itself as well.
    if (kindOf(folder) != std::optional<mode_t>(S_IFDIR) || !mayUse(folder, R_OK | X_OK)
        || (!isFolder && !mayUse(given, R_OK)))
        return withProblem(given, QStringLiteral("it cannot be read."));
    StartPlace place;
    place.given = given;
    place.folder = folder;
    place.file = isFolder ? QString() : tk::nameIn(path);
    place.isProtected = tk::Settings::isInProtectedFolder(place.folder);
    return place;
}

viewer::StartAdmission enterStartFolder(const StartPlace& place)
{
    // Unreadable settings are dealt with before the access code, even when a folder was given.
    if (place.folder.isEmpty() || !tk::Settings::unreadableFile().isEmpty())
        return viewer::startFolderAdmission();
    if (place.isProtected && !viewer::accessCodeEntered())
        return viewer::StartAdmission::WrongCode;
    // The folder was just found readable; the start assumes it still is.
    (void)!chdir(tk::fileNameBytes(place.folder).constData());
    return viewer::StartAdmission::Admitted;
}

void finishStart(viewer::SlideView& view, const StartPlace& place)
{
    if (!place.problem.isEmpty()) {
        tk::MsgBox(place.problem);
        return;
    }
    if (place.file.isEmpty())
        return;
    // The name must match a list entry exactly, including case; when none matches, the loop falls
    // through to the message.
    for (int i = 0; i < view.File1.ListCount(); ++i) {
        if (view.File1.List(i) == place.file) {
            view.File1.setSelected(i);
            return;
        }
    }
    tk::MsgBox(quoted(place.given)
        + QStringLiteral(" is not among the pictures the viewer lists (JPEG, GIF, BMP, ICO, "
                         "WMF and EMF files).\rThe viewer opens on its folder."));
}

} // namespace startup
