# Installs the settings library (with the platform layer it stands on) as the
# CMake package KorvelSettings and the pkg-config module korvel-settings.
include(CMakePackageConfigHelpers)

set(KORVEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KorvelSettings)

install(TARGETS korvel_platform korvel_settings EXPORT KorvelSettingsTargets COMPONENT library
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
)
# A stripped install (cmake --install --strip, CPack's packages) takes the
# archives' debug information out too, as Debian's own packages do; CMake
# strips only programs and shared libraries itself.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(archive korvel_platform korvel_settings)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/${CMAKE_STATIC_LIBRARY_PREFIX}\${archive}${CMAKE_STATIC_LIBRARY_SUFFIX}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()" COMPONENT library)
install(DIRECTORY platform/include/korvel settings/include/korvel
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT library
    FILES_MATCHING PATTERN "*.h"
)
install(EXPORT KorvelSettingsTargets NAMESPACE Korvel:: DESTINATION ${KORVEL_CMAKE_DIR}
    COMPONENT library)

configure_package_config_file(cmake/KorvelSettingsConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/KorvelSettingsConfig.cmake
    INSTALL_DESTINATION ${KORVEL_CMAKE_DIR}
)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KorvelSettingsConfigVersion.cmake
    COMPATIBILITY SameMajorVersion
)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/KorvelSettingsConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/KorvelSettingsConfigVersion.cmake
    DESTINATION ${KORVEL_CMAKE_DIR}
    COMPONENT library
)

# Relative to the .pc file, so that an install with --prefix finds itself.
file(RELATIVE_PATH KORVEL_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
# What the static libraries need of the system beyond the C++ runtime.
set(KORVEL_PC_SYSTEM_LIBS "")
if(WIN32)
    set(KORVEL_PC_SYSTEM_LIBS " -ladvapi32")
endif()
configure_file(cmake/korvel-settings.pc.in ${CMAKE_CURRENT_BINARY_DIR}/korvel-settings.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvel-settings.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT library)

# What a Debian package must carry beside the files: the licence in the
# machine-readable copyright form, and the release history.
set(KORVEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libkorvel-settings-dev)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
            ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    VERBATIM)
add_custom_target(korvel_library_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES packaging/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${KORVEL_DOC_DIR} COMPONENT library)
