# Writes ARCHIVE, a zip of the bundle folder BUNDLE kept whole (NAME.bundle/Contents/...), and
# ARCHIVE.sha256 beside it, in the form `sha256sum -c` reads. Only CMake is used: no zip tool.
#   cmake -DBUNDLE=.../NAME.bundle -DARCHIVE=.../NAME.zip -P archive.cmake
get_filename_component(parent ${BUNDLE} DIRECTORY)
get_filename_component(name ${BUNDLE} NAME)
get_filename_component(archive_name ${ARCHIVE} NAME)
file(REMOVE ${ARCHIVE} ${ARCHIVE}.sha256)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ARCHIVE} --format=zip -- ${name}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot write ${ARCHIVE}")
endif()
file(SHA256 ${ARCHIVE} sum)
file(WRITE ${ARCHIVE}.sha256 "${sum}  ${archive_name}\n")
