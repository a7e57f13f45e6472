// The checks of a Mac bundle executable that need more than one reader's listing: each gives
// the problems it finds, one readable line each, empty when the file passes.
#pragma once

#include <string>
#include <vector>

namespace bundle_checks {

// Each import must be defined by the stub of the library its ordinal names (newestStubs), be
// weak if that library is a framework, and be in that library on 10.4 (oldestStubs) if not.
std::vector<std::string> ImportProblems(const std::string &file, const std::string &newestStubs,
                                        const std::string &oldestStubs);

// Every pointer that the linker's compressed form rebased or bound is a fixup of the classic
// form of the final file, exactly once and to the same symbol, except the stub binder's,
// which must be gone; each stub's operand is rebased.
std::vector<std::string> ClassicFormProblems(const std::string &linked, const std::string &final);

// Each S_LAZY_SYMBOL_POINTERS section: its pointers start at the linker's binding helper,
// whose operands no relocation of the classic form slides, and dyld does not bind them at load.
std::vector<std::string> LazyPointerProblems(const std::string &file);

// Each INDIRECT_SYMBOL_LOCAL slot of a non-lazy pointer section that a local relocation also
// slides: the loader slides such a slot itself, so it would be slid twice.
std::vector<std::string> LocalPointerProblems(const std::string &file);

}  // namespace bundle_checks
