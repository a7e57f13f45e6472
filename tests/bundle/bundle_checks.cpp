// Import and classic-form checks over the LLVM readers' listings.
#include "bundle_checks.h"

#include <algorithm>
#include <map>
#include <set>

#include "llvm_reader.h"

namespace bundle_checks {

namespace {

// Compares listings read from Mach-O files and returns one line of text per mismatch, so an empty
// vector means a pass. The import check joins the libraries a file loads, its imports, and the
// exports of a new and an old set of stub files. The classic-form check indexes the final file's
// fixups by address, crosses off the stub rebases, then one entry per fixup of the linked file;
// whatever remains is a problem too. The two pointer checks each read a single file, and no state
// outlives a call.
constexpr const char *kFrameworksPrefix = "/System/Library/Frameworks/";
constexpr const char *kStubBinder = "dyld_stub_binder";

// The stub file of an install name: its last component, ".dylib" dropped and added again.
std::string StubPath(const std::string &dir, const std::string &install) {
  // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  // "/usr/lib/libSystem.B.dylib" ends as dir + "/libSystem.B.dylib"; a framework binary named
  // "Carbon" has no suffix to drop and ends as dir + "/Carbon.dylib".
  std::string stem = install.substr(install.rfind('/') + 1);
  const std::string suffix = ".dylib";
  if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
    stem.resize(stem.size() - suffix.size());
  return dir + "/" + stem + ".dylib";
}

// The reader's short name of an install name: the framework's name, or the file's up to its
// first dot ("libSystem").
std::string ShortName(const std::string &install) {
  std::string name = install.substr(install.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

}  // namespace

std::vector<std::string> ImportProblems(const std::string &file, const std::string &newestStubs,
                                        const std::string &oldestStubs) {
  std::map<std::string, std::string> installs;  // short name -> install name
  for (const std::string &install : llvm_reader::LibrariesUsed(file)) installs[ShortName(install)] = install;
  std::map<std::string, std::set<std::string>> newest, oldest;
  std::vector<std::string> problems;
  for (const llvm_reader::Import &import : llvm_reader::Imports(file)) {
    auto found = installs.find(import.library);
    if (found == installs.end()) {
      problems.push_back(import.name + " comes from " + import.library + ", which the file does not load");
      continue;
    }
    const std::string &install = found->second;
    // Both maps are filled together, so a key in newest vouches for oldest as well, and a
    // library's two stubs are read once however many imports name it.
    if (!newest.count(install)) {
      newest[install] = llvm_reader::Exports(StubPath(newestStubs, install));
      oldest[install] = llvm_reader::Exports(StubPath(oldestStubs, install));
    }
    bool framework = install.rfind(kFrameworksPrefix, 0) == 0;
    // These three tests are independent: a non-weak framework import that neither stub exports
    // gives three lines.
    if (!newest[install].count(import.name)) problems.push_back(import.name + " is not in " + install);
    if (framework && !import.weak)
      problems.push_back(import.name + " from the framework " + import.library + " is not weak");
    if (!import.weak && !oldest[install].count(import.name))
      problems.push_back(import.name + " is not weak and " + install + " lacks it on 10.4");
  }
  return problems;
}

// The linker's stubs jump through absolute addresses it does not rebase; the classic form must
// rebase each stub's operand (two bytes into the stub) once. Takes those rebases out of the
// classic fixups.
static std::vector<std::string> StubProblems(const std::vector<llvm_reader::SectionInfo> &sections,
                                             std::map<unsigned, std::vector<std::string>> &classic) {
  std::vector<std::string> problems;
  for (const llvm_reader::SectionInfo &section : sections) {
    // A stub size of zero must be skipped, since the loop below would never advance.
    if (section.type != "S_SYMBOL_STUBS" || section.stubSize == 0) continue;
    // With a section at 4096, size 12 and stub size 6, the stubs are 4096 and 4102, and the
    // operands looked up are 4098 and 4104.
    for (unsigned stub = section.address; stub < section.address + section.size; stub += section.stubSize) {
      auto slot = classic.find(stub + 2);
      bool rebased =
          slot != classic.end() && std::find(slot->second.begin(), slot->second.end(), "") != slot->second.end();
      if (!rebased) {
        problems.push_back("the stub at " + std::to_string(stub) + " jumps through an address that is not rebased");
        continue;
      }
      // Takes out one rebase only, so a second one on the same operand stays behind and is
      // reported as a leftover by the caller.
      slot->second.erase(std::find(slot->second.begin(), slot->second.end(), ""));
      if (slot->second.empty()) classic.erase(slot);
    }
  }
  return problems;
}

std::vector<std::string> ClassicFormProblems(const std::string &linked, const std::string &final) {
  std::vector<llvm_reader::SectionInfo> sections = llvm_reader::Sections(final);
  std::map<unsigned, std::vector<std::string>> classic;
  for (const llvm_reader::Fixup &fixup : llvm_reader::ClassicFixups(final))
    classic[fixup.address].push_back(fixup.symbol);
  // Has to run before the comparison: the linked file lists no rebase for these operands, so the
  // last loop would report them as unexpected.
  std::vector<std::string> problems = StubProblems(sections, classic);
  std::set<unsigned> expected;
  for (const llvm_reader::Fixup &fixup : llvm_reader::CompressedFixups(linked)) {
    std::string what = fixup.symbol.empty() ? "rebase" : "bind of " + fixup.symbol;
    std::string where = what + " at " + std::to_string(fixup.address);
    auto slot = classic.find(fixup.address);
    // The address is not added to expected, and a fixup found here is not crossed off, so the last
    // loop lists it as well.
    if (fixup.symbol == kStubBinder) {
      if (slot != classic.end()) problems.push_back(where + " is still bound");
      continue;
    }
    expected.insert(fixup.address);
    std::vector<std::string>::iterator match;
    // The end test comes first because slot may only be dereferenced once it is known to be valid.
    // The symbol must match exactly, with "" for a rebase, so a bind to another symbol counts as
    // missing.
    if (slot == classic.end() ||
        (match = std::find(slot->second.begin(), slot->second.end(), fixup.symbol)) == slot->second.end()) {
      problems.push_back(where + " is missing from the classic form");
      continue;
    }
    slot->second.erase(match);
  }
  // Fully matched addresses still have a key here, but their empty vectors add no line.
  for (const auto &[address, symbols] : classic) {
    for (const std::string &symbol : symbols) {
      problems.push_back((symbol.empty() ? "a rebase" : "a bind of " + symbol) + " at " + std::to_string(address) +
                         (expected.count(address) ? " appears twice" : " is not in the compressed form"));
    }
  }
  return problems;
}

std::vector<std::string> LazyPointerProblems(const std::string &file) {
  std::vector<std::string> problems;
  for (const llvm_reader::SectionInfo &section : llvm_reader::Sections(file)) {
    if (section.type == "S_LAZY_SYMBOL_POINTERS")
      problems.push_back(section.segment + "," + section.name +
                         " is a lazy pointer section, bound only through a binding "
                         "helper that is never relocated");
  }
  return problems;
}

std::vector<std::string> LocalPointerProblems(const std::string &file) {
  std::set<unsigned> rebased;
  for (const llvm_reader::Fixup &fixup : llvm_reader::ClassicFixups(file)) {
    // An empty symbol marks a rebase; binds are left out because only a slide can double the
    // loader's own.
    if (fixup.symbol.empty()) rebased.insert(fixup.address);
  }
  std::vector<std::string> problems;
  for (const llvm_reader::IndirectSymbol &entry : llvm_reader::IndirectSymbols(file)) {
    if (entry.sectionType == "S_NON_LAZY_SYMBOL_POINTERS" && entry.name == "LOCAL" && rebased.count(entry.address))
      problems.push_back("the local pointer at " + std::to_string(entry.address) +
                         " is also rebased by a local relocation: it would be slid twice");
  }
  return problems;
}

}  // namespace bundle_checks
