// Value: a host value held by a variable, with the numeric conversions the host makes.
#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime.h"

namespace qzx_host {
namespace {

// Keeps a tagged union in step with the host's reference counts: string and object values hold one
// reference each, while other kinds are plain bits. Factories set the tag and the matching union
// member, and the conversions read back the member that the tag selects. Each counted value
// carries the generation of the host it came from, and Retain and Release do nothing once another
// generation is live, so a value may outlive its host. Adopting takes over a reference the caller
// already has; retaining adds one.
bool Holds(Value::Kind k) { return k == Value::Kind::String || k == Value::Kind::Object; }

// Double to integer as the host converts: truncation, saturated at the type's limits.
template <typename T>
T Truncate(double d) {
  // NaN compares false with both limits, so without this test it would reach the cast, whose
  // result is then undefined.
  if (std::isnan(d)) return 0;
  // The limits are tested before the cast because casting an out-of-range double is undefined. For
  // int32_t, 3e9 gives 2147483647 and -2.9 gives -2.
  if (d <= (double)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (d >= (double)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return (T)d;
}

}  // namespace

// The shortest text that reads back as the same double.
std::string FormatDouble(double d) {
  if (std::isnan(d)) return "NAN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  char buf[40];
  // Seventeen significant digits are enough for any double, so the last pass always reads back.
  // 0.1 stops at one digit, 1.0/3 at sixteen.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

Value::Value(const Value &o) : kind_(o.kind_), u_(o.u_), generation_(o.generation_) { Retain(); }
// The reference moves with the pointer and no count changes; the source becomes Nil so that its
// destructor gives nothing back.
Value::Value(Value &&o) noexcept : kind_(o.kind_), u_(o.u_), generation_(o.generation_) { o.kind_ = Kind::Nil; }
Value &Value::operator=(const Value &o) {
  if (this != &o) {
    // The copy takes its reference before the old content is released, so the source's string or
    // object stays alive even if the old content was what kept it.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}
Value &Value::operator=(Value &&o) noexcept {
  // Moving a value to itself would otherwise release its reference and leave it Nil.
  if (this != &o) {
    Release();
    kind_ = o.kind_;
    u_ = o.u_;
    generation_ = o.generation_;
    o.kind_ = Kind::Nil;
  }
  return *this;
}
Value::~Value() { Release(); }

// Expects kind_, u_ and generation_ to be set already, since it adds a reference to whatever they
// describe.
void Value::Retain() {
  if (!Holds(kind_) || generation_ != LiveGeneration()) return;
  if (kind_ == Kind::String) LockString(static_cast<REALstring>(u_.p));
  else LockObject(static_cast<REALobject>(u_.p));
}

void Value::Release() {
  if (Holds(kind_) && generation_ == LiveGeneration()) {
    if (kind_ == Kind::String) UnlockString(static_cast<REALstring>(u_.p));
    else UnlockObject(static_cast<REALobject>(u_.p));
  }
  // Becoming Nil makes a second Release harmless, as when a moved-into value is later destroyed.
  kind_ = Kind::Nil;
}

Value Value::Int32(int32_t v) {
  Value r;
  r.kind_ = Kind::Integer;
  r.u_.i64 = v;
  return r;
}
// The value is zero-extended into the shared 64-bit member: 0xFFFFFFFF is kept as 4294967295,
// whereas Int32(-1) is kept as -1.
Value Value::UInt32(uint32_t v) {
  Value r;
  r.kind_ = Kind::UInt32;
  r.u_.i64 = v;
  return r;
}
Value Value::Int64(int64_t v) {
  Value r;
  r.kind_ = Kind::Int64;
  r.u_.i64 = v;
  return r;
}
Value Value::Single(float v) {
  Value r;
  r.kind_ = Kind::Single;
  r.u_.f = v;
  return r;
}
Value Value::Double(double v) {
  Value r;
  r.kind_ = Kind::Double;
  r.u_.d = v;
  return r;
}
Value Value::Boolean(bool v) {
  Value r;
  r.kind_ = Kind::Boolean;
  r.u_.i64 = v ? 1 : 0;
  return r;
}
Value Value::Color(uint32_t v) {
  Value r;
  r.kind_ = Kind::Color;
  r.u_.i64 = v;
  return r;
}
Value Value::Ptr(void *p) {
  Value r;
  r.kind_ = Kind::Ptr;
  r.u_.p = p;
  return r;
}

Value Value::Str(const std::string &utf8) { return Bytes(utf8, kEncodingUTF8); }

// NewString returns its string with one reference, which AdoptString takes over, so no Retain
// follows. If no string could be made, the result is Nil.
Value Value::Bytes(const std::string &bytes, uint32_t encoding) {
  return AdoptString(NewString(bytes.data(), (int32_t)bytes.size(), encoding));
}

Value Value::AdoptString(REALstring s) {
  Value r;
  if (!s) return r;
  if (!IsLiveString(s)) return r;  // recorded as misuse
  r.kind_ = Kind::String;
  r.u_.p = s;
  r.generation_ = LiveGeneration();
  return r;
}

// When the pointer is refused, AdoptString returns Nil and Retain then has nothing to count.
Value Value::RetainString(REALstring s) {
  Value r = AdoptString(s);
  r.Retain();
  return r;
}

Value Value::AdoptObject(REALobject o) {
  Value r;
  if (!o) return r;
  if (!HeaderOf(o)) return r;  // recorded as misuse
  r.kind_ = Kind::Object;
  r.u_.p = o;
  r.generation_ = LiveGeneration();
  return r;
}

Value Value::RetainObject(REALobject o) {
  Value r = AdoptObject(o);
  r.Retain();
  return r;
}

bool Value::IsNil() const { return kind_ == Kind::Nil || (Holds(kind_) && !u_.p); }

// Boolean is left out although it converts to 0 or 1, so AsBoolean has to test that kind
// separately.
bool Value::IsNumber() const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::Single:
    case Kind::Double:
    case Kind::Color: return true;
    default: return false;
  }
}

double Value::AsDouble() const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::Color:
    case Kind::Boolean: return (double)u_.i64;
    case Kind::Single: return u_.f;
    case Kind::Double: return u_.d;
    // Text is not parsed here: a string gives 0, as do Nil, pointers and objects.
    default: return 0;
  }
}

int64_t Value::AsInt64() const {
  switch (kind_) {
    case Kind::Single:
    case Kind::Double: return Truncate<int64_t>(AsDouble());
    case Kind::Ptr: return (int64_t)(uintptr_t)u_.p;
    case Kind::Nil:
    case Kind::String:
    case Kind::Object: return 0;
    default: return u_.i64;
  }
}

// Integer conversions keep the low bits, as the host's integer assignment does.
int32_t Value::AsInt32() const {
  // Floating values saturate while integers wrap: 3e9 as a Double gives 2147483647, but as an
  // Int64 it gives -1294967296.
  if (kind_ == Kind::Single || kind_ == Kind::Double) return Truncate<int32_t>(AsDouble());
  return (int32_t)(uint32_t)AsInt64();
}
uint32_t Value::AsUInt32() const {
  // Going through int64_t lets negative values wrap: -1.0 gives 4294967295.
  if (kind_ == Kind::Single || kind_ == Kind::Double) return (uint32_t)Truncate<int64_t>(AsDouble());
  return (uint32_t)AsInt64();
}
float Value::AsSingle() const { return (float)AsDouble(); }
bool Value::AsBoolean() const { return kind_ == Kind::Boolean ? u_.i64 != 0 : (IsNumber() && AsDouble() != 0); }
uint32_t Value::AsColor() const { return AsUInt32(); }
void *Value::AsPtr() const { return kind_ == Kind::Ptr ? u_.p : nullptr; }
// The pointer is borrowed: no reference is added, so it must not be used after this value releases
// its own.
REALstring Value::String() const { return kind_ == Kind::String ? static_cast<REALstring>(u_.p) : nullptr; }
REALobject Value::Object() const { return kind_ == Kind::Object ? static_cast<REALobject>(u_.p) : nullptr; }

std::string Value::ToUTF8() const {
  switch (kind_) {
    case Kind::Nil: return "";
    case Kind::Integer:
    case Kind::Int64: return std::to_string(u_.i64);
    case Kind::UInt32:
    case Kind::Color: return std::to_string((uint32_t)u_.i64);
    // The float is widened first, so the text is the shortest for the double: 0.1f gives
    // 0.10000000149011612.
    case Kind::Single: return FormatDouble(u_.f);
    case Kind::Double: return FormatDouble(u_.d);
    case Kind::Boolean: return u_.i64 ? "True" : "False";
    case Kind::Ptr: return std::to_string((uintptr_t)u_.p);
    case Kind::String: return StringToUTF8(String());
    case Kind::Object: {
      ClassInfo *c = ClassOfObject(Object());
      return c ? c->name : "";
    }
  }
  return "";
}

std::string Value::TypeName() const {
  switch (kind_) {
    case Kind::Nil: return "Nil";
    case Kind::Integer: return "Integer";
    case Kind::UInt32: return "UInt32";
    case Kind::Int64: return "Int64";
    case Kind::Single: return "Single";
    case Kind::Double: return "Double";
    case Kind::Boolean: return "Boolean";
    case Kind::Color: return "Color";
    case Kind::Ptr: return "Ptr";
    case Kind::String: return "String";
    case Kind::Object: {
      // Arrays are tested before the class name is used, so that the element type shows. An array
      // with elementClass "Date" gives "Date()".
      if (ArrayInfo *a = ArrayOf(Object())) {
        // Indexed by ArrayType, so the names must stay in that enum's order.
        static const char *const kNames[] = {"",       "Integer", "String", "Single", "Object",
                                             "Double", "Boolean", "Color",  "Int64"};
        std::string e = a->elementClass.empty() ? kNames[a->type] : a->elementClass;
        return e + "()";
      }
      ClassInfo *c = ClassOfObject(Object());
      return c ? c->name : "Object";
    }
  }
  return "";
}

}  // namespace qzx_host
