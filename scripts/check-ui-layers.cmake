# The window folders in their order: a folder's files may include windows of
# their own folder and the folders before it, never one after it, so that no
# include cycle can arise among them; a window opens one of a later folder
# through the main window (app/WindowNavigator). Core headers are ordered by
# scripts/check-layers.cmake. Run by ctest as ui_layers:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-ui-layers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/layer-order.cmake)
check_layer_order(src/ui PREFIX ui/ dialogs grid print designers templates users refdata history entry batch app)
