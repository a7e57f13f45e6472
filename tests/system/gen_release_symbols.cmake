# Writes release_symbols.cpp: a weak reference to every name of the export lists, with the
# release that adds it ("" for the common lists).
file(GLOB lists ${EXPORTS_DIR}/*.txt)
set(decls "")
set(rows "")
foreach(list ${lists})
  get_filename_component(name ${list} NAME)
  string(REGEX REPLACE "\\.txt$" "" tag ${name})
  if(tag MATCHES "^common")
    set(since "")
  else()
    set(since ${tag})
  endif()
  file(STRINGS ${list} symbols REGEX "^[A-Za-z_]")
  foreach(sym ${symbols})
    if(sym STREQUAL "qzx_system_release")
      string(APPEND decls "extern const char ${sym}[] __attribute__((weak));\n")
    else()
      string(APPEND decls "extern void ${sym}(void) __attribute__((weak));\n")
    endif()
    string(APPEND rows "  {\"${sym}\", (const void *)&${sym}, \"${since}\"},\n")
  endforeach()
endforeach()
file(WRITE ${OUT}.tmp "/* Generated from the export lists; includes no system header on purpose. */\n"
  "#include \"release_symbols.h\"\n"
  "extern \"C\" {\n${decls}}\n"
  "const ReleaseSymbol kReleaseSymbols[] = {\n${rows}};\n"
  "const size_t kReleaseSymbolCount = sizeof kReleaseSymbols / sizeof kReleaseSymbols[0];\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
