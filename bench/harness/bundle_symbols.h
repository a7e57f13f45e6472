// The functions of a loaded build of the plug-in, found in its symbol table: the conversions
// are hidden (local symbols), so the harness calls them where the plug-in was loaded. Names
// are the C++ mangled names ("_Z14CFDictionaryRBPK14__CFDictionary"), without the leading
// underscore that Mach-O adds.
#ifndef QZX_BENCH_BUNDLE_SYMBOLS_H
#define QZX_BENCH_BUNDLE_SYMBOLS_H

#include <cstdint>
#include <map>
#include <string>

// Every function symbol of the bundle executable at `path`, at the address it has in the image mapped at `base`; empty when the file cannot be read.
// *textEnd is where the functions' section (__text) ends in the mapped image: the import
// stubs lie beyond it, without symbols.
std::map<std::string, uintptr_t> BundleFunctions(const std::string &path, uintptr_t base, uintptr_t *textEnd);

// Every function symbol of the ELF library at `path`, loaded in this process, at its address;
// empty when the library is not loaded or its file cannot be read.
std::map<std::string, uintptr_t> LibraryFunctions(const std::string &path);

#endif
