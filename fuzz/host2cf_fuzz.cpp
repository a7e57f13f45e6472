// Host values built from the input -> CF values -> host values, on every host version route:
// CopyVariantAsCFType then GetCFTypeAsVariant for any value, and NewCFDictionary then
// CFDictionaryRB for a Dictionary. The values: Variants of every code (nil, Integer, Int64,
// Single, Double, Boolean, String in several encodings, Color, Date, objects), Dictionaries,
// arrays of every element type, memory blocks and folder items. Always: no fault, and no
// host object, host string or CF object left alive. Without an armed fault, the value that
// comes back is, as host values compare (rendered as text, Dictionary entries in any order):
//   - Integer, Int64, Double and Boolean: the same; a Single: the Double of its value;
//   - a String: its text in UTF-8, cut before a NUL; empty text is nil;
//   - a Date: the same calendar fields (years 1 to 9999);
//   - a memory block: a String of its bytes without encoding; an empty block is nil;
//   - a folder item of an existing item, or of a missing one in an existing folder: a folder
//     item of the same path; one whose folder is missing converts to nothing;
//   - a Color: a CGColorQZX object;
//   - a CGPointQZX, CGSizeQZX or CGRectQZX: a String of the bytes of its 32-bit floats;
//   - a CF wrapper object: what its CF value converts to (a String, an Integer, the wrapper
//     class of a CFUUID or CFTimeZone);
//   - a Dictionary: every entry converted, an entry with a nil key left out, a nil value nil;
//   - an array: an array of the converted elements; object, number, Boolean and Date arrays
//     leave out the elements that convert to nothing, String arrays keep their places (an
//     empty string comes back nil).
// Color arrays (their text form) are only run.
// The input: host version, fault, then the value, each node chosen by one byte.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <CoreFoundation/CoreFoundation.h>

#include "CFToHost.h"
#include "HostToCF.h"
#include "fuzz_entry.h"
#include "fuzz_faults.h"
#include "fuzz_host.h"
#include "host.h"
#include "host_render.h"

using qzx_host::Value;

