// Script values: declared types, defaults, conversions on assignment, Print formatting.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interp.h"
#include "lexer.h"

namespace plughost {

using qzx_host::Value;
using Kind = qzx_host::Value::Kind;

namespace {

struct TypeName {
  const char *name;
  BaseType base;
};

const TypeName kTypes[] = {
    {"integer", BaseType::Integer}, {"int32", BaseType::Integer},   {"uint32", BaseType::UInt32},
    {"int64", BaseType::Int64},     {"single", BaseType::Single},   {"double", BaseType::Double},
    {"boolean", BaseType::Boolean}, {"string", BaseType::String},   {"color", BaseType::Color},
    {"ptr", BaseType::Ptr},         {"variant", BaseType::Variant}, {"object", BaseType::Object},
};

// The shortest text of `v` that reads back as the same value of type T: plain decimals for
// exponents from -5 to 15 (1440, 0.5, 2.2), scientific notation beyond (1e+20, 2.5e-07).
template <typename T>
std::string Shortest(T v, int maxDigits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  int digits = 1;
  for (; digits < maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, (double)v);
    if ((T)std::strtod(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, (double)v);
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  if (exponent < -5 || exponent > 15) {
    // Drop the trailing zeros of the mantissa: 1.50e+20 -> 1.5e+20.
    std::string text(buf);
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
      while (mantissa.back() == '0') mantissa.pop_back();
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + text.substr(e);
  }
  int decimals = digits - 1 - exponent;
  std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, (double)v);
  return buf;
}

}  // namespace

// Maps a written type to its kind; any other name must be a class the host knows.
ResolvedType Interpreter::ResolveType(const TypeRef &t) const {
  ResolvedType r;
  r.array = t.array;
  r.shown = t.name.empty() ? "Variant" : t.name;
  if (t.array) r.shown += "()";
  if (t.name.empty()) return r;
  for (const TypeName &n : kTypes) {
    if (SameName(t.name, n.name)) {
      r.base = n.base;
      return r;
    }
  }
  if (!host_.HasClass(t.name)) Fail("unknown class " + t.name + ClassHint(t.name));
  r.base = BaseType::Object;
  r.cls = t.name;
  return r;
}

namespace {

// The host's array element type for a declared element type.
qzx_host::ArrayType ElementType(BaseType base) {
  switch (base) {
    case BaseType::Integer:
    case BaseType::UInt32:
    case BaseType::Ptr: return qzx_host::kArrayInteger;
    case BaseType::Int64: return qzx_host::kArrayInt64;
    case BaseType::Single: return qzx_host::kArraySingle;
    case BaseType::Double: return qzx_host::kArrayDouble;
    case BaseType::Boolean: return qzx_host::kArrayBoolean;
    case BaseType::String: return qzx_host::kArrayString;
    case BaseType::Color: return qzx_host::kArrayColor;
    default: return qzx_host::kArrayObject;
  }
}

bool IsIntegral(Kind k) { return k == Kind::Integer || k == Kind::UInt32 || k == Kind::Int64 || k == Kind::Color; }

}  // namespace

// The value a fresh variable of type `t` holds.
Value Interpreter::DefaultValue(const ResolvedType &t) {
  // An array of a class is typed by its class, as the host types one (Date() is 4103).
  if (t.array && t.base == BaseType::Object && !t.cls.empty() && !SameName(t.cls, "object"))
    return host_.NewObjectArray(t.cls, -1);
  if (t.array) return host_.NewArray(ElementType(t.base), -1);
  switch (t.base) {
    case BaseType::Integer: return Value::Int32(0);
    case BaseType::UInt32: return Value::UInt32(0);
    case BaseType::Int64: return Value::Int64(0);
    case BaseType::Single: return Value::Single(0);
    case BaseType::Double: return Value::Double(0);
    case BaseType::Boolean: return Value::Boolean(false);
    case BaseType::String: return Value::Str("");
    case BaseType::Color: return Value::Color(0);
    case BaseType::Ptr: return Value::Ptr(nullptr);
    default: return Value();
  }
}

// The value inside a boxed Variant; other values as they are.
Value Interpreter::Unboxed(const Value &v) {
  if (v.kind() != Kind::Object) return v;
  return host_.Unbox(v);
}

// Converts `v` for storage in a variable of type `t`, as the host converts on assignment;
// `target` names the variable or parameter in the message of a mismatch.
Value Interpreter::Coerce(const Value &v, const ResolvedType &t, const Target &target) {
  if (t.array) {
    if (v.IsNil() || host_.IsArray(v)) return v;
    Throw("TypeMismatchException",
          "expected " + t.shown + " but got " + Describe(v) + (target.role ? " for " + target.Text() : ""));
  }
  if (t.base == BaseType::Variant) {
    if (v.kind() == Kind::Nil || v.kind() == Kind::Object) return v;
    return host_.Box(v);
  }
  if (t.base == BaseType::Object) {
    if (v.IsNil()) return Value();
    if (v.kind() == Kind::Object) {
      if (t.cls.empty() || host_.IsA(v, t.cls)) return v;
      Value inner = host_.Unbox(v);
      if (inner.kind() == Kind::Object && inner.Object() != v.Object()) return Coerce(inner, t, target);
    }
    Throw("TypeMismatchException",
          "expected " + t.shown + " but got " + Describe(v) + (target.role ? " for " + target.Text() : ""));
  }
  bool boxed = v.kind() == Kind::Object;
  Value u = Unboxed(v);
  Kind k = u.kind();
  bool number = u.IsNumber() && k != Kind::Color;
  switch (t.base) {
    case BaseType::Integer:
      if (number) return Value::Int32(u.AsInt32());
      break;
    case BaseType::UInt32:
      if (number) return Value::UInt32(u.AsUInt32());
      break;
    case BaseType::Int64:
      if (number) return Value::Int64(u.AsInt64());
      break;
    case BaseType::Single:
      if (number) return Value::Single(u.AsSingle());
      break;
    case BaseType::Double:
      if (number) return Value::Double(u.AsDouble());
      break;
    case BaseType::Boolean:
      if (k == Kind::Boolean) return u;
      break;
    case BaseType::Color:
      if (k == Kind::Color) return u;
      if (IsIntegral(k)) return Value::Color(u.AsUInt32());
      break;
    case BaseType::Ptr:
      if (k == Kind::Ptr) return u;
      if (IsIntegral(k)) return Value::Ptr((void *)(uintptr_t)u.AsUInt32());
      break;
    case BaseType::String:
      if (k == Kind::String) return u;
      if (k == Kind::Nil && v.kind() == Kind::Nil) break;
      if (boxed && u.kind() != Kind::Object) return Value::Str(Format(u));
      break;
    default: break;
  }
  Throw("TypeMismatchException",
        "expected " + t.shown + " but got " + Describe(u) + (target.role ? " for " + target.Text() : ""));
}

// The text Print shows for a value.
std::string Interpreter::Format(const Value &v) {
  switch (v.kind()) {
    case Kind::Nil: return "Nil";
    case Kind::Integer: return std::to_string(v.AsInt32());
    case Kind::UInt32: return std::to_string(v.AsUInt32());
    case Kind::Int64: return std::to_string(v.AsInt64());
    case Kind::Single: return Shortest<float>(v.AsSingle(), 9);
    case Kind::Double: return Shortest<double>(v.AsDouble(), 17);
    case Kind::Boolean: return v.AsBoolean() ? "True" : "False";
    case Kind::Color: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "&c%06X", (unsigned)(v.AsColor() & 0xFFFFFF));
      return buf;
    }
    case Kind::Ptr: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "&h%08X", (unsigned)(uintptr_t)v.AsPtr());
      return buf;
    }
    case Kind::String: return v.ToUTF8();
    case Kind::Object: {
      if (v.IsNil()) return "Nil";
      if (host_.IsArray(v)) return FormatArray(v);
      Value u = host_.Unbox(v);
      if (u.kind() != Kind::Object) return Format(u);
      return host_.ClassName(v) + GeometryText(v);
    }
  }
  return "?";
}

