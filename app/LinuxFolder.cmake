# korvel/: the executable, its icon in the desktop's sizes drawn at build
# time, the desktop entry and AppStream metadata, a script that adds them to
# the user's menu, and a short README.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(korvel_icon_sizes 16 22 24 32 48 64 128)
set(korvel_icons)
foreach(size IN LISTS korvel_icon_sizes)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/org.korvel.Korvel.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/MAINICON.py ${icon} ${size}
        DEPENDS MAINICON.py
        VERBATIM)
    list(APPEND korvel_icons ${icon})
endforeach()
add_custom_target(korvel_icons ALL DEPENDS ${korvel_icons})

set(linux ${PROJECT_SOURCE_DIR}/packaging/linux)
configure_file(${linux}/org.korvel.Korvel.metainfo.xml.in org.korvel.Korvel.metainfo.xml @ONLY)
configure_file(${linux}/README.txt.in README.txt @ONLY)
install(TARGETS korvel RUNTIME DESTINATION korvel COMPONENT program)
install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/icons DESTINATION korvel COMPONENT program)
install(FILES ${linux}/org.korvel.Korvel.desktop
    ${CMAKE_CURRENT_BINARY_DIR}/org.korvel.Korvel.metainfo.xml
    ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
    DESTINATION korvel COMPONENT program)
install(PROGRAMS ${linux}/register-desktop.sh DESTINATION korvel COMPONENT program)
