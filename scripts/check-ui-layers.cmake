# The window folders in their order: a folder's files may include windows of
# their own folder and the folders before it, never one after it, so that no
# include cycle can arise among them; a window opens one of a later folder
# through the main window (app/WindowNavigator). Includes of core headers are
# not checked here (scripts/check-layers.cmake orders the core). Run by ctest
# as ui_layers:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-ui-layers.cmake
set(LAYERS dialogs grid print designers templates users refdata history entry batch app)

file(GLOB_RECURSE sources "${SOURCE_DIR}/src/ui/*.h" "${SOURCE_DIR}/src/ui/*.cpp")
set(faults 0)
foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${SOURCE_DIR}/src/ui" "${source}")
    string(REGEX MATCH "^[^/]+" folder "${relative}")
    if(folder STREQUAL relative)
        continue()
    endif()
    list(FIND LAYERS "${folder}" own)
    if(own LESS 0)
        message(SEND_ERROR "src/ui/${folder} has no place in the order of window folders (scripts/check-ui-layers.cmake)")
        math(EXPR faults "${faults} + 1")
        continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
        # Core and window folders share names: only a header under src/ui is a window folder's.
        if(NOT EXISTS "${SOURCE_DIR}/src/ui/${header}")
            continue()
        endif()
        string(REGEX MATCH "^[^/]+" target "${header}")
        list(FIND LAYERS "${target}" theirs)
        if(theirs GREATER own)
            message(SEND_ERROR "src/ui/${relative} includes ${header}, and ${target}/ comes after ${folder}/ in the order of window folders")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()
if(faults GREATER 0)
    string(REPLACE ";" " < " order "${LAYERS}")
    message(FATAL_ERROR "${faults} include(s) against the order of window folders: ${order}")
endif()