namespace {

const int kMaxDepth = 8;
const int kMaxNodes = 300;

struct Made {
  Value value;           // the host value
  std::string expected;  // what comes back, rendered; empty: not promised
  bool nothing = false;  // converts to no CF value (left out of arrays)
};

struct Build {
  qzx_host::Host &host;
  fuzz::Input &in;
  int nodes = 0;
  bool unchecked = false;
};

const char *const kTextPieces[] = {
    "a",
    "B",
    "z",
    "0",
    " ",
    "/",
    "%",
    "\"",
    "\t",
    "\xC3\xA9",
    "\xC3\x89",
    "\xE2\x80\x94",
    "\xF0\x9F\x98\x80",
    "\xEF\xBF\xBD",
    "e\xCC\x81",
    "n",
};

std::string Text(Build &b, bool allowNul) {
  std::string out;
  size_t n = b.in.Byte() % 24;
  if (b.in.Byte() % 8 == 0) n += 90;  // past the 99/100 unit boundary of the text bridge
  for (size_t i = 0; i < n && !b.in.Empty(); i++) {
    uint8_t c = b.in.Byte() % 16;
    if (c == 15) out.push_back(allowNul ? '\0' : 'n');
    else out += kTextPieces[c];
  }
  return out;
}

// The text before the first NUL.
std::string Cut(const std::string &text) { return text.substr(0, text.find('\0')); }

std::string RenderText(const std::string &utf8) {
  std::string cut = Cut(utf8);
  return cut.empty() ? "nil" : Render(Value::Str(cut));
}

Made MakeString(Build &b) {
  uint8_t how = b.in.Byte() % 4;
  Made m;
  if (how == 0) {  // bytes tagged Mac OS Roman or Latin-1: every byte is text
    std::string bytes = b.in.Bytes(40);
    m.value = Value::Bytes(bytes, b.in.Byte() & 1 ? qzx_host::kEncodingMacRoman : qzx_host::kEncodingISOLatin1);
  } else if (how == 1) {  // UTF-16 of the text
    std::string utf8 = Text(b, true);
    Value s = Value::Str(utf8);
    CFStringRef cf = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(utf8.data()),
                                             CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
    std::string units;
    if (cf) {
      std::vector<UniChar> u(size_t(CFStringGetLength(cf)) + 1);
      CFStringGetCharacters(cf, CFRangeMake(0, CFStringGetLength(cf)), u.data());
      units.assign(reinterpret_cast<const char *>(u.data()), size_t(CFStringGetLength(cf)) * 2);
      CFRelease(cf);
    }
    m.value = Value::Bytes(units, qzx_host::kEncodingUTF16);
  } else {
    m.value = Value::Str(Text(b, true));
  }
  m.expected = RenderText(m.value.ToUTF8());
  return m;
}

Made MakeDate(Build &b) {
  Made m;
  std::string error;
  b.host.New("Date", {}, &m.value, &error);
  if (m.value.IsNil()) return m;
  bool inRange = b.in.Byte() < 224;
  int32_t fields[6];
  if (inRange) {  // each field inside its range or a little past it, which carries
    fields[0] = 1 + int32_t(b.in.U32() % 9999);
    fields[1] = int32_t(b.in.Byte() % 14);
    fields[2] = int32_t(b.in.Byte() % 33);
    fields[3] = int32_t(b.in.Byte() % 26);
    fields[4] = int32_t(b.in.Byte() % 62);
    fields[5] = int32_t(b.in.Byte() % 62);
  } else {
    for (int32_t &f : fields) f = int32_t(b.in.U32());
  }
  const char *const names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  for (int i = 0; i < 6; i++) b.host.SetProperty(m.value, names[i], Value::Int32(fields[i]), &error);
  Value year;
  b.host.GetProperty(m.value, "Year", &year, &error);
  if (inRange && year.AsInt32() >= 1 && year.AsInt32() <= 9999) m.expected = Render(m.value);
  else b.unchecked = true;
  return m;
}

Made MakeBlock(Build &b) {
  std::string bytes = b.in.Bytes(48);
  Made m;
  m.value = b.host.NewMemoryBlock(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(b.host.MemoryBlockPtr(m.value), bytes.data(), bytes.size());
  m.expected = bytes.empty() ? "nil" : Render(Value::Bytes(bytes, qzx_host::kEncodingNone));
  return m;
}

Made MakeFolderItem(Build &b) {
  static const char *const kExisting[] = {"/", "/tmp", "/usr", "/usr/bin", "/etc/hostname"};
  uint8_t how = b.in.Byte() % 8;
  std::string name;
  for (size_t i = 0, n = 1 + b.in.Byte() % 12; i < n; i++) name.push_back("abcxyzABC019-_."[b.in.Byte() % 15]);
  if (name == "." || name == "..") name = "n";
  Made m;
  std::string path;
  if (how < 4) path = kExisting[how % 5];
  else if (how < 7) path = "/tmp/qzx-fuzz-missing-" + name;
  else path = "/qzx-fuzz-missing-folder/" + name;
  m.value = b.host.FolderItemForPath(path);
  if (how < 7) {
    m.expected = "File(" + b.host.FolderItemPath(m.value) + ")";
  } else {  // no URL for it
    m.expected = "nil";
    m.nothing = true;
  }
  return m;
}

// A geometry object of the sibling plug-in: its CFData of 32-bit floats comes back as a
// String of those bytes.
Made MakeGeometry(Build &b) {
  static const char *const kClasses[] = {"CGPointQZX", "CGSizeQZX", "CGRectQZX"};
  int which = b.in.Byte() % 3;
  std::vector<Value> numbers;
  std::vector<Value *> args;
  std::string bytes;
  for (int i = 0; i < (which == 2 ? 4 : 2); i++) {
    double d = b.in.Byte() & 1 ? b.in.Double() : double(int8_t(b.in.Byte())) / 4;
    numbers.push_back(Value::Double(d));
    float f = float(d);
    bytes.append(reinterpret_cast<const char *>(&f), sizeof f);
  }
  for (Value &n : numbers) args.push_back(&n);
  Made m;
  std::string error;
  b.host.New(kClasses[which], args, &m.value, &error);
  m.expected = m.value.IsNil() ? "nil" : Render(Value::Bytes(bytes, qzx_host::kEncodingNone));
  m.nothing = m.value.IsNil();
  return m;
}

// A CF wrapper object of the sibling plug-in around a CF value: the value itself comes back,
// converted as it would be from CF.
Made MakeWrapper(Build &b) {
  CFTypeRef cf = nullptr;
  switch (b.in.Byte() % 4) {
    case 0: {
      CFUUIDBytes bytes;
      std::memset(&bytes, b.in.Byte(), sizeof bytes);
      cf = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, bytes);
      break;
    }
    case 1: {
      std::string text = Text(b, false);
      cf = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(text.data()),
                                   CFIndex(text.size()), kCFStringEncodingUTF8, false);
      break;
    }
    case 2: {
      int32_t n = int32_t(b.in.U32());
      cf = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &n);
      break;
    }
    default:
      cf = CFTimeZoneCreateWithTimeIntervalFromGMT(kCFAllocatorDefault, double(int8_t(b.in.Byte())) * 900);
      break;
  }
  Made m;
  if (cf == nullptr) {
    m.nothing = true;
    m.expected = "nil";
    return m;
  }
  m.value = Value::AdoptObject(NewCFObjectQZX(cf));
  // An empty CFString is a CF value (an array keeps it) that comes back nil.
  m.expected = m.value.IsNil() ? "nil" : Render(Value::AdoptObject(GetCFTypeAsVariant(cf)));
  m.nothing = m.value.IsNil();
  CFRelease(cf);
  return m;
}

