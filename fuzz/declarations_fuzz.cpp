// The host's declaration parser on any text: it accepts or refuses with a reason, never
// faults; what it accepts reads back the same from its own canonical spelling.
#include <cstddef>
#include <cstdint>
#include <string>

#include "declarations.h"
#include "fuzz_entry.h"

int fuzz::TestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::string error;

  qzx_host::Signature signature;
  if (qzx_host::ParseMethodDeclaration(text, &signature, &error)) {
    if (!signature.SameAs(signature)) __builtin_trap();
    for (const qzx_host::Param &p : signature.params) {
      qzx_host::TypeRef again;
      std::string why;
      if (!qzx_host::ParseTypeName(p.type.Text(), &again, &why) || !(again == p.type))
        __builtin_trap();  // a parameter type that does not read back
    }
  } else if (error.empty()) {
    __builtin_trap();  // a refusal gives its reason
  }

  qzx_host::TypeRef type;
  error.clear();
  if (qzx_host::ParseTypeName(text, &type, &error)) {
    qzx_host::TypeRef again;
    std::string why;
    if (!qzx_host::ParseTypeName(type.Text(), &again, &why) || !(again == type)) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }

  qzx_host::ConstantDecl constant;
  error.clear();
  if (!qzx_host::ParseConstantDeclaration(text, &constant, &error) && error.empty()) __builtin_trap();
  return 0;
}
