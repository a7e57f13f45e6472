// The post-link step on the fixture bundle with its compressed form written again in the forms
// the linker's own output never uses (every repeat and skip opcode, ordinals as ULEB, explicit
// types and addends, a weak import of the C library, the stub binder first among the imports,
// bound pointers that do not hold their addend). What LLVM's reader lists from that input must
// be what it lists from the classic output.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "bundle_checks.h"
#include "classic.h"
#include "fixture_files.h"
#include "llvm_reader.h"
#include "opcode_writer.h"

namespace {

using postlink::Bind;
using postlink::Image;
using postlink::Rebase;

template <typename Entry>
std::vector<Entry> Sorted(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.address < b.address; });
  return entries;
}

template <typename Entry>
bool LastOfSegment(const std::vector<Entry> &entries, size_t i) {
  return i + 1 == entries.size() || entries[i + 1].segmentIndex != entries[i].segmentIndex;
}

// The distance from the end of entry i's pointer to the next entry of the same segment.
template <typename Entry>
uint64_t SkipAfter(const std::vector<Entry> &entries, size_t i) {
  return LastOfSegment(entries, i) ? 0 : entries[i + 1].segmentOffset - entries[i].segmentOffset - macho::kPointerSize;
}

// Each rebase by a rotation of DO_REBASE_ULEB_TIMES_SKIPPING_ULEB, DO_REBASE_IMM_TIMES (the
// gap after it by REBASE_OPCODE_ADD_ADDR_IMM_SCALED) and DO_REBASE_ADD_ADDR_ULEB; the last of
// a segment by DO_REBASE_ULEB_TIMES, which moves past it by no more than its pointer (LLVM's
// reader refuses a move past the segment's sections).
Opcodes RebaseForms(const std::vector<Rebase> &unsorted) {
  std::vector<Rebase> rebases = Sorted(unsorted);
  Opcodes out;
  out.Op(macho::REBASE_OPCODE_SET_TYPE_IMM | macho::REBASE_TYPE_POINTER);
  uint32_t segment = macho::kNoSegment;
  uint64_t at = 0;
  for (size_t i = 0; i < rebases.size(); ++i) {
    const Rebase &rebase = rebases[i];
    if (rebase.segmentIndex != segment) {
      segment = rebase.segmentIndex;
      out.Op(uint8_t(macho::REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB | segment)).Uleb(0);
      at = 0;
    }
    uint64_t gap = rebase.segmentOffset - at, skip = SkipAfter(rebases, i);
    if (gap % 4 == 0 && gap / 4 < 16 && gap > 0) out.Op(uint8_t(macho::REBASE_OPCODE_ADD_ADDR_IMM_SCALED | gap / 4));
    else if (gap > 0) out.Op(macho::REBASE_OPCODE_ADD_ADDR_ULEB).Uleb(gap);
    at = rebase.segmentOffset + macho::kPointerSize + skip;
    if (LastOfSegment(rebases, i)) {
      out.Op(macho::REBASE_OPCODE_DO_REBASE_ULEB_TIMES).Uleb(1);
    } else if (i % 3 == 0) {
      out.Op(macho::REBASE_OPCODE_DO_REBASE_ULEB_TIMES_SKIPPING_ULEB).Uleb(1).Uleb(skip);
    } else if (i % 3 == 1) {
      out.Op(macho::REBASE_OPCODE_DO_REBASE_IMM_TIMES | 1);
      at = rebase.segmentOffset + macho::kPointerSize;
    } else {
      out.Op(macho::REBASE_OPCODE_DO_REBASE_ADD_ADDR_ULEB).Uleb(skip);
    }
  }
  return out.Op(macho::REBASE_OPCODE_DONE);
}

void Ordinal(Opcodes &out, const Bind &bind, size_t i) {
  if (i % 2 == 0 && bind.ordinal < 16) out.Op(uint8_t(macho::BIND_OPCODE_SET_DYLIB_ORDINAL_IMM | bind.ordinal));
  else out.Op(macho::BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB).Uleb(uint64_t(bind.ordinal));
}

