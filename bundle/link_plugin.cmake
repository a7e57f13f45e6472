# qzx_link_plugin(target [FRAME_ONLY])
# Gives target the plug-in's entry file (plugin_entry.cpp beside this file: REALPluginMain and
# the start sequence) and links it with the three layers, each directly, since an object library
# hands its objects only to the targets that name it. Every build of the plug-in is linked here:
# the Linux library (CMakeLists.txt) and the Mac bundle's executable (darwin/).
# FRAME_ONLY: the entry with the frame alone, for the suites that define the five classes
# themselves; of display/ the entry then sees only the header that declares them.
set(QZX_PLUGIN_ENTRY ${CMAKE_CURRENT_LIST_DIR}/plugin_entry.cpp)
get_filename_component(QZX_DISPLAY_CLASSES_DIR ${CMAKE_CURRENT_LIST_DIR}/../display ABSOLUTE)
function(qzx_link_plugin target)
  cmake_parse_arguments(L "FRAME_ONLY" "" "" ${ARGN})
  target_sources(${target} PRIVATE ${QZX_PLUGIN_ENTRY})
  if(L_FRAME_ONLY)
    target_include_directories(${target} PRIVATE ${QZX_DISPLAY_CLASSES_DIR})
    target_link_libraries(${target} PRIVATE qzx_frame)
  else()
    target_link_libraries(${target} PRIVATE qzx_frame qzx_convert qzx_display)
  endif()
endfunction()
