// The post-link step: the linker's compressed-form bundle rewritten in the classic form that
// the loaders of Mac OS X 10.4 and 10.5 read.
#pragma once

#include "image.h"

namespace postlink {

// Rewrites an i386 MH_BUNDLE in place:
// - every rebase becomes a local relocation, every bind outside a pointer section an external
//   relocation; lazy pointer sections become non-lazy ones, bound at load through the indirect
//   symbol table, so no binding helper is needed;
// - dyld_stub_binder (which only the unused stub helper reaches) leaves the symbol table;
// - every import from a framework is weak (N_WEAK_REF), as weak linking makes them; the
//   library load commands stay as the linker wrote them (LC_LOAD_DYLIB: every release has
//   the frameworks, and one that cannot be loaded fails the load);
// - LC_DYLD_INFO(_ONLY), LC_FUNCTION_STARTS and LC_DATA_IN_CODE go, and __LINKEDIT is rebuilt;
// - the image gets an LC_UUID derived from its contents (uuid.h).
// Anything it does not understand (a load command, a section type, an opcode, a relocation
// already present) is an Error and the image is left unusable.
void ConvertToClassic(Image &image);

}  // namespace postlink
