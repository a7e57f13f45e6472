# qzx_add_test(NAME name COMMAND cmd args... [RELEASES 10.4 10.5 ...] [ENVIRONMENT VAR=value...])
# Registers one CTest test per system release (every release of QZX_RELEASES by default;
# QZX_OLDEST_RELEASE and QZX_NEWEST_RELEASE name the ends), named name.<release>.
# The release is chosen at run time through the library search path, as a host process would
# load one system or another.
#
# Where QZX_BOTH_BUILDS is set (the plug-in suites, the acceptance scripts), each test runs
# against both builds of the plug-in: the Linux library (name.<release>) and, where it is built,
# the Mach-O bundle users get (name.bundle.<release>, label "bundle"). QZX_PLUGIN names the
# plug-in under test (the Linux library or the bundle folder), which the suites' fixtures and
# plughost load, and QZX_PLUGIN_BUILD says which build it is ("linux" or "bundle"). With
# QZX_BUNDLE_TESTS off, the bundle's runs are registered disabled (for a bundle being reworked).
option(QZX_BUNDLE_TESTS "run the plug-in's suites and scripts against the Mach-O bundle too" ON)
function(qzx_add_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND;RELEASES;ENVIRONMENT;LABELS" ${ARGN})
  if(NOT T_RELEASES)
    set(T_RELEASES ${QZX_RELEASES})
  endif()
  set(builds none)
  if(QZX_BOTH_BUILDS)
    set(builds linux)
    if(TARGET DisplayServicesQZX_bundle)
      list(APPEND builds bundle)
    endif()
  endif()
  foreach(build ${builds})
    set(suffix "")
    set(build_env "")
    set(labels ${T_LABELS})
    if(build STREQUAL "linux")
      set(build_env "QZX_PLUGIN=${QZX_PLUGINS_DIR}/DisplayServicesQZX.so" "QZX_PLUGIN_BUILD=linux")
    elseif(build STREQUAL "bundle")
      set(suffix .bundle)
      set(build_env "QZX_PLUGIN=${QZX_BUNDLE_DIR}" "QZX_PLUGIN_BUILD=bundle")
      list(APPEND labels bundle)
    endif()
    foreach(rel ${T_RELEASES})
      qzx_framework_dir(${rel} fw)
      set(name ${T_NAME}${suffix}.${rel})
      add_test(NAME ${name} COMMAND ${T_COMMAND})
      set(env "LD_LIBRARY_PATH=${fw}" "QZX_SYSTEM_RELEASE=${rel}" "QZX_PLUGINS_DIR=${QZX_PLUGINS_DIR}"
              "QZX_SYSTEMS_DIR=${QZX_SYSTEMS_DIR}" ${build_env} ${T_ENVIRONMENT})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
      if(build STREQUAL "bundle" AND NOT QZX_BUNDLE_TESTS)
        set_tests_properties(${name} PROPERTIES DISABLED TRUE)
      endif()
      if(labels)
        set_tests_properties(${name} PROPERTIES LABELS "${labels}")
      endif()
    endforeach()
  endforeach()
endfunction()

# qzx_depend_on_systems(target)
# The target's runs pick a release's system library through the search path, so every
# release's library is built with it.
function(qzx_depend_on_systems target)
  foreach(release ${QZX_RELEASES})
    qzx_system_target(${release} system)
    if(TARGET ${system})
      add_dependencies(${target} ${system})
    endif()
  endforeach()
endfunction()

# qzx_add_plugin_suite(NAME name [RELEASES 10.4 10.5 ...])
# A suite that drives the built plug-in through the stand-in host: the executable name_tests
# from the folder's *_test.cpp with the display suite's host fixture, built with the plug-ins
# it loads at run time and every release's system library, and registered through
# qzx_add_test against both builds of the plug-in (every release by default). Nothing is
# added where the host or the plug-in is not built.
function(qzx_add_plugin_suite)
  cmake_parse_arguments(S "" "NAME" "RELEASES" ${ARGN})
  if(NOT TARGET qzx_host OR NOT TARGET DisplayServicesQZX)
    return()
  endif()
  set(target ${S_NAME}_tests)
  set(fixtures ${CMAKE_SOURCE_DIR}/tests/plugin_display)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${fixtures})
  target_compile_definitions(${target} PRIVATE QZX_DISPLAY_FIXTURES="${fixtures}")
  target_link_libraries(${target} PRIVATE qzx_host qzx_system qzx_test_main)
  add_dependencies(${target} DisplayServicesQZX)
  if(TARGET SiblingsQZX)
    add_dependencies(${target} SiblingsQZX)
  endif()
  if(TARGET DisplayServicesQZX_bundle)
    add_dependencies(${target} DisplayServicesQZX_bundle)
  endif()
  qzx_depend_on_systems(${target})
  set(QZX_BOTH_BUILDS ON)
  qzx_add_test(NAME ${S_NAME} RELEASES ${S_RELEASES} COMMAND ${target})
endfunction()

# qzx_use_host_run(target [SIBLINGS])
# For a suite that links the plug-in's layers and runs one host configuration per process:
# adds tests/support (the host options of the command line, the start of the run in the
# stand-in host, the resolver's interposed entries, the fixture that checks every case for
# live objects) and the suite's own folder, links the frame with the entry file (the suite
# gives the class definitions and links the layers above the frame it tests), and links the
# stand-in host and system. The system comes from the search path a run sets, so the build
# path is left out. SIBLINGS: the runs load the sibling plug-in, which is built with the suite.
function(qzx_use_host_run target)
  cmake_parse_arguments(U "SIBLINGS" "" "" ${ARGN})
  set(support ${CMAKE_SOURCE_DIR}/tests/support)
  target_sources(${target} PRIVATE
    ${support}/run_options.cpp ${support}/host_run.cpp ${support}/interpose.cpp)
  target_include_directories(${target} PRIVATE ${support} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE qzx_frame qzx_test_entry qzx_host qzx_system qzx_misuse_guard GTest::gtest)
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  if(U_SIBLINGS AND TARGET SiblingsQZX)
    add_dependencies(${target} SiblingsQZX)
  endif()
endfunction()
