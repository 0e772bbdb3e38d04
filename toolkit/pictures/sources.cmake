# The picture decoders and the metafile player: one list for the program and the fuzz build.
file(GLOB_RECURSE lumivue_picture_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
