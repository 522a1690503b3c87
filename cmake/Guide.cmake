# The Windows user guide: docs/guide/guide.ja.md made into one HTML page with
# its pictures inside (tools/guide_html.py), with Python-Markdown. That is
# Debian's python3-markdown, which Debian's own interpreter sees; another
# python3 first on the PATH (a pyenv, a venv) may not.
find_program(KORVEL_GUIDE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KORVEL_GUIDE_PYTHON)
    set(KORVEL_GUIDE_PYTHON ${Python3_EXECUTABLE})
endif()
set(KORVEL_GUIDE_SOURCE ${PROJECT_SOURCE_DIR}/docs/guide/guide.ja.md)

# Makes Out (a path in the build tree) from the guide whenever Target is built.
function(korvel_add_guide Target Out)
    set(generator ${PROJECT_SOURCE_DIR}/tools/guide_html.py)
    add_custom_command(
        OUTPUT ${Out}
        COMMAND ${KORVEL_GUIDE_PYTHON} ${generator} ${KORVEL_GUIDE_SOURCE} ${Out}
        DEPENDS ${KORVEL_GUIDE_SOURCE} ${generator} ${PROJECT_SOURCE_DIR}/docs/screenshot-windows.png
                ${PROJECT_SOURCE_DIR}/docs/screenshot-windows-long-path.png
                ${PROJECT_SOURCE_DIR}/docs/screenshot-windows-error.png
        COMMENT "Making the user guide's page"
        VERBATIM)
    add_custom_target(${Target} ALL DEPENDS ${Out})
endfunction()
