// The compressed form's rebase and bind opcodes, decoded into plain lists.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace postlink {

struct Rebase {
    uint32_t address;
};

struct Bind {
    uint32_t address;
    uint32_t ordinal;  // library ordinal, counting the dylib load commands from 1
    std::string symbol;
    bool weakImport;
    int32_t addend;
};

// Decoders of each opcode stream; the segment of an opcode is an index into image.segments.
// Only pointer rebases and binds of positive library ordinals are understood; anything else
// is an Error that names the opcode.
std::vector<Rebase> DecodeRebases(const Image &image, uint32_t offset, uint32_t size);
std::vector<Bind> DecodeBinds(const Image &image, uint32_t offset, uint32_t size, bool lazy);

}  // namespace postlink
