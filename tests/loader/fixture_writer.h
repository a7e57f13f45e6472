// A writer of small i386 Mach-O bundles for the loader's tests, in the classic or the
// compressed form, with exactly the imports, ordinals and load commands a case asks for.
//
// Every fixture has the same body (vmaddr 0, three segments):
//   __TEXT   __text   _fixture_init: increments the counter (an initialiser)
//                     _fixture_table_address: returns the address of _fixture_table
//                     _fixture_call: calls import 0 with its one argument the Mac's way and
//                     returns EDX:EAX as the import left them
//            __const  "text"
//   __DATA   __data   _fixture_table: {pointer to "text", pointer to the counter, the counter}
//            __nl_symbol_ptr  one pointer per import, in order
//            __mod_init_func  _fixture_init
//   __LINKEDIT  symbols, and local relocations and the indirect symbol table, or the rebase,
//               bind and export information
#ifndef QZX_TESTS_LOADER_FIXTURE_WRITER_H
#define QZX_TESTS_LOADER_FIXTURE_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

constexpr const char *kApplicationServices =
    "/System/Library/Frameworks/ApplicationServices.framework/Versions/A/ApplicationServices";
constexpr const char *kCoreFoundation = "/System/Library/Frameworks/CoreFoundation.framework/Versions/A/CoreFoundation";
constexpr const char *kLibSystem = "/usr/lib/libSystem.B.dylib";

struct ImportSpec {
  std::string symbol;    // Mach-O name: "_CGMainDisplayID"
  uint32_t ordinal = 1;  // the library, counting from 1
  bool weak = false;
};

struct LibrarySpec {
  std::string installName;
  bool weak = false;  // LC_LOAD_WEAK_DYLIB
};

enum class Form { Classic, Compressed };

// A plain local relocation of the classic form: the word at `address`, tied to section
// `section` (counting from 1; 0 is R_ABS, tied to none).
struct LocalRelocationSpec {
  uint32_t address;
  uint32_t section;
};

struct FixtureSpec {
  Form form = Form::Classic;
  std::vector<LibrarySpec> libraries{{kApplicationServices}, {kLibSystem}};
  std::vector<ImportSpec> imports;
  std::vector<uint32_t> extraCommands;  // empty load commands of these numbers
  // Import 0 also bound through an external relocation of the word at this address (classic
  // form; by default the last table word).
  bool externalRelocation = false;
  uint32_t externalRelocationAddress = 0x100C;
  // __text's section attributes: S_ATTR_LOC_RELOC, as the linker marks a section that local
  // relocations patch, beside the instruction attributes.
  uint32_t textAttributes = 0x80000500;
  uint32_t textMaxprot = 7;           // __TEXT's maximum protection (rwx)
  uint32_t dataSize = 0x1000;         // __DATA's vmsize and filesize
  uint32_t initialiser = 0x800;       // the address in __mod_init_func
  uint32_t linkeditAddress = 0x2000;  // __LINKEDIT's vmaddr (its file offset stays 0x2000)
  // Classic form: more local relocations, and more slots of __nl_symbol_ptr after the
  // imports' slots, by their indirect symbol table entries (INDIRECT_SYMBOL_LOCAL ...).
  std::vector<LocalRelocationSpec> localRelocations;
  std::vector<uint32_t> indirectSlots;
  std::vector<std::pair<uint32_t, uint32_t>> words;  // {address, value} written into the file's segments
  bool uuid = false;                                 // an LC_UUID command
};

// The file's bytes.
std::vector<uint8_t> WriteFixture(const FixtureSpec &spec);

// Writes the fixture into `dir` as `name`; the path.
std::string WriteFixtureFile(const FixtureSpec &spec, const std::string &dir, const std::string &name);

// Layout of the body, for the tests' checks.
constexpr uint32_t kTableWords = 4;   // text pointer, counter pointer, counter, external slot
constexpr uint32_t kDataSection = 3;  // __DATA,__data, counting sections from 1

}  // namespace fixtures

#endif
