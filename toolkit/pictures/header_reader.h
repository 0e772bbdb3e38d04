#pragma once

#include <QByteArray>

#include <functional>

namespace tk {

/// Reads up to `count` bytes of a picture file from `offset`; fewer, or none, past its end.
using HeaderReader = std::function<QByteArray(qint64 offset, qsizetype count)>;

/// A reader over bytes held in memory.
HeaderReader headerReader(const QByteArray& bytes);

/// Bytes of a header read at one offset, with the fields of its formats: those past the bytes
/// read are 0.
class Header
{
public:
    Header(const HeaderReader& read, qint64 offset, qsizetype count)
        : m_bytes(read(offset, count))
    {
    }
    bool has(qsizetype count) const { return m_bytes.size() >= count; }
    quint32 u8(qsizetype at) const { return at < m_bytes.size() ? quint8(m_bytes[at]) : 0; }
    quint32 le16(qsizetype at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 le32(qsizetype at) const { return le16(at) | le16(at + 2) << 16; }
    quint32 be16(qsizetype at) const { return u8(at) << 8 | u8(at + 1); }
    quint32 be32(qsizetype at) const { return be16(at) << 16 | be16(at + 2); }
    qint64 absLe32(qsizetype at) const
    {
        const auto value = qint64(qint32(le32(at)));
        return value < 0 ? -value : value;
    }
    bool startsWith(const char* text) const { return m_bytes.startsWith(text); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace tk
