# The Debian package: `cmake --build build --target package` makes lumivue_VERSION_ARCH.deb from
# the installed files, with the libraries it needs found by dpkg-shlibdeps from the programs.
set(LUMIVUE_MAINTAINER "Lumivue developers <dev@lumivue.example>")

# What a Debian package carries beside the program: its copyright and its changelog.
set(package_doc ${CMAKE_INSTALL_DATADIR}/doc/lumivue)
configure_file(${PROJECT_SOURCE_DIR}/data/package/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
lumivue_gzip(${PROJECT_BINARY_DIR}/changelog "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${package_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivue)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LUMIVUE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumivue.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: Qt's Wayland platform, so that the viewer runs natively on a Wayland
# desktop, Qt's WebP and TIFF readers, and the fonts metafiles and the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-wayland, qt6-image-formats-plugins, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-extra, fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer and slide show for folders of pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumivue Viewer shows the pictures of a folder one at a time at their own size,
or as pages of twelve thumbnails, and plays them as a timed slide show.

It reads JPEG, GIF, BMP and ICO pictures and draws Windows metafiles (WMF and
EMF) with their text; file managers show metafile thumbnails through its
thumbnailer. It only reads pictures and never changes a file.")
include(CPack)
