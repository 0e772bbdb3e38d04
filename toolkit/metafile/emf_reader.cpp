/*
 * Reads an EMF picture's header and plays its records on a Player. readEmfInfo checks the header
 * first; its result feeds both emfDeviceToOutput, which places the picture in the output, and
 * playEmf, which walks the same bytes. The header result also decides whether EMF+ records are
 * played or skipped in favour of the plain EMF ones.
 */
#include "toolkit/metafile/emf_reader.h"

#include "toolkit/metafile/byte_reader.h"
#include "toolkit/metafile/emf_plus.h"
#include "toolkit/metafile/emf_records.h"
#include "toolkit/metafile/record_fields.h"

#include <algorithm>

namespace tk::metafile {

namespace {

constexpr qsizetype maxRecords = 4 * 1000 * 1000;
constexpr quint32 emfSignature = 0x464D4520;
constexpr quint32 emfPlusSignature = 0x2B464D45;

bool hasEmfDrawing(const QByteArray& bytes, qsizetype from)
{
    ByteReader r(bytes);
    r.seek(from);
    for (qsizetype n = 0; n < maxRecords && r.has(8); ++n) {
        const qsizetype start = r.pos();
        const quint32 type = r.u32(), size = r.u32();
        // The size counts the 8 bytes of type and size, so a smaller one is malformed and could
        // keep the loop in place.
        if (size < 8 || !r.has(qsizetype(size) - 8))
            break;
        if (EmfRecords::isOutput(type))
            return true;
        r.seek(start + size);
    }
    return false;
}

/// EMF+ only pictures begin with an EMF+ header comment whose dual flag is clear; a dual
/// picture without any EMF drawing is drawn from its EMF+ records as well.
bool isEmfPlusOnly(const QByteArray& bytes, qsizetype headerSize)
{
    ByteReader r(bytes);
    r.seek(headerSize);
    const quint32 type = r.u32();
    r.u32();
    r.u32();
    const quint32 signature = r.u32();
    const quint16 plusType = r.u16(), plusFlags = r.u16();
    if (!r.ok() || type != 70 || signature != emfPlusSignature || plusType != 0x4001)
        return false;
    return !(plusFlags & 1) || !hasEmfDrawing(bytes, headerSize);
}

} // namespace

// The fields read here end at byte 88 (deviceMillimetres takes 80 to 87), which is why a shorter
// header is refused.
std::optional<EmfInfo> readEmfInfo(const QByteArray& bytes)
{
    ByteReader r(bytes);
    const quint32 type = r.u32(), size = r.u32();
    EmfInfo info;
    info.bounds = readRectL(r);
    info.frame = readRectL(r);
    const quint32 signature = r.u32();
    if (!r.ok() || type != 1 || signature != emfSignature || size < 88
        || size > quint32(bytes.size()))
        return std::nullopt;
    r.seek(52);
    r.u32();
    info.handles = r.u16();
    r.seek(72);
    info.devicePixels = readSizeL(r);
    info.deviceMillimetres = readSizeL(r);
    if (!(info.devicePixels.width() > 0 && info.devicePixels.height() > 0
            && info.deviceMillimetres.width() > 0 && info.deviceMillimetres.height() > 0)) {
        // Later code divides by these sizes, so missing ones become a 1920 by 1080 screen at 96
        // dpi: 508 by 285.75 mm.
        info.devicePixels = QSizeF(1920, 1080);
        info.deviceMillimetres = QSizeF(1920 * 25.4 / 96, 1080 * 25.4 / 96);
    }
    info.emfPlusOnly = isEmfPlusOnly(bytes, size);
    return info;
}

QTransform emfDeviceToOutput(const EmfInfo& info, QSizeF size)
{
    const double ppx = info.devicePixels.width() / info.deviceMillimetres.width();
    const double ppy = info.devicePixels.height() / info.deviceMillimetres.height();
    // The frame is in hundredths of a millimetre: at 96 dpi a width of 2540 is 25.4 mm, or 96
    // pixels. An output width of 192 then gives a scale of 2.
    QRectF frame(info.frame.left() / 100 * ppx, info.frame.top() / 100 * ppy,
        info.frame.width() / 100 * ppx, info.frame.height() / 100 * ppy);
    // The bounds include their last pixel, so 0 to 99 must count as 100 wide.
    if (!(frame.width() > 0 && frame.height() > 0))
        frame = info.bounds.adjusted(0, 0, 1, 1);
    if (!(frame.width() > 0 && frame.height() > 0))
        return QTransform();
    // The left factor applies first: the frame's corner moves to the origin, then the scale is
    // taken.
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
    if (info.emfPlusOnly)
        plus.emplace(player, depth);
    ByteReader r(bytes);
    for (qsizetype n = 0; n < maxRecords && r.has(8); ++n) {
        const qsizetype start = r.pos();
        const quint32 type = r.u32(), size = r.u32();
        if (size < 8 || size % 4 || !r.has(qsizetype(size) - 8) || type == 14)
            return;
        // The handlers get a reader of their own, so however much they read, the seek below finds
        // the next record.
        const ByteReader record = r.span(start, size);
        if (!player.spend(1))
            return;
        if (type == 70 && plus) {
            ByteReader data = record.span(12, size - 12);
            // With EMF+ in use, EMF output plays only where emfAllowed() permits it, while other
            // records still play and keep the state current.
            if (data.u32() == emfPlusSignature && !plus->play(data.span(4, data.size() - 4)))
                return;
        } else if (!plus || plus->emfAllowed() || !EmfRecords::isOutput(type)) {
            if (!records.play(type, record))
                return;
        }
        r.seek(start + size);
    }
}

} // namespace tk::metafile
