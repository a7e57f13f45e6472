// The fixture files made at build time (tests/bundle/fixtures), and small readers over an
// Image for the post-link suite.
#pragma once

#include <string>
#include <vector>

#include "image.h"

// Loads fixture bundles into parsed images and looks up their symbols and sections, so that tests
// can compare or edit records by offset.
inline std::string Fixture(const std::string &name) { return std::string(QZX_FIXTURES) + "/" + name; }

inline postlink::Image LoadFixture(const std::string &name) {
  return postlink::ParseImage(postlink::ReadFile(Fixture(name)));
}

// The symbol table and its names.
struct Symbols {
  // Entries and names run in parallel: index i is the same symbol in both, and also the number
  // that the indirect symbol table uses.
  std::vector<macho::Nlist> entries;
  std::vector<std::string> names;
  macho::DysymtabCommand dysymtab{};
};

// The image must hold both LC_SYMTAB and LC_DYSYMTAB, as the found commands are used directly.
inline Symbols ReadSymbols(const postlink::Image &image) {
  Symbols symbols;
  auto symtab = image.Read<macho::SymtabCommand>(image.FindCommand(macho::LC_SYMTAB)->offset);
  symbols.dysymtab = image.Read<macho::DysymtabCommand>(image.FindCommand(macho::LC_DYSYMTAB)->offset);
  for (uint32_t i = 0; i < symtab.nsyms; ++i) {
    auto entry = image.Read<macho::Nlist>(symtab.symoff + i * sizeof(macho::Nlist));
    symbols.entries.push_back(entry);
    symbols.names.push_back(image.StringAt(symtab.stroff + entry.n_strx, symtab.strsize));
  }
  return symbols;
}

// The result points into the image's own section list, so it must not outlive the image; null
// means no section matched.
inline const postlink::SectionRef *FindSection(const postlink::Image &image, const std::string &segment,
                                               const std::string &name) {
  for (const postlink::SectionRef &section : image.sections) {
    if (section.segment == segment && section.name == name) return &section;
  }
  return nullptr;
}