Made MakeValue(Build &b, int depth);

Made MakeKey(Build &b) {
  uint8_t kind = b.in.Byte() % 10;
  Made m;
  switch (kind) {
    case 0: m.value = Value::Int32(int32_t(b.in.U32())); break;
    case 1: m.value = Value::Int64(int64_t(b.in.U64())); break;
    case 2: {
      double d = b.in.Double();
      m.value = Value::Double(std::isnan(d) ? 0.0 : d);
      break;
    }
    case 3: {
      float f = b.in.Single();
      m.value = Value::Single(std::isnan(f) ? 0.0f : f);
      m.expected = Render(Value::Double(double(m.value.AsSingle())));
      return m;
    }
    case 4: m.value = Value::Boolean(b.in.Byte() & 1); break;
    case 5: return m;  // nil: the entry is left out
    default: {
      std::string text = Text(b, false);
      m.value = Value::Str(text);
      m.expected = text.empty() ? "nil" : Render(m.value);
      return m;
    }
  }
  m.expected = Render(m.value);
  return m;
}

Made MakeDictionary(Build &b, int depth) {
  Made m;
  m.value = b.host.NewDictionary();
  std::vector<std::string> entries;
  int n = b.in.Byte() % 8;
  for (int i = 0; i < n && !b.in.Empty(); i++) {
    Made key = MakeKey(b);
    Made value = MakeValue(b, depth + 1);
    Value boxedKey = b.host.Box(key.value), has;
    std::string error;
    b.host.Call(m.value, "HasKey", {&boxedKey}, &has, &error);
    if (has.AsBoolean()) continue;
    b.host.CallAssigns(m.value, "Value", {&boxedKey}, b.host.Box(value.value), &error);
    if (key.value.IsNil()) continue;
    if (value.expected.empty() && !value.nothing) b.unchecked = true;
    entries.push_back(key.expected + ": " + (value.nothing ? "nil" : value.expected));
  }
  std::sort(entries.begin(), entries.end());
  m.expected = "{";
  for (size_t i = 0; i < entries.size(); i++) m.expected += (i ? ", " : "") + entries[i];
  m.expected += "}";
  return m;
}

// An element of a typed array and what it comes back as ("" when left out).
std::string Element(Build &b, qzx_host::ArrayType type, Value *element) {
  switch (type) {
    case qzx_host::kArrayInteger: *element = Value::Int32(int32_t(b.in.U32())); return Render(*element);
    case qzx_host::kArrayInt64: *element = Value::Int64(int64_t(b.in.U64())); return Render(*element);
    case qzx_host::kArrayDouble: *element = Value::Double(b.in.Double()); return Render(*element);
    case qzx_host::kArraySingle:
      *element = Value::Single(b.in.Single());
      return Render(Value::Double(double(element->AsSingle())));
    case qzx_host::kArrayBoolean: *element = Value::Boolean(b.in.Byte() & 1); return Render(*element);
    case qzx_host::kArrayColor: *element = Value::Color(b.in.U32()); return "";
    case qzx_host::kArrayString: {
      if (b.in.Byte() % 8 == 0) return "nil";  // the element stays nil
      *element = Value::Str(Text(b, true));
      return RenderText(element->ToUTF8());
    }
    default: return "";
  }
}

