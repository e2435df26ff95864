# The Debian package a store's technician installs: `cmake --build build --target package`
# writes build/tarvio_<version>_<arch>.deb. The fonts, pictures and QML files are compiled
# into the executable (qrc); the package adds what the system needs around it.

include(GNUInstallDirs)

install(TARGETS tarvio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvio.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The logo is wider than high; an icon is square: the same drawing on a square canvas.
file(READ ${PROJECT_SOURCE_DIR}/assets/images/svg/logo_app.svg tarvio_logo)
string(REPLACE "width=\"478\" height=\"140\" viewBox=\"0 0 478 140\""
    "width=\"478\" height=\"478\" viewBox=\"0 -169 478 478\"" tarvio_icon "${tarvio_logo}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/tarvio.svg "${tarvio_icon}")
install(FILES ${CMAKE_BINARY_DIR}/packaging/tarvio.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvio.service
    DESTINATION lib/systemd/system)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/tarvio-session-stop
    DESTINATION lib/tarvio)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvio.ini DESTINATION /etc/tarvio)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvio.pam DESTINATION /etc/pam.d
    RENAME tarvio)
# Alert rules for the store's monitoring server, beside the metrics the kiosk writes.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/prometheus/tarvio.rules.yml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvio/prometheus)
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/OFL.txt
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvio RENAME fonts-OFL.txt)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Tarvio <suporte@tarvio.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Self-service price-check kiosk for retail stores")
set(CPACK_PACKAGE_DESCRIPTION "Shows a scanned product's description, price and picture, \
read live from the store's management system. Runs full screen under the cage kiosk \
compositor as the tarvio service, or in a window for staff at a desk.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The packaged executable keeps its symbol table, which names the kiosk's own functions in
# the stack traces of its log (core/simbolos.h); the debug information (source files and
# lines, types, for gdb or addr2line) goes to a separate file beside the package,
# build/tarvio_<version>_<arch>.debug, found by the build ID the kiosk logs at start.
# A debug build then packs in seconds and installs a few MB instead of seventy.
set(TARVIO_DEBUG_FILE
    ${CMAKE_BINARY_DIR}/tarvio_${PROJECT_VERSION}_${CMAKE_SYSTEM_PROCESSOR}.debug)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(TARVIO_DEBUG_FILE ${CMAKE_BINARY_DIR}/tarvio_${PROJECT_VERSION}_amd64.debug)
endif()
install(CODE "
    set(tarvio_exe \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarvio\")
    execute_process(COMMAND ${CMAKE_OBJCOPY} --only-keep-debug \${tarvio_exe}
        ${TARVIO_DEBUG_FILE} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug \${tarvio_exe}
        COMMAND_ERROR_IS_FATAL ANY)
")
# Listed by hand, not by dpkg-shlibdeps: the QML modules and Qt plugins the screens load
# at run time are no link-time dependency. The package test checks this list against the
# executable's libraries and the screens' imports.
set(tarvio_depends
    libc6 libstdc++6 adduser
    "libqt6core6 (>= 6.4)" libqt6gui6 libqt6dbus6 libqt6network6 libqt6opengl6 libqt6qml6
    libqt6qmlmodels6 libqt6quick6 libqt6sql6 libqt6sql6-sqlite libqt6websockets6 libqt6svg6
    libqt6concurrent6 libqt6quickcontrols2-6 libglx0 libopengl0
    qt6-qpa-plugins qt6-image-formats-plugins
    libqcoro6core0 libqcoro6network0 libqcoro6qml0 libqcoro6websockets0
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-window qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qtquick-shapes
    qml6-module-qtcore qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
    qml6-module-qt5compat-graphicaleffects
    libpq5 libqrencode4 libssl3 libuuid1 libsystemd0 libsqlite3-0 libwayland-client0
    fonts-dejavu-core)
if(TARGET Qt6::TextToSpeech)
    list(APPEND tarvio_depends libqt6texttospeech6)
endif()
# The screens are compiled into the executable (qmlcachegen's byte code and C++ functions)
# for the exact Qt Quick release it was built with, and the QML engine takes them only from
# that release: Debian's libqt6qml6 provides this virtual package for exactly that release.
list(APPEND tarvio_depends
    "qt6-declarative-abi (= ${Qt6Qml_VERSION})")
list(JOIN tarvio_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The kiosk session of tarvio.service: cage, the Xwayland server cage cannot start without,
# and Qt's Wayland plugin (a desk PC running the kiosk in a window needs none of them); Qt's
# own texts in Brazilian Portuguese; a Brazilian voice for the price read aloud (Qt's
# speech-dispatcher engine, the daemon and espeak-ng's voices). Without the voice the
# read-aloud switch stays off and says why.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage, xwayland, qt6-wayland, qt6-translations-l10n, \
qt6-speech-speechd-plugin, speech-dispatcher, speech-dispatcher-espeak-ng")
# Serves the kiosk's metrics file (tarvio.prom in its textfile directory) to Prometheus.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "prometheus-node-exporter")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/conffiles
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
