// The link stubs: each release's stub of a library holds what that library has in that
// release, from the export lists, and nothing of the simulator's control interface.
#include <gtest/gtest.h>

#include "llvm_reader.h"

namespace {

// Checks the exported names of the link stubs, read out of the .dylib files themselves. A table
// row asks whether one stub of one release holds one symbol; several come in pairs around the
// release that brought the symbol in, absent before and present after, so a stub made from the
// wrong release's list fails on one side. A second test goes through the exports of four of the
// newest stubs and rejects names that begin like the simulator's own.
struct StubCase {
  const char *release;
  const char *stub;
  const char *symbol;
  bool present;
};

// clang-format off
const StubCase kStubCases[] = {
    {"10.4", "ApplicationServices", "_CGMainDisplayID",            true},
    {"10.4", "ApplicationServices", "_CGDisplayRotation",          false},  // from 10.5
    {"10.5", "ApplicationServices", "_CGDisplayRotation",          true},
    {"10.5", "ApplicationServices", "_CGDisplayCreateImage",       false},  // from 10.6
    {"10.4", "ApplicationServices", "_CGDisplayCopyColorSpace",    false},  // from 10.5
    {"10.4", "ApplicationServices", "_CGColorCreateGenericRGB",    false},  // from 10.5
    {"10.5", "ApplicationServices", "_CGColorCreateGenericRGB",    true},
    {"10.5", "ApplicationServices", "_CGColorSpaceCopyName",       false},  // from 10.6
    {"10.4", "ApplicationServices", "_CGColorCreate",              true},
    {"10.4", "ApplicationServices", "_kCGColorSpaceGenericRGB",    true},
    {"10.8", "ApplicationServices", "_CGDisplayModeGetPixelWidth", true},
    {"10.6", "ApplicationServices", "_CGDisplayModeGetPixelWidth", false},  // from 10.8
    {"10.4", "CoreFoundation",      "_CFRelease",                  true},
    {"10.4", "CoreFoundation",      "___CFStringMakeConstantString", true},
    {"10.4", "CoreFoundation",      "_CGMainDisplayID",            false},  // another library's
    {"10.4", "CoreFoundation",      "_CFErrorGetTypeID",           false},  // from 10.5
    {"10.5", "CoreFoundation",      "_CFErrorGetTypeID",           true},
    {"10.5", "CoreFoundation",      "_kCFErrorDomainPOSIX",        true},
    {"10.4", "CoreServices",        "_FSFindFolder",               true},
    {"10.4", "IOKit",               "_IOServiceRequestProbe",      true},
    {"10.4", "libSystem.B",         "_memchr",                     true},
    {"10.4", "libSystem.B",         "___udivdi3",                  true},
    {"10.4", "libSystem.B",         "dyld_stub_binder",            false},  // from 10.6
    {"10.6", "libSystem.B",         "dyld_stub_binder",            true},
    {"10.6", "libSystem.B",         "_strnlen",                    false},  // from 10.7
    {"10.8", "libSystem.B",         "_strnlen",                    true},
    {"10.8", "ApplicationServices", "_qzx_system_release",         false},  // the stand-in's own
};
// clang-format on

TEST(LinkStubs, EachReleaseHoldsWhatItsLibraryHasThen) {
  for (const StubCase &c : kStubCases) {
    std::string stub = std::string(QZX_STUBS_DIR) + "/" + c.release + "/" + c.stub + ".dylib";
    SCOPED_TRACE(stub + " " + c.symbol);
    // A present name must count exactly once and an absent one not at all, so a missing symbol and
    // an unexpected one both fail, with the stub's path and the symbol in the trace.
    EXPECT_EQ(llvm_reader::Exports(stub).count(c.symbol), c.present ? 1u : 0u);
  }
}

// No stub holds a name of the simulator's control interface.
TEST(LinkStubs, NoStubHoldsTheSimulatorInterface) {
  for (const char *stub : {"ApplicationServices", "CoreFoundation", "CoreServices", "IOKit"}) {
    for (const std::string &name : llvm_reader::Exports(std::string(QZX_STUBS_NEWEST) + "/" + stub + ".dylib")) {
      // A backward search from position 0 can match only at the very start, so this is a prefix
      // test: _QZXName would give 0 and fail, while a name with _QZX further in gives npos and
      // passes. The underscore is the one Mach-O puts before C names.
      EXPECT_NE(name.rfind("_QZX", 0), 0u) << stub << " " << name;
      EXPECT_NE(name.rfind("_Sim", 0), 0u) << stub << " " << name;
    }
  }
}

}  // namespace
