#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace tk::metafile {

/// Bounded little-endian reading over a span of bytes. Every read checks the span; a read past
/// the end gives zero and marks the reader as failed, so callers test ok() once after a batch.
class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const char* data, qsizetype size)
        : m_data(data)
        , m_size(size < 0 ? 0 : size)
    {
    }
    explicit ByteReader(const QByteArray& bytes)
        : ByteReader(bytes.constData(), bytes.size())
    {
    }

    bool ok() const { return m_ok; }
    qsizetype size() const { return m_size; }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }
    const char* data() const { return m_data; }

    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_size) {
            m_ok = false;
            m_pos = m_size;
        } else {
            m_pos = pos;
        }
    }
    void skip(qsizetype n) { seek(m_pos + n); }
    bool has(qsizetype n) const { return n >= 0 && n <= m_size - m_pos; }

    /// A reader over the next `n` bytes, which are skipped here.
    ByteReader sub(qsizetype n)
    {
        if (!has(n)) {
            m_ok = false;
            return {};
        }
        ByteReader r(m_data + m_pos, n);
        m_pos += n;
        return r;
    }
    /// A reader over `n` bytes from `offset`, without moving.
    ByteReader span(qsizetype offset, qsizetype n) const
    {
        if (offset < 0 || n < 0 || offset > m_size || n > m_size - offset) {
            ByteReader bad;
            bad.m_ok = false;
            return bad;
        }
        return ByteReader(m_data + offset, n);
    }

    quint8 u8() { return readLe<quint8>(); }
    quint16 u16() { return readLe<quint16>(); }
    qint16 i16() { return static_cast<qint16>(readLe<quint16>()); }
    quint32 u32() { return readLe<quint32>(); }
    qint32 i32() { return static_cast<qint32>(readLe<quint32>()); }
    float f32()
    {
        const quint32 bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    template <typename T> T readLe()
    {
        if (!has(qsizetype(sizeof(T)))) {
            m_ok = false;
            m_pos = m_size;
            return 0;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(m_data + m_pos);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= std::uint64_t(p[i]) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        return static_cast<T>(v);
    }

    const char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace tk::metafile
