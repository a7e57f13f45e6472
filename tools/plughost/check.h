// Compiles a script before it runs, as the host does: every variable, Sub, Function, class,
// event and built-in is looked up, and so is every member of a receiver whose declared type is
// a class the host knows, with the calls checked against the declarations. Members of a Variant
// receiver (or of a class the host does not know) are left to the line that runs them.
#pragma once

#include <host.h>

#include <string>
#include <vector>

#include "ast.h"

namespace plughost {

struct CompileError {
  int line;
  int column;
  std::string message;
};

// The faults of the script, in the order of their lines; empty when it compiles.
std::vector<CompileError> CheckProgram(const qzx_host::Host &host, const Program &program);

}  // namespace plughost
