/*
 * Defines the logging category, whose QtInfoMsg threshold leaves debug lines off.
 */
#include "toolkit/pictures/pictures_log.h"

namespace tk {

Q_LOGGING_CATEGORY(picturesLog, "lumivue.pictures", QtInfoMsg)

} // namespace tk
