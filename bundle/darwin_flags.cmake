# The flags that make the Mac bundle, shared by the build on a Mac (the APPLE branch of
# CMakeLists.txt) and the build here (darwin/), so that both describe one bundle: i386,
# Mac OS X 10.4 and later, no C++ runtime (no exceptions, RTTI or stack protector, which 10.4's
# C library lacks), hidden symbols, one export, the plist in __TEXT,__info_plist, and every
# framework weak.
set(QZX_BUNDLE_MIN_VERSION 10.4)
# Without exceptions nothing unwinds, so no unwinding tables either (C would emit __eh_frame).
set(QZX_BUNDLE_COMPILE_OPTIONS
  -fno-exceptions -fno-rtti -fno-stack-protector -fno-asynchronous-unwind-tables
  -fvisibility=hidden -fvisibility-inlines-hidden)
set(QZX_BUNDLE_EXPORT _REALPluginMain)
set(QZX_BUNDLE_FRAMEWORKS ApplicationServices CoreFoundation CoreServices IOKit)
# Linker arguments for a plist file, each group as one "SHELL:" option (kept together and
# never merged away as a duplicate); prefix is "" for the linker itself, "-Wl," for the driver.
# The minimum version is not among them: the driver passes its -mmacosx-version-min on.
function(qzx_bundle_link_arguments plist prefix out)
  set(${out}
    "SHELL:${prefix}-exported_symbol ${prefix}${QZX_BUNDLE_EXPORT}"
    "SHELL:${prefix}-sectcreate ${prefix}__TEXT ${prefix}__info_plist ${prefix}${plist}"
    PARENT_SCOPE)
endfunction()
