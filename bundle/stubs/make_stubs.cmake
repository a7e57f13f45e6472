# Makes the link stubs of one system release: a Mach-O dylib for each real library the bundle
# links against, holding the names that library has in that release and nothing else.
#
#   cmake -DRELEASE=10.4 -DLIBRARIES=libraries.txt -DSYSTEM_EXPORTS=dir -DLIBC_EXPORTS=dir
#         -DOUT=dir -DCLANG=clang -DLINKER=ld64.lld.darwinold -P make_stubs.cmake
#
# Which library holds a system name comes from LIBRARIES (the longest matching prefix; names
# that match no row belong to no real library); the C library's names are LIBC_EXPORTS. The
# release of a name is the export file that lists it: common*.txt and 10.4.txt every release,
# 10.N.txt from 10.N on. Names beginning with k are data, the rest functions; a stub's
# definitions are empty, since nothing ever runs it.
cmake_minimum_required(VERSION 3.25)
set(libsystem /usr/lib/libSystem.B.dylib)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QzxReleaseNames.cmake)

# The install name of the library holding a system name, or "" for none.
function(library_of name out)
  set(best "")
  set(best_length 0)
  foreach(row ${library_rows})
    string(REGEX MATCH "^([^ \t]+)[ \t]+(.+)$" _ "${row}")
    string(LENGTH "${CMAKE_MATCH_1}" length)
    string(FIND "${name}" "${CMAKE_MATCH_1}" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${CMAKE_MATCH_2}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The stub file stem of an install name: its last component, without .dylib.
function(stub_stem install out)
  get_filename_component(stem "${install}" NAME)
  string(REGEX REPLACE "\\.dylib$" "" stem "${stem}")
  set(${out} ${stem} PARENT_SCOPE)
endfunction()

file(STRINGS ${LIBRARIES} library_rows REGEX "^[A-Za-z_]")
set(installs ${libsystem})
qzx_release_names(${LIBC_EXPORTS} ${RELEASE} libc_names)
foreach(name ${libc_names})
  list(APPEND names_${libsystem} ${name})
endforeach()
qzx_release_names(${SYSTEM_EXPORTS} ${RELEASE} system_names)
foreach(name ${system_names})
  library_of(${name} install)
  if(install STREQUAL "")
    continue()
  endif()
  list(APPEND installs "${install}")
  list(APPEND names_${install} ${name})
endforeach()
list(REMOVE_DUPLICATES installs)

file(MAKE_DIRECTORY ${OUT})
foreach(install ${installs})
  stub_stem("${install}" stem)
  set(text ".text\n")
  set(data ".section __DATA,__const\n")
  list(REMOVE_DUPLICATES names_${install})
  foreach(name ${names_${install}})
    if(name MATCHES "^dyld_")
      set(symbol ${name})
    else()
      set(symbol _${name})
    endif()
    if(name MATCHES "^k")
      string(APPEND data ".globl ${symbol}\n${symbol}:\n  .long 0\n")
    else()
      string(APPEND text ".globl ${symbol}\n${symbol}:\n  ret\n")
    endif()
  endforeach()
  file(WRITE ${OUT}/${stem}.s "# Link stub of ${install}, release ${RELEASE}.\n${text}${data}")
  execute_process(
    COMMAND ${CLANG} -target i386-apple-macosx10.4 -c ${OUT}/${stem}.s -o ${OUT}/${stem}.o
    COMMAND_ERROR_IS_FATAL ANY)
  # A stub is only linked against, never loaded: its own imports (the linker's stub binder)
  # stay unresolved.
  execute_process(
    COMMAND ${LINKER} -arch i386 -dylib -install_name ${install} -macosx_version_min 10.4
            -sdk_version 10.4 -undefined dynamic_lookup ${OUT}/${stem}.o -o ${OUT}/${stem}.dylib
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
