#include "toolkit/pictures/colour/colour_profile.h"

#include "toolkit/pictures/colour/matrix_shaper.h"
#include "toolkit/pictures/jpeg_markers.h"
#include "toolkit/pictures/task_group.h"

#include <QColorSpace>
#include <QThread>

#include <algorithm>
#include <functional>
#include <lcms2.h>
#include <map>
#include <memory>

namespace tk {

namespace {
struct ProfileClose
{
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDelete
{
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
using Transform = std::unique_ptr<void, TransformDelete>;

// A profile is at most a few megabytes; more is not a profile a camera or an editor writes.
constexpr qsizetype maxProfileBytes = qsizetype(16) << 20;
// Rows are converted in bands of at least this many pixels each.
constexpr qint64 pixelsPerBand = qint64(1) << 19;

// The pixel layout lcms reads and writes for a picture format; 0 for one it is not given.
cmsUInt32Number pixelType(QImage::Format format, cmsColorSpaceSignature space)
{
    if (space == cmsSigGrayData)
        return format == QImage::Format_Grayscale8 ? TYPE_GRAY_8 : 0;
    if (space != cmsSigRgbData)
        return 0;
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return TYPE_RGBA_8;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return TYPE_RGBA_16;
    default:
        return 0;
    }
}

// The profile's bytes as its header counts them: a header and a tag count at least, and no more
// than the bytes there are; empty for a profile that claims otherwise.
QByteArray counted(const QByteArray& icc)
{
    constexpr qsizetype headerAndCount = 132;
    if (icc.size() < headerAndCount)
        return {};
    const qint64 claimed = Header(headerReader(icc), 0, 4).be32(0);
    return claimed >= headerAndCount && claimed <= icc.size() ? icc.left(qsizetype(claimed))
                                                              : QByteArray();
}

Transform transformFor(const QByteArray& icc, QImage::Format format)
{
    Profile source(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    if (!source)
        return {};
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    const cmsUInt32Number type = pixelType(format, space);
    if (type == 0)
        return {};
    const Profile target(space == cmsSigGrayData
            ? cmsCreateGrayProfile(cmsD50_xyY(), cmsBuildGamma(nullptr, 2.2))
            : cmsCreate_sRGBProfile());
    // Several bands use the one transform at once: it must keep no cache of the last pixel.
    return Transform(cmsCreateTransform(source.get(), type, target.get(), type, INTENT_PERCEPTUAL,
        cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA));
}

// Calls `convert` on each row of `image`, in bands on the decoding threads.
void inBands(QImage& image, const std::function<void(uchar*)>& convert)
{
    const int height = image.height();
    const qint64 pixels = qint64(image.width()) * height;
    const int bands = int(
        std::clamp<qint64>(pixels / pixelsPerBand, 1, std::min(QThread::idealThreadCount(), 6)));
    uchar* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const auto rows = [&](int first, int end) {
        for (int y = first; y < end; ++y)
            convert(bits + y * bytesPerLine);
    };
    TaskGroup others;
    for (int k = 1; k < bands; ++k)
        others.run([&, k] { rows(height * k / bands, height * (k + 1) / bands); });
    rows(0, height / bands);
    others.wait();
}
} // namespace

// The matrix and curve profiles of cameras and editors go through tables of our own, a quarter
// of Little CMS's time and three fifths of Qt's (bench/colour_bench); Qt takes the other RGB
// profiles it reads and Little CMS the rest (tables, grey).
void convertToSrgb(QImage& image, const QByteArray& icc)
{
    if (image.isNull() || icc.size() > maxProfileBytes)
        return;
    const QByteArray profile = counted(icc);
    if (profile.isEmpty())
        return;
    const QColorSpace space = QColorSpace::fromIccProfile(profile);
    const QColorSpace srgb(QColorSpace::SRgb);
    if (space.isValid() && space == srgb)
        return;
    if (MatrixShaper::takes(image.format())) {
        if (const std::optional<MatrixShaper> shaper = MatrixShaper::fromProfile(profile)) {
            const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
            inBands(image, [&, width = image.width()](uchar* row) {
                shaper->convertRow(reinterpret_cast<QRgb*>(row), width, premultiplied);
            });
            image.setColorSpace(srgb);
            return;
        }
    }
    // Qt reads RGB profiles only.
    if (space.isValid() && pixelType(image.format(), cmsSigRgbData) != 0) {
        image.setColorSpace(space);
        image.convertToColorSpace(srgb);
        return;
    }
    convertWithLittleCms(image, profile);
}

void convertWithLittleCms(QImage& image, const QByteArray& icc)
{
    const Transform transform = transformFor(icc, image.format());
    if (!transform)
        return;
    inBands(image, [&, width = image.width()](uchar* row) {
        cmsDoTransform(transform.get(), row, row, cmsUInt32Number(width));
    });
}

QByteArray jpegIccProfile(const HeaderReader& read)
{
    // Each APP2 chunk: "ICC_PROFILE\0", its number from 1 and the count, then its bytes.
    constexpr quint32 app2 = 0xe2;
    constexpr qsizetype tagBytes = 14;
    std::map<int, QByteArray> chunks;
    int count = 0;
    qsizetype total = 0;
    jpeg::walkSegments(read, jpeg::StrayBytes::Fail, [&](const jpeg::Segment& s) {
        if (s.code == jpeg::marker::sos)
            return false;
        if (s.code != app2 || s.length <= tagBytes)
            return true;
        const QByteArray body = read(s.payload, s.length);
        if (!body.startsWith(QByteArrayView("ICC_PROFILE\0", 12)))
            return true;
        const int number = quint8(body[12]);
        count = quint8(body[13]);
        total += body.size() - tagBytes;
        chunks.emplace(number, body.mid(tagBytes));
        return total <= maxProfileBytes;
    });
    if (count == 0 || int(chunks.size()) != count || total > maxProfileBytes
        || chunks.begin()->first != 1 || chunks.rbegin()->first != count)
        return {};
    QByteArray profile;
    for (const auto& [number, bytes] : chunks)
        profile += bytes;
    return profile;
}

} // namespace tk
