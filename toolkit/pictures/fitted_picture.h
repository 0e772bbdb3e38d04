#pragma once

#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture.h"

#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// Reads a picture fitted into `fitInto` (fitScale), decoded straight to that size; at its own
/// size when it fits already or `fitInto` is invalid. `identity` receives the identity of the
/// file as it was read, or nothing when it was not read. A large picture shows its top rows to
/// `first` before the rest is decoded, where it can. Never throws.
std::optional<Picture> loadFittedPictureFile(const QString& path, QSize fitInto,
    std::optional<FileIdentity>& identity, const FirstRows& first = {});

} // namespace tk
