// Parsing of the host-language declarations that plug-ins register and look up.
#ifndef QZX_HOST_DECLARATIONS_H
#define QZX_HOST_DECLARATIONS_H

#include <string>
#include <vector>

namespace qzx_host {

// A declared type: a scalar, String, Variant, Ptr, Color, or a class; optionally an array.
struct TypeRef {
  enum Base { None, Int32, UInt32, Int64, Single, Double, Boolean, String, Ptr, Color, Variant, Object };
  Base base = None;
  std::string className;  // for Object: the class name as written
  bool isArray = false;
  bool operator==(const TypeRef &o) const;
  bool IsReference() const;  // passed as a 32-bit reference (strings, objects, arrays, Variants)
  std::string Text() const;  // canonical spelling, e.g. "Int32", "Dictionary()"
};

struct Param {
  std::string name;
  TypeRef type;
  bool byRef = false;
  bool assigns = false;
};

// "Name(params) As Type", "Name As Type" or "Name".
struct Signature {
  std::string name;
  std::vector<Param> params;
  TypeRef result;  // base None: no result
  // Same name, parameter types and result, ignoring case, spacing and parameter names.
  bool SameAs(const Signature &o) const;
};

// "name = 1", "name = \"text\"", "name = 1.5", optionally "name As Type = value".
struct ConstantDecl {
  std::string name;
  TypeRef type;  // Int32, Double, String or Boolean
  long long integer = 0;
  double real = 0;
  std::string text;
  bool boolean = false;
};

// Parsers: true on success, else false with a reason in *error.
bool ParseTypeName(const std::string &text, TypeRef *out, std::string *error);
bool ParseMethodDeclaration(const std::string &text, Signature *out, std::string *error);
bool ParseConstantDeclaration(const std::string &text, ConstantDecl *out, std::string *error);

// Case-insensitive ASCII comparison of names.
bool SameName(const std::string &a, const std::string &b);

inline char LowerASCII(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }

// Orders names without regard to ASCII case (for maps keyed by name).
struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      char x = LowerASCII(a[i]), y = LowerASCII(b[i]);
      if (x != y) return (unsigned char)x < (unsigned char)y;
    }
    return a.size() < b.size();
  }
};

}  // namespace qzx_host

#endif
