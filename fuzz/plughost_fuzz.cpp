// The plughost lexer and parser on any script text: a syntax tree or a SyntaxError at a
// position inside the text, never a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_entry.h"
#include "lexer.h"
#include "parser.h"

int fuzz::TestOneInput(const uint8_t *data, size_t size) {
  std::string source(reinterpret_cast<const char *>(data), size);
  try {
    std::vector<plughost::Token> tokens = plughost::Tokenize(source);
    if (tokens.empty() || tokens.back().kind != plughost::Tok::End) __builtin_trap();  // the token list ends with End
  } catch (const plughost::SyntaxError &e) {
    if (e.line < 1 || e.column < 1 || e.message.empty()) __builtin_trap();
  }
  try {
    plughost::Program program = plughost::ParseProgram(source);
    (void)program;
  } catch (const plughost::SyntaxError &e) {
    if (e.line < 1 || e.column < 1 || e.message.empty()) __builtin_trap();
  }
  return 0;
}
