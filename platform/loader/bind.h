// Binding the image's imports: each symbol looked for in the library its ordinal names, on the
// release's terms, from the classic indirect symbol table and external relocations or from the
// compressed bind opcodes. A weak import that its library lacks is bound to 0; a missing
// non-weak import fails the load with dyld's message.
#ifndef QZX_LOADER_BIND_H
#define QZX_LOADER_BIND_H

#include <string>

#include "image_file.h"
#include "mapping.h"
#include "stand_ins.h"

namespace qzx_loader {

struct BindContext {
  const ImageFile &image;
  const Mapping &mapping;
  const StandIns &standIns;
};

// false with dyld's message when a library the image needs is missing.
bool CheckLibraries(const ImageFile &image, std::string *error);
bool BindClassic(const BindContext &context, std::string *error);
bool BindCompressed(const BindContext &context, std::string *error);

}  // namespace qzx_loader

#endif
