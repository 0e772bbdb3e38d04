#include "startup/program.h"

#include "info/about_box.h"
#include "startup/splash.h"
#include "startup/start_place.h"
#include "toolkit/looks.h"
#include "viewer/slide_view.h"

#include <QApplication>

#include <memory>

namespace startup {

int run(const QStringList& paths)
{
    QApplication::setApplicationName(QStringLiteral("lumivue"));
    tk::applyProgramLooks();

    const StartPlace place = startPlace(paths);
    switch (enterStartFolder(place)) {
    case viewer::StartAdmission::Admitted:
        break;
    case viewer::StartAdmission::WrongCode:
        return 0;
    case viewer::StartAdmission::SettingsUnreadable:
        return 1;
    }
    viewer::SlideView view;
    std::unique_ptr<info::frmAbout> about;
    view.aboutCommand = [&about] {
        if (!about)
            about = std::make_unique<info::frmAbout>();
        about->Show();
    };
    LantraSplash splash(view);
    splash.handedOver = [&view, &place] { finishStart(view, place); };
    // A path handed over (a folder, a picture, or one the viewer cannot open) needs no three
    // seconds of splash: only the time to read the picture, if any.
    if (!place.given.isEmpty()) {
        view.readAheadForStart(place.file);
        splash.viewerReady = [&view] { return view.startPictureReady(); };
    }
    splash.Show();
    return QApplication::exec();
}

} // namespace startup
