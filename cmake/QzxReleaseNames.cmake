# qzx_release_names(dir release out): the names that `release` has of the export files in dir:
# every common*.txt, then each 10.N.txt up to and including the release (10.10 after 10.9).
# A line that does not start with a letter or an underscore is a comment. The stand-in system's
# libraries and the bundle's link stubs both take a release's names from here.
function(qzx_release_names dir release out)
  set(names)
  file(GLOB lists ${dir}/*.txt)
  foreach(list ${lists})
    get_filename_component(name ${list} NAME)
    string(REGEX REPLACE "\\.txt$" "" tag ${name})
    if(tag MATCHES "^common" OR (tag MATCHES "^10\\.[0-9]+$" AND NOT tag VERSION_GREATER release))
      file(STRINGS ${list} symbols REGEX "^[A-Za-z_]")
      list(APPEND names ${symbols})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
