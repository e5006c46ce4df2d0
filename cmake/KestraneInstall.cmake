# What `cmake --install` puts in place and the Debian package ships: the client and the
# simulator, the desktop entry, icons, AppStream metadata, manual pages and documentation.
# Nothing is read from the build tree at run time: resources and default configurations are
# compiled into the client, and the client finds zmu-sim next to itself.
include(GNUInstallDirs)

set(KESTRANE_PACKAGE_NAME kestrane)
set(KESTRANE_APP_ID org.kestrane.tofimager)
set(KESTRANE_HOMEPAGE_URL "https://kestrane.org" CACHE STRING
    "Where the project's pages and the metadata's screenshots are published")
set(KESTRANE_MAINTAINER "The Kestrane TOF Imager developers <developers@kestrane.org>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(KESTRANE_DESKTOP_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources/desktop")
set(KESTRANE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${KESTRANE_PACKAGE_NAME}")

install(TARGETS kestrane zmu-sim RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The Python module where Debian's interpreter finds the modules of packages.
if(TARGET kestrane_python)
    set(KESTRANE_PYTHON_INSTALL_DIR "lib/python3/dist-packages" CACHE STRING
        "Where the Python module is installed, relative to the prefix")
    install(TARGETS kestrane_python LIBRARY DESTINATION "${KESTRANE_PYTHON_INSTALL_DIR}")
endif()

install(FILES "${KESTRANE_DESKTOP_DIR}/${KESTRANE_APP_ID}.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${KESTRANE_DESKTOP_DIR}/${KESTRANE_APP_ID}.metainfo.xml.in"
    "${CMAKE_CURRENT_BINARY_DIR}/${KESTRANE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${KESTRANE_APP_ID}.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES "${KESTRANE_DESKTOP_DIR}/icons/${size}/kestrane.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${KESTRANE_DESKTOP_DIR}/icons/kestrane.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# Manual pages made from the programs' own --help by help2man at build time, so that they can
# never fall behind an option; compressed as Debian installs them.
find_program(HELP2MAN_PROGRAM help2man)
find_program(GZIP_PROGRAM gzip REQUIRED)
if(HELP2MAN_PROGRAM)
    set(manual_pages)
    foreach(program IN ITEMS kestrane zmu-sim)
        if(program STREQUAL "kestrane")
            set(summary "client for the ZMU time-of-flight 3D camera module")
        else()
            set(summary "simulated ZMU camera module command server")
        endif()
        set(page "${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1")
        add_custom_command(OUTPUT "${page}.gz"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man"
            COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                "${HELP2MAN_PROGRAM}" --no-info --no-discard-stderr
                "--name=${summary}" "--version-string=${PROJECT_VERSION}"
                "--include=${KESTRANE_DESKTOP_DIR}/${program}.h2m"
                "--output=${page}" "$<TARGET_FILE:${program}>"
            COMMAND "${GZIP_PROGRAM}" -9nf "${page}"
            DEPENDS ${program} "${KESTRANE_DESKTOP_DIR}/${program}.h2m"
            COMMENT "Writing the manual page of ${program}"
            VERBATIM)
        list(APPEND manual_pages "${page}.gz")
    endforeach()
    add_custom_target(kestrane-manual-pages ALL DEPENDS ${manual_pages})
    install(FILES ${manual_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
else()
    message(WARNING "help2man not found: no manual pages (scripts/setup installs help2man)")
endif()

# The documentation folder as Debian expects it: README, copyright and a compressed changelog.
configure_file("${KESTRANE_DESKTOP_DIR}/changelog" "${CMAKE_CURRENT_BINARY_DIR}/changelog" @ONLY)
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
    COMMAND "${GZIP_PROGRAM}" -9nkf "${CMAKE_CURRENT_BINARY_DIR}/changelog"
    DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/changelog" VERBATIM)
add_custom_target(kestrane-changelog ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
install(FILES README.md "${KESTRANE_DESKTOP_DIR}/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
    DESTINATION "${KESTRANE_DOC_DIR}")
