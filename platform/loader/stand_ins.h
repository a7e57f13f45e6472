// The libraries a bundle may import from, played by the stand-ins of this process: every
// framework by the release's one stand-in system library (the table of which real library
// holds each of its names decides which framework gives a name, its export lists since which
// release), and /usr/lib/libSystem.B.dylib by the Linux C library, limited to what the Mac's
// C library has on the release (platform/libc/exports: 10.4's functions, dyld_stub_binder from
// 10.6, strnlen and the others from 10.7).
#ifndef QZX_LOADER_STAND_INS_H
#define QZX_LOADER_STAND_INS_H

#include <string>

#include "release.h"

namespace qzx_loader {

constexpr const char *kCLibrary = "/usr/lib/libSystem.B.dylib";

struct StandIns {
  void *system = nullptr;  // the stand-in system library's handle
  Release release;
};

// Finds the stand-in system library of this process (by its name on the library search path,
// as the host finds it) and its release; false with a message when there is none.
bool OpenStandIns(StandIns *standIns, std::string *error);

// Whether a library of that install name exists on the stand-in platform.
bool LibraryExists(const std::string &installName);

// The address that the library `installName` gives for `symbol` (the Mach-O name, with its
// leading underscore) on the release, or null when that library does not have it there. A
// function whose result the two calling conventions return differently comes back as its
// adapter.
void *LookUp(const StandIns &standIns, const std::string &installName, const std::string &symbol);

}  // namespace qzx_loader

#endif
