/*
 * Serves byte ranges from an array the returned closure holds by value, sharing its data rather
 * than duplicating it.
 */
#include "toolkit/pictures/header_reader.h"

namespace tk {

HeaderReader headerReader(const QByteArray& bytes)
{
    return [bytes](qint64 offset, qsizetype count) {
        if (offset < 0 || offset >= bytes.size() || count <= 0)
            return QByteArray();
        return bytes.mid(qsizetype(offset), count);
    };
}

} // namespace tk
