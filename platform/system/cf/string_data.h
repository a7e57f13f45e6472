// The instance data of a CFString, shared by the string source files.
#pragma once

#include "internal.h"

namespace qzx_cf {

struct StringData {
  std::u16string chars;
  bool isMutable = false;
  const char *constantText = nullptr;  // constant strings: their ASCII text, else null
};

// The data of a CFString, or null for anything else.
inline StringData *StringDataOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<StringData>(obj, kStringType, function);
}
// The data of a mutable CFString, or null.
inline StringData *MutableStringDataOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  StringData *data = StringDataOf(obj, function);
  return data && data->isMutable ? data : nullptr;
}

}  // namespace qzx_cf
