/*
 * Reads a WMF in two passes over the same record walk. readWmfInfo checks the headers and scans
 * the records for the first window and an embedded EMF; playWmf then runs the records through the
 * player. The second pass needs the info made from the same bytes, because it starts at the offset
 * and sizes the object table by the count found there.
 */
#include "toolkit/pictures/metafile/wmf_reader.h"

#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/wmf_records.h"

namespace tk::metafile {

namespace {

constexpr qsizetype maxRecords = 4 * 1000 * 1000;
constexpr quint32 embeddedEmfKey = 0x43464D57; // "WMFC"
/// The comment type of the comments that carry an EMF.
constexpr quint32 enhancedMetafileComment = 0x00000001;
constexpr qsizetype maxEmbeddedBytes = qsizetype(256) << 20;

/// Collects one chunk of an EMF carried in MFCOMMENT escapes; false drops what was collected.
bool addEmfChunk(ByteReader r, QByteArray& emf)
{
    const quint16 escape = r.u16();
    r.u16();
    if (escape != MFCOMMENT || r.u32() != embeddedEmfKey || r.u32() != enhancedMetafileComment)
        return true;
    r.skip(10);
    r.u32();
    const quint32 chunk = r.u32(), remaining = r.u32(), total = r.u32();
    // The limits are checked before the append, so the collected data never grows beyond the
    // stated total.
    if (!r.ok() || total > maxEmbeddedBytes || !r.has(chunk)
        || qsizetype(emf.size()) + chunk > total)
        return false;
    emf.append(r.data() + r.pos(), chunk);
    // The last chunk must complete the total. For 20000 bytes, chunks of 8192, 8192 and 3616 leave
    // 11808, 3616 and 0 remaining.
    return remaining != 0 || qsizetype(emf.size()) == qsizetype(total);
}

/// Walks the records from `from` to the end record or a broken one. `visit(function, r, size)`
/// sees each with `r` at its `size` bytes of parameters (and the rest of the file after them);
/// it gives false to stop.
template <typename Visit> void forEachRecord(const QByteArray& bytes, qsizetype from, Visit visit)
{
    ByteReader r(bytes);
    r.seek(from);
    for (qsizetype n = 0; n < maxRecords && r.has(6); ++n) {
        const qsizetype start = r.pos();
        const quint32 words = r.u32();
        const auto function = WmfRecord(r.u16());
        // The size counts 16-bit words and includes the 6-byte header: 5 words leave 4 bytes of
        // parameters.
        const qsizetype size = qsizetype(words) * 2 - 6;
        // Fewer than 3 words can't hold the header, and a size of 0 would keep the walk on the
        // same record.
        if (words < 3 || !r.has(size) || function == WmfRecord::META_EOF
            || !visit(function, r, size))
            return;
        r.seek(start + qsizetype(words) * 2);
    }
}

void scanWindow(const QByteArray& bytes, WmfInfo& info)
{
    QPointF origin;
    bool haveOrigin = false;
    bool embeddedBroken = false;
    forEachRecord(bytes, info.recordsOffset, [&](WmfRecord function, ByteReader r, qsizetype size) {
        if (function == WmfRecord::META_SETWINDOWORG && !info.firstWindow) {
            origin = readPointYx(r);
            haveOrigin = true;
        } else if (function == WmfRecord::META_SETWINDOWEXT && !info.firstWindow) {
            const QSizeF extent = readSizeYx(r);
            // The first extent without a zero side fixes the window, with the latest origin set
            // before it; later window records are ignored.
            if (extent.width() != 0 && extent.height() != 0)
                info.firstWindow = QRectF(haveOrigin ? origin : QPointF(), extent);
        } else if (function == WmfRecord::META_SETMAPMODE && !info.firstWindow) {
            info.mapModeBeforeWindow = true;
        } else if (function == WmfRecord::META_ESCAPE && !embeddedBroken) {
            embeddedBroken = !addEmfChunk(r.span(r.pos(), size), info.embeddedEmf);
        }
        return true;
    });
    if (embeddedBroken)
        info.embeddedEmf.clear();
}

} // namespace

std::optional<WmfInfo> readWmfInfo(const QByteArray& bytes)
{
    WmfInfo info;
    ByteReader r(bytes);
    if (r.u32() == placeableKey) {
        info.placeable = true;
        r.u16();
        info.placeableBounds = readRect16(r);
        info.unitsPerInch = r.u16();
        // Passes the rest of the 22-byte placeable header, of which 16 bytes have been read.
        r.seek(22);
    } else {
        r.seek(0);
    }
    info.recordsOffset = r.pos();
    const quint16 type = r.u16(), headerWords = r.u16(), version = r.u16();
    r.u32();
    info.objectCount = r.u16();
    if (!r.ok() || !isWmfHeader(type, headerWords, version))
        return std::nullopt;
    // The offset pointed at the standard header until now; its 18 bytes are added to reach the
    // first record.
    info.recordsOffset += 18;
    if (info.unitsPerInch <= 0)
        info.unitsPerInch = 1440;
    scanWindow(bytes, info);
    return info;
}

void playWmf(const QByteArray& bytes, const WmfInfo& info, Player& player)
{
    // The table must have its size before the first record plays, as records refer to objects by
    // index.
    player.resizeObjectTable(info.objectCount);
    WmfRecords records(player);
    forEachRecord(bytes, info.recordsOffset, [&](WmfRecord function, ByteReader r, qsizetype size) {
        // Cuts the reader to this record, so that no field is read from the next one and
        // stretchDib can judge the form by its length.
        ByteReader params = r.sub(size);
        return player.spend(1) && records.play(function, params);
    });
}

} // namespace tk::metafile
