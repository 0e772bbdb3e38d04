/*
 * Gathers the size, sampling factors and orientation of a JPEG by walking its marker segments,
 * stopping as early as the caller allows. One visitor fills the Frame as segments pass. The checks
 * after the walk then decide whether enough was found for the chosen stopping point.
 */
#include "toolkit/pictures/jpeg_frame.h"

#include "toolkit/pictures/jpeg_exif.h"
#include "toolkit/pictures/jpeg_markers.h"

namespace tk::jpeg {

namespace {
// The frame header: size, components and their sampling factors.
bool readFrameHeader(const Header& body, quint32 code, Frame& frame)
{
    // The payload holds the height at 1, the width at 3, the component count at 5, then three
    // bytes for each component. Of the frame codes, 0xc2, 0xc6, 0xca and 0xce have 2 in their low
    // two bits: the progressive ones.
    frame.height = body.be16(1);
    frame.width = body.be16(3);
    frame.components = int(body.u8(5));
    frame.progressive = (code & 3) == 2;
    if (frame.components < 1 || frame.components > 4 || !body.has(6 + 3 * frame.components))
        return false;
    for (int c = 0; c < frame.components; ++c) {
        frame.h[c] = int(body.u8(7 + 3 * c) >> 4);
        frame.v[c] = int(body.u8(7 + 3 * c) & 15);
        if (frame.h[c] < 1 || frame.h[c] > 4 || frame.v[c] < 1 || frame.v[c] > 4)
            return false;
    }
    return true;
}
} // namespace

std::optional<Frame> readFrame(const HeaderReader& read, Until until)
{
    if (!Header(read, 0, 3).startsWith("\xff\xd8\xff"))
        return std::nullopt;
    Frame frame;
    bool sound = true;
    bool scanned = false;
    // A visitor that gives false ends the walk with success, so a bad frame header is told through
    // `sound`, not `walked`.
    const bool walked = walkSegments(read, StrayBytes::Fail, [&](const Segment& segment) {
        const quint32 code = segment.code;
        if (!isFrameHeader(code) && code != marker::sos && code != marker::app1)
            return true;
        const Header body(read, segment.payload, segment.length);
        if (code == marker::app1) {
            if (frame.orientation == 1)
                frame.orientation = exifOrientation(QByteArrayView(body.bytes()));
            return true;
        }
        if (code == marker::sos) {
            frame.scanComponents = int(body.u8(0));
            scanned = true;
            return false;
        }
        // The walk ends here in this mode, so an APP1 segment after the frame header is not seen.
        if (until == Until::FrameHeader) {
            frame.height = body.be16(1);
            frame.width = body.be16(3);
            sound = body.has(5);
            return false;
        }
        sound = readFrameHeader(body, code, frame);
        return sound;
    });
    if (!walked || !sound)
        return std::nullopt;
    if (until == Until::FrameHeader && (frame.width <= 0 || frame.height <= 0))
        return std::nullopt;
    // A scan before any frame header leaves `components` at 0 and fails here.
    if (until == Until::FirstScan && (!scanned || frame.components <= 0))
        return std::nullopt;
    return frame;
}

QSize shownSize(const Frame& frame)
{
    const QSize stored(int(frame.width), int(frame.height));
    return swapsAxes(frame.orientation) ? stored.transposed() : stored;
}

} // namespace tk::jpeg
