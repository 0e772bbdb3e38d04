// Times the conversion of pictures with an embedded colour profile to sRGB: the program's tables,
// Little CMS in the same bands and Qt's own colour-space conversion on a 24-MP picture, and what
// the conversion adds to a cold 24-MP display and to a thumbnail page of twelve 24-MP photos.
#include "photo.h"
#include "timing.h"
#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/picture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QGuiApplication>

#include <cstdio>

namespace {

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

double decodeMs(const QByteArray& bytes, QSize size, int count)
{
    return bench::medianMs(5, [&] {
        for (int i = 0; i < count; ++i)
            tk::decodePicture(QStringLiteral("photo.jpg"), bytes, size);
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const QImage photo = bench::photoLike(6000, 4000, 24);

    QImage picture;
    const double tables = bench::medianMs(
        5, [&] { tk::convertToSrgb(picture, adobe.iccProfile()); },
        [&] { picture = photo.copy(); });
    const double lcms = bench::medianMs(
        5, [&] { tk::convertWithLittleCms(picture, adobe.iccProfile()); },
        [&] { picture = photo.copy(); });
    const double qt = bench::medianMs(
        5, [&] { picture.convertToColorSpace(QColorSpace::SRgb); },
        [&] {
            picture = photo.copy();
            picture.setColorSpace(adobe);
        });
    std::printf("24-MP Adobe RGB conversion to sRGB, median of 5: the program's tables in bands "
                "%.1f ms, Little CMS in bands %.1f ms (%.2f x), Qt's "
                "QImage::convertToColorSpace %.1f ms (%.2f x)\n",
        tables, lcms, lcms / tables, qt, qt / tables);

    QImage tagged = photo;
    tagged.setColorSpace(adobe);
    const QByteArray plain = jpeg(photo), profiled = jpeg(tagged);
    const double cold = decodeMs(plain, {}, 1), coldProfiled = decodeMs(profiled, {}, 1);
    std::printf("24-MP JPEG display at its own size, median of 5: %.1f ms without a profile, "
                "%.1f ms with Adobe RGB (+%.1f %%)\n",
        cold, coldProfiled, (coldProfiled / cold - 1) * 100);
    const QSize slot(121, 105);
    const double page = decodeMs(plain, slot, 12), pageProfiled = decodeMs(profiled, slot, 12);
    std::printf("twelve 24-MP JPEGs decoded to 121x105 one after another, median of 5: %.1f ms "
                "without a profile, %.1f ms with Adobe RGB (+%.1f %%)\n",
        page, pageProfiled, (pageProfiled / page - 1) * 100);
    return 0;
}
