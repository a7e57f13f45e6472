// The fixture every host-to-CF test uses: live host objects, host strings and CF objects
// must be back to their start when a case ends (qzxtest::HostCase). Also the helpers the
// cases share.
#ifndef HOST2CF_TEST_H
#define HOST2CF_TEST_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <CoreFoundation/CoreFoundation.h>

#include "host2cf_env.h"
#include "host_case.h"
#include "simulator.h"

// Releases a CF value when it goes out of scope.
struct CFReleaser {
  void operator()(const void *value) const {
    if (value) CFRelease(value);
  }
};
using CFHolder = std::unique_ptr<const void, CFReleaser>;

// Typed text of a CF value: 5 (SInt32), 1.5 (Float32), "text", true, null, <hex bytes>,
// date 30, url file:///... (without a host name), color(1, 0.5, 0, 1), [a, b], {key = value, ...} with the keys
// sorted; other types by their type name; NULL for a null pointer.
std::string Render(CFTypeRef value);

class Host2CFTest : public qzxtest::HostCase {
 public:
  // Helpers, public so that case tables can call them through the fixture.
  // The host value as a Variant (objects and arrays are their own Variants).
  qzx_host::Value Var(const qzx_host::Value &value) { return host().Box(value); }
  // CopyVariantAsCFType of the value boxed as a Variant.
  CFHolder Convert(const qzx_host::Value &value);
  // Render of CopyVariantAsCFType of the value boxed as a Variant.
  std::string Converted(const qzx_host::Value &value) { return Render(Convert(value).get()); }

  // A host array of `type` holding `elements` (converted to the element type).
  qzx_host::Value Array(qzx_host::ArrayType type, const std::vector<qzx_host::Value> &elements);
  // A new host Dictionary holding the pairs in order.
  qzx_host::Value Dictionary(const std::vector<std::pair<qzx_host::Value, qzx_host::Value>> &pairs);
  // A host Date of the given fields (the day set to 1 first, so no field rolls over).
  qzx_host::Value Date(int year, int month, int day, int hour, int minute, int second);
  // A host Date of 2001-01-01 00:00:`second`.
  qzx_host::Value Date(int second) { return Date(2001, 1, 1, 0, 0, second); }
  // A new instance of `cls` made with the arguments; Nil when the class is unknown.
  qzx_host::Value New(const std::string &cls, std::vector<qzx_host::Value> args = {});
  // d.Value(key) = value.
  void Put(const qzx_host::Value &d, const qzx_host::Value &key, const qzx_host::Value &value);
};

#endif
