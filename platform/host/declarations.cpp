// A small tokenizer and recursive parser for member, type and constant declarations.
#include "declarations.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace qzx_host {
namespace {

// A default Token is an End token, which is how Tokenize marks the end. For Text the quotes are
// already stripped, so only the kind tells a quoted "as" from the keyword.
struct Token {
  enum Kind { End, Name, Number, Text, Punct } kind = End;
  std::string text;
};

// Splits a declaration into names, numbers, quoted texts and punctuation.
bool Tokenize(const std::string &s, std::vector<Token> *out, std::string *error) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    Token t;
    if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '_' || s[j] == '.')) ++j;
      t = {Token::Name, s.substr(i, j - i)};
      i = j;
    } else if (std::isdigit(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < s.size() &&
                                   (std::isdigit((unsigned char)s[i + 1]) || s[i + 1] == '.'))) {
      size_t j = i + 1;
      while (j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '.' ||
                              ((s[j] == '-' || s[j] == '+') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
        ++j;
      t = {Token::Number, s.substr(i, j - i)};
      i = j;
    } else if (c == '&' && i + 2 < s.size() && (s[i + 1] == 'h' || s[i + 1] == 'H')) {
      size_t j = i + 2;
      while (j < s.size() && std::isxdigit((unsigned char)s[j])) ++j;
      t = {Token::Number, s.substr(i, j - i)};
      i = j;
    } else if (c == '"') {
      std::string text;
      size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) {
          *error = "unterminated text";
          return false;
        }
        if (s[j] == '"') {
          if (j + 1 < s.size() && s[j + 1] == '"') {
            text += '"';
            j += 2;
            continue;
          }
          break;
        }
        text += s[j++];
      }
      t = {Token::Text, text};
      i = j + 1;
    } else if (c == '(' || c == ')' || c == ',' || c == '=') {
      t = {Token::Punct, std::string(1, (char)c)};
      ++i;
    } else {
      *error = std::string("unexpected character '") + (char)c + "'";
      return false;
    }
    out->push_back(t);
  }
  out->push_back(Token{});
  return true;
}

// Cursor over the tokens with the checks the grammar needs.
struct Cursor {
  std::vector<Token> tokens;
  size_t pos = 0;
  const Token &Peek() const { return tokens[pos]; }
  bool AtKeyword(const char *k) const { return Peek().kind == Token::Name && SameName(Peek().text, k); }
  bool AtPunct(char p) const { return Peek().kind == Token::Punct && Peek().text[0] == p; }
  const Token &Next() { return tokens[pos < tokens.size() - 1 ? pos++ : pos]; }
};

bool IsKeyword(const std::string &s) {
  static const char *const kWords[] = {"as", "byref", "byval", "assigns", "optional", "paramarray", "extends"};
  for (const char *w : kWords)
    if (SameName(s, w)) return true;
  return false;
}

// The base type named by a type name, else Object.
TypeRef::Base BaseFor(const std::string &n) {
  static const struct {
    const char *name;
    TypeRef::Base base;
  } kTypes[] = {
      {"integer", TypeRef::Int32},   {"int32", TypeRef::Int32},     {"uint32", TypeRef::UInt32},
      {"int64", TypeRef::Int64},     {"single", TypeRef::Single},   {"double", TypeRef::Double},
      {"boolean", TypeRef::Boolean}, {"string", TypeRef::String},   {"ptr", TypeRef::Ptr},
      {"color", TypeRef::Color},     {"variant", TypeRef::Variant},
  };
  for (const auto &t : kTypes)
    if (SameName(n, t.name)) return t.base;
  return TypeRef::Object;
}

// type := Name ["(" ")"]
bool ParseType(Cursor &c, TypeRef *out, std::string *error) {
  if (c.Peek().kind != Token::Name || IsKeyword(c.Peek().text)) {
    *error = "type name expected";
    return false;
  }
  std::string n = c.Next().text;
  out->base = BaseFor(n);
  out->className = out->base == TypeRef::Object ? n : "";
  out->isArray = false;
  if (c.AtPunct('(')) {
    c.Next();
    if (!c.AtPunct(')')) {
      *error = "')' expected after '(' in type";
      return false;
    }
    c.Next();
    out->isArray = true;
  }
  return true;
}

// param := [ByRef|ByVal] [Assigns] name ["()"] As type
bool ParseParam(Cursor &c, Param *p, std::string *error) {
  for (;;) {
    if (c.AtKeyword("byref")) {
      c.Next();
      p->byRef = true;
      continue;
    }
    if (c.AtKeyword("byval")) {
      c.Next();
      continue;
    }
    if (c.AtKeyword("assigns")) {
      c.Next();
      p->assigns = true;
      continue;
    }
    break;
  }
  if (c.AtKeyword("optional") || c.AtKeyword("paramarray") || c.AtKeyword("extends")) {
    *error = "'" + c.Peek().text + "' parameters are not supported";
    return false;
  }
  if (c.Peek().kind != Token::Name || IsKeyword(c.Peek().text)) {
    *error = "parameter name expected";
    return false;
  }
  p->name = c.Next().text;
  bool arrayName = false;
  if (c.AtPunct('(')) {
    c.Next();
    if (!c.AtPunct(')')) {
      *error = "')' expected in parameter '" + p->name + "'";
      return false;
    }
    c.Next();
    arrayName = true;
  }
  if (!c.AtKeyword("as")) {
    *error = "'As' expected after parameter '" + p->name + "'";
    return false;
  }
  c.Next();
  if (!ParseType(c, &p->type, error)) return false;
  if (arrayName) p->type.isArray = true;
  if (c.AtPunct('=')) {
    *error = "default values are not supported";
    return false;
  }
  return true;
}

