#include "startup/start_place.h"

#include "toolkit/dialogs.h"
#include "toolkit/platform/settings.h"
#include "viewer/slide_view.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

namespace {
bool readableFolder(const QFileInfo& info)
{
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// The folder or one of the folders that hold it is the protected folder, under any of its
// names.
bool inProtectedFolder(const QString& folder)
{
    for (const QString& path : { folder, QFileInfo(folder).canonicalFilePath() }) {
        for (QDir dir(path); !path.isEmpty();) {
            if (tk::Settings::isProtectedFolder(dir.path()))
                return true;
            if (dir.isRoot() || !dir.cdUp())
                break;
        }
    }
    return false;
}

QString quoted(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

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
    const QFileInfo info(QDir::current(), given);
    if (!info.exists())
        return withProblem(given, QStringLiteral("there is no such file or folder."));
    const bool isFolder = info.isDir();
    if (!isFolder && !info.isFile())
        return withProblem(given, QStringLiteral("it is not a picture file."));
    const QFileInfo folderInfo(isFolder ? info.absoluteFilePath() : info.absolutePath());
    if (!readableFolder(folderInfo) || (!isFolder && !info.isReadable()))
        return withProblem(given, QStringLiteral("it cannot be read."));
    StartPlace place;
    place.given = given;
    place.folder = QDir::cleanPath(folderInfo.absoluteFilePath());
    place.file = isFolder ? QString() : info.fileName();
    place.isProtected = inProtectedFolder(place.folder);
    return place;
}

viewer::StartAdmission enterStartFolder(const StartPlace& place)
{
    if (place.folder.isEmpty() || !tk::Settings::unreadableFile().isEmpty())
        return viewer::startFolderAdmission();
    if (place.isProtected && !viewer::accessCodeEntered())
        return viewer::StartAdmission::WrongCode;
    QDir::setCurrent(place.folder);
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
