# Toolchain for the 32-bit i386 build: pointers, longs, record words and CGFloat are 32 bits,
# as on the plug-in's target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -Wl,--enable-new-dtags")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32 -Wl,--enable-new-dtags")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32 -Wl,--enable-new-dtags")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/lib/i386-linux-gnu)
set(CMAKE_PREFIX_PATH /usr/lib/i386-linux-gnu/cmake)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
# i386 packages only: pkg-config looks at the i386 .pc files and nowhere else.
set(PKG_CONFIG_EXECUTABLE "/usr/bin/pkg-config" CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
