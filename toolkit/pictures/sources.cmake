# The picture decoders and the metafile player: one list for the program and the fuzz build.
file(GLOB_RECURSE lumivue_picture_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
# The headers most of them read, precompiled once per build of them.
set(lumivue_picture_precompiled
    <QByteArray> <QImage> <QString> <algorithm> <cmath> <memory> <optional> <vector>)
