# The core's subsystems in their order: a folder's files may include their own
# folder and the folders before it, never one after it, so that no include
# cycle can arise among them. Run by ctest as core_layers:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-layers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/layer-order.cmake)
check_layer_order(src/core common settings sheets store users refdata templates history print app design entry batch)