// Each bind with every one of its settings, by a rotation of
// BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB, BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED (or
// its ULEB form) and BIND_OPCODE_DO_BIND; the last of a segment by BIND_OPCODE_DO_BIND.
Opcodes BindForms(const std::vector<Bind> &unsorted) {
  std::vector<Bind> binds = Sorted(unsorted);
  Opcodes out;
  uint32_t segment = macho::kNoSegment;
  uint64_t at = 0;
  for (size_t i = 0; i < binds.size(); ++i) {
    const Bind &bind = binds[i];
    Ordinal(out, bind, i);
    out.Op(macho::BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM | bind.flags).Str(bind.symbol);
    out.Op(macho::BIND_OPCODE_SET_TYPE_IMM | macho::BIND_TYPE_POINTER);
    out.Op(macho::BIND_OPCODE_SET_ADDEND_SLEB).Sleb(bind.addend);
    if (bind.segmentIndex != segment) {
      segment = bind.segmentIndex;
      out.Op(uint8_t(macho::BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB | segment)).Uleb(0);
      at = 0;
    }
    if (bind.segmentOffset > at) out.Op(macho::BIND_OPCODE_ADD_ADDR_ULEB).Uleb(bind.segmentOffset - at);
    uint64_t skip = SkipAfter(binds, i);
    at = bind.segmentOffset + macho::kPointerSize + skip;
    if (LastOfSegment(binds, i) || i % 3 == 2) {
      out.Op(macho::BIND_OPCODE_DO_BIND);
      at = bind.segmentOffset + macho::kPointerSize;
    } else if (i % 3 == 0) {
      out.Op(macho::BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB).Uleb(1).Uleb(skip);
    } else if (i % 3 == 1 && skip % 4 == 0 && skip / 4 < 16) {
      out.Op(uint8_t(macho::BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED | skip / 4));
    } else {
      out.Op(macho::BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB).Uleb(skip);
    }
  }
  return out.Op(macho::BIND_OPCODE_DONE);
}

// Lazy entries with their ordinals as immediates and as ULEBs.
Opcodes LazyForms(const std::vector<Bind> &binds) {
  Opcodes out;
  for (size_t i = 0; i < binds.size(); ++i) {
    const Bind &bind = binds[i];
    out.Op(uint8_t(macho::BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB | bind.segmentIndex)).Uleb(bind.segmentOffset);
    Ordinal(out, bind, i + 1);
    out.Op(macho::BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM | bind.flags).Str(bind.symbol);
    out.Op(macho::BIND_OPCODE_DO_BIND).Op(macho::BIND_OPCODE_DONE);
  }
  return out;
}

// Moves an import to the front of the imports, renumbering the indirect symbol table.
void MoveImportFirst(Image &image, const std::string &name) {
  Symbols symbols = ReadSymbols(image);
  const macho::DysymtabCommand &dy = symbols.dysymtab;
  auto found = std::find(symbols.names.begin() + dy.iundefsym, symbols.names.end(), name);
  ASSERT_NE(found, symbols.names.end()) << name;
  uint32_t from = uint32_t(found - symbols.names.begin());
  auto symtab = image.Read<macho::SymtabCommand>(image.FindCommand(macho::LC_SYMTAB)->offset);
  std::rotate(symbols.entries.begin() + dy.iundefsym, symbols.entries.begin() + from,
              symbols.entries.begin() + from + 1);
  for (uint32_t i = dy.iundefsym; i <= from; ++i)
    image.Write(symtab.symoff + i * sizeof(macho::Nlist), symbols.entries[i]);
  for (uint32_t i = 0; i < dy.nindirectsyms; ++i) {
    uint32_t offset = dy.indirectsymoff + i * 4, entry = image.Read<uint32_t>(offset);
    if (entry == from) image.Write<uint32_t>(offset, dy.iundefsym);
    else if (entry >= dy.iundefsym && entry < from) image.Write<uint32_t>(offset, entry + 1);
  }
}

struct Files {
  std::string input, output;
};

