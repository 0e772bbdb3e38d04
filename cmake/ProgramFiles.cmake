# The files that go with the program, and installing them.
#
# The program's folder holds the viewer and its help file Lantra.hlp, which the viewer opens
# from the folder of its real executable: the build puts the help file beside build/lumivue,
# and `cmake --install` puts both into PREFIX/lib/lumivue, with a link PREFIX/bin/lumivue.
include(GNUInstallDirs)

configure_file(${PROJECT_SOURCE_DIR}/help/Lantra.hlp ${PROJECT_BINARY_DIR}/Lantra.hlp COPYONLY)

set(LUMIVUE_PROGRAM_DIR lib/lumivue)
install(TARGETS lumivue RUNTIME DESTINATION ${LUMIVUE_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/help/Lantra.hlp DESTINATION ${LUMIVUE_PROGRAM_DIR})
install(CODE "
    set(link_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
        \"\${CMAKE_INSTALL_PREFIX}/${LUMIVUE_PROGRAM_DIR}/lumivue\")
    message(STATUS \"Installing: \${link_dir}/lumivue -> \${target}\")
    file(MAKE_DIRECTORY \"\${link_dir}\")
    file(CREATE_LINK \"\${target}\" \"\${link_dir}/lumivue\" SYMBOLIC)
")
install(TARGETS lumivue-settings lumivue-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# File managers' thumbnail services run lumivue-render for WMF and EMF files.
install(FILES ${PROJECT_SOURCE_DIR}/data/lumivue.thumbnailer
    DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)

install(FILES ${PROJECT_SOURCE_DIR}/data/lumivue.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The AppStream entry that software centres read; it names the picture types the desktop entry
# opens, read from the entry itself.
file(READ ${PROJECT_SOURCE_DIR}/data/lumivue.desktop desktop_entry)
string(REGEX MATCH "\nMimeType=([^\n]*)" desktop_types "${desktop_entry}")
set(desktop_types ${CMAKE_MATCH_1})
list(TRANSFORM desktop_types REPLACE "(.+)" "    <mediatype>\\1</mediatype>")
list(JOIN desktop_types "\n" LUMIVUE_METAINFO_MEDIATYPES)
set(metainfo_file ${PROJECT_BINARY_DIR}/example.lumivue.viewer.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/lumivue.metainfo.xml.in ${metainfo_file} @ONLY)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/lumivue-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME lumivue.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/lumivue.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Makes FILE.gz from FILE as the system's own documents are compressed: at the best level, with
# no name or time in it, so that every build gives the same bytes.
find_program(LUMIVUE_GZIP gzip REQUIRED)
function(lumivue_gzip file comment)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${LUMIVUE_GZIP} -9nkf ${file}
        DEPENDS ${file}
        COMMENT "${comment}")
endfunction()

# The manual pages, with the version filled in, compressed as the system's own are.
set(manual_pages)
foreach(page lumivue lumivue-settings lumivue-render)
    set(page_file ${PROJECT_BINARY_DIR}/man/${page}.1)
    configure_file(${PROJECT_SOURCE_DIR}/data/man/${page}.1.in ${page_file} @ONLY)
    lumivue_gzip(${page_file} "Compressing the manual page ${page}.1")
    list(APPEND manual_pages ${page_file}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
