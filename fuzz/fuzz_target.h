#pragma once

#include "toolkit/pictures/metafile/metafile.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// Fonts need the application object; the offscreen platform needs no display.
inline void startApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

/// Measures and draws the input at a small size, as thumbnails do, when `accept` takes it.
inline int play(const std::uint8_t* data, std::size_t size, bool (*accept)(const QByteArray&))
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!accept(bytes))
        return 0;
    tk::metafile::naturalSize(bytes);
    tk::metafile::render(bytes, QSize(64, 48));
    return 0;
}

inline bool isEmf(const QByteArray& bytes)
{
    return bytes.size() >= 44 && bytes.at(0) == 1 && bytes.mid(40, 4) == " EMF";
}

} // namespace fuzz
