// Benchmark inputs: mixed dictionaries on both sides and CFStrings of given lengths.
#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using qzx_host::Value;

namespace {

// Kinds of value, taken in turn by the entries of a dictionary: five, so that every size of
// the benchmark (10, 100, ...) holds each kind equally often. Numbers take their three types
// in turn among themselves.
enum Kind { kString, kNumber, kBoolean, kDate, kData, kKinds };
enum NumberType { kInt32, kDouble, kInt64, kNumberTypes };

// Numbers sit at every fifth index, so dividing by kKinds first gives their own running count: 1
// is kInt32, 6 kDouble, 11 kInt64 and 16 kInt32 again. Taking index % 3 directly would give
// another sequence.
NumberType NumberTypeOf(int index) { return NumberType(index / kKinds % kNumberTypes); }

std::string KeyText(int index) { return "key " + std::to_string(index); }

CFStringRef NewCFText(const std::string &text) {
  return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// A new CF value of the kind that entry `index` takes.
CFTypeRef NewCFValue(int index) {
  // The caller owns one reference to the result, whichever case makes it.
  switch (index % kKinds) {
    case kString: return NewCFText("value number " + std::to_string(index));
    case kNumber:
      if (NumberTypeOf(index) == kInt32) {
        int32_t v = index * 7;
        return CFNumberCreate(nullptr, kCFNumberSInt32Type, &v);
      } else if (NumberTypeOf(index) == kDouble) {
        double v = index * 0.25;
        return CFNumberCreate(nullptr, kCFNumberFloat64Type, &v);
      } else {
        // The shift puts the value beyond 32 bits, so it needs the 64-bit type: index 11 gives
        // 94489280512.
        int64_t v = (int64_t)index << 33;
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v);
      }
    // The two constants are shared, so they are retained to let callers release them like created
    // values. Index 2 gives false, 7 true, 12 false.
    case kBoolean: return CFRetain(index / kKinds % 2 ? kCFBooleanTrue : kCFBooleanFalse);
    case kDate: return CFDateCreate(nullptr, 3.0e8 + index * 61.5);
    default: {
      unsigned char bytes[16];
      // The cast wraps at 256: index 254 starts 254, 255, 0, 1.
      for (int i = 0; i < 16; i++) bytes[i] = (unsigned char)(index + i);
      return CFDataCreate(nullptr, bytes, sizeof bytes);
    }
  }
}

// Takes over the caller's reference to `value`: the dictionary keeps its own, and the one passed
// in is released here. A caller that still needs the value must retain it first. A key already
// present has its value replaced.
void PutCF(CFMutableDictionaryRef d, const std::string &key, CFTypeRef value) {
  CFStringRef cfKey = NewCFText(key);
  CFDictionarySetValue(d, cfKey, value);
  CFRelease(cfKey);
  CFRelease(value);
}

CFMutableDictionaryRef NewMutableCF(void) {
  // Capacity 0 sets no limit. The CF callbacks retain keys and values, which PutCF relies on when
  // it releases its own references, and compare keys by content rather than by pointer.
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

// Stops the run: a benchmark on a wrong input measures nothing.
[[noreturn]] void Fail(const std::string &what) {
  std::fprintf(stderr, "qzx_bench: %s\n", what.c_str());
  std::exit(2);
}

Value Call(qzx_host::Host &host, const std::string &cls, std::vector<Value *> args = {}) {
  Value out;
  std::string error;
  if (!host.New(cls, args, &out, &error)) Fail("cannot make a " + cls + ": " + error);
  return out;
}

// A new host value of the kind that entry `index` takes.
Value NewHostValue(qzx_host::Host &host, int index) {
  // Follows the cases of NewCFValue, so an index has the same kind on both sides, and the same
  // value except for dates. Change the two together, or the figures of the two directions no
  // longer compare.
  switch (index % kKinds) {
    case kString: return Value::Str("value number " + std::to_string(index));
    case kNumber:
      if (NumberTypeOf(index) == kInt32) return Value::Int32(index * 7);
      if (NumberTypeOf(index) == kDouble) return Value::Double(index * 0.25);
      return Value::Int64((int64_t)index << 33);
    case kBoolean: return Value::Boolean(index / kKinds % 2);
    case kDate: {
      Value date = Call(host, "Date");
      const char *names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
      // Days stop at 28, so each is valid in every month. Index 33 gives 6 October 2010, 09:33:33.
      int fields[] = {2010, 1 + index % 12, 1 + index % 28, index % 24, index % 60, index % 60};
      std::string error;
      for (int i = 0; i < 6; i++)
        if (!host.SetProperty(date, names[i], Value::Int32(fields[i]), &error)) Fail("cannot set a Date: " + error);
      return date;
    }
    default: {
      Value block = host.NewMemoryBlock(16);
      // The pointer leads into the block's own 16 bytes, so filling it fills the value returned.
      unsigned char *bytes = static_cast<unsigned char *>(host.MemoryBlockPtr(block));
      for (int i = 0; i < 16; i++) bytes[i] = (unsigned char)(index + i);
      return block;
    }
  }
}

void PutHost(qzx_host::Host &host, const Value &d, const std::string &key, const Value &value) {
  // Both boxes are locals that live until the call returns, as `args` holds only a pointer to the
  // key.
  Value boxedKey = host.Box(Value::Str(key)), boxedValue = host.Box(value);
  std::vector<Value *> args = {&boxedKey};
  std::string error;
  if (!host.CallAssigns(d, "Value", args, boxedValue, &error)) Fail("cannot fill a Dictionary: " + error);
}

}  // namespace

CFDictionaryRef MakeFlatCFDictionary(int entries) {
  CFMutableDictionaryRef d = NewMutableCF();
  // PutCF consumes each new value, so nothing is left to release. The keys are distinct, so the
  // dictionary ends with exactly `entries` entries.
  for (int i = 0; i < entries; i++) PutCF(d, KeyText(i), NewCFValue(i));
  return d;
}

// Adds to *entries, through all levels of the recursion, so the caller must set it to zero first.
// Depth 4, fanout 4 and 10 scalars make 1 + 4 + 16 + 64 = 85 dictionaries with 850 scalars and 84
// child entries, 934 in all.
CFDictionaryRef MakeNestedCFDictionary(int depth, int fanout, int scalars, long *entries) {
  CFMutableDictionaryRef d = NewMutableCF();
  for (int i = 0; i < scalars; i++) PutCF(d, KeyText(i), NewCFValue(i));
  *entries += scalars;
  if (depth <= 1) return d;
  for (int i = 0; i < fanout; i++) {
    // The subtree's only reference passes to PutCF, so releasing the root frees the whole tree.
    // The "child " prefix keeps these keys apart from the scalars' "key " ones.
    PutCF(d, "child " + std::to_string(i), MakeNestedCFDictionary(depth - 1, fanout, scalars, entries));
    *entries += 1;
  }
  return d;
}

Value MakeFlatHostDictionary(qzx_host::Host &host, int entries) {
  Value d = host.NewDictionary();
  for (int i = 0; i < entries; i++) PutHost(host, d, KeyText(i), NewHostValue(host, i));
  return d;
}

Value MakeNestedHostDictionary(qzx_host::Host &host, int depth, int fanout, int scalars, long *entries) {
  Value d = host.NewDictionary();
  for (int i = 0; i < scalars; i++) PutHost(host, d, KeyText(i), NewHostValue(host, i));
  *entries += scalars;
  // A depth of 1 or less still gives one level of scalars.
  if (depth <= 1) return d;
  for (int i = 0; i < fanout; i++) {
    PutHost(host, d, "child " + std::to_string(i), MakeNestedHostDictionary(host, depth - 1, fanout, scalars, entries));
    *entries += 1;
  }
  return d;
}

CFTypeRef MakeCFValue(int index) { return NewCFValue(index); }

Value MakeHostValue(qzx_host::Host &host, int index) { return NewHostValue(host, index); }

CFTypeRef MakeCFChain(int depth, bool arrays) {
  int32_t one = 1;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &one);
  // The null constant is retained so that the release of `child` below balances in both cases.
  CFTypeRef child = depth > 1 ? MakeCFChain(depth - 1, arrays) : CFRetain(kCFNull);
  CFTypeRef level;
  if (arrays) {
    CFMutableArrayRef a = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(a, number);
    CFArrayAppendValue(a, child);
    level = a;
  } else {
    CFMutableDictionaryRef d = NewMutableCF();
    CFDictionarySetValue(d, CFSTR("number"), number);
    CFDictionarySetValue(d, CFSTR("child"), child);
    level = d;
  }
  // The container has retained both values, so the references made here are dropped, leaving the
  // caller one reference that holds the entire chain.
  CFRelease(number);
  CFRelease(child);
  return level;
}

Value MakeHostChain(qzx_host::Host &host, int depth) {
  Value d = host.NewDictionary();
  PutHost(host, d, "number", Value::Int32(1));
  // An empty Value ends the chain, so the last level also has two entries.
  PutHost(host, d, "child", depth > 1 ? MakeHostChain(host, depth - 1) : Value());
  return d;
}

CFStringRef MakeCFString(int units) {
  static const UniChar pattern[] = {'M', 'o', 'd',    'e', ' ', 0x00E9, '1', '4',
                                    '4', '0', 0x00D7, '9', '0', '0',    ' ', 0x2122};
  std::vector<UniChar> text(units);
  // The 16-unit pattern repeats and is cut where `units` ends: 10 units stop after "1440". Every
  // character is a single UTF-16 unit, so no cut can split a surrogate pair. A full pattern takes
  // 20 bytes in UTF-8, as three of its characters need more than one.
  for (int i = 0; i < units; i++) text[i] = pattern[i % (sizeof pattern / sizeof pattern[0])];
  return CFStringCreateWithCharacters(nullptr, text.data(), units);
}
