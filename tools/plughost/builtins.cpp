// Built-in functions of the script language: UBound, Str, Hex, Len, LenB, InStr, Left, Right,
// Mid, Abs, Sqrt, Round, Val, VarType, Chr, Asc; one table of name, arity, usage and function.
// Text functions count characters (UTF-8 code points); LenB and Len of a string without an
// encoding count bytes.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "interp.h"

namespace plughost {

using qzx_host::Value;
using Kind = qzx_host::Value::Kind;

namespace {

// Byte offsets of each character start in UTF-8 text, plus the end.
std::vector<size_t> CharStarts(const std::string &s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if (((unsigned char)s[i] & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

// ASCII letters in lower case, other bytes kept, so byte offsets stay the same.
std::string FoldCase(std::string s) {
  for (char &c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Characters [from, from + n) of `s`, 0-based, clipped to the text.
std::string Chars(const std::string &s, int64_t from, int64_t n) {
  std::vector<size_t> starts = CharStarts(s);
  int64_t count = (int64_t)starts.size() - 1;
  if (from < 0) from = 0;
  if (from >= count || n <= 0) return "";
  int64_t to = n > count - from ? count : from + n;
  return s.substr(starts[from], starts[to] - starts[from]);
}

std::string EncodeUTF8(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += (char)c;
  } else if (c < 0x800) {
    out += (char)(0xC0 | (c >> 6));
    out += (char)(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += (char)(0xE0 | (c >> 12));
    out += (char)(0x80 | ((c >> 6) & 0x3F));
    out += (char)(0x80 | (c & 0x3F));
  } else {
    out += (char)(0xF0 | (c >> 18));
    out += (char)(0x80 | ((c >> 12) & 0x3F));
    out += (char)(0x80 | ((c >> 6) & 0x3F));
    out += (char)(0x80 | (c & 0x3F));
  }
  return out;
}

// The code point of the first character of UTF-8 text; false when the text does not begin with
// a well-formed character (a stray continuation byte, a cut or overlong sequence, a surrogate).
bool DecodeFirst(const std::string &s, uint32_t *out) {
  *out = 0;
  if (s.empty()) return true;
  unsigned char b = (unsigned char)s[0];
  int extra = b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : b >= 0x80 ? -1 : 0;
  if (extra < 0 || (size_t)extra >= s.size()) return false;
  uint32_t c = extra ? (b & (0x3F >> extra)) : b;
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = (unsigned char)s[i];
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  *out = c;
  return true;
}

// The leading number of `s` as Val reads it: "&h", "&o" or "&b" and digits of that base at the
// very start, or after blanks a decimal with an optional sign, fraction and exponent; 0 when
// there is none. Reading stops at the first character that is no part of the number.
double ReadVal(const std::string &s) {
  if (s.size() > 1 && s[0] == '&') {
    int base = std::tolower((unsigned char)s[1]) == 'h'   ? 16
               : std::tolower((unsigned char)s[1]) == 'o' ? 8
               : std::tolower((unsigned char)s[1]) == 'b' ? 2
                                                          : 0;
    double v = 0;
    for (size_t i = 2; base && i < s.size(); ++i) {
      int digit = std::isdigit((unsigned char)s[i])    ? s[i] - '0'
                  : std::isxdigit((unsigned char)s[i]) ? std::tolower((unsigned char)s[i]) - 'a' + 10
                                                       : base;
      if (digit >= base) break;
      v = v * base + digit;
    }
    return v;
  }
  size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  size_t start = i;
  auto digits = [&] {
    size_t from = i;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
    return i > from;
  };
  if (s[i] == '-' || s[i] == '+') ++i;
  bool whole = digits(), fraction = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (!whole && !fraction) return 0;
  size_t mantissaEnd = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (!digits()) i = mantissaEnd;
  }
  return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

// One call of a built-in: its arguments and the checks that name the built-in.
struct BuiltinCall {
  Interpreter &in;
  std::vector<Value *> &args;
  std::string shown;  // the name as its usage writes it

  Value Arg(size_t i) const { return in.Unboxed(*args[i]); }
  std::string Text(size_t i) const {
    Value v = Arg(i);
    if (v.kind() != Kind::String) in.Throw("TypeMismatchException", shown + " needs a String, not " + in.Describe(v));
    return v.ToUTF8();
  }
  Value Number(size_t i) const {
    Value v = Arg(i);
    if (!v.IsNumber()) in.Throw("TypeMismatchException", shown + " needs a number, not " + in.Describe(v));
    return v;
  }
};

Value UBound(BuiltinCall &c) {
  const Value &a = *c.args[0];
  if (a.IsNil()) c.in.Throw("NilObjectException", "UBound of a Nil array");
  if (!c.in.host().IsArray(a)) c.in.Throw("TypeMismatchException", "UBound needs an array, not " + c.in.Describe(a));
  return Value::Int32(c.in.host().ArrayUBound(a));
}

Value Str(BuiltinCall &c) {
  Value v = c.Arg(0);
  if (v.kind() == Kind::Object) c.in.Throw("TypeMismatchException", "Str needs a value, not " + c.in.Describe(v));
  return Value::Str(c.in.Format(v));
}

Value Hex(BuiltinCall &c) {
  Value v = c.Number(0);
  char buf[24];
  if (v.kind() == Kind::Int64) std::snprintf(buf, sizeof buf, "%llX", (unsigned long long)v.AsInt64());
  else std::snprintf(buf, sizeof buf, "%X", (unsigned)v.AsUInt32());
  return Value::Str(buf);
}

// Characters in the string's own encoding; bytes for a string without one, and for LenB.
Value Length(BuiltinCall &c, bool bytes) {
  Value v = c.Arg(0);
  if (v.kind() == Kind::Nil) v = Value::Str("");
  if (v.kind() != Kind::String)
    c.in.Throw("TypeMismatchException", c.shown + " needs a String, not " + c.in.Describe(v));
  bytes = bytes || c.in.host().StringEncoding(v) == qzx_host::kEncodingNone;
  size_t n = bytes ? c.in.host().StringBytes(v).size() : CharStarts(v.ToUTF8()).size() - 1;
  return Value::Int32((int32_t)n);
}
Value Len(BuiltinCall &c) { return Length(c, false); }
Value LenB(BuiltinCall &c) { return Length(c, true); }

// The host's InStr ignores case, as its string comparison does.
Value InStr(BuiltinCall &c) {
  std::string s = c.Text(0), find = c.Text(1);
  size_t at = FoldCase(s).find(FoldCase(find));
  if (find.empty()) at = s.empty() ? std::string::npos : 0;
  return Value::Int32(at == std::string::npos ? 0 : (int32_t)CharStarts(s.substr(0, at)).size());
}

Value Left(BuiltinCall &c) { return Value::Str(Chars(c.Text(0), 0, c.Number(1).AsInt64())); }

Value Right(BuiltinCall &c) {
  std::string s = c.Text(0);
  int64_t count = (int64_t)CharStarts(s).size() - 1, n = c.Number(1).AsInt64();
  if (n > count) n = count;
  if (n < 0) n = 0;
  return Value::Str(Chars(s, count - n, n));
}

Value Mid(BuiltinCall &c) {
  std::string s = c.Text(0);
  int64_t start = c.Number(1).AsInt64();
  if (start < 1) c.in.Throw("OutOfBoundsException", "Mid starts at 1");
  int64_t n = c.args.size() == 3 ? c.Number(2).AsInt64() : INT32_MAX;
  return Value::Str(Chars(s, start - 1, n));
}

Value Abs(BuiltinCall &c) {
  Value v = c.Number(0);
  switch (v.kind()) {
    case Kind::Integer: return Value::Int32(v.AsInt32() < 0 ? (int32_t)(0u - (uint32_t)v.AsInt32()) : v.AsInt32());
    case Kind::Int64: return Value::Int64(v.AsInt64() < 0 ? (int64_t)(0ull - (uint64_t)v.AsInt64()) : v.AsInt64());
    case Kind::Single: return Value::Single(std::fabs(v.AsSingle()));
    case Kind::Double: return Value::Double(std::fabs(v.AsDouble()));
    default: return v;
  }
}

// The square root as a Double; NaN for a negative number.
Value Sqrt(BuiltinCall &c) { return Value::Double(std::sqrt(c.Number(0).AsDouble())); }

// The nearest whole number as a Double, a half away from zero (2.5 gives 3, -2.5 gives -3).
Value Round(BuiltinCall &c) { return Value::Double(std::round(c.Number(0).AsDouble())); }

Value Val(BuiltinCall &c) { return Value::Double(ReadVal(c.Text(0))); }

Value VarType(BuiltinCall &c) { return Value::Int32(c.in.host().VarType(*c.args[0])); }

Value Chr(BuiltinCall &c) {
  int64_t code = c.Number(0).AsInt64();
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    c.in.Throw("OutOfBoundsException", "Chr of " + std::to_string(code) + " is no Unicode character");
  return Value::Str(EncodeUTF8((uint32_t)code));
}

Value Asc(BuiltinCall &c) {
  uint32_t code;
  if (!DecodeFirst(c.Text(0), &code)) c.in.Fail("Asc: the text does not begin with a valid UTF-8 character");
  return Value::Int32((int32_t)code);
}

struct Builtin {
  const char *name;
  int minArgs, maxArgs;
  const char *usage;  // for messages; " As Type" at its end is the result the compiler knows
  Value (*run)(BuiltinCall &);
};

const Builtin kBuiltins[] = {
    {"ubound", 1, 1, "UBound(array) As Integer", UBound},
    {"str", 1, 1, "Str(value) As String", Str},
    {"hex", 1, 1, "Hex(number) As String", Hex},
    {"len", 1, 1, "Len(s As String) As Integer", Len},
    {"lenb", 1, 1, "LenB(s As String) As Integer", LenB},
    {"instr", 2, 2, "InStr(s As String, find As String) As Integer", InStr},
    {"left", 2, 2, "Left(s As String, count As Integer) As String", Left},
    {"right", 2, 2, "Right(s As String, count As Integer) As String", Right},
    {"mid", 2, 3, "Mid(s As String, start As Integer[, count As Integer]) As String", Mid},
    {"abs", 1, 1, "Abs(number)", Abs},
    {"sqrt", 1, 1, "Sqrt(number) As Double", Sqrt},
    {"round", 1, 1, "Round(number) As Double", Round},
    {"val", 1, 1, "Val(s As String) As Double", Val},
    {"vartype", 1, 1, "VarType(value) As Integer", VarType},
    {"chr", 1, 1, "Chr(codePoint As Integer) As String", Chr},
    {"asc", 1, 1, "Asc(s As String) As Integer", Asc},
};

const Builtin *FindBuiltin(const std::string &key) {
  for (const Builtin &candidate : kBuiltins)
    if (key == candidate.name) return &candidate;
  return nullptr;
}

}  // namespace

bool BuiltinArity(const std::string &key, int *minArgs, int *maxArgs, std::string *usage) {
  const Builtin *b = FindBuiltin(key);
  if (!b) return false;
  *minArgs = b->minArgs;
  *maxArgs = b->maxArgs;
  *usage = b->usage;
  return true;
}

// Runs the built-in function `key` if there is one; false when the name is not a built-in.
bool Interpreter::CallBuiltin(const std::string &key, ArgList &args, Value *out) {
  const Builtin *b = FindBuiltin(key);
  if (!b) return false;
  size_t n = args.ptrs.size();
  if ((int)n < b->minArgs || (int)n > b->maxArgs)
    Fail(std::string(b->usage) + " takes " + std::to_string(b->minArgs) +
         (b->maxArgs > b->minArgs ? " or " + std::to_string(b->maxArgs) : "") + " argument(s), not " +
         std::to_string(n));
  std::string usage = b->usage;
  BuiltinCall call{*this, args.ptrs, usage.substr(0, usage.find('('))};
  *out = b->run(call);
  CheckPending();
  return true;
}

}  // namespace plughost