namespace {

// The sibling plug-in's geometry classes, whose values are their numbers: Print shows them.
struct Geometry {
  const char *cls;
  const char *fields[4];
};
const Geometry kGeometry[] = {
    {"CGPointQZX", {"X", "Y"}},
    {"CGSizeQZX", {"Width", "Height"}},
    {"CGRectQZX", {"X", "Y", "Width", "Height"}},
};

// A property read for Print: an exception it raises is dropped, the value shown without it.
bool ReadForPrint(qzx_host::Host &host, const Value &object, const std::string &name, Value *out) {
  std::string err;
  bool ok = host.GetProperty(object, name, out, &err);
  if (host.ExceptionPending()) host.TakeException();
  return ok;
}

}  // namespace

// " (X 0, Y 0, Width 1440, Height 900)" for a point, size or rectangle; "" for other objects.
std::string Interpreter::GeometryText(const Value &object) {
  for (const Geometry &g : kGeometry) {
    if (!host_.IsA(object, g.cls)) continue;
    std::string text;
    for (const char *field : g.fields) {
      if (!field) break;
      Value v;
      bool ok = ReadForPrint(host_, object, field, &v);
      text += std::string(text.empty() ? " (" : ", ") + field + " " + (ok ? Format(v) : "?");
    }
    return text + ")";
  }
  return "";
}

