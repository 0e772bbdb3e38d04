#pragma once

#include <QString>
#include <QStringList>

namespace tk {

/// Compares names as people read them: case does not count, and runs of digits compare by
/// their value ("img2" before "img10").
bool naturalLess(const QString& a, const QString& b);

/// Sorts names naturally, in place.
void naturalSort(QStringList& names);

} // namespace tk
