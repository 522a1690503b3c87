# Installs the settings library (with the platform layer it stands on) as the
# CMake package KorvelSettings and the pkg-config module korvel-settings.
include(CMakePackageConfigHelpers)

set(KORVEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KorvelSettings)

install(TARGETS korvel_platform korvel_settings EXPORT KorvelSettingsTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
)
install(DIRECTORY platform/include/korvel settings/include/korvel
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h"
)
install(EXPORT KorvelSettingsTargets NAMESPACE Korvel:: DESTINATION ${KORVEL_CMAKE_DIR})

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
)

# Relative to the .pc file, so that an install with --prefix finds itself.
file(RELATIVE_PATH KORVEL_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
# What the static libraries need of the system beyond the C++ runtime.
set(KORVEL_PC_SYSTEM_LIBS "")
if(WIN32)
    set(KORVEL_PC_SYSTEM_LIBS " -ladvapi32")
endif()
configure_file(cmake/korvel-settings.pc.in ${CMAKE_CURRENT_BINARY_DIR}/korvel-settings.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvel-settings.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
