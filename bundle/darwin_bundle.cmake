# The bundle users get, built here: NAME.bundle/Contents/{Info.plist,MacOS/EXECUTABLE} in
# QZX_PLUGINS_DIR, an i386 Mach-O bundle for Mac OS X 10.4 and later.
#
#   1. link stubs of the real libraries, one set per release, from the stand-ins' export lists
#      (stubs/make_stubs.cmake);
#   2. the product folders compiled and linked against the newest stubs by a sub-build with
#      the Darwin toolchain (darwin/, cmake/i386-darwin.cmake);
#   3. the post-link step (tools/postlink) writes the classic form into the bundle folder;
#   4. the distributable: NAME.zip of the whole folder, with NAME.zip.sha256 beside it.
include(ExternalProject)

set(qzx_darwin_tools clang-14 ld64.lld.darwinold-13 llvm-ar-14 llvm-objdump-14 llvm-nm-14
    llvm-readobj-14)
foreach(tool ${qzx_darwin_tools})
  string(MAKE_C_IDENTIFIER ${tool} var)
  find_program(QZX_TOOL_${var} ${tool})
  if(NOT QZX_TOOL_${var})
    message(FATAL_ERROR "The Mac bundle needs ${tool} (packages clang-14, lld-13, llvm-14); "
                        "run scripts/setup")
  endif()
endforeach()
set(QZX_DARWIN_CLANG ${QZX_TOOL_clang_14})
set(QZX_DARWIN_LINKER ${QZX_TOOL_ld64_lld_darwinold_13})
set(QZX_OBJDUMP ${QZX_TOOL_llvm_objdump_14})
set(QZX_NM ${QZX_TOOL_llvm_nm_14})
set(QZX_READOBJ ${QZX_TOOL_llvm_readobj_14})

add_subdirectory(${CMAKE_SOURCE_DIR}/tools/postlink ${CMAKE_BINARY_DIR}/tools/postlink)

# The bundle's folder and executable names, as the plist gives them.
file(READ ${qzx_info_plist} plist_text)
foreach(key CFBundleName CFBundleExecutable)
  if(NOT plist_text MATCHES "<key>${key}</key>[ \t\r\n]*<string>([^<]+)</string>")
    message(FATAL_ERROR "${qzx_info_plist} has no ${key}")
  endif()
  set(qzx_${key} ${CMAKE_MATCH_1})
endforeach()
set(bundle ${QZX_PLUGINS_DIR}/${qzx_CFBundleName}.bundle)
set(bundle_dir ${bundle}/Contents)
set(executable ${bundle_dir}/MacOS/${qzx_CFBundleExecutable})
set(QZX_BUNDLE_DIR ${bundle} PARENT_SCOPE)
set(QZX_BUNDLE_EXECUTABLE ${executable} PARENT_SCOPE)

