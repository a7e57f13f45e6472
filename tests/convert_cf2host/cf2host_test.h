// The fixture every CF-to-host test uses: live host objects, host strings and CF objects
// must be back to their start when a case ends (qzxtest::HostCase). Also small makers of CF
// values and containers.
#ifndef CF2HOST_TEST_H
#define CF2HOST_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>

#include "cf2host_env.h"
#include "host_case.h"
#include "simulator.h"

class Cf2HostTest : public qzxtest::HostCase {
 protected:
  bool siblings() const { return TheRun().siblings; }
};

// Owns one CF reference for the length of a scope.
class CFHold {
 public:
  explicit CFHold(CFTypeRef ref = nullptr) : ref_(ref) {}
  ~CFHold() {
    if (ref_) CFRelease(ref_);
  }
  CFHold(const CFHold &) = delete;
  CFHold &operator=(const CFHold &) = delete;
  CFTypeRef get() const { return ref_; }
  operator CFTypeRef() const { return ref_; }

 private:
  CFTypeRef ref_;
};

// A new CFString of UTF-8 text.
inline CFStringRef NewCFString(const std::string &utf8) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(utf8.data()),
                                 CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
}

// A new CFNumber of `type` from the value at `value`.
inline CFNumberRef NewCFNumber(CFNumberType type, const void *value) {
  return CFNumberCreate(kCFAllocatorDefault, type, value);
}

// A new mutable CFArray / CFDictionary with the CF type callbacks.
inline CFMutableArrayRef NewMutableCFArray() {
  return CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
}
inline CFMutableDictionaryRef NewMutableCFDictionary() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

// A new CFArray of `elements`, which it takes over (null elements become kCFNull).
inline CFTypeRef Array(std::vector<CFTypeRef> elements) {
  CFMutableArrayRef array = NewMutableCFArray();
  for (CFTypeRef e : elements) {
    CFArrayAppendValue(array, e ? e : kCFNull);
    if (e) CFRelease(e);
  }
  return array;
}

// A new CFDictionary of (key, value) pairs, which it takes over.
inline CFTypeRef Dict(std::vector<std::pair<CFTypeRef, CFTypeRef>> entries) {
  CFMutableDictionaryRef dictionary = NewMutableCFDictionary();
  for (auto &entry : entries) {
    CFDictionarySetValue(dictionary, entry.first, entry.second);
    CFRelease(entry.first);
    CFRelease(entry.second);
  }
  return dictionary;
}

#endif
