#pragma once

#include <QLoggingCategory>

namespace tk {

/// Why a picture gives nothing, for developers: one debug line at each way out that gives no
/// picture. Off unless QT_LOGGING_RULES turns on "lumivue.pictures.debug".
Q_DECLARE_LOGGING_CATEGORY(picturesLog)

} // namespace tk
