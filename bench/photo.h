/*
 * Computes a synthetic picture of slow sine waves of light with random grain on top, repeatable
 * for a given size and seed, so that benchmarks can encode JPEGs resembling photographs.
 */
#pragma once

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace bench {

// Smooth light and colour fields with fine grain, as in a photograph.
inline QImage photoLike(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double light = 0.5 + 0.3 * std::sin(6 * u + 2 * v) * std::cos(5 * v - u);
            // Ranges from -16 to 16. One draw serves all three channels, so grain shifts
            // brightness rather than hue.
            const int grain = int(random.bounded(33U)) - 16;
            const auto channel = [&](double c) { return std::clamp(int(c * 255) + grain, 0, 255); };
            line[x] = qRgb(channel(light * (0.8 + 0.2 * u)), channel(light * 0.9),
                channel(light * (1 - 0.3 * v)));
        }
    }
    return image;
}

} // namespace bench