bool ParseNumber(const std::string &t, ConstantDecl *out) {
  char *end = nullptr;
  errno = 0;
  if (t.size() > 2 && t[0] == '&') {
    out->integer = std::strtoll(t.c_str() + 2, &end, 16);
    out->type.base = TypeRef::Int32;
    return *end == 0 && errno == 0;
  }
  bool real = t.find_first_of(".eE") != std::string::npos;
  if (real) {
    out->real = std::strtod(t.c_str(), &end);
    out->type.base = TypeRef::Double;
  } else {
    out->integer = std::strtoll(t.c_str(), &end, 10);
    out->type.base = TypeRef::Int32;
  }
  return *end == 0 && errno == 0;
}

}  // namespace

bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerASCII(a[i]) != LowerASCII(b[i])) return false;
  return true;
}

bool TypeRef::operator==(const TypeRef &o) const {
  return base == o.base && isArray == o.isArray && (base != Object || SameName(className, o.className));
}

bool TypeRef::IsReference() const { return isArray || base == String || base == Object || base == Variant; }

std::string TypeRef::Text() const {
  static const char *const kNames[] = {"",        "Int32",  "UInt32", "Int64", "Single",  "Double",
                                       "Boolean", "String", "Ptr",    "Color", "Variant", ""};
  std::string s = base == Object ? className : kNames[base];
  return isArray ? s + "()" : s;
}

bool Signature::SameAs(const Signature &o) const {
  if (!SameName(name, o.name) || params.size() != o.params.size() || !(result == o.result)) return false;
  for (size_t i = 0; i < params.size(); ++i) {
    const Param &a = params[i], &b = o.params[i];
    if (!(a.type == b.type) || a.byRef != b.byRef || a.assigns != b.assigns) return false;
  }
  return true;
}

bool ParseTypeName(const std::string &text, TypeRef *out, std::string *error) {
  Cursor c;
  if (!Tokenize(text, &c.tokens, error)) return false;
  if (!ParseType(c, out, error)) return false;
  if (c.Peek().kind != Token::End) {
    *error = "unexpected '" + c.Peek().text + "' after type";
    return false;
  }
  return true;
}

bool ParseMethodDeclaration(const std::string &text, Signature *out, std::string *error) {
  *out = Signature{};
  Cursor c;
  if (!Tokenize(text, &c.tokens, error)) return false;
  if (c.Peek().kind != Token::Name || IsKeyword(c.Peek().text)) {
    *error = "member name expected";
    return false;
  }
  out->name = c.Next().text;
  if (c.AtPunct('(')) {
    c.Next();
    while (!c.AtPunct(')')) {
      Param p;
      if (!ParseParam(c, &p, error)) return false;
      out->params.push_back(p);
      if (c.AtPunct(',')) {
        c.Next();
        continue;
      }
      if (!c.AtPunct(')')) {
        *error = "',' or ')' expected in parameter list";
        return false;
      }
    }
    c.Next();
  }
  if (c.AtKeyword("as")) {
    c.Next();
    if (!ParseType(c, &out->result, error)) return false;
  }
  if (c.Peek().kind != Token::End) {
    *error = "unexpected '" + c.Peek().text + "'";
    return false;
  }
  for (size_t i = 0; i < out->params.size(); ++i)
    if (out->params[i].assigns && i + 1 != out->params.size()) {
      *error = "only the last parameter may be Assigns";
      return false;
    }
  return true;
}

bool ParseConstantDeclaration(const std::string &text, ConstantDecl *out, std::string *error) {
  *out = ConstantDecl{};
  Cursor c;
  if (!Tokenize(text, &c.tokens, error)) return false;
  if (c.Peek().kind != Token::Name || IsKeyword(c.Peek().text)) {
    *error = "constant name expected";
    return false;
  }
  out->name = c.Next().text;
  TypeRef declared;
  if (c.AtKeyword("as")) {
    c.Next();
    if (!ParseType(c, &declared, error)) return false;
  }
  if (!c.AtPunct('=')) {
    *error = "'=' expected in constant";
    return false;
  }
  c.Next();
  const Token v = c.Next();
  if (v.kind == Token::Text) {
    out->type.base = TypeRef::String;
    out->text = v.text;
  } else if (v.kind == Token::Number) {
    if (!ParseNumber(v.text, out)) {
      *error = "bad number '" + v.text + "'";
      return false;
    }
  } else if (v.kind == Token::Name && (SameName(v.text, "true") || SameName(v.text, "false"))) {
    out->type.base = TypeRef::Boolean;
    out->boolean = SameName(v.text, "true");
  } else {
    *error = "constant value expected";
    return false;
  }
  if (c.Peek().kind != Token::End) {
    *error = "unexpected '" + c.Peek().text + "' after value";
    return false;
  }
  if (declared.base != TypeRef::None && !declared.isArray) {
    bool numeric = out->type.base == TypeRef::Int32 || out->type.base == TypeRef::Double;
    bool declNumeric = declared.base == TypeRef::Int32 || declared.base == TypeRef::Double ||
                       declared.base == TypeRef::Single || declared.base == TypeRef::Int64 ||
                       declared.base == TypeRef::UInt32 || declared.base == TypeRef::Color;
    if (numeric && declNumeric) {
      if (out->type.base == TypeRef::Int32 && declared.base != TypeRef::Int32) out->real = (double)out->integer;
      if (declared.base == TypeRef::Double || declared.base == TypeRef::Single) out->type.base = TypeRef::Double;
      else if (out->type.base == TypeRef::Double) {
        *error = "integer constant with a fractional value";
        return false;
      }
    } else if (!(declared == out->type)) {
      *error = "constant value does not match its type";
      return false;
    }
  }
  return true;
}

}  // namespace qzx_host
