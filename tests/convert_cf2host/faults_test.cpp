// System calls that fail in the middle of a conversion: the value they serve converts as nil
// or takes the next route, the rest of the value converts, and nothing is left alive.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "CFToHost.h"
#include "cf2host_test.h"
#include "host_render.h"
#include "simulator.h"

using qzx_host::Value;

namespace {

CFTypeRef Int(int32_t n) { return NewCFNumber(kCFNumberSInt32Type, &n); }

CFTypeRef Real(double d) { return NewCFNumber(kCFNumberFloat64Type, &d); }

// A new file CFURL of the POSIX path `path`.
CFTypeRef FileURL(const std::string &path) {
  CFHold text(NewCFString(path));
  return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, (CFStringRef)text.get(), kCFURLPOSIXPathStyle, false);
}

}  // namespace

using CFFaults = Cf2HostTest;

TEST_F(CFFaults, AFailingCallCostsOnlyItsOwnValue) {
  char pattern[] = "/tmp/cf2host-faults-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string present = folder + "/present.txt";
  FILE *file = fopen(present.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  const std::string missing = folder + "/caf\xC3\xA9";
  const std::string missingText = "String \"file://localhost" + folder + "/caf%C3%A9\"";

  const struct {
    const char *fault;
    std::function<CFTypeRef()> make;
    std::string expected;
    long viaFSSpec;  // calls of the host's FSSpec route
  } cases[] = {
      // An Int32 that cannot be read as 32 bits is read as 64 bits.
      {"CFNumberGetValue",
       [] {
         return Array({Int(1), Int(2)});
       },
       "[Int64 1, Integer 2]", 0},
      // A double that cannot be read as a double is read as a 64-bit integer, if it is whole.
      {"CFNumberGetValue", [] { return Real(2.0); }, "Int64 2", 0},
      {"CFStringGetCString",
       [] {
         return Array({NewCFString("abc"), Int(1)});
       },
       "[nil, Integer 1]", 0},
      {"CFURLCopyAbsoluteURL",
       [] { return (CFTypeRef)CFURLCreateWithString(kCFAllocatorDefault, CFSTR("http://a/b"), nullptr); }, "nil", 0},
      // An existing item whose catalog cannot be read comes through its FSSpec.
      {"FSGetCatalogInfo", [&] { return FileURL(present); }, "File(" + present + ")", 1},
      {"CFURLCreateCopyDeletingLastPathComponent", [&] { return FileURL(missing); }, missingText, 0},
      {"CFURLCopyLastPathComponent", [&] { return FileURL(missing); }, missingText, 0},
      // Without a mutable copy the name goes to the host as it stands, not decomposed.
      {"CFStringCreateMutableCopy", [&] { return FileURL(missing); }, "File(" + missing + ")", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fault);
    long objects = host().LiveObjects(), strings = host().LiveStrings();
    long cf = SimLiveCFObjects();
    long specBefore = TheRun().folderItemFromFSSpecCalls;
    {
      CFHold value(c.make());
      SimFailNext(c.fault, 0);
      Value result = Value::AdoptObject(GetCFTypeAsVariant(value));
      SimClearFaults();
      EXPECT_EQ(Render(result), c.expected);
    }
    EXPECT_EQ(TheRun().folderItemFromFSSpecCalls - specBefore, c.viaFSSpec);
    EXPECT_EQ(host().LiveObjects(), objects);
    EXPECT_EQ(host().LiveStrings(), strings);
    EXPECT_EQ(SimLiveCFObjects(), cf);
  }
  unlink(present.c_str());
  rmdir(folder.c_str());
}