# 1. Link stubs, one set per release of QZX_RELEASES; the bundle links against the newest.
set(system_exports ${CMAKE_SOURCE_DIR}/platform/system/exports)
set(libc_exports ${CMAKE_SOURCE_DIR}/platform/libc/exports)
set(libraries ${CMAKE_SOURCE_DIR}/platform/system/libraries.txt)
file(GLOB export_lists CONFIGURE_DEPENDS ${system_exports}/*.txt ${libc_exports}/*.txt)
set(stub_stems ApplicationServices CoreFoundation CoreServices IOKit libSystem.B)
set(QZX_STUBS_DIR ${CMAKE_CURRENT_BINARY_DIR}/stubs PARENT_SCOPE)
set(all_stubs)
foreach(release ${QZX_RELEASES})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/stubs/${release})
  list(TRANSFORM stub_stems PREPEND ${out}/ OUTPUT_VARIABLE stubs)
  list(TRANSFORM stubs APPEND .dylib)
  add_custom_command(OUTPUT ${stubs}
    COMMAND ${CMAKE_COMMAND} -DRELEASE=${release} -DLIBRARIES=${libraries}
            -DSYSTEM_EXPORTS=${system_exports} -DLIBC_EXPORTS=${libc_exports} -DOUT=${out}
            -DCLANG=${QZX_DARWIN_CLANG} -DLINKER=${QZX_DARWIN_LINKER}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/stubs/make_stubs.cmake
    DEPENDS ${export_lists} ${libraries} ${CMAKE_CURRENT_SOURCE_DIR}/stubs/make_stubs.cmake
            ${CMAKE_SOURCE_DIR}/cmake/QzxReleaseNames.cmake
    COMMENT "Link stubs of the Mac libraries, release ${release}"
    VERBATIM)
  list(APPEND all_stubs ${stubs})
endforeach()
add_custom_target(qzx_link_stubs DEPENDS ${all_stubs})

# 2. The executable as the linker writes it. The sub-build runs on every build and is itself
# incremental.
set(darwin_dir ${CMAKE_CURRENT_BINARY_DIR}/darwin)
set(linked ${darwin_dir}/${qzx_CFBundleExecutable}.linked)
ExternalProject_Add(qzx_darwin_build
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/darwin
  BINARY_DIR ${darwin_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/i386-darwin.cmake
    -DQZX_ROOT=${CMAKE_SOURCE_DIR}
    -DQZX_POSTLINK=$<TARGET_FILE:qzx_postlink>
    -DQZX_STUBS=${CMAKE_CURRENT_BINARY_DIR}/stubs/${QZX_NEWEST_RELEASE}
    -DQZX_INFO_PLIST=${qzx_info_plist}
    -DQZX_EXECUTABLE=${qzx_CFBundleExecutable}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${linked}
  DEPENDS qzx_postlink qzx_link_stubs)
# Its objects are rewritten by the post-link program as they are compiled, so a new program
# means new objects.
ExternalProject_Add_Step(qzx_darwin_build objects_of_new_postlink
  COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS ${CMAKE_COMMAND} --build ${darwin_dir} --target clean
  DEPENDS $<TARGET_FILE:qzx_postlink>
  DEPENDEES configure
  DEPENDERS build)
set(QZX_BUNDLE_LINKED ${linked} PARENT_SCOPE)

# 3. The bundle folder: the plist as it is, the executable in the classic form.
add_custom_command(OUTPUT ${executable} ${bundle_dir}/Info.plist
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/MacOS
  COMMAND ${CMAKE_COMMAND} -E copy ${qzx_info_plist} ${bundle_dir}/Info.plist
  COMMAND $<TARGET_FILE:qzx_postlink> ${linked} ${executable}
  DEPENDS ${linked} ${qzx_info_plist} qzx_postlink
  COMMENT "Bundle ${qzx_CFBundleName}.bundle for Mac OS X 10.4 and later"
  VERBATIM)

# 4. The distributable, beside the folder.
set(archive ${QZX_PLUGINS_DIR}/${qzx_CFBundleName}.zip)
add_custom_command(OUTPUT ${archive} ${archive}.sha256
  COMMAND ${CMAKE_COMMAND} -DBUNDLE=${bundle} -DARCHIVE=${archive}
          -P ${CMAKE_CURRENT_LIST_DIR}/archive.cmake
  DEPENDS ${executable} ${bundle_dir}/Info.plist ${CMAKE_CURRENT_LIST_DIR}/archive.cmake
  COMMENT "Archive ${qzx_CFBundleName}.zip of the bundle folder, and its SHA-256"
  VERBATIM)
set(QZX_BUNDLE_ARCHIVE ${archive} PARENT_SCOPE)
add_custom_target(DisplayServicesQZX_bundle ALL
  DEPENDS ${executable} ${bundle_dir}/Info.plist ${archive} ${archive}.sha256)
add_dependencies(DisplayServicesQZX_bundle qzx_darwin_build)
