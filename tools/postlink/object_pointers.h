// The pre-link step on a compiled object: its non-lazy pointer sections as plain pointer words.
#pragma once

#include "image.h"

namespace postlink {

// clang's i386 Darwin objects reach external data through non-lazy pointer sections bound by
// the indirect symbol table, and the Mach-O linker used here ignores that table, leaving the
// pointers null. This turns each such section into regular data whose words carry ordinary
// pointer relocations (against the symbol, or against the section of a local target), which
// the linker does bind, and gives each word a local symbol, since the linker splits sections
// at symbols and would otherwise point every reference at the section's first word. Then it
// checks that no other reference points where the linker would lose its offset. Returns the
// number of pointers rewritten; refuses lazy pointer and stub sections, which objects from
// this compiler never carry.
size_t BindObjectPointers(Image &image);

}  // namespace postlink
