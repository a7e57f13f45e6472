// Variants: boxed scalars and strings (objects, Dates and arrays are their own Variants), the
// Variant class with its value properties, the "...ToVariant" and "VariantTo..." entries and
// the framework method VarType.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "calls.h"
#include "entries.h"

namespace qzx_host {
namespace {

// Instance data of a boxed Variant.
struct Box {
  // Tells which union member is valid; whoever sets one must set the other to match.
  int32_t type;  // VarTypeCode
  // Keeps the union at offset 8 even where 64-bit members need only 4-byte alignment.
  int32_t unused;
  union {
    int32_t i32;
    int64_t i64;
    float f;
    double d;
    uint8_t b;
    uint32_t color;
    REALstring s;
  } v;
};

// Requires the Variant class itself. Callers take a null result to mean that the object stands for
// itself and has no box to read.
Box *BoxOf(REALobject o) { return ClassOfObject(o) == VariantClass() ? static_cast<Box *>(InstanceData(o)) : nullptr; }

// Returns a box with one reference and only its type set; the caller stores the payload. It can be
// null, so callers test it first.
REALobject NewBox(int32_t type) {
  REALobject o = NewObject(VariantClass());
  if (o) BoxOf(o)->type = type;
  return o;
}

void BoxDestructor(REALobject o) {
  Box *b = BoxOf(o);
  // Strings are the one payload that owns a reference, taken in StringToVariant. UnlockString
  // ignores a null pointer.
  if (b && b->type == kVarString) UnlockString(b->v.s);
}

// The number at the start of a text, as the host reads one: decimal digits with an optional
// sign, fraction and exponent, or "&h" and hex digits; 0 when there is none (no octal, no "0x").
void TextNumber(const std::string &text, double *d, int64_t *i, bool *integral) {
  size_t p = text.find_first_not_of(" \t");
  // Leaves the outputs as they were, so the caller must preset them; NumberOf starts with 0, 0 and
  // integral.
  if (p == std::string::npos) return;
  // Hex digits are read as unsigned 64-bit and then reinterpreted: "&hFF" gives 255 and sixteen F
  // digits give -1. The result stays integral.
  if (text.compare(p, 2, "&h") == 0 || text.compare(p, 2, "&H") == 0) {
    *i = (int64_t)std::strtoull(text.c_str() + p + 2, nullptr, 16);
    return;
  }
  // The scan finds the end of the number first, so the C parsers below see just the accepted
  // characters. "12abc" gives 12, and "0x10" gives 0 because the scan stops at the x.
  size_t end = p;
  auto digits = [&] {
    while (end < text.size() && std::isdigit((unsigned char)text[end])) ++end;
  };
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  digits();
  // A point alone makes the number floating, even without digits after it: "3." is read as 3.0.
  if (end < text.size() && text[end] == '.') {
    ++end;
    digits();
    *integral = false;
  }
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t mark = end++;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    size_t first = end;
    digits();
    // An exponent mark without digits is not part of the number: "2e+" falls back to "2" and stays
    // integral, while "2e3" becomes the double 2000.
    if (end == first) end = mark;
    else *integral = false;
  }
  std::string number = text.substr(p, end - p);
  // An empty number gives 0, and digits beyond the 64-bit range saturate at its limits.
  if (*integral) *i = std::strtoll(number.c_str(), nullptr, 10);
  else *d = std::strtod(number.c_str(), nullptr);
}

// The number a Variant stands for (text is read as a number); false for objects.
bool NumberOf(REALobject o, double *d, int64_t *i, bool *integral) {
  *d = 0;
  *i = 0;
  *integral = true;
  // Nil counts as the number 0 and is not a type mismatch.
  if (!o) return true;
  Box *b = BoxOf(o);
  if (!b) return false;
  // Each case fills either the integer or the double and sets the flag to match; the other form is
  // derived after the switch.
  switch (b->type) {
    case kVarInteger: *i = b->v.i32; break;
    case kVarInt64: *i = b->v.i64; break;
    case kVarBoolean: *i = b->v.b ? 1 : 0; break;
    case kVarColor: *i = b->v.color; break;
    case kVarSingle:
      *d = b->v.f;
      *integral = false;
      break;
    case kVarDouble:
      *d = b->v.d;
      *integral = false;
      break;
    case kVarString: TextNumber(StringToUTF8(b->v.s), d, i, integral); break;
    default: break;
  }
  // Completes the pair, so callers may read either form. Text "12" gives 12 and 12.0; a double 2.9
  // gives 2 for the integer, through Value's truncation, which also saturates and turns NaN into
  // 0.
  if (*integral) *d = (double)*i;
  else *i = Value::Double(*d).AsInt64();
  return true;
}

// On failure the exception is pending and the caller still has to return something, so the entries
// below answer 0 or false.
bool NumberOrRaise(REALobject o, double *d, int64_t *i) {
  EntryScope entry("a VariantTo... entry");
  bool integral;
  if (NumberOf(o, d, i, &integral)) return true;
  RaiseNamed("TypeMismatchException", "the Variant holds an object, not a number");
  return false;
}

REALobject StringToVariant(REALstring s) {
  EntryScope entry("StringToVariant");
  REALobject o = NewBox(kVarString);
  if (o && IsLiveString(s)) {
    // The box takes a reference of its own and the caller keeps the one it had; BoxDestructor
    // gives the box's back.
    LockString(s);
    BoxOf(o)->v.s = s;
  }
  return o;
}
REALobject Int32ToVariant(int32_t v) {
  REALobject o = NewBox(kVarInteger);
  if (o) BoxOf(o)->v.i32 = v;
  return o;
}
REALobject Int64ToVariant(int64_t v) {
  REALobject o = NewBox(kVarInt64);
  if (o) BoxOf(o)->v.i64 = v;
  return o;
}
REALobject SingleToVariant(float v) {
  REALobject o = NewBox(kVarSingle);
  if (o) BoxOf(o)->v.f = v;
  return o;
}
REALobject DoubleToVariant(double v) {
  REALobject o = NewBox(kVarDouble);
  if (o) BoxOf(o)->v.d = v;
  return o;
}
REALobject BooleanToVariant(bool v) {
  REALobject o = NewBox(kVarBoolean);
  if (o) BoxOf(o)->v.b = v ? 1 : 0;
  return o;
}
REALobject ColorToVariant(uint32_t v) {
  REALobject o = NewBox(kVarColor);
  if (o) BoxOf(o)->v.color = v;
  return o;
}

int32_t VariantToInt32(REALobject o) {
  double d;
  int64_t i;
  // Keeps the low 32 bits of the 64-bit integer: a box holding the Int64 4294967301 gives 5.
  return NumberOrRaise(o, &d, &i) ? (int32_t)(uint32_t)i : 0;
}
int64_t VariantToInt64(REALobject o) {
  double d;
  int64_t i;
  return NumberOrRaise(o, &d, &i) ? i : 0;
}
float VariantToSingle(REALobject o) {
  double d;
  int64_t i;
  return NumberOrRaise(o, &d, &i) ? (float)d : 0.0f;
}
double VariantToDouble(REALobject o) {
  double d;
  int64_t i;
  return NumberOrRaise(o, &d, &i) ? d : 0.0;
}
bool VariantToBoolean(REALobject o) {
  Box *b = BoxOf(o);
  // A Boolean box is answered directly. Other contents are tested as a double, so 0.5 is true
  // although its integer form is 0, and text counts by its leading number.
  if (b && b->type == kVarBoolean) return b->v.b != 0;
  double d;
  int64_t i;
  return NumberOrRaise(o, &d, &i) && d != 0;
}

// The text of a Variant (+1), nil for nil and for objects.
REALstring VariantToString(REALobject o) {
  EntryScope entry("VariantToString");
  Box *b = BoxOf(o);
  if (!b) return nullptr;
  if (b->type == kVarString) {
    // The box's own string is returned with an added reference for the caller, so its bytes and
    // encoding are unchanged and nothing is copied.
    LockString(b->v.s);
    return b->v.s;
  }
  // Other boxes are formatted by Value: an integer box of 42 becomes the new UTF-8 string "42",
  // which starts with the caller's reference.
  std::string text = VariantContents(o).ToUTF8();
  return NewString(text.data(), (int32_t)text.size(), kEncodingUTF8);
}

int32_t VarTypeFunction(REALobject o) { return VarTypeOf(o); }

// Property getters of the Variant class: (self, param).
int32_t TypeGetter(REALobject o, uint32_t) { return VarTypeOf(o); }
// Passes on the reference that VariantToString added; the code reading the property has to release
// it.
REALstring StringGetter(REALobject o, uint32_t) { return VariantToString(o); }
int32_t Int32Getter(REALobject o, uint32_t) { return VariantToInt32(o); }
int64_t Int64Getter(REALobject o, uint32_t) { return VariantToInt64(o); }
float SingleGetter(REALobject o, uint32_t) { return VariantToSingle(o); }
double DoubleGetter(REALobject o, uint32_t) { return VariantToDouble(o); }
bool BooleanGetter(REALobject o, uint32_t) { return VariantToBoolean(o); }
uint32_t ColorGetter(REALobject o, uint32_t) { return (uint32_t)VariantToInt64(o); }

// The cast drops the function's real type, so the type declared in each row below must match what
// its getter returns.
#define GETTER(f) reinterpret_cast<REALproc>(&f)
REALproperty gVariantProperties[] = {
    {"", "Type", "Integer", 0, GETTER(TypeGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "StringValue", "String", 0, GETTER(StringGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "IntegerValue", "Integer", 0, GETTER(Int32Getter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Int32Value", "Int32", 0, GETTER(Int32Getter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "LongValue", "Int64", 0, GETTER(Int64Getter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Int64Value", "Int64", 0, GETTER(Int64Getter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "SingleValue", "Single", 0, GETTER(SingleGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "DoubleValue", "Double", 0, GETTER(DoubleGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "BooleanValue", "Boolean", 0, GETTER(BooleanGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "ColorValue", "Color", 0, GETTER(ColorGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

// Pairs a declaration, kept as text and parsed when compared, with the function that implements
// it.
struct FrameworkEntry {
  const char *declaration;
  void *function;
};

}  // namespace

REALobject NewVariant(const Value &v) {
  switch (v.kind()) {
    case Value::Kind::Nil: return nullptr;
    // The object is returned as itself, so it is locked to give the caller a reference, just as a
    // new box would.
    case Value::Kind::Object: LockObject(v.Object()); return v.Object();
    case Value::Kind::String: return StringToVariant(v.String());
    case Value::Kind::Integer: return Int32ToVariant(v.AsInt32());
    // Widened to 64 bits because a 32-bit box would turn 4000000000 into -294967296.
    case Value::Kind::UInt32: return Int64ToVariant(v.AsInt64());
    case Value::Kind::Int64: return Int64ToVariant(v.AsInt64());
    case Value::Kind::Single: return SingleToVariant(v.AsSingle());
    case Value::Kind::Double: return DoubleToVariant(v.AsDouble());
    case Value::Kind::Boolean: return BooleanToVariant(v.AsBoolean());
    case Value::Kind::Color: return ColorToVariant(v.AsColor());
    case Value::Kind::Ptr: return Int32ToVariant((int32_t)(uintptr_t)v.AsPtr());
  }
  return nullptr;
}

// The returned value holds its own reference to a string or object, so it stays valid after the
// box is released. An object that is not a box comes back as itself.
Value VariantContents(REALobject o) {
  Box *b = BoxOf(o);
  if (!b) return Value::RetainObject(o);
  switch (b->type) {
    case kVarInteger: return Value::Int32(b->v.i32);
    case kVarInt64: return Value::Int64(b->v.i64);
    case kVarSingle: return Value::Single(b->v.f);
    case kVarDouble: return Value::Double(b->v.d);
    case kVarBoolean: return Value::Boolean(b->v.b != 0);
    case kVarColor: return Value::Color(b->v.color);
    // A string box without a string reads as empty text, not as Nil.
    case kVarString: return b->v.s ? Value::RetainString(b->v.s) : Value::Bytes("", kEncodingUTF8);
    default: return Value();
  }
}

int32_t VarTypeOf(REALobject o) {
  // HeaderOf comes first so that a pointer that is not a live object is recorded and answered as
  // nil before anything below looks at it.
  if (!o || !HeaderOf(o)) return kVarNil;
  if (Box *b = BoxOf(o)) return b->type;
  if (ArrayInfo *a = ArrayOf(o)) {
    // Indexed by ArrayType, in the same order as the names in Value::TypeName; a change to that
    // enum must reach both tables.
    static const int32_t kElementCodes[] = {0,          kVarInteger, kVarString, kVarSingle, kVarObject,
                                            kVarDouble, kVarBoolean, kVarColor,  kVarInt64};
    int32_t code = kElementCodes[a->type];
    if (a->type == kArrayObject && SameName(a->elementClass, "Date")) code = kVarDate;
    // The array code is added to the element's code, so an Integer array gives kVarArray +
    // kVarInteger.
    return kVarArray + code;
  }
  // ObjectIsA is used so that subclasses of Date are reported as dates too.
  if (ObjectIsA(o, FindClass("Date"))) return kVarDate;
  return kVarObject;
}

ClassInfo *VariantClass() {
  static ClassInfo *cache;
  // The cached pointer belongs to one host; the generation kept beside it lets a later host look
  // up its own class.
  static uint64_t generation;
  return BuiltinClass("Variant", &cache, &generation);
}

void RegisterVariantClass() {
  // Static storage starts zeroed, so the fields not set below are null or 0. Each new host sets
  // the same values again.
  static REALclassDefinition def = {};
  def.version = 12;
  def.name = "Variant";
  def.dataSize = sizeof(Box);
  // Without this destructor, a string box would never give back its reference.
  def.destructor = reinterpret_cast<REALproc>(&BoxDestructor);
  def.properties = gVariantProperties;
  def.propertyCount = sizeof(gVariantProperties) / sizeof(gVariantProperties[0]);
  RegisterBuiltinDefinition(&def);
}

void *FrameworkMethod(const Signature &sig) {
  static const FrameworkEntry kMethods[] = {
      {"VarType(value As Variant) As Int32", (void *)&VarTypeFunction},
  };
  for (const FrameworkEntry &e : kMethods) {
    Signature known;
    std::string error;
    // Signatures are compared after parsing, not as text. A declaration that does not parse is
    // passed over, and null means that no method matched.
    if (ParseMethodDeclaration(e.declaration, &known, &error) && known.SameAs(sig)) return e.function;
  }
  return nullptr;
}

// The keys are the names that ResolveEntry looks up. The casts drop the function types, so
// changing a signature here breaks callers without a compile error.
void AddVariantEntries(EntryTable &t) {
  t["StringToVariant"] = (void *)&StringToVariant;
  t["Int32ToVariant"] = (void *)&Int32ToVariant;
  t["Int64ToVariant"] = (void *)&Int64ToVariant;
  t["SingleToVariant"] = (void *)&SingleToVariant;
  t["DoubleToVariant"] = (void *)&DoubleToVariant;
  t["BooleanToVariant"] = (void *)&BooleanToVariant;
  t["ColorToVariant"] = (void *)&ColorToVariant;
  t["VariantToString"] = (void *)&VariantToString;
  t["VariantToInt32"] = (void *)&VariantToInt32;
  t["VariantToInt64"] = (void *)&VariantToInt64;
  t["VariantToSingle"] = (void *)&VariantToSingle;
  t["VariantToDouble"] = (void *)&VariantToDouble;
  t["VariantToBoolean"] = (void *)&VariantToBoolean;
}

// The embedding API.
Value Host::Box(const Value &v) {
  if (v.kind() == Value::Kind::Object || v.IsNil()) return v;
  // NewVariant already returns a reference for the caller, so the value adopts it; retaining here
  // would leak the box.
  return Value::AdoptObject(NewVariant(v));
}

Value Host::Unbox(const Value &v) {
  if (v.kind() != Value::Kind::Object) return v;
  return VariantContents(v.Object());
}

// Answers for an unboxed value what its box would report, so these cases must agree with
// NewVariant: UInt32 maps to kVarInt64 and Ptr to kVarInteger in both.
int32_t Host::VarType(const Value &v) const {
  switch (v.kind()) {
    case Value::Kind::Nil: return kVarNil;
    case Value::Kind::Integer: return kVarInteger;
    case Value::Kind::UInt32:
    case Value::Kind::Int64: return kVarInt64;
    case Value::Kind::Single: return kVarSingle;
    case Value::Kind::Double: return kVarDouble;
    case Value::Kind::Boolean: return kVarBoolean;
    case Value::Kind::Color: return kVarColor;
    case Value::Kind::String: return kVarString;
    case Value::Kind::Ptr: return kVarInteger;
    case Value::Kind::Object: return VarTypeOf(v.Object());
  }
  return kVarNil;
}

}  // namespace qzx_host
