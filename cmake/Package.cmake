# The releases, made by CPack from the install rules:
#   korvel-<version>-linux-x86_64.tar.gz  the program as a portable folder,
#                                         korvel/ (component program);
#   Korvel-<version>-win64.zip            the same for Windows, Korvel/, made
#                                         by the Windows build (cpack -G ZIP);
#   libkorvel-settings-dev_<version>_amd64.deb  the settings library
#                                         (component library);
#   libkorvel-settings1_<version>_amd64.deb  its shared library, when built
#                                         with KORVEL_SHARED_LIBRARY
#                                         (component runtime);
#   korvel-<version>-src.tar.gz           the sources (cpack --config
#                                         CPackSourceConfig.cmake).
# Each generator packs only its own component; cmake/CPackOptions.cmake.in
# chooses it when CPack runs.
#
# The program keeps its settings file beside its executable and writes it at
# every close, so it must live in a folder its user can write: it ships as a
# folder to unpack anywhere in the user's reach, never as a system package.
# The library writes nothing of its own and installs as any other.

set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "The Korvel developers")
set(CPACK_PACKAGE_CONTACT "The Korvel developers <korvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings in a Name=Value file beside the executable (C++)")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_ARCHIVE_PROGRAM_FILE_NAME Korvel-${PROJECT_VERSION}-win64)
elseif(WIN32)
    set(CPACK_ARCHIVE_PROGRAM_FILE_NAME Korvel-${PROJECT_VERSION}-win32)
else()
    set(CPACK_ARCHIVE_PROGRAM_FILE_NAME korvel-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libkorvel-settings-dev)
set(CPACK_DEBIAN_LIBRARY_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static library: what its users' programs link against comes from the
# C and C++ toolchains, headers included.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libc6-dev, libstdc++-12-dev | libstdc++-dev")
if(KORVEL_SHARED_LIBRARY)
    # The link-time name libkorvel_settings.so leads to the runtime package's
    # library of exactly this version.
    string(PREPEND CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libkorvel-settings1 (= ${PROJECT_VERSION}), ")
endif()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SUGGESTS "cmake, pkgconf | pkg-config")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "TParameter keeps an ordered list of Name=Value lines in a plain file beside
the executable, in code page 932 (Shift-JIS) with CR LF line ends: typed
reads and writes, names compared without regard to letter case, and an
atomic save that leaves the former file intact on failure.

This package holds the headers, the static libraries, the link to the shared
library, the CMake package KorvelSettings and the pkg-config module
korvel-settings.")
# The shared library alone, for the programs linked to it. Its dependencies
# come from dpkg-shlibdeps; its shlibs file asks a program for at least the
# version it was built against: a later 1.x keeps every earlier 1.x's
# interface (./dev test compares it with 1.0's), an earlier one may lack
# what the program uses.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkorvel-settings1)
set(CPACK_DEBIAN_RUNTIME_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# ldconfig runs by dpkg's trigger; release.sh takes out the maintainer
# scripts CPack writes to call it instead, which Debian no longer wants.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/libkorvel-settings1/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "TParameter keeps an ordered list of Name=Value lines in a plain file beside
the executable, in code page 932 (Shift-JIS) with CR LF line ends: typed
reads and writes, names compared without regard to letter case, and an
atomic save that leaves the former file intact on failure.

This package holds the shared library libkorvel_settings.so.1.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME korvel-${PROJECT_VERSION}-src)
set(CPACK_SOURCE_IGNORE_FILES
    "/\\\\.git/"
    "/\\\\.git$"
    "/build[^/]*/"
    "/dist/"
    "/out/"
    "__pycache__"
    "\\\\.profraw$"
    "/fuzz/(crash|leak|timeout)-"
)

set(KORVEL_DEB_COMPONENTS library)
if(KORVEL_SHARED_LIBRARY)
    list(APPEND KORVEL_DEB_COMPONENTS runtime)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake.in
    ${PROJECT_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackOptions.cmake)

include(CPack)
