// Figures of the display members. Each member is called two ways: through its registered
// function, as compiled host code calls a plug-in method (the function pointer read from the
// class definition the plug-in handed over), and through Host::Call, the stand-in host's
// dispatch by member name with libffi (an interpreter's cost, shown for comparison). The
// per-display queries are also made as the bare system calls, with no plug-in in between.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <ApplicationServices/ApplicationServices.h>

#include "figures.h"
#include "measure.h"

using qzx_host::Host;
using qzx_host::Value;

namespace {

typedef REALobject (*ObjectMember)(REALobject self);
typedef int32_t (*IntegerMember)(REALobject self);

// The registered function of the CGDisplayQZX method declared `declaration`, or null.
REALproc FindMethod(Host &host, const char *declaration) {
  for (const Host::Registration &r : host.Registrations()) {
    if (r.name != "CGDisplayQZX" || r.legacyLayout) continue;
    const REALclassDefinition *definition = static_cast<const REALclassDefinition *>(r.definition);
    for (uint32_t i = 0; i < definition->methodCount; i++)
      if (std::strcmp(definition->methods[i].declaration, declaration) == 0) return definition->methods[i].function;
  }
  return nullptr;
}

// `count` calls of an object-returning member; the results are given back after the bracket.
void MeasureObjectMember(Host &host, REALobject display, const std::string &name, const char *declaration, int count) {
  ObjectMember member = reinterpret_cast<ObjectMember>(FindMethod(host, declaration));
  if (member == nullptr) {
    std::fprintf(stderr, "qzx_bench: CGDisplayQZX has no \"%s\"\n", declaration);
    return;
  }
  std::vector<REALobject> results(count);
  Value(Value::AdoptObject(member(display)));  // first call: bindings and lookups
  Measure(name, count, count, [&] {
    for (int i = 0; i < count; i++) results[i] = member(display);
  });
  if (results.back() == nullptr || (host.IsArray(Value::RetainObject(results.back())) &&
                                    host.ArrayUBound(Value::RetainObject(results.back())) < 0)) {
    // A nil or empty result measures a failure path, not the member.
    std::fprintf(stderr, "qzx_bench: %s gave nothing\n", declaration);
    std::exit(2);
  }
  for (REALobject result : results) Value::AdoptObject(result);
}

// The same member through the host's dispatch by name.
void MeasureHostCall(Host &host, const Value &display, const std::string &name, const std::string &member, int count) {
  std::vector<Value> results(count);
  std::string error;
  Value first;
  if (!host.Call(display, member, {}, &first, &error)) {
    std::fprintf(stderr, "qzx_bench: %s: %s\n", member.c_str(), error.c_str());
    return;
  }
  Measure(name, count, count, [&] {
    for (int i = 0; i < count; i++) host.Call(display, member, {}, &results[i], &error);
  });
}

}  // namespace

int RunHostFigures(Host &host) {
  Value display;
  std::string error;
  if (!host.CallShared("CGDisplayQZX", "MainDisplay", {}, &display, &error)) {
    std::fprintf(stderr, "qzx_bench: MainDisplay: %s\n", error.c_str());
    return 2;
  }
  REALobject self = display.Object();
  CGDirectDisplayID id = CGMainDisplayID();

  MeasureObjectMember(host, self, "member AvailableModes", "AvailableModes as Dictionary()", 100);
  MeasureObjectMember(host, self, "member CurrentMode", "CurrentMode as Dictionary", 100);
  MeasureObjectMember(host, self, "member AllDisplayModes", "AllDisplayModes as CGDisplayModeQZX()", 100);
  MeasureObjectMember(host, self, "member Info", "Info as Dictionary", 100);
  for (const char *member : {"AvailableModes", "CurrentMode", "AllDisplayModes", "Info"})
    MeasureHostCall(host, display, std::string("call ") + member, member, 100);

  const int queries = 1000;
  IntegerMember pixelsWide = reinterpret_cast<IntegerMember>(FindMethod(host, "PixelsWide as integer"));
  volatile int32_t sink = pixelsWide(self);
  if (sink <= 0) {
    std::fprintf(stderr, "qzx_bench: PixelsWide gave %d\n", (int)sink);
    return 2;
  }
  Measure("query PixelsWide", queries, queries, [&] {
    for (int i = 0; i < queries; i++) sink = pixelsWide(self);
  });
  sink = (int32_t)CGDisplayPixelsWide(id);
  Measure("system CGDisplayPixelsWide", queries, queries, [&] {
    for (int i = 0; i < queries; i++) sink = (int32_t)CGDisplayPixelsWide(id);
  });
  MeasureObjectMember(host, self, "query Bounds", "Bounds as CGRectQZX", queries);
  volatile float width = CGDisplayBounds(id).size.width;
  Measure("system CGDisplayBounds", queries, queries, [&] {
    for (int i = 0; i < queries; i++) width = CGDisplayBounds(id).size.width;
  });
  MeasureHostCall(host, display, "call PixelsWide", "PixelsWide", queries);
  MeasureHostCall(host, display, "call Bounds", "Bounds", queries);
  (void)sink;
  (void)width;
  return 0;
}
