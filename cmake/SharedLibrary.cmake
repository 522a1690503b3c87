# The settings library also as a shared library, the way Debian ships libraries:
# libkorvel_settings.so.1 (its SONAME follows the major version) made of the
# platform layer's objects and the settings library's, exporting only what the
# installed headers mark KORVEL_API (korvel/platform/Export.h). The static
# libraries stay as they were and remain the CMake package's default; a project
# sets KORVEL_SETTINGS_SHARED before find_package to link this one instead.
#
# One library rather than one for each layer: the platform layer ships only as
# what TParameter stands on (TComponent, Host, the errors), and one SONAME makes
# one runtime package, one ABI to keep.
option(KORVEL_SHARED_LIBRARY "Build the settings library also as libkorvel_settings.so (ELF only)" OFF)
if(NOT KORVEL_SHARED_LIBRARY)
    return()
endif()
if(WIN32 OR APPLE)
    message(FATAL_ERROR "KORVEL_SHARED_LIBRARY builds an ELF shared library; this target is not one")
endif()

# The static libraries' objects are the shared library's: every symbol not
# marked KORVEL_API is hidden in both, which changes nothing for a static link.
set_target_properties(korvel_platform korvel_settings PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
add_library(korvel_settings_shared SHARED
    $<TARGET_OBJECTS:korvel_platform>
    $<TARGET_OBJECTS:korvel_settings>)
set_target_properties(korvel_settings_shared PROPERTIES
    OUTPUT_NAME korvel_settings
    EXPORT_NAME Settings
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
target_compile_features(korvel_settings_shared PUBLIC cxx_std_20)
target_include_directories(korvel_settings_shared PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/include>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/settings/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# Every symbol it needs comes from the libraries it names (libstdc++, libc);
# bound at load time, its relocations then read-only.
target_link_options(korvel_settings_shared PRIVATE
    LINKER:--no-undefined LINKER:-z,relro LINKER:-z,now
    LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/korvel_settings.map)
set_property(TARGET korvel_settings_shared APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/korvel_settings.map)
# Korvel::Platform, as the static package has it: here the same library.
add_library(korvel_platform_shared INTERFACE)
set_target_properties(korvel_platform_shared PROPERTIES EXPORT_NAME Platform)
target_link_libraries(korvel_platform_shared INTERFACE korvel_settings_shared)

# The library in the runtime package, its link-time name (libkorvel_settings.so)
# beside the headers in the development package. A shared library is not a
# program: no execute bits.
install(TARGETS korvel_settings_shared korvel_platform_shared EXPORT KorvelSettingsSharedTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT runtime NAMELINK_COMPONENT library
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(EXPORT KorvelSettingsSharedTargets NAMESPACE Korvel:: DESTINATION ${KORVEL_CMAKE_DIR}
    COMPONENT library)
# The runtime package carries the licence and the release history as well.
install(FILES packaging/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libkorvel-settings1 COMPONENT runtime)
