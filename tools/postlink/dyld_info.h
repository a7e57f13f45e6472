// The compressed form's rebase and bind opcodes as the post-link step converts them: the
// entries of the shared decoder (platform/macho/dyld_opcodes.h), in the forms the classic form
// expresses, pointers bound to a library by its ordinal.
#pragma once

#include <vector>

#include "dyld_opcodes.h"
#include "image.h"

namespace postlink {

using Rebase = macho::RebaseEntry;
using Bind = macho::BindEntry;

// The entries of one opcode stream at [offset, offset + size) of the file. A malformed stream,
// a rebase or bind that is not a plain pointer, and a bind to a special library ordinal (the
// image itself, the main executable, a flat lookup) are an Error.
std::vector<Rebase> DecodeRebases(const Image &image, uint32_t offset, uint32_t size);
std::vector<Bind> DecodeBinds(const Image &image, uint32_t offset, uint32_t size, macho::OpcodeStream stream);

}  // namespace postlink
