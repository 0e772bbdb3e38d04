/*
 * Checks an EMF header, decides whether the picture is drawn from its EMF+ records, and plays its
 * records in file order. readEmfInfo comes first: its result gives emfDeviceToOutput the scale and
 * playEmf the object count and the choice of EMF+. The same record walk serves the search for
 * drawing records, the check of EMF+ support and the playing itself. While playing, EMF+ comments
 * go to EmfPlus and other records to EmfRecords, both acting on one Player.
 */
#include "toolkit/pictures/metafile/emf_reader.h"

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/emf_plus.h"
#include "toolkit/pictures/metafile/emf_plus_constants.h"
#include "toolkit/pictures/metafile/emf_records.h"
#include "toolkit/pictures/metafile/record_fields.h"

#include <algorithm>

namespace tk::metafile {

namespace {

constexpr qsizetype maxRecords = 4 * 1000 * 1000;
// The letters EMF+ read as a little-endian number.
constexpr quint32 emfPlusSignature = 0x2B464D45;

/// Walks the records from `from` to the first broken one. `visit(type, record)` sees each whole
/// record; it gives false to stop.
template <typename Visit> void forEachRecord(const QByteArray& bytes, qsizetype from, Visit visit)
{
    ByteReader r(bytes);
    r.seek(from);
    for (qsizetype n = 0; n < maxRecords && r.has(8); ++n) {
        const qsizetype start = r.pos();
        const auto type = EmfRecord(r.u32());
        const quint32 size = r.u32();
        // A size below 8 could not cover the record's own type and size, and a size of 0 would
        // keep the walk at the same place.
        if (size < 8 || !r.has(qsizetype(size) - 8) || !visit(type, r.span(start, size)))
            return;
        // The next position comes from the record's size alone, so it does not matter how much of
        // the record the visitor read.
        r.seek(start + size);
    }
}

bool hasEmfDrawing(const QByteArray& bytes, qsizetype from)
{
    bool found = false;
    forEachRecord(bytes, from, [&found](EmfRecord type, const ByteReader&) {
        found = EmfRecords::isOutput(type);
        return !found;
    });
    return found;
}

/// Whether every EMF+ record of the picture is one the player draws in full.
bool emfPlusUnderstood(const QByteArray& bytes, qsizetype from)
{
    bool understood = true;
    forEachRecord(bytes, from, [&understood](EmfRecord type, const ByteReader& record) {
        if (type != EmfRecord::EMR_COMMENT)
            return true;
        // The first 12 bytes are the record's type, its size and the size of its data; the
        // signature follows. Spans are measured from the start of the reader, not from its read
        // position.
        ByteReader data = record.span(12, record.size() - 12);
        if (data.u32() == emfPlusSignature)
            understood = EmfPlus::understands(data.span(4, data.size() - 4));
        return understood;
    });
    return understood;
}

/// EMF+ only pictures begin with an EMF+ header comment whose dual flag is clear. A dual
/// picture, which has EMF records for readers that cannot read the EMF+ ones, is drawn from its
/// EMF+ records too when it has no EMF drawing or when the player understands every EMF+ record.
bool playsEmfPlus(const QByteArray& bytes, qsizetype headerSize)
{
    ByteReader r(bytes);
    r.seek(headerSize);
    const auto type = EmfRecord(r.u32());
    r.u32();
    r.u32();
    const quint32 signature = r.u32();
    const quint16 plusType = r.u16(), plusFlags = r.u16();
    if (!r.ok() || type != EmfRecord::EMR_COMMENT || signature != emfPlusSignature
        || EmfPlusRecord(plusType) != EmfPlusRecord::EmfPlusHeader)
        return false;
    // The tests go from cheap to costly: the flag is at hand, the search stops at the first
    // drawing record, and the last test may walk the whole picture.
    return !(plusFlags & EmfPlusDualFlag) || !hasEmfDrawing(bytes, headerSize)
        || emfPlusUnderstood(bytes, headerSize);
}

} // namespace

std::optional<EmfInfo> readEmfInfo(const QByteArray& bytes)
{
    ByteReader r(bytes);
    const auto type = EmfRecord(r.u32());
    const quint32 size = r.u32();
    EmfInfo info;
    info.bounds = readRectL(r);
    info.frame = readRectL(r);
    const quint32 signature = r.u32();
    // Offsets up to 88 are read below: 72 plus two sizes of 8 bytes each.
    if (!r.ok() || type != EmfRecord::EMR_HEADER || signature != emfSignature || size < 88
        || size > quint32(bytes.size()))
        return std::nullopt;
    r.seek(52);
    r.u32();
    info.handles = r.u16();
    r.seek(72);
    info.devicePixels = readSizeL(r);
    info.deviceMillimetres = readSizeL(r);
    // Both sizes are divisors later, so they must be positive. The fallback is a 96 dpi screen:
    // 1920 * 25.4 / 96 = 508 mm wide and 285.75 mm high.
    if (!(info.devicePixels.width() > 0 && info.devicePixels.height() > 0
            && info.deviceMillimetres.width() > 0 && info.deviceMillimetres.height() > 0)) {
        info.devicePixels = QSizeF(1920, 1080);
        info.deviceMillimetres = QSizeF(1920 * 25.4 / 96, 1080 * 25.4 / 96);
    }
    info.playsEmfPlus = playsEmfPlus(bytes, size);
    return info;
}

QTransform emfDeviceToOutput(const EmfInfo& info, QSizeF size)
{
    const double ppx = info.devicePixels.width() / info.deviceMillimetres.width();
    const double ppy = info.devicePixels.height() / info.deviceMillimetres.height();
    // Hundredths of a millimetre become device pixels: with the fallback screen, a width of 2540
    // is 25.4 mm, times 1920 / 508 gives 96 pixels.
    QRectF frame(info.frame.left() / 100 * ppx, info.frame.top() / 100 * ppy,
        info.frame.width() / 100 * ppx, info.frame.height() / 100 * ppy);
    // Without a usable frame the bounds serve instead. They include their last pixel, so 0 to 99
    // needs one more to be 100 wide.
    if (!(frame.width() > 0 && frame.height() > 0))
        frame = info.bounds.adjusted(0, 0, 1, 1);
    if (!(frame.width() > 0 && frame.height() > 0))
        return QTransform();
    // Qt applies the left factor first: the frame's corner moves to the origin and is then scaled.
    // A 96 pixel frame on a 192 pixel output is doubled.
    return QTransform::fromTranslate(-frame.left(), -frame.top())
        * QTransform::fromScale(size.width() / frame.width(), size.height() / frame.height());
}

void playEmf(const QByteArray& bytes, const EmfInfo& info, Player& player, int depth)
{
    player.setDevicePixelsPerMm(QPointF(info.devicePixels.width() / info.deviceMillimetres.width(),
        info.devicePixels.height() / info.deviceMillimetres.height()));
    player.resizeObjectTable(info.handles);
    EmfRecords records(player);
    std::optional<EmfPlus> plus;
    if (info.playsEmfPlus)
        plus.emplace(player, depth);
    forEachRecord(bytes, 0, [&](EmfRecord type, const ByteReader& record) {
        // Playing ends at a size that is not a multiple of four, at the end record, or when the
        // player's budget is used up.
        if (record.size() % 4 || type == EmfRecord::EMR_EOF || !player.spend(1))
            return false;
        if (type == EmfRecord::EMR_COMMENT && plus) {
            ByteReader data = record.span(12, record.size() - 12);
            // Comments without the EMF+ signature are passed over, and a false from EmfPlus ends
            // the playing.
            return data.u32() != emfPlusSignature || plus->play(data.span(4, data.size() - 4));
        }
        // Only drawing records are held back while EMF+ draws. State, mapping and object records
        // still run, so the state is right when a later stretch lets EMF records draw.
        const bool onlyPlus = plus && !plus->emfAllowed() && EmfRecords::isOutput(type);
        return onlyPlus || records.play(type, record);
    });
}

} // namespace tk::metafile