Made MakeArray(Build &b, int depth) {
  static const qzx_host::ArrayType kTypes[] = {
      qzx_host::kArrayInteger, qzx_host::kArrayString,  qzx_host::kArraySingle, qzx_host::kArrayObject,
      qzx_host::kArrayDouble,  qzx_host::kArrayBoolean, qzx_host::kArrayColor,  qzx_host::kArrayInt64,
  };
  uint8_t choice = b.in.Byte() % 9;
  int n = b.in.Byte() % 8;
  Made m;
  std::vector<std::string> back;
  if (choice == 8) {  // Date(): elements of the class Date, nil ones left out
    m.value = b.host.NewObjectArray("Date", n - 1);
    for (int i = 0; i < n; i++) {
      if (b.in.Byte() % 4 == 0) continue;
      Made date = MakeDate(b);
      b.host.ArraySet(m.value, i, date.value);
      if (date.value.IsNil()) continue;
      back.push_back(date.expected);
    }
  } else {
    qzx_host::ArrayType type = kTypes[choice];
    m.value = b.host.NewArray(type, n - 1);
    if (type == qzx_host::kArrayColor) b.unchecked = true;
    for (int i = 0; i < n && !b.in.Empty(); i++) {
      if (type == qzx_host::kArrayObject) {
        Made element = MakeValue(b, depth + 1);
        // The host refuses some elements (an array in an Object array): they stay nil.
        if (!b.host.ArraySet(m.value, i, b.host.Box(element.value)) || element.nothing) continue;
        if (element.expected.empty()) b.unchecked = true;
        back.push_back(element.expected);
        continue;
      }
      Value element;
      std::string expected = Element(b, type, &element);
      if (!element.IsNil() || type != qzx_host::kArrayString) b.host.ArraySet(m.value, i, element);
      back.push_back(expected);
    }
    // Elements the input did not fill: zero, or nil for strings and objects.
    for (int i = int(back.size()); i < n; i++) {
      if (type == qzx_host::kArrayObject) continue;
      Value element;
      b.host.ArrayGet(m.value, i, &element);
      back.push_back(type == qzx_host::kArrayString   ? "nil"
                     : type == qzx_host::kArraySingle ? Render(Value::Double(element.AsDouble()))
                                                      : Render(element));
    }
  }
  m.expected = "[";
  for (size_t i = 0; i < back.size(); i++) m.expected += (i ? ", " : "") + back[i];
  m.expected += "]";
  return m;
}

Made MakeValue(Build &b, int depth) {
  Made m;
  if (++b.nodes > kMaxNodes) {
    m.nothing = true;
    m.expected = "nil";
    return m;
  }
  uint8_t op = b.in.Byte() % 16;
  if (depth >= kMaxDepth && (op == 12 || op == 13 || op == 14 || op == 15)) op = 1;
  switch (op) {
    case 0:
      m.nothing = true;
      m.expected = "nil";
      return m;
    case 1: m.value = Value::Int32(int32_t(b.in.U32())); break;
    case 2: m.value = Value::Int64(int64_t(b.in.U64())); break;
    case 3:
      m.value = Value::Single(b.in.Single());
      m.expected = Render(Value::Double(double(m.value.AsSingle())));
      return m;
    case 4: m.value = Value::Double(b.in.Double()); break;
    case 5: m.value = Value::Boolean(b.in.Byte() & 1); break;
    case 6:
    case 7: return MakeString(b);
    case 8:
      m.value = Value::Color(b.in.U32());
      m.expected = "CGColorQZX";
      return m;
    case 9: return MakeDate(b);
    case 10: return MakeBlock(b);
    case 11: {
      uint8_t kind = b.in.Byte() % 4;
      return kind < 2 ? MakeFolderItem(b) : kind == 2 ? MakeGeometry(b) : MakeWrapper(b);
    }
    case 12:
    case 13: return MakeDictionary(b, depth);
    default: return MakeArray(b, depth);
  }
  m.expected = Render(m.value);
  return m;
}

void Check(const Made &made, const Value &back, const char *route) {
  std::string got = Render(back);
  if (got != made.expected)
    fuzz::Fail(std::string(route) + ": " + Render(made.value) + " came back as " + got + ", expected " + made.expected);
}

}  // namespace

int fuzz::TestOneInput(const uint8_t *data, size_t size) {
  qzx_host::Host &host = fuzz::StartHost();
  fuzz::Input in(data, size);
  fuzz::ChooseHostVersion(in.Byte());
  fuzz::LiveCounts start = fuzz::Count();
  uint8_t fault = in.Byte();
  {
    Build b{host, in};
    Made made = MakeValue(b, 0);
    bool check = !b.unchecked && !made.expected.empty();
    check = !fuzz::ArmFault(fault, host) && check;
    Value variant = host.Box(made.value);
    CFTypeRef cf = CopyVariantAsCFType(variant.Object());
    Value back = Value::AdoptObject(GetCFTypeAsVariant(cf));
    if (cf) CFRelease(cf);
    if (check) Check(made, back, "CopyVariantAsCFType/GetCFTypeAsVariant");
    if (host.IsA(made.value, "Dictionary")) {
      CFDictionaryRef d = NewCFDictionary(made.value.Object());
      Value again = Value::AdoptObject(CFDictionaryRB(d));
      if (d) CFRelease(d);
      if (check) Check(made, again, "NewCFDictionary/CFDictionaryRB");
    }
    fuzz::ClearFaults(host);
  }
  fuzz::CheckNothingLeaked(start, "host -> CF -> host");
  return 0;
}
