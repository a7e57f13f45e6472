#include "adapters.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qzx_loader {
namespace {

// The register word the Mac returns a structure of that size in; void when it returns it
// through memory, as Linux does.
template <typename T>
using MacRegisterWord =
    std::conditional_t<sizeof(T) == 8, uint64_t,
                       std::conditional_t<sizeof(T) == 4, uint32_t,
                                          std::conditional_t<sizeof(T) == 2, uint16_t,
                                                             std::conditional_t<sizeof(T) == 1, uint8_t, void>>>>;

template <typename T>
constexpr bool kReturnedInRegisters = !std::is_void_v<MacRegisterWord<T>>;

struct AdapterRow {
  const char *name;
  void *adapter;
  void **real;
};

}  // namespace
}  // namespace qzx_loader

// One adapter per function: a namespace holding the pointer to the stand-in and a function of
// the Mac's convention around it.
#define QZX_STRUCT_RETURN(Type, Function, params, args)                                      \
  namespace qzx_loader::adapt_##Function {                                                   \
    using Word = std::conditional_t<kReturnedInRegisters<Type>, MacRegisterWord<Type>, int>; \
    Type(*real) params = nullptr;                                                            \
    Word Adapter params {                                                                    \
      Type result = real args;                                                               \
      Word word;                                                                             \
      std::memcpy(&word, &result, sizeof word);                                              \
      return word;                                                                           \
    }                                                                                        \
  }
// A callback returns to the system, compiled for Linux, from code compiled for the Mac: no
// adapter sits in that direction, so none may return a structure in registers.
#define QZX_STRUCT_CALLBACK(Type, Callback)              \
  static_assert(!qzx_loader::kReturnedInRegisters<Type>, \
                #Callback " returns " #Type " in registers on the Mac: it needs an adapter");
#include "struct_returns.inc"
#undef QZX_STRUCT_RETURN
#undef QZX_STRUCT_CALLBACK

namespace qzx_loader {
namespace {

#define QZX_STRUCT_RETURN(Type, Function, params, args)                                                    \
  {#Function, kReturnedInRegisters<Type> ? reinterpret_cast<void *>(&adapt_##Function::Adapter) : nullptr, \
   reinterpret_cast<void **>(&adapt_##Function::real)},
#define QZX_STRUCT_CALLBACK(Type, Callback)
const AdapterRow kAdapters[] = {
#include "struct_returns.inc"
};
#undef QZX_STRUCT_RETURN
#undef QZX_STRUCT_CALLBACK

}  // namespace

void *AdapterFor(const std::string &name, void *real) {
  for (const AdapterRow &row : kAdapters)
    if (row.adapter && name == row.name) {
      *row.real = real;
      return row.adapter;
    }
  return nullptr;
}

std::vector<std::string> AdaptedFunctions() {
  std::vector<std::string> names;
  for (const AdapterRow &row : kAdapters)
    if (row.adapter) names.push_back(row.name);
  return names;
}

}  // namespace qzx_loader
