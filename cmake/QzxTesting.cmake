# qzx_add_test(NAME name COMMAND cmd args... [RELEASES 10.4 10.5 ...] [ENVIRONMENT VAR=value...])
# Registers one CTest test per system release (all four by default), named name.<release>.
# The release is chosen at run time through the library search path, as a host process would
# load one system or another.
function(qzx_add_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND;RELEASES;ENVIRONMENT;LABELS" ${ARGN})
  if(NOT T_RELEASES)
    set(T_RELEASES ${QZX_RELEASES})
  endif()
  foreach(rel ${T_RELEASES})
    qzx_framework_dir(${rel} fw)
    add_test(NAME ${T_NAME}.${rel} COMMAND ${T_COMMAND})
    set(env "LD_LIBRARY_PATH=${fw}" "QZX_SYSTEM_RELEASE=${rel}" "QZX_PLUGINS_DIR=${QZX_PLUGINS_DIR}"
            "QZX_SYSTEMS_DIR=${QZX_SYSTEMS_DIR}" ${T_ENVIRONMENT})
    set_tests_properties(${T_NAME}.${rel} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
    if(T_LABELS)
      set_tests_properties(${T_NAME}.${rel} PROPERTIES LABELS "${T_LABELS}")
    endif()
  endforeach()
endfunction()
