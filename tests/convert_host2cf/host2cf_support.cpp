// The shared helpers of the host-to-CF tests: the CF renderer and the host value makers.
#include "host2cf_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <ApplicationServices/ApplicationServices.h>

#include "HostToCF.h"

using qzx_host::Value;

namespace {

// CFStringGetLength counts UTF-16 units, and one unit needs at most three bytes in UTF-8, so four
// per unit plus one for the terminator is enough. A null string gives NULL, and text that cannot
// be encoded gives a question mark.
std::string UTF8(CFStringRef s) {
  if (s == nullptr) return "NULL";
  CFIndex length = CFStringGetLength(s);
  std::vector<char> buffer(length * 4 + 1);
  if (!CFStringGetCString(s, buffer.data(), (CFIndex)buffer.size(), kCFStringEncodingUTF8)) return "?";
  return buffer.data();
}

// The shortest text that reads back as the same double.
std::string Shortest(double value) {
  char text[40];
  // Whole values below 1e15 in size are printed as integers. In the loop below, 30 would already
  // read back correctly from one digit and come out as 3e+01.
  if (value == (double)(long long)value && value < 1e15 && value > -1e15) {
    std::snprintf(text, sizeof text, "%lld", (long long)value);
    return text;
  }
  // Seventeen significant digits identify any finite double, so the loop needs no further step;
  // 0.1 already stops at one digit.
  for (int digits = 1; digits <= 17; digits++) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// Reads back with strtof, so 0.1f gives 0.1 and not the longer digits of its double value; nine
// digits identify any finite float. Whole numbers get no branch of their own here: 10 comes out as
// 1e+01.
std::string ShortestFloat(float value) {
  char text[40];
  for (int digits = 1; digits <= 9; digits++) {
    std::snprintf(text, sizeof text, "%.*g", digits, (double)value);
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

// The suffix comes from the type CFNumber reports, so equal values stored differently give
// different text. Both integer types are read as a long long, which holds either without loss.
std::string RenderNumber(CFNumberRef n) {
  CFNumberType type = CFNumberGetType(n);
  switch (type) {
    case kCFNumberFloat32Type: {
      float f = 0;
      CFNumberGetValue(n, kCFNumberFloat32Type, &f);
      return ShortestFloat(f) + " (Float32)";
    }
    case kCFNumberFloat64Type: {
      double d = 0;
      CFNumberGetValue(n, kCFNumberFloat64Type, &d);
      return Shortest(d) + " (Float64)";
    }
    case kCFNumberSInt32Type:
    case kCFNumberSInt64Type: {
      long long v = 0;
      CFNumberGetValue(n, kCFNumberLongLongType, &v);
      return std::to_string(v) + (type == kCFNumberSInt32Type ? " (SInt32)" : " (SInt64)");
    }
    default: return "number of type " + std::to_string(type);
  }
}

// A space goes before every fifth, ninth and later such byte: four bytes give <61626364>, a fifth
// would start a new group. Empty data gives <>.
std::string RenderData(CFDataRef d) {
  std::string text = "<";
  const UInt8 *bytes = CFDataGetBytePtr(d);
  char hex[3];
  for (CFIndex i = 0; i < CFDataGetLength(d); i++) {
    if (i > 0 && i % 4 == 0) text += " ";
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text + ">";
}

// Elements go back through Render, so nested containers come out at any depth.
std::string RenderArray(CFArrayRef a) {
  std::string text = "[";
  for (CFIndex i = 0; i < CFArrayGetCount(a); i++) text += (i ? ", " : "") + Render(CFArrayGetValueAtIndex(a, i));
  return text + "]";
}

// CFDictionary promises no order, so the finished entries are sorted as text. Quoted string keys
// therefore come before number keys. The keys and values fetched are borrowed and must not be
// released here.
std::string RenderDictionary(CFDictionaryRef d) {
  CFIndex count = CFDictionaryGetCount(d);
  std::vector<const void *> keys(count), values(count);
  CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
  std::vector<std::string> entries;
  for (CFIndex i = 0; i < count; i++) entries.push_back(Render(keys[i]) + " = " + Render(values[i]));
  std::sort(entries.begin(), entries.end());
  std::string text = "{";
  for (size_t i = 0; i < entries.size(); i++) text += (i ? ", " : "") + entries[i];
  return text + "}";
}

// Alpha is the last component. The cast to float gives the same text whether CGFloat is a float or
// a double.
std::string RenderColor(CGColorRef c) {
  std::string text = "color(";
  const CGFloat *components = CGColorGetComponents(c);
  for (size_t i = 0; i < CGColorGetNumberOfComponents(c); i++)
    text += (i ? ", " : "") + ShortestFloat((float)components[i]);
  return text + ")";
}

// A file URL's text without its host name (older releases say file://localhost/).
std::string RenderURL(CFURLRef u) {
  std::string text = UTF8(CFURLGetString(u));
  const std::string localhost = "file://localhost/";
  if (text.compare(0, localhost.size(), localhost) == 0) text = "file:///" + text.substr(localhost.size());
  return "url " + text;
}

}  // namespace

// CF type IDs are known only at run time, hence a chain of comparisons and not a switch. A null
// pointer must be caught first, because CFGetTypeID needs a real object.
std::string Render(CFTypeRef value) {
  if (value == nullptr) return "NULL";
  CFTypeID type = CFGetTypeID(value);
  if (type == CFNullGetTypeID()) return "null";
  if (type == CFBooleanGetTypeID()) return CFBooleanGetValue((CFBooleanRef)value) ? "true" : "false";
  if (type == CFNumberGetTypeID()) return RenderNumber((CFNumberRef)value);
  if (type == CFStringGetTypeID()) return "\"" + UTF8((CFStringRef)value) + "\"";
  if (type == CFDataGetTypeID()) return RenderData((CFDataRef)value);
  if (type == CFDateGetTypeID()) return "date " + Shortest(CFDateGetAbsoluteTime((CFDateRef)value));
  if (type == CFURLGetTypeID()) return RenderURL((CFURLRef)value);
  if (type == CFArrayGetTypeID()) return RenderArray((CFArrayRef)value);
  if (type == CFDictionaryGetTypeID()) return RenderDictionary((CFDictionaryRef)value);
  if (type == CGColorGetTypeID()) return RenderColor((CGColorRef)value);
  // The description is a copy this function owns. Keeping it would upset the count of live CF
  // objects the fixture checks.
  CFStringRef name = CFCopyTypeIDDescription(type);
  std::string text = UTF8(name);
  if (name) CFRelease(name);
  return text;
}

// The holder takes the one reference the conversion returns; the boxed Variant lives until the
// conversion is done.
CFHolder Host2CFTest::Convert(const Value &value) {
  Value variant = Var(value);
  return CFHolder(CopyVariantAsCFType(variant.Object()));
}

// An upper bound of -1 makes an array without elements, so the result holds just what is appended.
// A refused element fails the test but does not stop the loop.
Value Host2CFTest::Array(qzx_host::ArrayType type, const std::vector<Value> &elements) {
  Value array = host().NewArray(type, -1);
  for (const Value &element : elements) EXPECT_TRUE(host().ArrayAppend(array, element));
  return array;
}

Value Host2CFTest::Dictionary(const std::vector<std::pair<Value, Value>> &pairs) {
  Value d = host().NewDictionary();
  for (const auto &pair : pairs) Put(d, pair.first, pair.second);
  return d;
}

// The argument list holds pointers, so the boxed key has to be a local that outlives the call.
void Host2CFTest::Put(const Value &d, const Value &key, const Value &value) {
  Value boxedKey = Var(key), boxedValue = Var(value);
  std::vector<Value *> args = {&boxedKey};
  std::string error;
  EXPECT_TRUE(host().CallAssigns(d, "Value", args, boxedValue, &error)) << error;
}

Value Host2CFTest::Date(int year, int month, int day, int hour, int minute, int second) {
  Value date = New("Date");
  std::string error;
  const char *names[] = {"Day", "Year", "Month", "Day", "Hour", "Minute", "Second"};
  const int values[] = {1, year, month, day, hour, minute, second};
  // Day is set twice: to 1 before year and month change, then to its real value. A date standing
  // on the 31st would otherwise spill into March when the month became February.
  for (int i = 0; i < 7; i++) EXPECT_TRUE(host().SetProperty(date, names[i], Value::Int32(values[i]), &error)) << error;
  return date;
}

// The arguments are taken by value, and the pointers refer to these copies, which stay in place
// until the call returns.
Value Host2CFTest::New(const std::string &cls, std::vector<Value> args) {
  std::vector<Value *> pointers;
  for (Value &arg : args) pointers.push_back(&arg);
  Value out;
  std::string error;
  // The error text is dropped, so a caller sees a failure only as Nil and has to test for it.
  if (!host().New(cls, pointers, &out, &error)) return Value();
  return out;
}
