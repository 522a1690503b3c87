# The program's texts are kept as UTF-8 in one texts file per owner and turned
# into code page 932 constants at build time (tools/gen_cp932_texts.py). The
# generator runs on the build host, whatever the target, so a cross build
# needs only the host's Python.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Generates Header (in the build tree) from Source, a texts file beside the
# calling CMakeLists.txt, with its texts in namespace Namespace, and lets
# Target include it. A text code page 932 cannot hold fails the build. With
# UTF16 after the namespace, the texts are written as UTF-16 (for texts a
# window system shows, whose parameters may be any character).
function(korvel_add_texts Target Source Header Namespace)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/texts")
    set(generator "${PROJECT_SOURCE_DIR}/tools/gen_cp932_texts.py")
    set(form)
    if("UTF16" IN_LIST ARGN)
        set(form --utf16)
    endif()
    add_custom_command(
        OUTPUT "${dir}/${Header}"
        COMMAND "${Python3_EXECUTABLE}" "${generator}" ${form} --namespace ${Namespace}
                "${CMAKE_CURRENT_SOURCE_DIR}/${Source}" "${dir}/${Header}"
        DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${Source}" "${generator}"
        COMMENT "Generating ${Header} from ${Source}"
        VERBATIM)
    target_sources(${Target} PRIVATE "${dir}/${Header}")
    target_include_directories(${Target} PRIVATE "$<BUILD_INTERFACE:${dir}>")
endfunction()
