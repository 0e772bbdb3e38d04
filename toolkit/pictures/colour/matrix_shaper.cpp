/*
 * Converts rows of 8-bit RGB pixels to sRGB through tables built once from an ICC profile.
 * fromProfile reads the colorants and curves with Little CMS, joins them with the inverse of
 * sRGB's own matrix and stores what each sample value adds to the linear output. convertRow then
 * adds three entries a pixel, clamps and rounds the sums and looks up their sRGB bytes. It writes
 * nothing but its row, so threads can share one shaper, but the format must have passed takes()
 * first.
 */
#include "toolkit/pictures/colour/matrix_shaper.h"

#include <algorithm>
#include <cmath>
#include <lcms2.h>
#include <memory>

namespace tk {

namespace {
struct ProfileClose
{
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
using Matrix = std::array<std::array<double, 3>, 3>;

// A coefficient beyond this turns no gamut a camera or an editor uses into sRGB (from ProPhoto
// RGB the largest is about 2).
constexpr double maxCoefficient = 64;

constexpr std::array<cmsTagSignature, 3> colorants
    = { cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag };
constexpr std::array<cmsTagSignature, 3> curves
    = { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag };

// The matrix from a profile's linear RGB to its connection space: its colorants as columns.
std::optional<Matrix> toXyz(void* profile)
{
    Matrix m {};
    for (size_t column = 0; column < 3; ++column) {
        // The tag belongs to the open profile: its values are copied out and nothing is freed
        // here.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[column]));
        if (!xyz)
            return std::nullopt;
        m[0][column] = xyz->X;
        m[1][column] = xyz->Y;
        m[2][column] = xyz->Z;
    }
    return m;
}

std::optional<Matrix> inverse(const Matrix& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The finite test also catches NaN, for which the comparison with 1e-9 is false.
    if (!std::isfinite(det) || std::abs(det) < 1e-9)
        return std::nullopt;
    Matrix out {};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            // Taking the next two rows and columns in cyclic order gives each cofactor its sign; r
            // and c are swapped to transpose them.
            const size_t r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    }
    return out;
}

Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix out {};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    return out;
}

double srgbEncoded(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// One entry more than `steps`, so that full light has its own. The table is static because a
// shaper keeps only a reference to it.
template <size_t steps> const std::array<quint8, steps + 1>& srgbSamples()
{
    static const std::array<quint8, steps + 1> samples = [] {
        std::array<quint8, steps + 1> out {};
        for (size_t i = 0; i <= steps; ++i)
            out[i] = quint8(std::lround(srgbEncoded(double(i) / steps) * 255));
        return out;
    }();
    return samples;
}
} // namespace

std::optional<MatrixShaper> MatrixShaper::fromProfile(const QByteArray& icc)
{
    const Profile source(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
    // A profile with tables as well is left to the general transforms.
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData
        || cmsGetPCS(source.get()) != cmsSigXYZData || !cmsIsMatrixShaper(source.get())
        || cmsIsTag(source.get(), cmsSigAToB0Tag))
        return std::nullopt;
    const Profile srgb(cmsCreate_sRGBProfile());
    const std::optional<Matrix> from = toXyz(source.get());
    const std::optional<Matrix> srgbXyz = srgb ? toXyz(srgb.get()) : std::nullopt;
    const std::optional<Matrix> to = srgbXyz ? inverse(*srgbXyz) : std::nullopt;
    if (!from || !to)
        return std::nullopt;
    // Read from the right: the profile's linear RGB to XYZ, then XYZ to sRGB's linear RGB.
    const Matrix m = product(*to, *from);
    // Tested with `<=` so that a NaN coefficient is refused too.
    for (const std::array<double, 3>& row : m) {
        if (!std::all_of(
                row.begin(), row.end(), [](double c) { return std::abs(c) <= maxCoefficient; }))
            return std::nullopt;
    }
    MatrixShaper shaper(srgbSamples<linearOne>());
    for (size_t channel = 0; channel < 3; ++channel) {
        const auto* curve
            = static_cast<const cmsToneCurve*>(cmsReadTag(source.get(), curves[channel]));
        if (!curve)
            return std::nullopt;
        for (size_t v = 0; v < 256; ++v) {
            const float found = cmsEvalToneCurveFloat(curve, float(v) / 255);
            const double linear = std::clamp(std::isfinite(found) ? double(found) : 0., 0., 1.);
            // Shares stay unrounded, and are negative where the coefficient is. A coefficient of
            // 0.5 and a curve value of 0.5 give 0.25 * 16384 = 4096.
            const auto share
                = [&](size_t row) { return float(m[row][channel] * linear * linearOne); };
            shaper.m_shares[channel][v] = Lanes { share(0), share(1), share(2), 0 };
        }
    }
    return shaper;
}

bool MatrixShaper::takes(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

void MatrixShaper::convertRow(QRgb* row, int width, bool premultiplied) const
{
    const Lanes none {}, whole = Lanes {} + float(linearOne), half = Lanes {} + 0.5F;
    const auto converted = [&](QRgb pixel) {
        Lanes linear = m_shares[0][size_t(qRed(pixel))] + m_shares[1][size_t(qGreen(pixel))]
            + m_shares[2][size_t(qBlue(pixel))];
        // Colours outside sRGB's gamut give sums below 0 or above linearOne; unclamped, they would
        // index outside m_encoded.
        linear = linear < none ? none : linear;
        linear = linear > whole ? whole : linear;
        using Indices = qint32 __attribute__((vector_size(16)));
        // The conversion drops the fraction, so adding a half rounds to the nearest. The largest,
        // 16384.5, becomes 16384, the table's last index.
        const Indices at = __builtin_convertvector(linear + half, Indices);
        return uint(m_encoded[size_t(at[0])]) << 16 | uint(m_encoded[size_t(at[1])]) << 8
            | uint(m_encoded[size_t(at[2])]) | (pixel & 0xff000000U);
    };
    for (QRgb* p = row; p != row + width; ++p) {
        const int alpha = qAlpha(*p);
        // The curves hold for straight colour, so a premultiplied pixel is divided by its alpha
        // first: red 64 at alpha 128 is looked up as about 128. At alpha 255 both forms are equal,
        // and at 0 there is no colour to convert.
        if (!premultiplied || alpha == 255)
            *p = converted(*p);
        else if (alpha != 0)
            *p = qPremultiply(converted(qUnpremultiply(*p)));
    }
}

} // namespace tk
