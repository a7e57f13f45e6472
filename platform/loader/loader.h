// The system's loader: a stand-in of dyld for the plug-in's i386 Mach-O bundle. It maps the
// bundle's executable into this 32-bit process at an address of its own choosing, slides it,
// binds each import to the stand-in of the library its ordinal names on the rules of the
// running release (the release of the stand-in system library on the library search path),
// runs the image's initialisers and gives out its exports.
//
// Each segment is mapped with its own initial protection. A fixup writes a segment that is not
// writable (__TEXT) only as dyld lets it: a rebase inside a section that carries
// S_ATTR_LOC_RELOC of a segment whose maximum protection allows writing, in a write window
// opened before the fixups and closed after them; every other write there, any fixup outside
// the segments and any initialiser outside an executable segment fail the load. Local
// relocations tied to no section (R_ABS) are not slid; INDIRECT_SYMBOL_LOCAL slots of
// non-lazy pointer sections are.
//
// Releases: 10.4 and 10.5 read the classic form only (local and external relocations, symbol
// pointer sections and the indirect symbol table) and refuse LC_DYLD_INFO_ONLY; 10.6 and later
// read the compressed form where the image has it, binding lazy pointers at load. Images stay
// loaded until the process ends, and loading the same file again gives the same image.
//
// Messages are dyld's: "unknown required load command 0x80000022", "Symbol not found: _name"
// with the image and the library it was expected in, "Library not loaded: ...".
#ifndef QZX_LOADER_LOADER_H
#define QZX_LOADER_LOADER_H

#include <cstdint>
#include <string>
#include <vector>

namespace qzx_loader {

struct Image;

// Loads the bundle executable at `path`; null with the loader's message in *error.
Image *Load(const std::string &path, std::string *error);

// The address of an exported symbol (the Mach-O name: "_REALPluginMain"), or null.
void *FindExport(const Image *image, const std::string &symbol);

// The image's mapped address range, for tools that count what runs inside it.
struct Range {
  uintptr_t start;
  uint32_t size;
};
Range MappedRange(const Image *image);
// The ranges of every image loaded in this process, in the order they were loaded.
std::vector<Range> LoadedRanges();

// The import whose address the loader wrote at the process address `slot`: its symbol (the
// Mach-O name, "_CGDisplayCopyColorSpace") and the path of the image that holds the slot.
// false when no image loaded by the classic form has an import slot there. For a diagnosis
// while the process dies: it does not wait for a load that is under way (false then).
bool ImportAt(uintptr_t slot, std::string *symbol, std::string *image);

// The release whose rules the loader follows in this process ("10.4", "10.5", ...), or "" when
// no stand-in system library is found.
std::string RunningRelease();

// Whether `path` is a regular file that starts as a 32-bit Mach-O file does.
bool IsMachO(const std::string &path);

}  // namespace qzx_loader

// The loader's C entry points, which the stand-in system's CFBundle calls (as CoreFoundation
// calls dyld) when a bundle's executable is a Mach-O file. Exported from the executable that
// links the loader.
extern "C" {
// A handle for the loaded image, or null; QZXDyldError then says why.
void *QZXDyldOpen(const char *path);
// The address of `name` as dlsym takes it (without the leading underscore), or null.
void *QZXDyldSymbol(void *handle, const char *name);
// The message of the last failed QZXDyldOpen on this thread ("" when none).
const char *QZXDyldError(void);
// 1 when the file starts as a 32-bit Mach-O file, else 0.
int QZXDyldIsMachO(const char *path);
}

#endif
