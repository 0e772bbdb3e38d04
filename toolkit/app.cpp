/*
 * Answers with fixed title text, version numbers set by build macros, and a folder that needs a
 * running QCoreApplication.
 */
#include "toolkit/app.h"

#include <QCoreApplication>

namespace tk {

QString App::Title()
{
    return QStringLiteral("Lumivue Viewer by Brannock LTD");
}
QString App::Path()
{
    return QCoreApplication::applicationDirPath();
}
int App::Major()
{
    return LUMIVUE_VERSION_MAJOR;
}
int App::Minor()
{
    return LUMIVUE_VERSION_MINOR;
}
int App::Revision()
{
    return LUMIVUE_VERSION_PATCH;
}

} // namespace tk