// The fixture in other forms, written and converted. The C library's memcpy is bound by the
// bind opcodes as a weak import, not lazily.
Files ConvertOtherForms() {
  Image image = LoadFixture("imports.linked");
  auto info = image.Read<macho::DyldInfoCommand>(image.FindCommand(macho::LC_DYLD_INFO_ONLY)->offset);
  std::vector<Bind> binds = postlink::DecodeBinds(image, info.bind_off, info.bind_size, macho::OpcodeStream::kBind);
  std::vector<Bind> lazy =
      postlink::DecodeBinds(image, info.lazy_bind_off, info.lazy_bind_size, macho::OpcodeStream::kLazyBind);
  auto memcpy = std::find_if(lazy.begin(), lazy.end(), [](const Bind &bind) { return bind.symbol == "_memcpy"; });
  if (memcpy == lazy.end()) throw std::runtime_error("the fixture binds no _memcpy lazily");
  binds.push_back(*memcpy);
  binds.back().flags |= macho::BIND_SYMBOL_FLAGS_WEAK_IMPORT;
  lazy.erase(memcpy);
  Streams streams{RebaseForms(postlink::DecodeRebases(image, info.rebase_off, info.rebase_size)), BindForms(binds),
                  LazyForms(lazy)};
  // A bound pointer's contents are not what it is bound to: the loader writes the addend.
  for (const Bind &bind : binds) image.Write<uint32_t>(image.FileOffsetOf(bind.address, 4), 0);
  ReplaceStreams(image, streams);
  MoveImportFirst(image, "dyld_stub_binder");
  Files files{testing::TempDir() + "other-forms.linked", testing::TempDir() + "other-forms.bundle"};
  postlink::WriteFile(files.input, image.bytes);
  postlink::ConvertToClassic(image);
  postlink::WriteFile(files.output, image.bytes);
  return files;
}

TEST(PostLinkForms, EveryPointerOfTheInputIsOneFixupOfTheOutput) {
  Files files = ConvertOtherForms();
  EXPECT_EQ(bundle_checks::ClassicFormProblems(files.input, files.output), std::vector<std::string>{});
  EXPECT_EQ(bundle_checks::ClassicFormProblems(Fixture("imports.linked"), files.output), std::vector<std::string>{})
      << "the same pointers as the linker's own form";
}

TEST(PostLinkForms, WeakImportsAndAddendsAreKept) {
  Files files = ConvertOtherForms();
  std::map<std::string, bool> weak;
  for (const llvm_reader::Import &import : llvm_reader::Imports(files.output)) weak[import.name] = import.weak;
  Image output = postlink::ParseImage(postlink::ReadFile(files.output));
  size_t weakImports = 0, addends = 0;
  for (const llvm_reader::Bind &bind : llvm_reader::CompressedBinds(files.input)) {
    SCOPED_TRACE(bind.symbol);
    if (bind.weakImport) {
      ++weakImports;
      EXPECT_TRUE(weak[bind.symbol]) << "a weak import in the input";
    }
    if (bind.addend != 0) {
      ++addends;
      EXPECT_EQ(output.Read<int32_t>(output.FileOffsetOf(bind.address, 4)), bind.addend);
    }
  }
  EXPECT_GT(weakImports, 0u);
  EXPECT_GT(addends, 0u);
  EXPECT_TRUE(weak.at("_memcpy"));
}

// Each local relocation names the section its pointer points into (the one that holds it,
// where it points into none), by that section's ordinal.
TEST(PostLinkForms, LocalRelocationsAreTiedToTheSectionTheyPointInto) {
  for (const std::string &file : {ConvertOtherForms().output, Fixture("imports.bundle")}) {
    SCOPED_TRACE(file);
    std::vector<llvm_reader::SectionInfo> sections = llvm_reader::Sections(file);
    auto holding = [&](unsigned address) -> std::string {
      for (const llvm_reader::SectionInfo &s : sections) {
        if (address >= s.address && address - s.address < s.size) return s.segment + "," + s.name;
      }
      return "";
    };
    Image image = postlink::ParseImage(postlink::ReadFile(file));
    std::vector<std::pair<unsigned, std::string>> relocations = llvm_reader::LocalRelocations(file);
    EXPECT_FALSE(relocations.empty());
    for (const auto &[address, section] : relocations) {
      std::string target = holding(image.Read<uint32_t>(image.FileOffsetOf(address, 4)));
      EXPECT_EQ(section, target.empty() ? holding(address) : target) << std::hex << address;
    }
  }
}

}  // namespace