// " (Handle 69733382)" for an object whose class has a Handle, so that the elements of an
// array of objects tell one from another; "" otherwise.
std::string Interpreter::HandleText(const Value &object) {
  std::string cls = host_.ClassName(object);
  auto kind = host_.FindMember(cls, "Handle");
  if (!kind || (*kind != qzx_host::MemberKind::Property && *kind != qzx_host::MemberKind::Method)) return "";
  Value handle;
  if (!ReadForPrint(host_, object, "Handle", &handle) || !handle.IsNumber()) return "";
  return " (Handle " + Format(handle) + ")";
}

// An array as Print shows it: its elements in brackets, strings quoted; a long one shows its
// first elements, then its type and upper bound.
std::string Interpreter::FormatArray(const Value &array) {
  constexpr int32_t kShown = 20;
  int32_t ubound = host_.ArrayUBound(array);
  std::string text = "[";
  for (int32_t i = 0; i <= ubound && i < kShown; ++i) {
    Value element;
    host_.ArrayGet(array, i, &element);
    Value inner = Unboxed(element);
    std::string shown = Format(element);
    if (inner.kind() == Kind::String) shown = "\"" + shown + "\"";
    else if (inner.kind() == Kind::Object && !inner.IsNil() && !host_.IsArray(inner)) shown += HandleText(inner);
    text += (i ? ", " : "") + shown;
  }
  if (ubound >= kShown) text += ", ...] (" + array.TypeName() + ", UBound " + std::to_string(ubound) + ")";
  else text += "]";
  return text;
}

// A value's type for messages: "Integer", "String", "Nil", the class name, "Integer()".
std::string Interpreter::Describe(const Value &v) {
  if (v.IsNil() && v.kind() != Kind::String) return "Nil";
  if (v.kind() == Kind::Object && host_.IsArray(v)) return v.TypeName();
  if (v.kind() == Kind::Object) {
    std::string cls = host_.ClassName(v);
    return cls.empty() ? v.TypeName() : cls;
  }
  return v.TypeName();
}

// The value as a condition; only a Boolean is one.
bool Interpreter::Truth(const Value &v) {
  Value u = Unboxed(v);
  if (u.kind() != Kind::Boolean) Throw("TypeMismatchException", "expected Boolean but got " + Describe(v));
  return u.AsBoolean();
}

}  // namespace plughost
