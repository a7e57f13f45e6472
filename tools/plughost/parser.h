// Parses a host script into its syntax tree; errors carry the line and column.
#pragma once

#include "ast.h"
#include "lexer.h"

namespace plughost {

// Parses the whole script; throws SyntaxError on the first fault.
Program ParseProgram(const std::string &source);

}  // namespace plughost
