# Toolchain of the bundle users get: clang's Darwin target for 32-bit Intel, Mac OS X 10.4 and
# later, and the Mach-O linker that still writes i386 (Debian's lld-13). CMake sees a generic
# system: nothing of a Mac SDK is looked for, and the bundle is linked by the rule in
# bundle/darwin/CMakeLists.txt.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(QZX_DARWIN_TARGET i386-apple-macosx10.4)

find_program(QZX_DARWIN_CLANG NAMES clang-14 REQUIRED)
find_program(QZX_DARWIN_LINKER NAMES ld64.lld.darwinold-13 ld64.lld.darwinold REQUIRED)
find_program(QZX_DARWIN_AR NAMES llvm-ar-14 REQUIRED)

set(CMAKE_C_COMPILER ${QZX_DARWIN_CLANG})
set(CMAKE_CXX_COMPILER ${QZX_DARWIN_CLANG})
set(CMAKE_C_COMPILER_TARGET ${QZX_DARWIN_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${QZX_DARWIN_TARGET})
set(CMAKE_AR ${QZX_DARWIN_AR} CACHE FILEPATH "")
set(CMAKE_LINKER ${QZX_DARWIN_LINKER} CACHE FILEPATH "")
# The compiler checks build a static library: there is no C library to link a program with.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
