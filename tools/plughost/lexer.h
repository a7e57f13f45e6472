// Splits a host script into tokens, each with the line and column where it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plughost {

enum class Tok {
  End,      // end of the script
  Newline,  // end of a line, or ':' between statements
  Ident,    // a name or a keyword (keywords are recognised by the parser)
  Integer,  // 123, &hFF
  Float,    // 1.5, 2.2e-3
  String,   // "text"
  Color,    // &cRRGGBB
  Op,       // ( ) , . = <> < > <= >= + - * / \ :
};

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier or operator text, string contents
  int64_t integer = 0;
  double real = 0.0;
  int line = 0;
  int column = 0;
};

// A lexing or parsing failure at a position of the script.
struct SyntaxError {
  int line;
  int column;
  std::string message;
};

// Tokenises the whole source; throws SyntaxError on a malformed token.
std::vector<Token> Tokenize(const std::string &source);

// Case-insensitive comparison of two ASCII names.
bool SameName(const std::string &a, const std::string &b);

// The name folded to lower case, for maps keyed without regard to case.
std::string FoldName(const std::string &name);

}  // namespace plughost
