/*
 * Answers each setting with a fixed value; no file is read here.
 */
#include "toolkit/settings.h"

namespace tk {

QString Settings::protectedFolder()
{
    return QStringLiteral("d:\\Powerpnt\\View");
}
bool Settings::accessCodeMatches(const QString&)
{
    return false;
}
QString Settings::supportEmail()
{
    return {};
}

} // namespace tk
