#pragma once

#include <QString>
#include <QStringList>

namespace viewer {
class SlideView;
enum class StartAdmission;
} // namespace viewer

namespace startup {

/// Where the viewer starts, read from the paths on its command line (a file manager hands
/// over the files the user chose). The first path decides; the others lie in its folder or
/// are ignored.
struct StartPlace
{
    /// The folder to start in, as if the program had been started there; empty for the
    /// folder it was started in.
    QString folder;
    /// The name of the file to select once the viewer is shown; empty for none.
    QString file;
    /// The path as given, for messages.
    QString given;
    /// What is wrong with the path, told once the viewer is shown; empty when nothing is.
    QString problem;
    /// Whether the folder is the protected folder or lies inside it.
    bool isProtected = false;
};

StartPlace startPlace(const QStringList& paths);

/// Before the viewer is made: asks for the access code when the place lies in the protected
/// folder, then makes the place's folder the current folder. Without a place, the folder the
/// program was started in is admitted as it is without arguments. Says whether the viewer
/// may start: not after a wrong code, nor while a settings file cannot be read (a message
/// says so).
viewer::StartAdmission enterStartFolder(const StartPlace& place);

/// Once the viewer is shown: tells what was wrong with the path, or selects the file as a
/// click on its list entry does.
void finishStart(viewer::SlideView& view, const StartPlace& place);

} // namespace startup
